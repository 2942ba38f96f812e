/*
 * Copies picked files and bundle folders into one flat folder under generated names, and later
 * finds, measures and removes them by those names. The name form built in storeFile is the one
 * isStoredFileName accepts, so a change to either must be made in both. Deleting and resolving
 * relative names go through locateStoredFile, which checks the form first and then where the name
 * really leads. The service keeps no index: the folder's content is the only state.
 */
#include "platform/files/FileStorageService.h"

#include <limits>
#include <system_error>

#include <unistd.h>

#include "support/AppError.h"
#include "support/FileError.h"
#include "support/FileTreeWalk.h"
#include "support/Uuid.h"

namespace fs = std::filesystem;

namespace kelvora {

namespace {

// Lower-case digits are refused, so a UUID written in lower case is not a stored name.
bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The picked item's extension as written, with its dot; empty when it has none.
std::string extensionOf(const fs::path& item) {
    const std::string name = item.filename().string();
    const auto dot = name.rfind('.');
    // "app.tar.gz" gives ".gz", while ".env" and "build." give nothing: a leading dot marks a
    // hidden file and a trailing one has no extension after it.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
    return name.substr(dot);
}

// Larger values would turn negative in the signed result, so they are refused instead.
std::int64_t checkedSize(std::uintmax_t size) {
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max()))
        throw AppError::storage(StorageError::copyFailed("Unable to read file size"));
    return static_cast<std::int64_t>(size);
}

} // namespace

FileStorageService::FileStorageService(fs::path filesDirectory, fs::path logsDirectory)
    : filesDirectory_(std::move(filesDirectory)), logsDirectory_(std::move(logsDirectory)) {}

FileStorageService FileStorageService::inApplicationFolder(const fs::path& applicationFolder) {
    return FileStorageService(applicationFolder / "Files", applicationFolder / "Logs");
}

bool FileStorageService::isStoredFileName(std::string_view name) {
    constexpr std::size_t uuidLength = 36;
    if (name.size() < uuidLength) return false;
    for (std::size_t i = 0; i < uuidLength; ++i) {
        // The dashes of the 8-4-4-4-12 grouping; the other 32 places must be hex digits.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? name[i] != '-' : !isUpperHex(name[i])) return false;
    }
    if (name.size() == uuidLength) return true;
    // The name has at least 37 characters here, so the start is never past the end. A bare
    // trailing dot gives an empty extension, which is refused below.
    const auto extension = name.substr(uuidLength + 1);
    return name[uuidLength] == '.' && !extension.empty() &&
           extension.find_first_of(std::string_view("/.\0", 3)) == std::string_view::npos;
}

std::optional<fs::path> FileStorageService::locateStoredFile(const fs::path& filesDirectory, std::string_view name) {
    if (!isStoredFileName(name)) return std::nullopt;
    const fs::path location = filesDirectory / fs::path(std::string(name));
    std::error_code ec;
    // Both sides are resolved before they are compared, so a link on the way to the Files folder
    // itself does no harm, while a stored name that is a link leading elsewhere is refused. The
    // path returned is the unresolved one.
    const fs::path folder = fs::weakly_canonical(filesDirectory, ec);
    if (ec) return std::nullopt;
    const fs::path resolved = fs::weakly_canonical(location, ec);
    if (ec || resolved.parent_path() != folder) return std::nullopt;
    return location;
}

std::optional<fs::path> FileStorageService::resolveLocalFilePath(const fs::path& filesDirectory,
                                                                 std::string_view localFilePath) {
    if (localFilePath.empty()) return std::nullopt;
    if (localFilePath.front() == '/') return fs::path(std::string(localFilePath));
    return locateStoredFile(filesDirectory, localFilePath);
}

StoredFileInfo FileStorageService::storeFile(const fs::path& source) {
    std::error_code ec;
    if (!fs::exists(source, ec)) throw AppError::storage(StorageError::sourceFileNotFound(source.string()));
    if (::access(source.c_str(), R_OK) != 0)
        throw AppError::storage(StorageError::noReadPermission(source.string()));

    // A path ending in a slash has an empty last part: "/x/App.app/" becomes "/x/App.app", which
    // keeps the name and its extension.
    const fs::path picked = source.has_filename() ? source : source.parent_path();
    const std::string extension = extensionOf(picked);
    std::string name = Uuid::generate().toString() + extension;
    // symlink_status sees the entry itself, so a link with a missing target also counts as a taken
    // name.
    if (fs::exists(fs::symlink_status(filesDirectory_ / name, ec))) name = Uuid::generate().toString() + extension;
    const fs::path destination = filesDirectory_ / name;

    try {
        // The picked item itself is taken through a link; links inside a bundle stay links.
        const fs::path from = fs::canonical(source);
        if (fs::is_directory(from))
            fs::copy(from, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        else
            fs::copy_file(from, destination);
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(destination, ec); // no half copy is left behind
        throw AppError::storage(StorageError::copyFailed(e.code().message()));
    }
    return StoredFileInfo{name, destination, picked.filename().string()};
}

void FileStorageService::deleteFile(const std::string& internalFileName) {
    const auto location = locateStoredFile(filesDirectory_, internalFileName);
    if (!location) {
        logger_.warning("deleteFile — refused, not a stored file name inside Files: " + internalFileName);
        return;
    }
    // The entry itself is examined, so a link whose target is gone is still removed; remove_all
    // deletes a link, not what it points to.
    if (!fs::exists(fs::symlink_status(*location))) return;
    fs::remove_all(*location);
}

// A file that cannot be read throws the file system's error, a folder that cannot be listed an
// AppError.
std::int64_t FileStorageService::fileSize(const fs::path& url) const {
    if (fs::is_directory(url)) return directorySize(url);
    return checkedSize(fs::file_size(url));
}

// Hidden files are left out here although storeFile copies them, so the total can be below what a
// stored bundle takes on disk.
std::int64_t FileStorageService::directorySize(const fs::path& url) const {
    std::int64_t total = 0;
    try {
        walkFileTree(url, {.skipHidden = true}, [&total](const FileTreeEntry& entry) {
            if (entry.kind == FileTreeEntry::Kind::file) total += checkedSize(entry.size);
            return true;
        });
    } catch (const FileError&) {
        throw AppError::storage(StorageError::copyFailed("Unable to enumerate directory: " + url.string()));
    }
    return total;
}

} // namespace kelvora
