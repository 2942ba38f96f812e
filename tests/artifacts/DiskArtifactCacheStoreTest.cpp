#include <filesystem>

#include <gtest/gtest.h>

#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "support/AppPaths.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

TEST(DiskArtifactCacheStoreTest, ExtensionsFollowTheExactContentType) {
    const std::vector<std::tuple<const char*, bool, const char*>> cases{
        {"image/webp", false, "webp"},       {"image/jpeg", false, "jpg"},   {"image/png", false, "png"},
        {"text/plain", false, "log"},        {"application/json", false, "json"}, {"text/html", false, "html"},
        {"application/gzip", false, "bin"},  {"TEXT/PLAIN", false, "bin"},  {"text/plain; charset=utf-8", false, "bin"},
        {"text/plain", true, "log.gz"},      {"", true, "bin.gz"},
    };
    for (const auto& [type, compressed, extension] : cases)
        EXPECT_EQ(DiskArtifactCacheStore::fileExtension(type, compressed), extension) << type;
}

TEST(DiskArtifactCacheStoreTest, LivesUnderTheCachesFolderAndNamesFilesByArtifact) {
    const DiskArtifactCacheStore store;
    EXPECT_EQ(store.rootURL(), AppPaths::caches() / "artifacts");
    EXPECT_TRUE(fs::is_directory(store.rootURL()));
    const auto id = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(store.fileURL(id, "image/jpeg"), store.rootURL() / "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.jpg");
    // A second store over the existing folder changes nothing.
    testing::writeTextFile(store.rootURL() / "kept.log", "x");
    const DiskArtifactCacheStore again;
    EXPECT_TRUE(fs::exists(again.rootURL() / "kept.log"));
}

TEST(DiskArtifactCacheStoreTest, ClearKeepsHiddenEntriesAndTheFolder) {
    TempDir dir{"kelvora-cache"};
    const DiskArtifactCacheStore store(dir / "caches" / "artifacts");
    const auto& root = store.rootURL();
    testing::writeTextFile(root / "A.jpg", "jpeg");
    testing::writeTextFile(root / "nested" / "deep" / "B.log", "log");
    testing::writeTextFile(root / ".DS_Store", "keep");
    testing::writeTextFile(root / ".hidden" / "inside", "keep");
    store.clear();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".DS_Store", ".hidden"}));
    EXPECT_TRUE(fs::exists(root / ".hidden" / "inside"));

    fs::remove_all(root);
    EXPECT_NO_THROW(store.clear());
    EXPECT_FALSE(fs::exists(root));
}

} // namespace
} // namespace kelvora
