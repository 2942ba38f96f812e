/*
 * Empties configured folders one direct entry at a time and adds up the files and bytes found.
 * Both public clean-ups go through clearContents, which first refuses links and the preserved log
 * folder, then lists, measures and removes each entry. Failures are logged or counted as nothing,
 * so one bad entry doesn't stop the rest.
 */
#include "signout/SignOutFileCleaner.h"

#include <sys/stat.h>
#include <system_error>

#include "support/CanonicalPath.h"
#include "support/FileTreeWalk.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// Looks at the path itself without following a link. With the error_code overload a missing path
// gives not_found and a failed query gives none, which isPresent treats alike.
fs::file_type ownType(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type();
}

bool isPresent(fs::file_type type) { return type != fs::file_type::not_found && type != fs::file_type::none; }

} // namespace

SignOutFileCleaner::SignOutFileCleaner(std::vector<fs::path> fileDirectories, fs::path cacheDirectory,
                                       fs::path preservedLogDirectory, AppLogger logger, RemoveItem remove)
    : fileDirectories_(std::move(fileDirectories)), cacheDirectory_(std::move(cacheDirectory)),
      preservedLogDirectory_(std::move(preservedLogDirectory)), logger_(std::move(logger)),
      remove_(std::move(remove)) {}

SignOutFileCounts SignOutFileCleaner::deleteUserFiles() {
    SignOutFileCounts total;
    for (const auto& folder : fileDirectories_) total += clearContents(folder);
    return total;
}

SignOutFileCounts SignOutFileCleaner::clearContents(const fs::path& folder) const {
    const fs::file_type type = ownType(folder);
    // Through a link the folder could be any folder, the log folder included.
    if (type == fs::file_type::symlink) {
        logger_.error("refusing to clear a folder that is a link: " + folder.string());
        return {};
    }
    // Canonical paths reveal the log folder even when it is reached through a linked parent. If
    // either path can't be resolved, the spelling is compared instead: "/data/tmp/../logs" still
    // matches "/data/logs".
    const auto canonical = canonicalPath(folder);
    const auto preserved = canonicalPath(preservedLogDirectory_);
    const bool isPreserved = canonical && preserved
                                 ? *canonical == *preserved
                                 : folder.lexically_normal() == preservedLogDirectory_.lexically_normal();
    if (isPreserved) {
        logger_.error("refusing to clear the preserved app-log directory: " + folder.string());
        return {};
    }
    if (!isPresent(type)) return {};

    // The listing is finished before anything is removed, because a directory iterator does not
    // promise what it returns once the folder changes under it.
    std::vector<fs::path> entries;
    std::error_code listError;
    for (fs::directory_iterator it(folder, listError), end; !listError && it != end; it.increment(listError))
        entries.push_back(it->path());
    // A listing that fails partway counts what it gave.

    SignOutFileCounts total;
    for (const auto& entry : entries) {
        // Measuring has to come first: after the removal there is no size left to read.
        total += measure(entry);
        if (const auto error = remove_(entry)) logger_.error("failed to delete: " + entry.string() + " — " + error.message());
    }
    return total;
}

SignOutFileCounts SignOutFileCleaner::countFile(const fs::path& file) const {
    // lstat gives the size of a link itself, not of its target. If it fails, the item still counts
    // as one file with 0 bytes.
    struct stat info {};
    const std::int64_t size = ::lstat(file.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    logger_.info("deleted file: " + file.string() + " (" + std::to_string(size) + " bytes)");
    return {1, size};
}

SignOutFileCounts SignOutFileCleaner::measure(const fs::path& item) const {
    const fs::file_type type = ownType(item);
    if (!isPresent(type)) return {};
    // A link to a folder is not of type directory here, so it counts as one file and its target
    // isn't walked.
    if (type != fs::file_type::directory) return countFile(item);
    SignOutFileCounts total;
    try {
        // Folders add nothing themselves: a tree with files of 10 and 20 bytes and an empty
        // subfolder gives 2 files and 30 bytes. The total lives outside the try, so files counted
        // before a throw are kept.
        walkFileTree(item, {}, [&](const FileTreeEntry& entry) {
            if (entry.kind != FileTreeEntry::Kind::folder) total += countFile(entry.path);
            return true;
        });
    } catch (const std::exception&) {
        // a folder that cannot be listed counts as empty
    }
    return total;
}

} // namespace kelvora
