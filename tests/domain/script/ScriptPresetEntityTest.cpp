/*
 * Checks the stored form of a script preset: an entity that keeps its steps as JSON text and its
 * scope, status and sync state as raw strings. Reading converts these into typed values and falls
 * back instead of failing when a text is not understood. The tests follow a preset from creation
 * through the domain value and back, then through a database in a temporary folder. The domain
 * value carries the sync state out, but applying a value never brings it back in.
 */
#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>

#include "domain/script/ScriptPresetEntity.h"
#include "persistence/ScriptPresetEntityMapping.h"
#include "domain/script/ScriptStep.h"
#include "persistence/ModelStore.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

using BT = BrickType;

TimePoint presetAt(std::int64_t seconds) { return fromUnixMillis(seconds * 1000); }

std::vector<PresetStep> someSteps() {
    // The target text gives the second step something to recognize after decoding. Building
    // presets also creates new ids, so two calls return unequal lists.
    ScriptStep find(BT::findLabel, 0);
    find.targetText = "Welcome";
    return {PresetStep(ScriptStep(BT::launchApp, 0)), PresetStep(find)};
}

// Fills the owner, version and archive fields so that later tests can see them kept, changed or
// cleared. The id is new on each call, so tests compare against the entity they hold and not
// against a second sample.
ScriptPresetEntity sample() {
    return ScriptPresetEntity(Uuid::generate(), "Open", "Opens the app", someSteps(), false, presetAt(1000), "user-1",
                              SharingScope::team, TestEntityStatus::ready, 3, true, presetAt(2000), "user-2", presetAt(3000));
}

TEST(ScriptPresetEntityTest, CreationStoresRawTextsAndStartsSynced) {
    const ScriptPresetEntity e = sample();
    EXPECT_EQ(e.sharingScopeRaw, "team");
    EXPECT_EQ(e.statusRaw, "ready");
    // No sync state was passed in; the constructor supplies this one.
    EXPECT_EQ(e.syncStateRaw, "synced");
    const auto steps = e.decodedSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].brickType, BT::launchApp);
    EXPECT_EQ(steps[1].targetText, "Welcome");
    EXPECT_EQ(e.stepsJSON.find('\n'), std::string::npos);

    ScriptPresetEntity empty;
    empty.setSteps({});
    // No steps are stored as an empty JSON array, not as empty text, which is one of the
    // unreadable forms tested further down.
    EXPECT_EQ(empty.stepsJSON, "[]");
    EXPECT_TRUE(empty.decodedSteps().empty());
}

TEST(ScriptPresetEntityTest, RawTextsFallBack) {
    ScriptPresetEntity e;
    // The match is case-sensitive: the capital letter alone makes the scope fall back to local,
    // and PENDING falls back to synced in the same way.
    e.sharingScopeRaw = "Team";
    e.statusRaw = "";
    e.syncStateRaw = "PENDING";
    EXPECT_EQ(e.sharingScope(), SharingScope::local);
    EXPECT_EQ(e.status(), TestEntityStatus::draft);
    EXPECT_EQ(e.syncState(), EntitySyncState::synced);
    e.syncStateRaw = "failed";
    EXPECT_EQ(e.syncState(), EntitySyncState::failed);
}

TEST(ScriptPresetEntityTest, UnreadableStepsReadAsNone) {
    const std::string missingRetry =
        R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","brickType":"wait","failurePolicy":"ignore","partialMatch":true}])";
    // Covers empty text, text that is not JSON, JSON that is not an array, and an array whose one
    // element lacks its retry count.
    for (const std::string& text : {std::string(), std::string("not json"), std::string("{}"), missingRetry}) {
        // A new entity per text, because the apply at the end of the loop overwrites the steps.
        ScriptPresetEntity e = sample();
        e.stepsJSON = text;
        EXPECT_TRUE(e.decodedSteps().empty()) << text;
        EXPECT_EQ(e.stepsJSON, text); // left as it is
        const ScriptPreset value = e.toDomain();
        EXPECT_TRUE(value.steps.empty());
        // Reading leaves the text alone, but applying the value writes its empty step list, so the
        // unreadable text is gone afterwards.
        e.apply(value);
        EXPECT_EQ(e.stepsJSON, "[]");
    }
}

TEST(ScriptPresetEntityTest, ValueRoundTrips) {
    ScriptPresetEntity e = sample();
    // Differs from the synced state given at creation, so the checks can tell a carried value from
    // a fresh one.
    e.syncStateRaw = "pending";
    const ScriptPreset value = e.toDomain();
    EXPECT_EQ(value.id, e.id);
    EXPECT_EQ(value.createdAt, presetAt(1000));
    EXPECT_EQ(value.sharingScope, SharingScope::team);
    EXPECT_EQ(value.status, TestEntityStatus::ready);
    EXPECT_EQ(value.syncState, EntitySyncState::pending);
    // Ids are part of this comparison, so decoding the same text twice must give the same ids.
    EXPECT_EQ(value.steps, e.decodedSteps());
    EXPECT_EQ(value.version, 3);
    EXPECT_EQ(value.archivedBy, "user-2");

    // apply copies everything but id, isBuiltIn, createdAt and the sync state.
    ScriptPreset changed = value;
    changed.id = Uuid::generate();
    changed.name = "Renamed";
    changed.isBuiltIn = true;
    changed.createdAt = presetAt(9);
    changed.syncState = EntitySyncState::synced;
    changed.archivedAt.reset();
    changed.ownerID.reset();
    changed.steps.pop_back();
    changed.sharingScope = SharingScope::local;
    changed.version = 1;
    // Works on a copy, leaving the first entity as the reference for the fields that must not
    // change.
    ScriptPresetEntity applied = e;
    applied.apply(changed);
    EXPECT_EQ(applied.id, e.id);
    EXPECT_FALSE(applied.isBuiltIn);
    EXPECT_EQ(applied.createdAt, presetAt(1000));
    // The value said synced; the entity keeps its own pending state.
    EXPECT_EQ(applied.syncStateRaw, "pending");
    EXPECT_EQ(applied.name, "Renamed");
    EXPECT_FALSE(applied.archivedAt.has_value());
    EXPECT_FALSE(applied.ownerID.has_value());
    EXPECT_EQ(applied.sharingScopeRaw, "local");
    EXPECT_EQ(applied.version, 1);
    EXPECT_EQ(applied.decodedSteps().size(), 1u);
}

TEST(ScriptPresetEntityTest, StoreRoundTripAndDeclaredDefaults) {
    // Declared before the store, so it is destroyed after it and the folder outlives the open
    // database.
    TempDir dir("kelvora-preset-store");
    ModelStore store(dir / "default.store");
    const auto& mapping = modelMapping<ScriptPresetEntity>();

    ScriptPresetEntity e = sample();
    // Neither the state given at creation nor a fallback result, so the equality below shows that
    // the raw text is really stored.
    e.syncStateRaw = "failed";
    store.write([&](SQLite::Database& db) { mapping.upsert(db, e); });
    auto stored = store.read([&](SQLite::Database& db) { return mapping.fetch(db); });
    ASSERT_EQ(stored.size(), 1u);
    // Compares the whole entity, including the times and the JSON text.
    EXPECT_EQ(stored[0], e);

    // Storing the same id again updates the row.
    e.name = "Second";
    store.write([&](SQLite::Database& db) { mapping.upsert(db, e); });
    stored = store.read([&](SQLite::Database& db) { return mapping.fetch(db); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Second");

    // A row given only its required fields reads back with the struct's initial values.
    store.write([](SQLite::Database& db) {
        // The columns left out, such as steps, version and the raw states, are filled by the
        // table's declared defaults.
        db.exec("INSERT INTO \"ScriptPresetEntity\" (id, name, presetDescription, createdAt) "
                "VALUES ('0F3A9C6E-7B1D-4E5F-8A2B-1C3D4E5F6A7B', 'p', '', 0)");
    });
    const auto bare = store.read([&](SQLite::Database& db) {
        return mapping.fetchOne(db, "WHERE id = ?", Uuid::fromString("0F3A9C6E-7B1D-4E5F-8A2B-1C3D4E5F6A7B"));
    });
    ASSERT_TRUE(bare.has_value());
    // Only the inserted fields are set here. The rest are the struct's initial values, so changing
    // one of them without its column default, or the reverse, fails the final comparison.
    ScriptPresetEntity expected;
    expected.id = Uuid::fromString("0F3A9C6E-7B1D-4E5F-8A2B-1C3D4E5F6A7B");
    expected.name = "p";
    expected.createdAt = fromUnixMillis(0);
    EXPECT_EQ(*bare, expected);
}

} // namespace
} // namespace kelvora
