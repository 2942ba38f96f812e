/*
 * Checks the two path helpers: a comparison of path texts that tells whether one lies below
 * another, and a resolver that needs the path to exist on disk.
 */
#include <gtest/gtest.h>

#include "support/CanonicalPath.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

TEST(CanonicalPathTest, StrictlyInsideComparesWholeComponents) {
    // A plain prefix test would wrongly accept "/a/SessionLogsOther/x". A root is not inside
    // itself, with or without a trailing slash.
    const struct {
        const char* path;
        const char* root;
        bool inside;
    } cases[] = {
        {"/a/SessionLogs/x", "/a/SessionLogs", true},
        {"/a/SessionLogs/x/y", "/a/SessionLogs/", true},
        {"/a/SessionLogs", "/a/SessionLogs", false},
        {"/a/SessionLogs/", "/a/SessionLogs", false},
        {"/a/SessionLogsOther/x", "/a/SessionLogs", false},
        {"/a", "/a/SessionLogs", false},
        {"/b/x", "/a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(liesStrictlyInside(c.path, c.root), c.inside) << c.path << " in " << c.root;
}

TEST(CanonicalPathTest, ResolvesLinksAndDots) {
    TempDir dir;
    fs::create_directories(dir / "real" / "inner");
    fs::create_directory_symlink(dir / "real", dir / "link");
    const auto real = canonicalPath(dir / "real" / "inner");
    // Needed because two empty optionals compare equal, so the checks below could pass without any
    // path having been resolved.
    ASSERT_TRUE(real);
    EXPECT_EQ(canonicalPath(dir / "link" / "inner"), real);
    EXPECT_EQ(canonicalPath(dir / "real" / "inner" / ".." / "inner"), real);
    EXPECT_EQ(canonicalPath(dir / "missing"), std::nullopt);
}

} // namespace
} // namespace kelvora
