#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"

#include "artifacts/transfer/SessionScreenshots.h"
#include "logs/SessionLogService.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

bool anythingAt(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Whether the real path of `file` lies strictly below the real path of `folder`.
bool liesInside(const fs::path& realFile, const fs::path& folder) {
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (ec) return false;
    auto f = realFile.begin();
    for (auto part = realFolder.begin(); part != realFolder.end(); ++part, ++f) {
        if (part->empty()) continue; // the trailing separator of a folder path
        if (f == realFile.end() || *f != *part) return false;
    }
    return f != realFile.end();
}

} // namespace

ScanSessionArtifactsUseCase::ScanError::ScanError(Case)
    : KelvoraError("The session folder does not exist."), case_(Case::noSessionFolder) {}

ScanSessionArtifactsUseCase::ScanSessionArtifactsUseCase(fs::path sessionLogsRoot)
    : sessionLogsRoot_(sessionLogsRoot.empty() ? SessionLogService::sessionLogsRoot() : std::move(sessionLogsRoot)) {}

ScanSessionArtifactsUseCase::Result ScanSessionArtifactsUseCase::execute(const TestSession& session) const {
    if (!session.logFolderPath || session.logFolderPath->empty()) throw ScanError(ScanError::Case::noSessionFolder);
    Result result;
    result.folderURL = fs::path(*session.logFolderPath);
    if (!anythingAt(result.folderURL)) throw ScanError(ScanError::Case::noSessionFolder);

    if (const auto logcat = result.folderURL / logcatFileName; anythingAt(logcat)) result.logcat = logcat;

    if (session.logFilePath && !session.logFilePath->empty()) {
        const fs::path log(*session.logFilePath);
        std::error_code ec;
        const fs::path real = fs::canonical(log, ec);
        if (!ec) {
            if (liesInside(real, result.folderURL) || liesInside(real, sessionLogsRoot_))
                result.executionLog = real;
            else
                logger_.warning("📦 scan — execution log of session " + session.id.toString() +
                                " lies outside its session folder, left out: " + log.string());
        }
    }

    try {
        result.screenshots = collectSessionScreenshots(result.folderURL);
    } catch (const std::exception&) {
        result.screenshots.clear();
    }
    return result;
}

} // namespace kelvora
