#pragma once

#include <filesystem>

namespace kelvora {

// The local store of build files: a test file's relative `localFilePath` is resolved against
// its Files folder.
class FileStorageServiceProtocol {
public:
    virtual ~FileStorageServiceProtocol() = default;
    // The application's Files folder.
    virtual std::filesystem::path filesDirectoryURL() const = 0;
};

} // namespace kelvora
