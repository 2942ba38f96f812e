/*
 * Checks the recursive folder walk against small trees built in temporary folders. A visitor
 * receives each entry and decides through its return value whether the walk goes into a folder.
 * The tests cover links, hidden entries, sizes and roots that cannot be listed.
 */
#include "support/FileTreeWalk.h"

#include <gtest/gtest.h>

#include <map>

#include "support/FileError.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using EntryKind = FileTreeEntry::Kind;

// Collects the visited entries by relative path, so the result does not depend on the order in
// which the file system lists them. For skipFolder the visitor returns false after noting it, so
// the folder itself is in the result but its contents are not.
std::map<std::string, EntryKind> walk(const fs::path& root, FileTreeWalkOptions options = {},
                                 const std::string& skipFolder = "") {
    std::map<std::string, EntryKind> seen;
    walkFileTree(root, options, [&](const FileTreeEntry& entry) {
        seen.emplace(entry.relativePath, entry.kind);
        return entry.relativePath != skipFolder;
    });
    return seen;
}

TEST(FileTreeWalkTest, ReportsEntriesByTheirOwnStatusAndNeverFollowsLinks) {
    TempDir dir;
    testing::writeTextFile(dir / "a" / "b" / "file.txt", "12345");
    testing::writeTextFile(dir / ".hidden" / "inside", "x");
    fs::create_directory_symlink(dir.path(), dir / "a" / "loop");         // would never end if followed
    fs::create_directory_symlink("/etc", dir / "outside");                // nothing outside is reached
    fs::create_symlink(dir / "a" / "b" / "file.txt", dir / "a" / "link"); // a link is one entry

    const auto all = walk(dir.path());
    const std::map<std::string, EntryKind> expected{
        {".hidden", EntryKind::folder}, {".hidden/inside", EntryKind::file}, {"a", EntryKind::folder},
        {"a/b", EntryKind::folder},     {"a/b/file.txt", EntryKind::file},   {"a/link", EntryKind::link},
        {"a/loop", EntryKind::link},    {"outside", EntryKind::link},
    };
    // Comparing the whole map also catches extra entries, such as "a/loop/a", which would appear
    // if a link were followed.
    EXPECT_EQ(all, expected);

    auto visible = expected;
    // Skipping a hidden folder drops what it contains as well, although "inside" has no leading
    // dot itself.
    visible.erase(".hidden");
    visible.erase(".hidden/inside");
    EXPECT_EQ(walk(dir.path(), {.skipHidden = true}), visible);

    const auto skipped = walk(dir.path(), {}, "a/b");
    EXPECT_TRUE(skipped.contains("a/b"));
    EXPECT_FALSE(skipped.contains("a/b/file.txt"));
}

TEST(FileTreeWalkTest, GivesFileSizesAndHiddenFlags) {
    TempDir dir;
    testing::writeTextFile(dir / "ten", "0123456789");
    testing::writeTextFile(dir / ".dot", "");
    std::map<std::string, std::pair<std::uintmax_t, bool>> seen;
    walkFileTree(dir.path(), {}, [&](const FileTreeEntry& entry) {
        // The hidden flag is reported even though hidden entries are not skipped here, as the
        // default options include them.
        seen[entry.relativePath] = {entry.size, entry.hidden};
        // The full path is the root joined with the relative path, not a resolved one.
        EXPECT_EQ(entry.path, dir / entry.relativePath);
        return true;
    });
    EXPECT_EQ(seen["ten"], std::make_pair(std::uintmax_t{10}, false));
    EXPECT_EQ(seen[".dot"], std::make_pair(std::uintmax_t{0}, true));
}

TEST(FileTreeWalkTest, AFolderThatCannotBeListedThrows) {
    TempDir dir;
    testing::writeTextFile(dir / "file", "x");
    // An error is thrown instead of an empty result, so a caller can tell an empty folder from a
    // missing one. A regular file as root counts as a failure too.
    EXPECT_THROW(walk(dir / "missing"), FileError);
    EXPECT_THROW(walk(dir / "file"), FileError);
}

} // namespace
} // namespace kelvora
