// The catalog use cases that write through the backend, against the local backend: promotion
// of suites and plans, the team copy of a preset, and the server roads of the archive and
// restore of applications and test file records.
#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "catalog/CopyPresetToTeamUseCase.h"
#include "catalog/PromoteTeamCollectionUseCase.h"
#include "catalog/TeamEntityArchiveUseCase.h"
#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/http/HttpClient.h"
#include "support/AppError.h"
#include "team/TeamApiClient.h"
#include "team/sync/TeamOutboxDraining.h"
#include "team/sync/TeamRecordMapping.h"
#include "testing/CountingDrain.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::LogCapture;

class CatalogServerWriteTest : public ::testing::Test {
protected:
    CatalogServerWriteTest() {
        const auto seeded = backend.server().seed(R"({"users":[{"email":"member@kelvora.local"}]})");
        member = backend.signIn(seeded.userIds.front(), seeded.orgId);
        AuthSession session;
        session.accessToken = member.accessToken;
        session.refreshToken = member.refreshToken;
        session.expiresIn = 3600;
        session.issuedAt = clock.now();
        session.user.id = member.userId;
        sessions.save(session);
    }

    // The team requests the backend saw, as "METHOD path".
    std::vector<std::string> teamRequests() const {
        std::vector<std::string> out;
        for (const auto& e : backend.server().journal())
            if (!e.path.starts_with("api/v1/auth/")) out.push_back(e.method + " " + e.path);
        return out;
    }
    void fault(const std::string& method, const std::string& path, int status, std::string body = {}) {
        backend.server().faults().add(Fault{method, path, status, std::move(body), 0ms, 1, 1.0});
    }
    std::vector<TeamOutboxMutation> queuedRows() const { return outbox.fetchDue(TimePoint::max()); }
    CatalogLocalWrite localWrite() { return CatalogLocalWrite(store, outbox, drain, clock); }

    mutable BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    BackendHarness::Member member;
    ManualClock clock;
    HttpClient http;
    InMemorySessionStore sessions;
    BackendAuthApiClient authClient{backend.server().url(), http, AppEnvironment{}, clock};
    AuthenticatedRequestInterceptor interceptor{authClient, sessions, clock};
    TeamApiClient api{backend.server().url(), http, interceptor, sessions, AppEnvironment{},
                      [](const BackendHealthEvent&) {}, AppLogger("TeamApiClient"), [] { return true; }, clock, 5s};

    TempDir dir{"kelvora-catalog-server"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TeamOutboxRepository outbox{store};
    kelvora::testing::CountingDrain drain;
    TestSuiteRepository suites{store, clock};
    TestPlanRepository plans{store, clock};
    ScriptPresetRepository presets{store, clock};
    TestedApplicationRepository applications{store};
    TestFileInfoRepository testFiles{store};
};

TEST_F(CatalogServerWriteTest, PromotesOnlyWhatTheBackendAccepts) {
    const auto app = api.createApplication({"Shop", std::nullopt, std::nullopt, std::nullopt});
    const auto testCase = api.createTestCase({"Login", std::nullopt, std::nullopt, app.id, "Shop", std::nullopt, std::nullopt});
    const auto suite = api.createTestSuite({std::nullopt, app.id, "Smoke", std::nullopt});
    const auto withCase = api.setTestSuiteCases(suite.id, {{testCase.id}});
    const auto plan = api.createTestPlan({std::nullopt, "Release", std::nullopt});
    api.setTestPlanSuites(plan.id, {{suite.id}});

    // The suite is known locally with a change still pending.
    suites.insert(makeTestSuiteEntity(withCase, clock).toDomain());
    suites.updateSyncState(suite.id, EntitySyncState::pending);
    const auto before = suites.fetchEntity(suite.id);

    PromoteTestSuiteUseCase promoteSuite{api, suites, clock};
    PromoteTestPlanUseCase promotePlan{api, plans, clock};

    // A draft member blocks: the backend's message, or the fallback text without one.
    const std::string fallback = "Cannot promote — one or more attached items are still drafts. Promote them first.";
    fault("POST", "api/v1/test-suites/" + suite.id.toString() + "/promote", 409,
          R"({"errorCode":"DRAFT_CHILD_BLOCKS_PROMOTE"})");
    for (const std::string& expected : {fallback, std::string("1 attached test case(s) are still drafts. Publish them first.")}) {
        LogCapture log;
        try {
            promoteSuite.execute(suite.id);
            FAIL() << "promoted a suite with a draft case";
        } catch (const TeamApiError& e) {
            EXPECT_EQ(e.kind(), TeamApiError::Case::draftChildBlocksPromote);
            EXPECT_EQ(std::string(e.what()), expected);
        }
        EXPECT_EQ(log.category("PromoteTestSuiteUseCase"),
                  (std::vector<std::string>{"INFO Promoting Test Suite " + suite.id.toString() + " DRAFT → READY",
                                            "ERROR promoteTestSuite failed: " + expected}));
        EXPECT_EQ(suites.fetchEntity(suite.id), before);
    }

    api.publishTestCase(testCase.id);
    LogCapture log;
    const auto promoted = promoteSuite.execute(suite.id);
    EXPECT_EQ(promoted.status, TestEntityStatus::ready);
    const auto stored = suites.fetchEntity(suite.id);
    EXPECT_EQ(stored->statusRaw, "ready");
    EXPECT_EQ(stored->syncStateRaw, "pending"); // the local state is kept
    EXPECT_EQ(stored->createdAt, before->createdAt);
    EXPECT_TRUE(log.contains("INFO", "PromoteTestSuiteUseCase",
                             "Test Suite promoted — id=" + suite.id.toString() + " status=ready"));

    // A plan the store has never seen is inserted "synced".
    ASSERT_FALSE(plans.fetchEntity(plan.id));
    const auto promotedPlan = promotePlan.execute(plan.id);
    const auto storedPlan = plans.fetchEntity(plan.id);
    ASSERT_TRUE(storedPlan);
    EXPECT_EQ(storedPlan->statusRaw, "ready");
    EXPECT_EQ(storedPlan->syncStateRaw, "synced");
    EXPECT_EQ(storedPlan->suiteIds(), std::vector<Uuid>{suite.id});
    EXPECT_EQ(promotedPlan.id, plan.id);
    EXPECT_TRUE(queuedRows().empty());
}

TEST_F(CatalogServerWriteTest, StoresTheTeamCopyOfAPersonalPreset) {
    PresetStep step;
    step.id = Uuid::generate();
    step.brickType = BrickType::wait;
    const auto personal =
        api.createPreset({std::nullopt, "Login", "Signs in", encodePresetStepsJSON({step}), "LOCAL"});
    presets.insert(makeScriptPresetEntity(personal, clock).toDomain());
    const auto personalBefore = presets.fetchEntity(personal.id);

    CopyPresetToTeamUseCase copy{api, presets, clock};
    LogCapture log;
    const Uuid copyId = copy.execute(personal.id);
    EXPECT_NE(copyId, personal.id);
    EXPECT_EQ(teamRequests().back(), "POST api/v1/presets/" + personal.id.toString() + "/copy-to-team");
    const auto team = presets.fetchEntity(copyId)->toDomain();
    EXPECT_EQ(team.sharingScope, SharingScope::team);
    EXPECT_EQ(team.status, TestEntityStatus::ready);
    EXPECT_EQ(team.syncState, EntitySyncState::synced);
    EXPECT_EQ(team.ownerID, member.userId);
    EXPECT_EQ(team.steps, std::vector<PresetStep>{step});
    EXPECT_EQ(presets.fetchEntity(personal.id), personalBefore);
    EXPECT_EQ(log.category("CopyPresetToTeamUseCase"),
              (std::vector<std::string>{"INFO Copying preset " + personal.id.toString() + " to team",
                                        "INFO Preset copied to team as " + copyId.toString()}));

    // An answer in another scope spelling, with steps that do not decode.
    const Uuid odd = Uuid::generate();
    fault("POST", "api/v1/presets/" + personal.id.toString() + "/copy-to-team", 201,
          R"({"id":")" + odd.toString() + R"(","orgId":")" + member.orgId + R"(","ownerId":"x","name":"Login",)"
          R"("steps":"not json","sharingScope":"Local","status":"READY","version":2,"isArchived":false,)"
          R"("createdAt":"2026-03-01T09:15:02.500Z","updatedAt":"2026-03-01T09:15:02.500Z"})");
    EXPECT_EQ(copy.execute(personal.id), odd);
    const auto oddCopy = presets.fetchEntity(odd)->toDomain();
    EXPECT_EQ(oddCopy.sharingScope, SharingScope::local);
    EXPECT_EQ(oddCopy.status, TestEntityStatus::draft);
    EXPECT_TRUE(oddCopy.steps.empty());
    EXPECT_EQ(presets.fetchAll(true).size(), 3u);
}

// Only a local fetch picks the road; a failing backend call is never turned into a queued row.
TEST_F(CatalogServerWriteTest, ChangesEntitiesThatAreNotStoredOnTheBackend) {
    const auto app = api.createApplication({"Shop", std::nullopt, std::nullopt, std::nullopt});
    const auto file = api.createTestFileInfo(
        {std::nullopt, app.id, "Shop.apk", "https://h/Shop.apk", "abc", 3, "android", std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, "working", std::nullopt});
    ArchiveTeamEntityUseCase archive{api, applications, testFiles, localWrite(), [] { return std::optional<std::string>("me"); }};
    RestoreTeamEntityUseCase restore{api, applications, testFiles, localWrite()};
    backend.server().clearJournal();

    struct Case {
        bool archiving;
        TeamOutboxEntityType kind;
        Uuid id;
        std::string request;
        std::string verb;
    };
    const std::string appPath = "api/v1/applications/" + app.id.toString();
    const std::string filePath = "api/v1/test-file-infos/" + file.id.toString();
    const std::vector<Case> cases{
        {true, TeamOutboxEntityType::testedApplication, app.id, "DELETE " + appPath, "Archived"},
        {false, TeamOutboxEntityType::testedApplication, app.id, "POST " + appPath + "/restore", "Restored"},
        {true, TeamOutboxEntityType::testFileInfo, file.id, "DELETE " + filePath, "Archived"},
        {false, TeamOutboxEntityType::testFileInfo, file.id, "POST " + filePath + "/restore", "Restored"},
    };
    for (const auto& c : cases) {
        const std::string entity = std::string(toRaw(c.kind)) + " " + c.id.toString();
        const std::string category = c.archiving ? "ArchiveTeamEntityUseCase" : "RestoreTeamEntityUseCase";
        const auto method = c.request.substr(0, c.request.find(' '));
        const auto path = c.request.substr(c.request.find(' ') + 1);

        // The backend fails: the error reaches the caller and nothing is written or queued.
        fault(method, path, 500, R"({"errorCode":"INTERNAL","message":"boom"})");
        EXPECT_THROW(c.archiving ? archive.execute(c.kind, c.id) : restore.execute(c.kind, c.id), TeamApiError)
            << c.request;
        EXPECT_FALSE(applications.fetch(app.id));
        EXPECT_FALSE(testFiles.fetch(file.id));
        EXPECT_TRUE(queuedRows().empty()) << c.request;

        backend.server().clearJournal();
        LogCapture log;
        c.archiving ? archive.execute(c.kind, c.id) : restore.execute(c.kind, c.id);
        EXPECT_EQ(teamRequests(), std::vector<std::string>{c.request});
        EXPECT_EQ(log.category(category),
                  (std::vector<std::string>{"INFO " + std::string(c.archiving ? "Archiving " : "Restoring ") + entity,
                                            "INFO " + c.verb + " " + entity}));
        EXPECT_FALSE(applications.fetch(app.id));
        EXPECT_FALSE(testFiles.fetch(file.id));
        EXPECT_TRUE(queuedRows().empty());
    }

    // Stored locally, the same call never reaches the backend.
    applications.insert(makeTestedApplication(app, clock));
    backend.server().clearJournal();
    archive.execute(TeamOutboxEntityType::testedApplication, app.id);
    EXPECT_TRUE(teamRequests().empty());
    EXPECT_EQ(queuedRows().size(), 1u);
    EXPECT_EQ(applications.fetch(app.id)->syncStateRaw, "pending");
}

} // namespace
} // namespace kelvora::backend::testing
