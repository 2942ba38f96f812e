#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "domain/StoredFileInfo.h"

namespace kelvora {

// The local store of build files: a test file's relative `localFilePath` is resolved against
// its Files folder.
class FileStorageServiceProtocol {
public:
    virtual ~FileStorageServiceProtocol() = default;
    // The application's Files folder.
    virtual std::filesystem::path filesDirectoryURL() const = 0;
    // The application's Logs folder (held only).
    virtual std::filesystem::path logsDirectoryURL() const = 0;
    // Copies a picked file, or a folder whole, into Files under a fresh name. Throws
    // AppError.storage.
    virtual StoredFileInfo storeFile(const std::filesystem::path& source) = 0;
    // Removes the stored copy of that name when it exists; a name that is not a stored name
    // inside Files removes nothing. Throws the file system's error when the removal fails.
    virtual void deleteFile(const std::string& internalFileName) = 0;
    // Bytes of a file, or of the regular non-hidden files below a folder. Throws when the size
    // cannot be read.
    virtual std::int64_t fileSize(const std::filesystem::path& url) const = 0;
};

} // namespace kelvora
