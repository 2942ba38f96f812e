#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kelvora {

// One entry below the walked folder, described by its own status: a link is a link, never
// what it points to.
struct FileTreeEntry {
    enum class Kind { file, folder, link, other };

    std::filesystem::path path;
    // The path below the walked folder, components joined by "/", without a leading "/".
    std::string relativePath;
    Kind kind = Kind::other;
    // Bytes of a regular file; 0 for every other kind.
    std::uintmax_t size = 0;
    bool hidden = false;
};

struct FileTreeWalkOptions {
    // Leaves out entries whose name starts with "." and everything below such a folder.
    bool skipHidden = false;
};

// Visits every entry below `root` (not `root` itself), a folder before what it holds, in no
// particular order. Links are never followed, so a link loop cannot hang the walk and
// nothing outside `root` is reached through a link. `visit` answering false for a folder
// skips what it holds. Throws FileError when `root` or a folder below it cannot be listed.
void walkFileTree(const std::filesystem::path& root, const FileTreeWalkOptions& options,
                  const std::function<bool(const FileTreeEntry&)>& visit);

} // namespace kelvora
