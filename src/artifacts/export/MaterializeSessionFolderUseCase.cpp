/*
 * Gives an export one folder with the session's files: the recorded folder when the trust check
 * accepts it, else a new temporary folder filled with copies of what the resolver returns. Copies
 * that fail are skipped and a running count decides the outcome, so one copied file is enough to
 * succeed and none ends in notAvailable. The report is rendered last, because it needs the copied
 * log. A temporary result carries its root, whose deletion passes to the caller.
 */
#include "artifacts/export/MaterializeSessionFolderUseCase.h"

#include <cerrno>
#include <sys/stat.h>

#include <fmt/format.h>

#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "artifacts/export/SessionFileNames.h"
#include "report/HTMLReport.h"
#include "support/FileError.h"
#include "support/Uuid.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

bool isFile(const std::optional<fs::path>& path) {
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

// With copy_options::none an existing target is an error, so of two files with the same name the
// first stays and the second is neither written nor counted.
bool copyInto(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    return fs::copy_file(source, target, fs::copy_options::none, ec) && !ec;
}

// A stand-in for an unusable screenshot name: the analysis id, with the source's extension
// when that is a plain one.
std::string generatedImageName(const ScreenshotAnalysis& analysis) {
    std::string name = analysis.id.toString();
    const std::string extension = fs::path(analysis.imagePath).extension().string();
    // The size includes the dot: ".png" has 4 characters and is kept, while a lone "." or anything
    // above 6 characters is dropped, leaving the bare id.
    if (extension.size() > 1 && extension.size() <= 6 && safePathComponent(extension)) name += extension;
    return name;
}

} // namespace

MaterializeSessionFolderUseCase::MaterializeSessionFolderUseCase(Configuration configuration)
    : config_(std::move(configuration)) {}

fs::path MaterializeSessionFolderUseCase::makeTemporaryRoot(const fs::path& parent) {
    for (int attempt = 0;; ++attempt) {
        const fs::path root = parent / (std::string(rootPrefix) + Uuid::generate().toString().substr(0, 8));
        // mkdir itself fails on an existing path, so no separate check is needed that another
        // process could race.
        if (::mkdir(root.c_str(), 0700) == 0) return root;
        // Only a name clash draws a new name; other errors throw at once. Attempts run from 0 to
        // 100, so the 101st clash gives up.
        if (errno != EEXIST || attempt >= 100) throw FileError::of("Could not create", root, errno);
    }
}

MaterializedFolder MaterializeSessionFolderUseCase::materialize(const TestSession& session, std::stop_token stop) {
    const std::string id = session.id.toString();
    const auto& log = config_.logger;
    // The resolver checks the folder again and says why it is not used.
    if (const auto own = config_.folderTrust.ownFolder(session, nullptr, "📦 materialize"))
        return MaterializedFolder{*own, false, {}, {}};
    log.info("📦 native folder missing for session " + id + " — resolving from cloud");

    // Declared outside the condition so that the pin lasts until the method returns, past the last
    // copy.
    ArtifactPinSet::Pin pin;
    if (config_.pins) pin = config_.pins->pin(session.id);
    const SessionArtifactBundle bundle = config_.resolver.resolve(session, stop);
    if (bundle.availability.kind() == SessionArtifactBundle::Availability::Case::notAvailable) {
        log.warning("📦 session " + id + " not available in cloud either");
        throw MaterializeError::notAvailable();
    }

    const fs::path parent = config_.temporaryDirectory.empty() ? fs::temp_directory_path() : config_.temporaryDirectory;
    // Made only after the bundle proved available, so the throw above leaves no directory behind.
    const fs::path root = makeTemporaryRoot(parent);
    // "/logs/run_7/" gives "run_7"; a missing path, "/" or a path ending in ".." gives the session
    // id.
    const std::string folderName =
        safePathComponent(lastPathComponent(session.logFolderPath.value_or(""))).value_or(id);
    const fs::path folder = root / folderName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        throw FileError::of("Could not create", folder, ec.value());
    }

    int count = 0;
    std::optional<fs::path> copiedLog;
    if (isFile(bundle.resolvedLogPath)) {
        const std::string logName = session.logFilePath
                                        ? safePathComponent(lastPathComponent(*session.logFilePath)).value_or(std::string(defaultLogName))
                                        : std::string(defaultLogName);
        if (copyInto(*bundle.resolvedLogPath, folder / logName)) {
            copiedLog = folder / logName;
            count = 1;
        }
    }
    // When both paths are equal the file was already offered as the log, so it is not copied again
    // under a second name.
    if (isFile(bundle.resolvedLogcatPath) && bundle.resolvedLogcatPath != bundle.resolvedLogPath &&
        copyInto(*bundle.resolvedLogcatPath, folder / logcatName))
        ++count;
    for (const auto& analysis : bundle.screenshotAnalyses) {
        const fs::path source(analysis.imagePath);
        if (!isFile(source)) continue;
        const std::string name = safePathComponent(analysis.imageName).value_or(generatedImageName(analysis));
        if (copyInto(source, folder / name)) ++count;
    }

    if (count == 0) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        log.warning("📦 session " + id + ": nothing could be materialized from cache");
        throw MaterializeError::notAvailable();
    }

    // Without a copied log, as when only screenshots were found, the folder is returned with no
    // report. A report that fails is just not counted.
    if (copiedLog) {
        HTMLReport::Options options;
        options.locale = "en";
        options.finishedAt = bundle.resolvedFinishedAt ? bundle.resolvedFinishedAt : session.finishedAt;
        options.environment = config_.reportEnvironment;
        if (HTMLReport::generate(session, folder, *copiedLog, bundle.screenshotAnalyses, bundle.brickTrace, options))
            ++count;
    }
    log.info(fmt::format("📦 materialized {} file(s) for session {} → {}", count, id, folder.string()));
    return MaterializedFolder{folder, true, bundle.screenshotAnalyses, root};
}

} // namespace kelvora
