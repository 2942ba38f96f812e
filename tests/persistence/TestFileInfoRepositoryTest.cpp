#include <gtest/gtest.h>

#include "persistence/TestFileInfoRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class TestFileInfoRepositoryTest : public testing::RepositoryTestBase {
protected:
    TestFileInfoRepository repo{store};
    Uuid app = Uuid::generate();

    TestFileInfo add(const std::string& name, int created, std::optional<Uuid> applicationId,
                     std::optional<std::string> checksum, bool archived = false) {
        TestFileInfo::Init init;
        init.id = Uuid::generate();
        init.fileName = name;
        init.origin = TestFileOrigin::local;
        init.createdAt = at(created);
        TestFileInfo info(init);
        info.applicationId = applicationId;
        info.checksum = std::move(checksum);
        info.isArchived = archived;
        repo.insert(info);
        return info;
    }

};

TEST_F(TestFileInfoRepositoryTest, ListsNewestFirstAndArchivedOnlyWhenAsked) {
    EXPECT_TRUE(repo.fetchAll(true).empty());
    add("old.apk", 1, app, "a");
    add("archived.apk", 2, app, "b", true);
    add("new.apk", 3, app, "c");
    EXPECT_EQ(testing::project(repo.fetchAll(false), &TestFileInfo::fileName),
              (std::vector<std::string>{"new.apk", "old.apk"}));
    EXPECT_EQ(testing::project(repo.fetchAll(true), &TestFileInfo::fileName),
              (std::vector<std::string>{"new.apk", "archived.apk", "old.apk"}));
}

TEST_F(TestFileInfoRepositoryTest, ChecksumLookupIsExactPerApplicationAndSkipsArchived) {
    const auto other = Uuid::generate();
    const auto match = add("match.apk", 1, app, "abc123");
    add("other-app.apk", 2, other, "ffff");
    add("archived.apk", 3, app, "eeee", true);
    add("no-app.apk", 4, std::nullopt, "dddd");

    EXPECT_EQ(repo.findByChecksum(app, "abc123"), match);
    EXPECT_FALSE(repo.findByChecksum(app, "ABC123"));
    EXPECT_FALSE(repo.findByChecksum(app, "abc123 "));
    EXPECT_FALSE(repo.findByChecksum(app, "abc%"));
    EXPECT_FALSE(repo.findByChecksum(app, "ffff"));
    EXPECT_EQ(repo.findByChecksum(other, "ffff")->fileName, "other-app.apk");
    EXPECT_FALSE(repo.findByChecksum(app, "eeee"));
    EXPECT_FALSE(repo.findByChecksum(app, "dddd"));
}

TEST_F(TestFileInfoRepositoryTest, AttachAndDetachTheLocalCopy) {
    const auto info = add("app.apk", 1, app, "abc");
    repo.attachLocalFile(info.id, "/files/app.apk", at(50));
    auto stored = repo.fetch(info.id);
    EXPECT_EQ(stored->localFilePath, "/files/app.apk");
    EXPECT_EQ(stored->localFileAttachedAt, at(50));

    repo.attachLocalFile(info.id, std::nullopt, std::nullopt);
    stored = repo.fetch(info.id);
    EXPECT_FALSE(stored->localFilePath);
    EXPECT_FALSE(stored->localFileAttachedAt);
    EXPECT_EQ(*stored, info);
}

TEST_F(TestFileInfoRepositoryTest, UnknownIdsThrowAndChangeNothing) {
    auto info = add("app.apk", 1, app, "abc");
    const auto missing = Uuid::generate();
    const std::string message = "TestFileInfo not found for id: " + missing.toString();
    EXPECT_FALSE(repo.fetch(missing));
    testing::expectDatabaseError([&] { repo.attachLocalFile(missing, "/x", at(1)); }, message);
    testing::expectDatabaseError([&] { repo.remove(missing); }, message);
    EXPECT_EQ(rowCount("TestFileInfo"), 1);

    info.buildVersion = "2.0";
    repo.save(info);
    EXPECT_EQ(repo.fetch(info.id), info);
    repo.remove(info.id);
    EXPECT_EQ(rowCount("TestFileInfo"), 0);
}

} // namespace
} // namespace kelvora
