/*
 * Collects the paths of a session's logcat, execution log and screenshots once the folder has been
 * accepted as the session's own. A rejected folder throws, but a file that is absent or not
 * accepted is merely missing from the result, which may therefore name no files at all.
 */
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"

#include "artifacts/transfer/SessionScreenshots.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

bool anythingAt(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

ScanSessionArtifactsUseCase::ScanError::ScanError(Case)
    : KelvoraError("The session folder does not exist."), case_(Case::noSessionFolder) {}

// Reads trust_, not the moved-from parameter; this relies on trust_ being declared before
// sessionLogsRoot_.
ScanSessionArtifactsUseCase::ScanSessionArtifactsUseCase(SessionFolderTrust trust)
    : trust_(std::move(trust)), sessionLogsRoot_(trust_.root()) {}

ScanSessionArtifactsUseCase::Result ScanSessionArtifactsUseCase::execute(const TestSession& session) const {
    const auto own = trust_.ownFolder(session, &logger_, "📦 scan");
    if (!own) throw ScanError(ScanError::Case::noSessionFolder);
    Result result;
    result.folderURL = *own;

    if (const auto logcat = result.folderURL / logcatFileName; anythingAt(logcat)) result.logcat = logcat;

    if (session.logFilePath && !session.logFilePath->empty()) {
        const fs::path log(*session.logFilePath);
        std::error_code ec;
        // Resolves links and dot-dot parts first, so the folder tests judge the file's real
        // location. A log that does not exist fails here and is left out without a warning.
        const fs::path real = fs::canonical(log, ec);
        if (!ec) {
            if (SessionFolderTrust::liesStrictlyInside(real, result.folderURL) ||
                SessionFolderTrust::liesStrictlyInside(real, sessionLogsRoot_))
                result.executionLog = real;
            else
                logger_.warning("📦 scan — execution log of session " + session.id.toString() +
                                " lies outside its session folder, left out: " + log.string());
        }
    }

    try {
        result.screenshots = collectSessionScreenshots(result.folderURL);
    } catch (const std::exception&) {
        // When collecting screenshots fails, the logs found so far are still returned.
        result.screenshots.clear();
    }
    return result;
}

} // namespace kelvora
