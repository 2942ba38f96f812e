/*
 * Turns a local-only file record into a team record in three stages: checks that need no backend,
 * the creation through the injected create use case, then one store transaction that hands over
 * the local copy and deletes the old record. The stages must keep this order, since the
 * transaction needs the id that the creation returns.
 */
#include "catalog/PromoteLocalTestFileInfoUseCase.h"

#include "catalog/CreateTestFileInfoUseCase.h"
#include "catalog/HTTPURLCheck.h"
#include "persistence/ModelStore.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"

namespace kelvora {

PromoteLocalTestFileInfoUseCase::PromoteLocalTestFileInfoUseCase(CreateTestFileInfoUseCase& createTestFileInfoUseCase,
                                                                 TestFileInfoRepositoryProtocol& repository,
                                                                 ModelStore& store, AppLogger logger)
    : createTestFileInfoUseCase_(createTestFileInfoUseCase), repository_(repository), store_(store),
      logger_(std::move(logger)) {}

TestFileInfo PromoteLocalTestFileInfoUseCase::execute(const Uuid& id, const std::string& downloadURL,
                                                      std::stop_token stop) {
    // From here on the trimmed text is used, so the check, the request and the log line see the
    // same value. Both URL checks come before the first repository read.
    const std::string url = text::trimWhitespaceAndNewlines(downloadURL);
    if (url.empty()) throw AppError::validation("Download URL is required to promote a local file.");
    if (!isHTTPURL(url)) throw AppError::validation("Download URL must be a valid http(s) URL.");
    const auto local = repository_.fetch(id);
    if (!local) throw AppError::validation("TestFileInfo not found locally.");
    if (local->origin() != TestFileOrigin::local) throw AppError::validation("This file is already shared with the team.");
    if (!local->applicationId)
        throw AppError::validation("This file isn't linked to an application and can't be shared.");

    // The input carries no id and no local path: the new record is known by `created.id`, and the
    // path is attached to it afterwards.
    CreateTestFileInfoUseCase::Input input;
    input.applicationId = *local->applicationId;
    input.fileName = local->fileName;
    input.downloadUrl = url;
    input.checksum = local->checksum;
    input.fileSizeBytes = local->fileSizeBytes;
    input.platform = local->platform();
    input.bundleIdentifier = local->bundleIdentifier;
    input.shortVersion = local->shortVersion;
    input.buildNumber = local->buildNumber;
    input.minimumOSVersion = local->minimumOSVersion;
    input.architectures = local->architectures();
    input.isSimulatorCompatible = local->isSimulatorCompatible;
    // A record without a branch kind is sent as `working`.
    input.branchKind = local->branchKind().value_or(TestFileBranchKind::working);
    input.fileDescription = local->fileDescription;
    // Runs before the transaction opens, so the store is not held in a write during the backend
    // call. If it throws, the local record has not been touched.
    const auto created = createTestFileInfoUseCase_.execute(input, stop);

    store_.write([&](ModelStore::Connection&) {
        if (local->localFilePath)
            repository_.attachLocalFile(created.id, local->localFilePath, local->localFileAttachedAt);
        repository_.remove(id);
    });
    logger_.info("execute — promoted local id=" + id.toString() + " → server id=" + created.id.toString() +
                 " (.cloud), url=" + url);
    // Read back so that the result includes the file path attached above, which `created`
    // predates; `created` is the fallback when the store has no such record.
    return repository_.fetch(created.id).value_or(created);
}

} // namespace kelvora
