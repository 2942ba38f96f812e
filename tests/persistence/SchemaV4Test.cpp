/*
 * Checks the stored team sync cursor: a migrated store starts without one, a save replaces the
 * last one, and a data wipe removes it. The store is passed to each call of TeamSyncCursorStore,
 * so the value under test lives in the database.
 */
#include <gtest/gtest.h>

#include "persistence/DataWipeService.h"
#include "persistence/KelvoraMigrationPlan.h"
#include "persistence/ModelStore.h"
#include "persistence/SchemaV4.h"
#include "support/FileUtil.h"
#include "team/sync/TeamSyncCursorStore.h"

namespace kelvora {
namespace {

TEST(SchemaV4Test, AVersionThreeStoreGainsAnEmptyCursorTable) {
    TempDir dir("kelvora-schema4");
    const auto file = ModelStore::storeFile("local", dir.path());
    {
        MigrationPlan v3 = KelvoraMigrationPlan::plan();
        // Three schemas are joined by two stages, which leaves the file at version 3 for the full
        // plan to upgrade.
        v3.schemas.resize(3);
        v3.stages.resize(2);
        ModelStore store(file, v3);
        EXPECT_EQ(store.schemaVersion(), 3);
    }
    ModelStore store(file);
    EXPECT_EQ(store.schemaVersion(), SchemaV4::version);
    EXPECT_FALSE(TeamSyncCursorStore::load(store));
    TeamSyncCursorStore::save(store, "2025-01-01T00:00:00.000Z");
    TeamSyncCursorStore::save(store, "2025-02-01T00:00:00.000Z");
    EXPECT_EQ(TeamSyncCursorStore::load(store), "2025-02-01T00:00:00.000Z") << "one cursor, replaced";
}

TEST(SchemaV4Test, TheDataWipeTakesTheCursorWithTheData) {
    TempDir dir("kelvora-schema4");
    ModelStore store(ModelStore::storeFile("local", dir.path()));
    TeamSyncCursorStore::save(store, "2025-01-01T00:00:00.000Z");
    // If the cursor outlived the data, a later load would still return a position for rows that
    // are gone.
    DataWipeService(store).wipeAllData();
    EXPECT_FALSE(TeamSyncCursorStore::load(store));
}

} // namespace
} // namespace kelvora
