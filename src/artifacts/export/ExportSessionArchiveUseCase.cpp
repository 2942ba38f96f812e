/*
 * Finds a folder for the session, packs it with the configured archiver and reports each handled
 * failure as an ExportError. The session's own folder comes first; the materializer is asked only
 * when there is none, and its temporary root is held by a guard until the archiver is done.
 */
#include "artifacts/export/ExportSessionArchiveUseCase.h"

#include <optional>

#include "artifacts/export/MaterializeSessionFolderUseCase.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "artifacts/export/SessionFileNames.h"

namespace kelvora {

namespace fs = std::filesystem;

ExportSessionArchiveUseCase::ExportSessionArchiveUseCase(Configuration configuration)
    : config_(std::move(configuration)) {}

void ExportSessionArchiveUseCase::execute(const Uuid& sessionId, const fs::path& destination, std::stop_token stop) {
    std::optional<TestSession> session;
    // A failed fetch is treated like an unknown session: both end in noSessionFolder.
    try {
        session = config_.sessionRepository.fetch(sessionId);
    } catch (const std::exception&) {
    }
    if (!session) throw ExportError::noSessionFolder();

    fs::path source;
    TemporaryRootGuard cleanupRoot;
    if (const auto own = config_.folderTrust.ownFolder(
            *session, config_.materializeUseCase ? nullptr : &config_.logger, "export(" + sessionId.toString() + ")")) {
        source = *own;
    } else if (config_.materializeUseCase) {
        try {
            auto folder = config_.materializeUseCase->materialize(*session, stop);
            source = folder.folderURL;
            cleanupRoot.reset(folder.cleanupRootURL);
        } catch (const std::exception& e) {
            config_.logger.warning("export(" + sessionId.toString() + ") — materialize failed: " + e.what());
            // The cause goes only to the log; the caller sees noSessionFolder.
            throw ExportError::noSessionFolder();
        }
    } else {
        throw ExportError::noSessionFolder();
    }

    ArchiverResult result;
    try {
        result = config_.archiver(source, destination, lastPathComponent(source.string()), nullptr);
    } catch (const std::exception& e) {
        // Turns an exception into a nonzero status, so cleanup and error reporting below handle
        // both kinds of failure.
        result = {-1, e.what()};
    }
    cleanupRoot.reset(std::nullopt);
    if (result.status != 0) throw ExportError::archiveFailed(result.status);
}

} // namespace kelvora
