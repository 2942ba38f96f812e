/*
 * Runs its checks in order, path, existence, then size, and the first that fails decides the
 * result.
 */
#include "catalog/LocalFileIntegrityChecker.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "domain/TestFileInfo.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/FileStorageServiceProtocol.h"

namespace kelvora {

LocalFileIntegrity LocalFileIntegrityChecker::check(const TestFileInfo& record) const {
    if (!record.localFilePath || record.localFilePath->empty()) return LocalFileIntegrity::notAttached();
    const auto location =
        FileStorageService::resolveLocalFilePath(storageService_.filesDirectoryURL(), *record.localFilePath);
    std::error_code ec;
    // With the error code, a failed query does not throw but reads as missing.
    if (!location || !std::filesystem::exists(*location, ec)) return LocalFileIntegrity::missing();
    std::int64_t measured = 0;
    try {
        measured = storageService_.fileSize(*location);
    } catch (const std::exception&) {
        // Covers a file that disappears after the existence check.
        return LocalFileIntegrity::missing();
    }
    // Without a positive recorded size, existence is enough. Recorded 1000 and measured 400 gives
    // sizeMismatch(1000, 400).
    if (record.fileSizeBytes <= 0 || measured == record.fileSizeBytes) return LocalFileIntegrity::ready();
    return LocalFileIntegrity::sizeMismatch(record.fileSizeBytes, measured);
}

} // namespace kelvora
