#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/AppLogger.h"
#include "support/FileRemoval.h"

namespace kelvora {

// What a clean-up removed: files (links and other non-folders count as files) and their bytes.
struct SignOutFileCounts {
    std::int64_t files = 0;
    std::int64_t bytes = 0;

    SignOutFileCounts& operator+=(const SignOutFileCounts& other) {
        files += other.files;
        bytes += other.bytes;
        return *this;
    }
    friend bool operator==(const SignOutFileCounts&, const SignOutFileCounts&) = default;
};

// Empties the signed-out user's folders. Never throws.
class SignOutFileCleaning {
public:
    virtual ~SignOutFileCleaning() = default;
    // Empties every user folder, in order; the summed counts.
    virtual SignOutFileCounts deleteUserFiles() = 0;
    // Empties the cache folder.
    virtual SignOutFileCounts clearCache() = 0;
};

// Empties folders entry by entry, counting each file before it is removed. Links are removed
// as links and never followed. The application log folder is never emptied: a folder whose
// canonical path is that folder's, or a configured folder that is itself a link, is refused.
class SignOutFileCleaner final : public SignOutFileCleaning {
public:
    SignOutFileCleaner(std::vector<std::filesystem::path> fileDirectories, std::filesystem::path cacheDirectory,
                       std::filesystem::path preservedLogDirectory, AppLogger logger = AppLogger("SignOutCleanup"),
                       RemoveItem remove = removeItem);

    SignOutFileCounts deleteUserFiles() override;
    SignOutFileCounts clearContents(const std::filesystem::path& folder) const;
    SignOutFileCounts clearCache() override { return clearContents(cacheDirectory_); }
    // Counts one file or folder tree and logs each file; nothing for a missing item.
    SignOutFileCounts measure(const std::filesystem::path& item) const;

    const std::vector<std::filesystem::path>& fileDirectories() const { return fileDirectories_; }
    const std::filesystem::path& cacheDirectory() const { return cacheDirectory_; }
    const std::filesystem::path& preservedLogDirectory() const { return preservedLogDirectory_; }

private:
    SignOutFileCounts countFile(const std::filesystem::path& file) const;

    std::vector<std::filesystem::path> fileDirectories_;
    std::filesystem::path cacheDirectory_;
    std::filesystem::path preservedLogDirectory_;
    AppLogger logger_;
    RemoveItem remove_;
};

} // namespace kelvora
