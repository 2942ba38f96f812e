/*
 * Connects a picked file to a stored record, or disconnects it. Attaching runs its checks first,
 * then copies the file into storage, and records the copy's internal name last, so a refused file
 * leaves nothing behind. Detaching goes the other way and clears the record before it deletes the
 * copy.
 */
#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"

#include <exception>

#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "platform/files/FileStorageServiceProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"

namespace kelvora {

AttachLocalFileToTestFileInfoUseCase::AttachLocalFileToTestFileInfoUseCase(TestFileInfoRepositoryProtocol& repository,
                                                                           FileStorageServiceProtocol& storageService,
                                                                           const Clock& clock, AppLogger logger)
    : repository_(repository), storageService_(storageService), clock_(clock), logger_(std::move(logger)) {}

TestFileInfo AttachLocalFileToTestFileInfoUseCase::execute(const Uuid& id, const std::filesystem::path& file,
                                                           const std::string& checksum) {
    const auto record = repository_.fetch(id);
    if (!record)
        throw AppError::validation(
            "Cannot attach: the Team Test Files record was not found locally. Sync first, then retry.");
    // An absent checksum and an empty one are refused alike, as there would be nothing to compare
    // the file with.
    if (!record->checksum || record->checksum->empty())
        throw AppError::validation(
            "Cannot attach: this TestFileInfo has no recorded checksum, integrity verification is impossible.");
    // Both sides are lowercased, so "AB12" matches "ab12".
    if (text::lowercased(checksum) != text::lowercased(*record->checksum)) {
        logger_.warning("execute: checksum mismatch — got " + checksum + ", expected " + *record->checksum + " for " +
                        id.toString());
        throw AppError::validation("File hash does not match the Team record. Pick the correct file.");
    }
    // The file type is checked only when the record yields a platform. Without one, the matching
    // checksum is enough.
    if (const auto platform = record->platform())
        if (const auto refusal = validateFileType(file, *platform)) throw AppError::validation(*refusal);

    const auto stored = storageService_.storeFile(file);
    try {
        repository_.attachLocalFile(id, stored.internalFileName, clock_.now());
    } catch (const std::exception& e) {
        // No record names the new copy at this point, so it would stay in storage unused. The
        // quiet delete cannot replace the database error thrown next.
        catalog::deleteStoredCopyQuietly(storageService_, stored.internalFileName);
        throw AppError::database(std::string("Failed to record attachment in database: ") + e.what());
    }
    logger_.info("execute: attached " + stored.originalFileName + " to TestFileInfo " + id.toString());
    // Reads the row again to return the new link. If the row has gone meanwhile, the caller gets
    // the record as it was before attaching.
    return repository_.fetch(id).value_or(*record);
}

void AttachLocalFileToTestFileInfoUseCase::detach(const Uuid& id) {
    const auto record = repository_.fetch(id);
    if (!record) throw AppError::validation("Cannot detach: the TestFileInfo record was not found locally.");
    // Clearing the link comes first: if it throws, the copy is still there and the record still
    // points to it. The name to delete comes from the record fetched above.
    repository_.attachLocalFile(id, std::nullopt, std::nullopt);
    catalog::deleteStoredCopyQuietly(storageService_, record->localFilePath);
    logger_.info("detach: cleared attachment for TestFileInfo " + id.toString());
}

} // namespace kelvora
