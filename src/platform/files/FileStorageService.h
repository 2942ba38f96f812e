#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/FileStorageServiceProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

// The application's private copies of build files, one entry per copy directly in the Files
// folder: a file, or a bundle folder copied whole (links inside it copied as links). A copy is
// named by the upper-case text of a fresh UUID plus "." and the picked item's extension as
// written. Record fields arrive by sync, so a name is honoured only in that stored form and
// only where it resolves inside Files. Creates no folder; blocking.
class FileStorageService : public FileStorageServiceProtocol {
public:
    FileStorageService(std::filesystem::path filesDirectory, std::filesystem::path logsDirectory);
    // Files and Logs inside the application folder.
    static FileStorageService inApplicationFolder(const std::filesystem::path& applicationFolder);

    std::filesystem::path filesDirectoryURL() const override { return filesDirectory_; }
    std::filesystem::path logsDirectoryURL() const override { return logsDirectory_; }
    StoredFileInfo storeFile(const std::filesystem::path& source) override;
    void deleteFile(const std::string& internalFileName) override;
    std::int64_t fileSize(const std::filesystem::path& url) const override;

    // The upper-case UUID text, optionally followed by "." and an extension holding no "/" or ".".
    static bool isStoredFileName(std::string_view name);
    // Where a stored name lies inside `filesDirectory`; none for a name not of the stored form,
    // or one that resolves (through a link) outside the folder.
    static std::optional<std::filesystem::path> locateStoredFile(const std::filesystem::path& filesDirectory,
                                                                 std::string_view name);
    // A record's localFilePath: an absolute path ("/…") as it is, a stored name through
    // locateStoredFile; none for an empty or refused value.
    static std::optional<std::filesystem::path> resolveLocalFilePath(const std::filesystem::path& filesDirectory,
                                                                     std::string_view localFilePath);

private:
    std::int64_t directorySize(const std::filesystem::path& url) const;

    std::filesystem::path filesDirectory_;
    std::filesystem::path logsDirectory_;
    AppLogger logger_{"FileStorageService"};
};

} // namespace kelvora
