#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogTestSupport.h"
#include "catalog/CopyPresetToTeamUseCase.h"
#include "catalog/RegisterScriptPresetUseCase.h"
#include "catalog/ScriptPresetArchiveUseCase.h"
#include "catalog/UpdateScriptPresetUseCase.h"
#include "persistence/ModelStoreError.h"
#include "persistence/ScriptPresetRepository.h"
#include "team/records/CatalogueRecords.h"
#include "team/sync/TeamRecordMapping.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using nlohmann::json;
using testing::appErrorOf;

std::vector<PresetStep> steps(std::initializer_list<BrickType> bricks) {
    std::vector<PresetStep> out;
    for (auto brick : bricks) {
        PresetStep step;
        step.id = Uuid::generate();
        step.brickType = brick;
        out.push_back(step);
    }
    return out;
}

class ScriptPresetUseCasesTest : public testing::CatalogTest {
protected:
    // A stored preset, "synced", with nothing queued.
    ScriptPreset storedPreset(const std::function<void(ScriptPreset&)>& change = nullptr) {
        ScriptPreset p;
        p.id = Uuid::generate();
        p.name = "Login";
        p.presetDescription = "Signs in";
        p.steps = steps({BrickType::preflight});
        p.createdAt = clock.now();
        p.ownerID = "author";
        p.sharingScope = SharingScope::team;
        p.status = TestEntityStatus::ready;
        p.version = 6;
        if (change) change(p);
        presets.insert(p);
        return presets.fetchEntity(p.id)->toDomain();
    }
    ScriptPreset stored(const Uuid& id) const { return presets.fetchEntity(id)->toDomain(); }

    std::optional<std::string> user = "user-7";
    ScriptPresetRepository presets{store, clock};
    RegisterScriptPresetUseCase registration{presets, localWrite(), [this] { return user; }};
    UpdateScriptPresetUseCase update{presets, localWrite()};
    ArchiveScriptPresetUseCase archive{presets, localWrite()};
    RestoreScriptPresetUseCase restore{presets, localWrite()};
    CopyPresetToTeamUseCase copy{api, presets, clock};
};

TEST_F(ScriptPresetUseCasesTest, RegistersAPersonalDraftWithItsCreateRow) {
    const auto bricks = steps({BrickType::preflight, BrickType::launchApp});
    testing::LogCapture log;
    const auto preset = registration.execute("  Warm start \n", " \t", bricks);
    EXPECT_EQ(preset.name, "Warm start");
    EXPECT_EQ(preset.presetDescription, "");
    EXPECT_EQ(preset.steps, bricks);
    EXPECT_EQ(preset.sharingScope, SharingScope::local);
    EXPECT_EQ(preset.status, TestEntityStatus::draft);
    EXPECT_EQ(preset.version, 0);
    EXPECT_EQ(preset.syncState, EntitySyncState::pending);
    EXPECT_EQ(preset.ownerID, "user-7");
    EXPECT_FALSE(preset.isBuiltIn);
    EXPECT_EQ(stored(preset.id), preset);
    EXPECT_TRUE(log.contains("INFO", "RegisterScriptPresetUseCase",
                             "Creating preset locally — name=Warm start, clientId=" + preset.id.toString()));
    const auto row = onlyRow(TeamOutboxEntityType::scriptPreset, preset.id, TeamOutboxOperation::create);
    EXPECT_EQ(json::parse(row.payloadJSON), (json{{"id", preset.id.toString()},
                                                  {"name", "Warm start"},
                                                  {"steps", encodePresetStepsJSON(bricks)},
                                                  {"sharingScope", "LOCAL"}}));

    user.reset();
    EXPECT_EQ(registration.execute("Other", "", bricks).ownerID, std::nullopt);
}

TEST_F(ScriptPresetUseCasesTest, RefusesAnEmptyNameThenAnEmptyStepList) {
    const auto builtIn = storedPreset([](ScriptPreset& p) { p.isBuiltIn = true; });
    struct Case {
        std::string label;
        std::function<void()> call;
        AppError::Kind kind;
        std::string message;
    };
    const Uuid unknown = Uuid::generate();
    const std::vector<Case> cases{
        {"blank name", [&] { registration.execute(" \n", "", {}); }, AppError::Kind::validation,
         "Preset name must not be empty"},
        {"no steps", [&] { registration.execute("Name", "", {}); }, AppError::Kind::validation,
         "Preset must contain at least one step"},
        {"update unknown", [&] { update.execute(unknown, "Name", "", steps({BrickType::wait})); },
         AppError::Kind::database, "Script preset not found for id: " + unknown.toString()},
        {"update built-in", [&] { update.execute(builtIn.id, "Name", "", steps({BrickType::wait})); },
         AppError::Kind::validation, "Built-in presets are read-only"},
        {"update without steps", [&] { update.execute(storedPreset().id, "Name", "", {}); },
         AppError::Kind::validation, "Preset must contain at least one step"},
        {"archive built-in", [&] { archive.execute(builtIn.id, "user-7"); }, AppError::Kind::validation,
         "Built-in presets cannot be archived"},
        {"restore built-in", [&] { restore.execute(builtIn.id); }, AppError::Kind::validation,
         "Built-in presets cannot be restored — they are not archivable"},
        {"archive unknown", [&] { archive.execute(unknown, std::nullopt); }, AppError::Kind::database,
         "Script preset not found for id: " + unknown.toString()},
        {"copy unknown", [&] { copy.execute(unknown); }, AppError::Kind::database,
         "Preset not found for id: " + unknown.toString()},
        {"copy a team preset", [&] { copy.execute(builtIn.id); }, AppError::Kind::validation,
         "Preset is already a team preset."},
    };
    for (const auto& c : cases) {
        const auto error = appErrorOf(c.call);
        EXPECT_EQ(error.kind(), c.kind) << c.label;
        EXPECT_EQ(error.message(), c.message) << c.label;
    }
    EXPECT_EQ(stored(builtIn.id), builtIn);
    expectNothingQueued(); // and no request was made
}

TEST_F(ScriptPresetUseCasesTest, UpdateKeepsTheStoredVersionAndQueuesItAsTheBase) {
    const auto before = storedPreset([](ScriptPreset& p) { p.isArchived = true; });
    clock.advance(std::chrono::minutes(1));
    const auto bricks = steps({BrickType::wait});
    testing::LogCapture log;
    update.execute(before.id, " Renamed ", " New text ", bricks);
    const auto after = stored(before.id);
    EXPECT_EQ(after.name, "Renamed");
    EXPECT_EQ(after.presetDescription, "New text");
    EXPECT_EQ(after.steps, bricks);
    EXPECT_EQ(after.updatedAt, clock.now());
    EXPECT_EQ(after.syncState, EntitySyncState::pending);
    EXPECT_EQ(after.version, before.version);
    EXPECT_EQ(after.sharingScope, before.sharingScope);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_TRUE(after.isArchived);
    const auto row = onlyRow(TeamOutboxEntityType::scriptPreset, before.id, TeamOutboxOperation::update);
    EXPECT_EQ(json::parse(row.payloadJSON), (json{{"name", "Renamed"},
                                                  {"presetDescription", "New text"},
                                                  {"steps", encodePresetStepsJSON(bricks)},
                                                  {"version", 6}}));
    EXPECT_TRUE(log.contains("INFO", "UpdateScriptPresetUseCase",
                             "Preset " + before.id.toString() + " updated locally (clientVersion=6), mutation queued"));
}

TEST_F(ScriptPresetUseCasesTest, ArchivesAndRestoresWithTheirRows) {
    const auto preset = storedPreset([](ScriptPreset& p) { p.sharingScope = SharingScope::local; });
    archive.execute(preset.id, "user-7");
    auto now = stored(preset.id);
    EXPECT_TRUE(now.isArchived);
    EXPECT_EQ(now.archivedAt, clock.now());
    EXPECT_EQ(now.archivedBy, "user-7");
    EXPECT_EQ(now.syncState, EntitySyncState::pending);
    EXPECT_EQ(onlyRow(TeamOutboxEntityType::scriptPreset, preset.id, TeamOutboxOperation::archive).payloadJSON, "");

    restore.execute(preset.id);
    now = stored(preset.id);
    EXPECT_FALSE(now.isArchived);
    EXPECT_EQ(now.archivedAt, std::nullopt);
    EXPECT_EQ(now.archivedBy, std::nullopt);
    const auto rows = queuedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back().operationRaw, "restore");
    EXPECT_EQ(rows.back().payloadJSON, "");

    // The archive and its row are one write: a row that cannot be stored leaves the preset as it was.
    outbox.failEnqueue = true;
    const auto before = stored(preset.id);
    EXPECT_THROW(archive.execute(preset.id, std::nullopt), ModelStoreError);
    EXPECT_THROW(registration.execute("Lost", "", steps({BrickType::wait})), ModelStoreError);
    EXPECT_EQ(stored(preset.id), before);
    EXPECT_EQ(presets.fetchAll(true).size(), 1u);
}

// The copy's mapping is its own: the status follows the scope, any scope but "local" is team.
TEST_F(ScriptPresetUseCasesTest, MapsTheTeamCopyByItsScope) {
    PresetDTO record;
    record.id = Uuid::generate();
    record.orgId = Uuid::generate();
    record.ownerId = "owner-2";
    record.name = "Login";
    record.steps = encodePresetStepsJSON(steps({BrickType::wait}));
    record.status = "DRAFT";
    record.version = 3;
    record.createdAt = "2026-03-01T09:15:02.500Z";
    record.updatedAt = "not a date";
    struct Case {
        std::string scope;
        SharingScope expectedScope;
        TestEntityStatus expectedStatus;
    };
    for (const auto& c : std::vector<Case>{{"TEAM", SharingScope::team, TestEntityStatus::ready},
                                           {"Local", SharingScope::local, TestEntityStatus::draft},
                                           {"ORG", SharingScope::team, TestEntityStatus::ready}}) {
        record.sharingScope = c.scope;
        const auto value = CopyPresetToTeamUseCase::teamCopyValue(record, clock);
        EXPECT_EQ(value.sharingScope, c.expectedScope) << c.scope;
        EXPECT_EQ(value.status, c.expectedStatus) << c.scope;
    }
    // The sync's mapping reads the status text and takes an unknown scope as local.
    record.sharingScope = "ORG";
    EXPECT_EQ(makeScriptPresetEntity(record, clock).sharingScopeRaw, "local");
    EXPECT_EQ(makeScriptPresetEntity(record, clock).statusRaw, "draft");

    const auto value = CopyPresetToTeamUseCase::teamCopyValue(record, clock);
    EXPECT_EQ(value.updatedAt, std::nullopt);
    EXPECT_EQ(value.presetDescription, "");
    EXPECT_EQ(value.steps.size(), 1u);
    EXPECT_EQ(value.syncState, EntitySyncState::synced);
    for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>(""),
                                                  std::optional<std::string>("[{\"brickType\":\"noSuchBrick\"}]")}) {
        record.steps = text;
        EXPECT_TRUE(CopyPresetToTeamUseCase::teamCopyValue(record, clock).steps.empty());
    }
}

} // namespace
} // namespace kelvora
