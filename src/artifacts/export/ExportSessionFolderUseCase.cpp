#include "artifacts/export/ExportSessionFolderUseCase.h"

#include <cstdlib>

#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/export/SessionFileNames.h"
#include "config/PanelDirectoryStore.h"
#include "report/ExecutionMetadataBuilder.h"
#include "report/HTMLReport.h"
#include "support/FileError.h"

namespace kelvora {

namespace fs = std::filesystem;

ExportSessionFolderUseCase::ExportSessionFolderUseCase(Configuration configuration)
    : config_(std::move(configuration)) {}

fs::path ExportSessionFolderUseCase::defaultDestination(const std::function<fs::path()>& downloads) {
    fs::path folder = downloads ? downloads() : PanelDirectoryStore::xdgDownloadsDirectory();
    if (!folder.empty()) return folder;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return fs::path(home) / "Downloads";
}

void ExportSessionFolderUseCase::copyContents(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) throw FileError::of("Could not create", target, ec.value());
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    for (const auto& entry : entries) {
        const fs::path to = target / entry.filename();
        std::error_code ignored;
        fs::remove_all(to, ignored);
        fs::copy(entry, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) throw FileError::of("Could not copy", entry, ec.value());
    }
}

fs::path ExportSessionFolderUseCase::execute(const TestSession& session, const std::optional<fs::path>& destination,
                                             const std::optional<std::string>& locale, std::stop_token stop) {
    const MaterializedFolder folder = config_.materialize.materialize(session, stop);
    TemporaryRootGuard cleanupRoot(folder.cleanupRootURL);
    if (config_.writeManifest) config_.writeManifest(session, folder.folderURL, folder.analyses);

    const fs::path parent = destination ? *destination : defaultDestination(config_.downloadsDirectory);
    if (parent.empty()) throw ExportError::noDestination();
    const fs::path target = firstFreeName(parent, std::string(folderPrefix) + session.id.toString(), false);
    copyContents(folder.folderURL, target);
    cleanupRoot.reset(std::nullopt);

    if (locale) reRenderReport(session, target, folder.analyses, *locale);
    config_.logger.info("📦 exported session " + session.id.toString() + " → " + target.string());
    return target;
}

void ExportSessionFolderUseCase::reRenderReport(const TestSession& session, const fs::path& exportedFolder,
                                                const std::optional<std::vector<ScreenshotAnalysis>>& analyses,
                                                const std::string& locale) {
    const auto& log = config_.logger;
    if (!session.logFilePath) {
        log.warning("📦 report not re-rendered: session " + session.id.toString() + " has no log file path");
        return;
    }
    const std::string logName = lastPathComponent(*session.logFilePath);
    std::error_code ec;
    const auto safeName = safePathComponent(logName);
    if (!safeName || !fs::is_regular_file(fs::symlink_status(exportedFolder / *safeName, ec))) {
        log.warning("📦 report not re-rendered: " + logName + " is not in the exported copy");
        return;
    }
    std::vector<ScreenshotAnalysis> shots;
    if (analyses)
        shots = *analyses;
    else if (config_.analysesForSession)
        shots = config_.analysesForSession(session.id);
    std::vector<BrickTraceEntry> trace;
    if (const auto document = ExecutionMetadataBuilder::read(exportedFolder)) trace = document->brickTrace;

    HTMLReport::Options options;
    options.locale = locale;
    options.finishedAt = session.finishedAt;
    options.environment = config_.reportEnvironment;
    const bool written =
        HTMLReport::generate(session, exportedFolder, exportedFolder / *safeName, shots, trace, options).has_value();
    log.info("📦 report re-rendered in " + locale + ": " + (written ? "true" : "false"));
}

} // namespace kelvora
