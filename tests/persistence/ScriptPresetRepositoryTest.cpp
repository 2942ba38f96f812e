/*
 * Checks how script presets are listed, inserted, merged from sync, archived and deleted. The
 * tests write ScriptPreset values through the repository and mostly read back the stored entity,
 * whose raw status texts and timestamps show what was really kept. Several also search the
 * application log for the line that an operation writes.
 */
#include <gtest/gtest.h>

#include "persistence/ScriptPresetRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class ScriptPresetRepositoryTest : public testing::RepositoryTestBase {
protected:
    // Set to second 1000, far from the small creation times used below, so a time stamped by the
    // repository is easy to tell from one given by a test.
    ManualClock clock{at(1000)};
    ScriptPresetRepository repo{store, clock};

    // Without a creation time the field stays empty, which leaves it to the repository's clock.
    ScriptPreset preset(const std::string& name, std::optional<TimePoint> createdAt = std::nullopt) {
        ScriptPreset p;
        p.id = Uuid::generate();
        p.name = name;
        p.presetDescription = name + " description";
        PresetStep step;
        step.id = Uuid::generate();
        p.steps = {step};
        p.createdAt = createdAt;
        return p;
    }
};

TEST_F(ScriptPresetRepositoryTest, ListsNewestFirstAndArchivedOnlyWhenAsked) {
    EXPECT_TRUE(repo.fetchAll(true).empty());
    repo.insert(preset("old", at(1)));
    // Its time lies between the other two, so the full list must show it in the middle and not at
    // an end.
    auto archived = preset("archived", at(2));
    archived.isArchived = true;
    repo.insert(archived);
    repo.insert(preset("new", at(3)));
    EXPECT_EQ(testing::project(repo.fetchAll(false), &ScriptPreset::name), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(testing::project(repo.fetchAll(true), &ScriptPreset::name),
              (std::vector<std::string>{"new", "archived", "old"}));
}

TEST_F(ScriptPresetRepositoryTest, InsertStampsMissingCreationAndStartsSynced) {
    auto p = preset("mine");
    // The failed state is set so that the check below can show it being dropped: an insert stores
    // "synced" whatever the value carries, yet keeps scope and status.
    p.syncState = EntitySyncState::failed;
    p.sharingScope = SharingScope::team;
    p.status = TestEntityStatus::ready;
    repo.insert(p);
    const auto entity = repo.fetchEntity(p.id);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->createdAt, at(1000));
    EXPECT_EQ(entity->syncStateRaw, "synced");
    EXPECT_EQ(entity->sharingScopeRaw, "team");
    EXPECT_EQ(entity->statusRaw, "ready");
    EXPECT_EQ(entity->decodedSteps(), p.steps);
    EXPECT_NE(testing::appLogText().find("insert() — id=" + p.id.toString() + " name=mine"), std::string::npos);
}

TEST_F(ScriptPresetRepositoryTest, UpsertFromSyncLetsThePulledValueWinButKeepsLocalIdentity) {
    auto builtIn = preset("built in", at(5));
    builtIn.isBuiltIn = true;
    builtIn.version = 7;
    repo.insert(builtIn);
    // Moves the row away from the "synced" it was inserted with, so a merge that reset the state
    // would show.
    repo.updateSyncState(builtIn.id, EntitySyncState::pending);

    // Copied from the stored preset to keep its id, which makes the merge take the update path.
    auto pulled = builtIn;
    pulled.name = "pulled";
    pulled.version = 3; // lower than stored: still overwrites
    pulled.isBuiltIn = false;
    pulled.createdAt = at(900);
    pulled.steps.clear();
    pulled.updatedAt = at(950);
    repo.upsertFromSync(pulled);

    auto entity = repo.fetchEntity(builtIn.id);
    EXPECT_EQ(entity->name, "pulled");
    EXPECT_EQ(entity->version, 3);
    // Three things stay local although the pulled value differs or has no say: the built-in flag,
    // the creation time of second 5 and the pending state.
    EXPECT_TRUE(entity->isBuiltIn);
    EXPECT_EQ(entity->createdAt, at(5));
    EXPECT_EQ(entity->syncStateRaw, "pending");
    EXPECT_TRUE(entity->decodedSteps().empty());
    EXPECT_EQ(entity->updatedAt, at(950));
    EXPECT_NE(testing::appLogText().find("upsertFromSync(update) — id=" + builtIn.id.toString() + " version=3"),
              std::string::npos);

    auto fresh = preset("fresh");
    fresh.version = 2;
    // Nothing is stored under this id, so the same call inserts. It stamps the missing creation
    // time and starts as synced.
    repo.upsertFromSync(fresh);
    entity = repo.fetchEntity(fresh.id);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->syncStateRaw, "synced");
    EXPECT_EQ(entity->createdAt, at(1000));
    const auto log = testing::appLogText();
    // The insert path writes two log lines, one from the plain insert and one from the merge.
    EXPECT_NE(log.find("insert() — id=" + fresh.id.toString() + " name=fresh"), std::string::npos);
    EXPECT_NE(log.find("upsertFromSync(insert) — id=" + fresh.id.toString() + " version=2"), std::string::npos);
}

TEST_F(ScriptPresetRepositoryTest, ArchivingAndDeleting) {
    const auto p = preset("p", at(1));
    repo.insert(p);
    repo.setArchived(p.id, true, at(10), "u1");
    auto entity = repo.fetchEntity(p.id);
    EXPECT_TRUE(entity->isArchived);
    EXPECT_EQ(entity->archivedAt, at(10));
    EXPECT_EQ(entity->archivedBy, "u1");
    // Restoring passes no time and no user, and this must clear the stored ones, not leave them
    // behind.
    repo.setArchived(p.id, false, std::nullopt, std::nullopt);
    entity = repo.fetchEntity(p.id);
    EXPECT_FALSE(entity->isArchived);
    EXPECT_FALSE(entity->archivedAt);
    EXPECT_FALSE(entity->archivedBy);
    EXPECT_NE(testing::appLogText().find("setArchived() — id=" + p.id.toString() + " isArchived=false"),
              std::string::npos);

    // An unknown id is an error for these three calls, with one shared message, whereas
    // fetchEntity simply returns nothing.
    const auto missing = Uuid::generate();
    const std::string message = "Script preset not found for id: " + missing.toString();
    testing::expectDatabaseError([&] { repo.remove(missing); }, message);
    testing::expectDatabaseError([&] { repo.setArchived(missing, true, at(1), "u"); }, message);
    testing::expectDatabaseError([&] { repo.updateSyncState(missing, EntitySyncState::synced); }, message);
    // The delete line is logged only on success, so the log must not claim a removal that threw.
    EXPECT_EQ(testing::appLogText().find("delete() — id=" + missing.toString()), std::string::npos);

    repo.remove(p.id);
    EXPECT_FALSE(repo.fetchEntity(p.id));
    EXPECT_NE(testing::appLogText().find("delete() — id=" + p.id.toString()), std::string::npos);
}

} // namespace
} // namespace kelvora
