/*
 * Finds the build file of a session in two steps: the repository gives the record for the
 * session's file id, then the path in that record is resolved, against the Files folder if
 * relative. Each missing piece on the way ends in none.
 */
#include "engine/bricks/device/InstallFileResolver.h"

#include <exception>

#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/FileStorageServiceProtocol.h"

namespace kelvora {

std::optional<std::string> InstallFileResolver::resolveLocalTestFilePath(const FileStorageServiceProtocol* storage,
                                                                         const TestFileInfo& record) {
    // The empty test also keeps `front()` below defined.
    if (!record.localFilePath || record.localFilePath->empty()) return std::nullopt;
    const auto& path = *record.localFilePath;
    // Comes before the storage test because an absolute path needs no storage.
    if (path.front() == '/') return path;
    if (!storage) return std::nullopt;
    // Synced records name the copy: only a stored name inside Files is honoured.
    const auto located = FileStorageService::locateStoredFile(storage->filesDirectoryURL(), path);
    if (!located) return std::nullopt;
    return located->string();
}

std::optional<std::string> InstallFileResolver::resolveInstallFile(const std::optional<TestSession>& session,
                                                                   const TestFileInfoRepositoryProtocol* repository,
                                                                   const FileStorageServiceProtocol* storage) {
    if (!session || !repository) return std::nullopt;
    std::optional<TestFileInfo> record;
    try {
        record = repository->fetch(session->fileId);
    } catch (const std::exception&) {
        // A throwing repository ends like a missing record, so callers need not catch a
        // std::exception from the fetch.
        return std::nullopt;
    }
    if (!record) return std::nullopt;
    return resolveLocalTestFilePath(storage, *record);
}

} // namespace kelvora
