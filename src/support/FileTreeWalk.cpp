/*
 * Walks a folder tree with POSIX directory calls. Each round takes one folder off a stack, lists
 * it to the end and hands every entry that is not left out to the visitor. Subfolders the visitor
 * accepts go on the stack with their relative prefix, so the walk itself holds one directory
 * handle at a time.
 */
#include "support/FileTreeWalk.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "support/FileError.h"

namespace kelvora {

namespace {

FileTreeEntry::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileTreeEntry::Kind::file;
    if (S_ISDIR(mode)) return FileTreeEntry::Kind::folder;
    if (S_ISLNK(mode)) return FileTreeEntry::Kind::link;
    return FileTreeEntry::Kind::other;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

void walkFileTree(const std::filesystem::path& root, const FileTreeWalkOptions& options,
                  const std::function<bool(const FileTreeEntry&)>& visit) {
    // An explicit stack keeps a deep tree from exhausting the call stack.
    std::vector<std::pair<std::filesystem::path, std::string>> pending{{root, std::string()}};
    while (!pending.empty()) {
        auto [folder, prefix] = std::move(pending.back());
        pending.pop_back();
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        if (!dir) throw FileError::of("Cannot list", folder, errno);
        for (;;) {
            // readdir returns null both at the end and on failure, and errno alone tells them
            // apart. It is cleared before each call because the visitor or fstatat may have left a
            // value there.
            errno = 0;
            const dirent* item = ::readdir(dir.get());
            if (item == nullptr) {
                if (errno != 0) throw FileError::of("Cannot list", folder, errno);
                break;
            }
            const std::string name = item->d_name;
            if (name == "." || name == "..") continue;
            const bool hidden = name.starts_with(".");
            if (hidden && options.skipHidden) continue;
            FileTreeEntry entry;
            entry.path = folder / name;
            entry.relativePath = prefix + name;
            entry.hidden = hidden;
            struct stat info {};
            // Looked up from the open folder without following links, so a link to a folder gets
            // the kind link and is not descended into.
            if (::fstatat(::dirfd(dir.get()), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                throw FileError::of("Cannot read the status of", entry.path, errno);
            entry.kind = kindOf(info.st_mode);
            if (entry.kind == FileTreeEntry::Kind::file) entry.size = static_cast<std::uintmax_t>(info.st_size);
            const bool descend = visit(entry);
            // The slash lets a child's name be appended directly: "a/b" is pushed as "a/b/".
            if (descend && entry.kind == FileTreeEntry::Kind::folder)
                pending.emplace_back(entry.path, entry.relativePath + "/");
        }
    }
}

} // namespace kelvora
