/*
 * Exports a session by copying its folder to a free name under the destination, hashing top-level
 * files on the way. execute runs in a fixed order: materialize, copy all but the manifest, write
 * the manifest with the collected hashes, copy it, drop the temporary root, and then render the
 * report again if a locale was given. Failures up to the manifest's copy are thrown, while a
 * report that can't be rendered for want of its log is only logged, leaving the export valid.
 */
#include "artifacts/export/ExportSessionFolderUseCase.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "artifacts/export/SessionFileNames.h"
#include "artifacts/export/SessionManifest.h"
#include "config/PanelDirectoryStore.h"
#include "report/ExecutionMetadataBuilder.h"
#include "report/HTMLReport.h"
#include "support/FileError.h"
#include "support/Sha256.h"

namespace kelvora {

namespace fs = std::filesystem;

ExportSessionFolderUseCase::ExportSessionFolderUseCase(Configuration configuration)
    : config_(std::move(configuration)) {}

fs::path ExportSessionFolderUseCase::defaultDestination(const std::function<fs::path()>& downloads) {
    fs::path folder = downloads ? downloads() : PanelDirectoryStore::xdgDownloadsDirectory();
    if (!folder.empty()) return folder;
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME both give an empty path, which execute turns into noDestination.
    if (!home || !*home) return {};
    return fs::path(home) / "Downloads";
}

namespace {

// Copies a regular file and hashes what passes: one read of the file feeds the hash and the
// copy. The copy takes the file's permissions. Throws FileError naming the file that failed.
std::string copyHashing(const fs::path& from, const fs::path& to, std::vector<char>& buffer) {
    // O_NOFOLLOW makes the open fail if the name has become a symbolic link since the caller
    // looked at it.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) throw FileError::of("Could not copy", from, errno);
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        const int error = errno;
        ::close(in);
        throw FileError::of("Could not copy", from, error);
    }
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, info.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw FileError::of("Could not copy", from, error);
    }
    Sha256 digest;
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        const auto length = static_cast<std::size_t>(got);
        digest.update(buffer.data(), length);
        for (std::size_t done = 0; done < length && !error;) {
            const ssize_t put = ::write(out, buffer.data() + done, length - done);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) error = errno;
            else done += static_cast<std::size_t>(put);
        }
        if (error) break;
    }
    ::close(in);
    // close can report a write error that was held back until then. An earlier error is kept,
    // since it came first.
    if (::close(out) != 0 && !error) error = errno;
    if (error) throw FileError::of("Could not copy", from, error);
    return Sha256::toHex(digest.finish());
}

} // namespace

void ExportSessionFolderUseCase::copyContents(const fs::path& source, const fs::path& target,
                                              std::map<std::string, std::string>* checksums, std::string_view skip) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) throw FileError::of("Could not create", target, ec.value());
    std::vector<fs::path> entries;
    std::vector<char> buffer;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    for (const auto& entry : entries) {
        const std::string name = entry.filename().string();
        if (!skip.empty() && name == skip) continue;
        const fs::path to = target / entry.filename();
        std::error_code ignored;
        // Clears the old entry first: fs::copy without an overwrite option fails on an existing
        // file, and copyHashing refuses to open a link.
        fs::remove_all(to, ignored);
        // symlink_status looks at the entry itself, so a link to a file is not hashed but goes to
        // fs::copy, which copies it as a link. Files inside subfolders also go that way and get no
        // checksum.
        if (checksums && fs::is_regular_file(fs::symlink_status(entry, ignored))) {
            // The 4 MiB buffer is allocated at the first file that needs it and reused for the
            // others.
            if (buffer.empty()) buffer.resize(std::size_t{4} << 20);
            (*checksums)[name] = copyHashing(entry, to, buffer);
            continue;
        }
        fs::copy(entry, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) throw FileError::of("Could not copy", entry, ec.value());
    }
}

fs::path ExportSessionFolderUseCase::execute(const TestSession& session, const std::optional<fs::path>& destination,
                                             const std::optional<std::string>& locale, std::stop_token stop) {
    const MaterializedFolder folder = config_.materialize.materialize(session, stop);
    // Takes over the temporary root at once, so that it is also removed when a later step throws.
    TemporaryRootGuard cleanupRoot(folder.cleanupRootURL);
    const fs::path parent = destination ? *destination : defaultDestination(config_.downloadsDirectory);
    if (parent.empty()) throw ExportError::noDestination();
    const fs::path target = firstFreeName(parent, std::string(folderPrefix) + session.id.toString(), false);
    // One read per file: the copy hashes what it copies, and the manifest, written last into
    // the session's folder, is copied after it.
    std::map<std::string, std::string> checksums;
    // The manifest is left out because the writer may replace it next; copying it now could export
    // and hash an outdated one.
    copyContents(folder.folderURL, target, &checksums, SessionManifest::documentName);
    if (config_.writeManifest) config_.writeManifest(session, folder.folderURL, folder.analyses, &checksums);
    const fs::path manifest = folder.folderURL / SessionManifest::documentName;
    std::error_code missing;
    // Without a manifest writer there may be no manifest, and the export goes on without one.
    if (fs::is_regular_file(fs::symlink_status(manifest, missing))) {
        std::error_code ec;
        fs::copy_file(manifest, target / SessionManifest::documentName, fs::copy_options::overwrite_existing, ec);
        if (ec) throw FileError::of("Could not copy", manifest, ec.value());
    }
    // Everything needed from the materialized folder is now in the copy or in memory, so it can go
    // before the report is rendered.
    cleanupRoot.reset(std::nullopt);

    if (locale) reRenderReport(session, target, folder.analyses, *locale);
    config_.logger.info("📦 exported session " + session.id.toString() + " → " + target.string());
    return target;
}

// Works on the exported copy alone and leaves the session's own report as it was. It needs the log
// file in that copy and returns with a warning otherwise.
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
    // The log path is reduced to its last component and must pass as a plain name before it is
    // joined to the folder.
    const auto safeName = safePathComponent(logName);
    if (!safeName || !fs::is_regular_file(fs::symlink_status(exportedFolder / *safeName, ec))) {
        log.warning("📦 report not re-rendered: " + logName + " is not in the exported copy");
        return;
    }
    std::vector<ScreenshotAnalysis> shots;
    // Analyses that came with the folder win, even when the list is empty; the stored ones are
    // read only when none were delivered.
    if (analyses)
        shots = *analyses;
    else if (config_.analysesForSession)
        shots = config_.analysesForSession(session.id);
    std::vector<BrickTraceEntry> trace;
    // Without a readable metadata document the trace stays empty and the report is still rendered.
    if (const auto document = ExecutionMetadataBuilder::read(exportedFolder)) trace = document->brickTrace;

    HTMLReport::Options options;
    options.locale = locale;
    options.finishedAt = session.finishedAt;
    options.environment = config_.reportEnvironment;
    // Only whether a report came back is kept, for the log line; execute returns the folder either
    // way.
    const bool written =
        HTMLReport::generate(session, exportedFolder, exportedFolder / *safeName, shots, trace, options).has_value();
    log.info("📦 report re-rendered in " + locale + ": " + (written ? "true" : "false"));
}

} // namespace kelvora
