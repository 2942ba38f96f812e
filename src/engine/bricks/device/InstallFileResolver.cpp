#include "engine/bricks/device/InstallFileResolver.h"

#include <exception>

#include "domain/TestFileInfo.h"
#include "domain/TestSession.h"
#include "persistence/FileStorageServiceProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"

namespace kelvora {

std::optional<std::string> InstallFileResolver::resolveLocalTestFilePath(const FileStorageServiceProtocol* storage,
                                                                         const TestFileInfo& record) {
    if (!record.localFilePath || record.localFilePath->empty()) return std::nullopt;
    const auto& path = *record.localFilePath;
    if (path.front() == '/') return path;
    if (!storage) return std::nullopt;
    return (storage->filesDirectoryURL() / path).string();
}

std::optional<std::string> InstallFileResolver::resolveInstallFile(const std::optional<TestSession>& session,
                                                                   const TestFileInfoRepositoryProtocol* repository,
                                                                   const FileStorageServiceProtocol* storage) {
    if (!session || !repository) return std::nullopt;
    std::optional<TestFileInfo> record;
    try {
        record = repository->fetch(session->fileId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!record) return std::nullopt;
    return resolveLocalTestFilePath(storage, *record);
}

} // namespace kelvora
