#include <gtest/gtest.h>

#include "persistence/TestCaseRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class TestCaseRepositoryTest : public testing::RepositoryTestBase {
protected:
    TestCaseRepository repo{store};

    TestCase add(const std::string& title, int created, bool archived = false) {
        TestCase c(Uuid::generate(), title, "", std::nullopt, std::nullopt, "App", at(created));
        c.isArchived = archived;
        repo.insert(c);
        return c;
    }

};

TEST_F(TestCaseRepositoryTest, ListsNewestFirstAndArchivedOnlyWhenAsked) {
    EXPECT_TRUE(repo.fetchAll(true).empty());
    add("old", 1);
    add("archived", 2, true);
    add("new", 3);
    EXPECT_EQ(testing::project(repo.fetchAll(false), &TestCase::title), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(testing::project(repo.fetchAll(true), &TestCase::title),
              (std::vector<std::string>{"new", "archived", "old"}));
}

TEST_F(TestCaseRepositoryTest, ArchivingMirrorsVisibility) {
    const auto c = add("case", 1);
    struct Step {
        bool archived;
        std::optional<TimePoint> at;
        std::optional<std::string> by;
        std::optional<TimePoint> hiddenAt;
    };
    const std::vector<Step> steps{
        {true, at(10), "u1", at(10)},
        {false, at(20), "u2", std::nullopt}, // a restore clears hiddenAt whatever date is passed
        {false, std::nullopt, std::nullopt, std::nullopt},
        {true, std::nullopt, "u3", std::nullopt}, // archived without a date: hidden, no hiddenAt
    };
    for (const auto& s : steps) {
        repo.setArchived(c.id, s.archived, s.at, s.by);
        const auto stored = repo.fetch(c.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->isArchived, s.archived);
        EXPECT_EQ(stored->archivedAt, s.at);
        EXPECT_EQ(stored->archivedBy, s.by);
        EXPECT_EQ(stored->isHidden, s.archived);
        EXPECT_EQ(stored->hiddenAt, s.hiddenAt);
        EXPECT_EQ(stored->title, "case");
    }
}

TEST_F(TestCaseRepositoryTest, SaveWritesChangesAndInsertOfAStoredIdReplacesIt) {
    auto c = add("first", 1);
    c.title = "renamed";
    c.testScript = "[]";
    repo.save(c);
    EXPECT_EQ(repo.fetch(c.id), c);

    auto again = c;
    again.title = "inserted again";
    repo.insert(again);
    EXPECT_EQ(rowCount("TestCase"), 1);
    EXPECT_EQ(repo.fetch(c.id)->title, "inserted again");

    repo.remove(c.id);
    EXPECT_FALSE(repo.fetch(c.id));
}

TEST_F(TestCaseRepositoryTest, UnknownIdsThrowAndChangeNothing) {
    const auto kept = add("kept", 1);
    const auto missing = Uuid::fromString("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    const std::string message = "Test case not found for id: 0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    EXPECT_FALSE(repo.fetch(missing));
    testing::expectDatabaseError([&] { repo.setArchived(missing, true, at(1), "u"); }, message);
    testing::expectDatabaseError([&] { repo.remove(missing); }, message);
    TestCase ghost = kept;
    ghost.id = missing;
    testing::expectDatabaseError([&] { repo.save(ghost); }, message);
    EXPECT_EQ(rowCount("TestCase"), 1);
    EXPECT_EQ(repo.fetch(kept.id), kept);
}

} // namespace
} // namespace kelvora
