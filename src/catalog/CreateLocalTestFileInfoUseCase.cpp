/*
 * Registers a picked build as a local test file, or reuses the record that already has its
 * checksum within the same application. Both paths copy the file into storage before they touch
 * the database, and remove that copy again if the database write fails. The result is a record
 * whose local path names a stored copy. The quiet delete used for this clean-up is shared with the
 * attach use case.
 */
#include "catalog/CreateLocalTestFileInfoUseCase.h"

#include <exception>

#include "catalog/CreateTestFileInfoUseCase.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "platform/files/FileStorageServiceProtocol.h"

namespace kelvora {

namespace catalog {

void deleteStoredCopyQuietly(FileStorageServiceProtocol& storage, const std::optional<std::string>& localFilePath) {
    // Storage is asked to delete only by its internal names. A path starting with '/' points at a
    // file elsewhere, which must not be removed.
    if (!localFilePath || localFilePath->empty() || localFilePath->front() == '/') return;
    try {
        // Callers use this while handling another error or after their work is done, so a failed
        // delete is swallowed and must not turn into the result.
        storage.deleteFile(*localFilePath);
    } catch (const std::exception&) {
    }
}

} // namespace catalog

CreateLocalTestFileInfoUseCase::CreateLocalTestFileInfoUseCase(TestFileInfoRepositoryProtocol& repository,
                                                               FileStorageServiceProtocol& storageService,
                                                               CurrentUserProvider currentUserProvider,
                                                               const Clock& clock, AppLogger logger)
    : repository_(repository), storageService_(storageService), currentUserProvider_(std::move(currentUserProvider)),
      clock_(clock), logger_(std::move(logger)) {}

TestFileInfo CreateLocalTestFileInfoUseCase::execute(const Input& input) {
    // The lookup covers one application: the same file under another application gets a record of
    // its own. It runs before the file is stored, so a hit does not insert a second row.
    if (const auto duplicate = repository_.findByChecksum(input.applicationId, input.checksum))
        return refreshDuplicate(*duplicate, input);

    // The owner is optional. With no provider, or nobody signed in, the record is still created
    // and its owner fields stay unset.
    const auto owner = currentUserProvider_ ? currentUserProvider_() : std::nullopt;
    if (!owner) logger_.warning("execute — no current user, inserting row with empty Owner");
    const auto stored = storageService_.storeFile(input.sourceFile);

    TestFileInfo record;
    record.id = Uuid::generate();
    if (owner) {
        record.ownerID = owner->id;
        record.ownerDisplayName = owner->displayName;
    }
    record.applicationId = input.applicationId;
    record.fileName = input.fileName;
    record.fileDescription = input.fileDescription;
    record.checksum = input.checksum;
    record.fileSizeBytes = input.fileSizeBytes;
    record.setPlatform(input.platform);
    record.bundleIdentifier = input.bundleIdentifier;
    record.shortVersion = input.shortVersion;
    record.buildNumber = input.buildNumber;
    record.minimumOSVersion = input.minimumOSVersion;
    // Goes through the same normalising function as CreateTestFileInfoUseCase, so both use cases
    // store architectures in one form.
    record.architecturesRaw = CreateTestFileInfoUseCase::normalizedArchitectures(input.architectures);
    record.isSimulatorCompatible = input.isSimulatorCompatible;
    record.setBranchKind(input.branchKind);
    record.localFilePath = stored.internalFileName;
    record.localFileAttachedAt = clock_.now();
    record.setOrigin(TestFileOrigin::local);
    record.createdAt = clock_.now();
    try {
        repository_.insert(record);
    } catch (...) {
        catalog::deleteStoredCopyQuietly(storageService_, stored.internalFileName);
        // Rethrows the repository's own exception with its type intact, once the unreferenced copy
        // has been dealt with.
        throw;
    }
    logger_.info("execute — inserted localId=" + record.id.toString() + ", size=" +
                 std::to_string(record.fileSizeBytes) + ", owner=" + (owner ? owner->id : std::string("nil")));
    return record;
}

// Replaces only the local copy of the known record. Its name, description and other details stay,
// even where the input differs.
TestFileInfo CreateLocalTestFileInfoUseCase::refreshDuplicate(const TestFileInfo& duplicate, const Input& input) {
    const auto previousPath = duplicate.localFilePath;
    const auto stored = storageService_.storeFile(input.sourceFile);
    try {
        repository_.attachLocalFile(duplicate.id, stored.internalFileName, clock_.now());
    } catch (...) {
        catalog::deleteStoredCopyQuietly(storageService_, stored.internalFileName);
        throw;
    }
    // The old copy goes only after the new link is recorded. If the record named copy A and B is
    // new, a failed update removes B and leaves A linked, while a successful one links B and
    // removes A.
    catalog::deleteStoredCopyQuietly(storageService_, previousPath);
    logger_.info(duplicate.origin() == TestFileOrigin::local
                     ? "execute — dedup hit, refreshed localId=" + duplicate.id.toString()
                     : "execute — cloud dedup hit, attached local copy to catalogId=" + duplicate.id.toString());
    // Falls back to the record found at the start, still with its earlier path, if the row can no
    // longer be read.
    return repository_.fetch(duplicate.id).value_or(duplicate);
}

} // namespace kelvora
