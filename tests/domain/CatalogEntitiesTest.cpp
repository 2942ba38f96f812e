#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/ChangeRecord.h"
#include "support/DecodingError.h"
#include "domain/ExtractedAppMetadata.h"
#include "domain/TeamOutboxMutation.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSession.h"
#include "domain/TestSuiteEntity.h"
#include "domain/TestedApplication.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

TimePoint at(std::int64_t seconds) { return fromUnixMillis(seconds * 1000); }
const Uuid A = Uuid::fromString("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid B = Uuid::fromString("BBBBBBBB-0000-4000-8000-000000000002");

TEST(TestedApplicationTest, NewRecordHoldsTheDeclaredDefaults) {
    const TestedApplication app(A, "Shop", "", "", at(1));
    EXPECT_EQ(app.sharingScopeRaw, "team");
    EXPECT_EQ(app.version, 1);
    EXPECT_EQ(app.syncStateRaw, "synced");
    EXPECT_FALSE(app.isHidden);
    EXPECT_FALSE(app.isArchived);
    EXPECT_FALSE(app.updatedAt || app.hiddenAt || app.ownerID || app.archivedAt || app.archivedBy);

    const TestCase testCase(A, "Login", "desc", std::nullopt, std::nullopt, "", at(1));
    EXPECT_EQ(testCase.sharingScopeRaw, "local");
    EXPECT_EQ(testCase.statusRaw, "draft");
    EXPECT_EQ(testCase.version, 1);
    EXPECT_EQ(testCase.applicationName, "");
    EXPECT_FALSE(testCase.createdVia || testCase.testSuiteId || testCase.suiteOrd);
    // An absent script and an empty one stay different.
    EXPECT_NE(TestCase(A, "t", "", std::string(), std::nullopt, "", at(1)).testScript, testCase.testScript);
}

TEST(TestFileInfoTest, InitializerConvertsTheTypedArguments) {
    TestFileInfo file({.id = A,
                       .fileName = "shop.ipa",
                       .origin = TestFileOrigin::local,
                       .createdAt = at(1),
                       .platform = Platform::iOS,
                       .architectures = {" arm64 ", "", "x86_64"},
                       .branchKind = TestFileBranchKind::working});
    EXPECT_EQ(file.platformRaw, "iOS");
    EXPECT_EQ(file.architecturesRaw, "arm64,x86_64");
    EXPECT_EQ(file.branchKindRaw, "working");
    EXPECT_EQ(file.originRaw, "local");
    EXPECT_EQ(file.sharingScopeRaw, "team");
    EXPECT_EQ(file.syncStateRaw, "synced");
    EXPECT_EQ(file.architectures(), (std::vector<std::string>{"arm64", "x86_64"}));

    TestFileInfo bare({.id = B, .fileName = "a.apk", .architectures = {"  ", ""}});
    EXPECT_EQ(bare.platformRaw, std::nullopt);
    EXPECT_EQ(bare.architecturesRaw, std::nullopt);
    EXPECT_TRUE(bare.architectures().empty());
    EXPECT_EQ(bare.originRaw, "cloud");
}

TEST(TestFileInfoTest, ExtractedMetadataComparesAbsentAndEmptyApart) {
    auto a = ExtractedAppMetadata::empty(Platform::android);
    auto b = a;
    EXPECT_EQ(a, b);
    b.shortVersion = "";
    EXPECT_NE(a, b);
    EXPECT_NE(ExtractedAppMetadata::empty(Platform::iOS), a);
}

TEST(TestSessionTest, NewRecordHoldsTheRunOptionDefaults) {
    TestSession s(A, Platform::android, "Shop", "shop.apk", B, B, TestSessionStatus::created, at(5));
    EXPECT_EQ(s.platformRaw, "android");
    EXPECT_EQ(s.statusRaw, "created");
    EXPECT_TRUE(s.wipeData);
    EXPECT_FALSE(s.keepAlive);
    EXPECT_EQ(s.sessionTimeout, 120);
    EXPECT_FALSE(s.verboseLogcat);
    EXPECT_EQ(s.syncStateRaw, "synced");
    EXPECT_FALSE(s.testCaseId || s.avdName || s.simulatorUdid || s.reportPath || s.startedAt || s.finishedAt ||
                 s.scriptSucceeded || s.originRaw || s.tagIdsRaw);
    s.setOrigin(TargetKind::testCase);
    EXPECT_EQ(s.originRaw, "testCase");
    s.setOrigin(std::nullopt);
    EXPECT_EQ(s.originRaw, std::nullopt);
    EXPECT_EQ(TestSession(A, Platform::iOS, "", "", B, B, TestSessionStatus::running, at(5)).platformRaw, "iOS");
}

TEST(TestSuiteEntityTest, ConvertsBetweenValueAndEntity) {
    TestSuiteEntity entity(A, "Smoke", "", TestEntityStatus::ready, "owner", B, {B, A, B}, false, std::nullopt,
                           std::nullopt, at(10), std::nullopt);
    EXPECT_EQ(entity.syncStateRaw, "synced");
    EXPECT_EQ(entity.statusRaw, "ready");
    EXPECT_EQ(entity.caseIds(), (std::vector<Uuid>{B, A, B}));
    EXPECT_EQ(TestSuiteEntity(A, "", "", TestEntityStatus::draft, {}, {}, {}, false, {}, {}, at(1), {}).caseIdsRaw,
              "[]");

    entity.syncStateRaw = "pending";
    TestSuite value = entity.toDomain();
    EXPECT_EQ(value.createdAt, at(10));
    EXPECT_EQ(value.syncState, EntitySyncState::pending);
    EXPECT_EQ(value.caseIds, entity.caseIds());

    value.name = "Renamed";
    value.caseIds = {A};
    value.updatedAt = std::nullopt;
    value.syncState = EntitySyncState::synced;
    value.createdAt = at(99);
    entity.updatedAt = at(50);
    entity.update(value);
    EXPECT_EQ(entity.name, "Renamed");
    EXPECT_EQ(entity.caseIds(), std::vector<Uuid>{A});
    EXPECT_EQ(entity.updatedAt, std::nullopt);
    EXPECT_EQ(entity.createdAt, at(10));
    EXPECT_EQ(entity.syncStateRaw, "pending");
    EXPECT_EQ(entity.id, A);

    entity.caseIdsRaw = "[\"" + A.toString() + "\",\"x\"]";
    EXPECT_TRUE(entity.toDomain().caseIds.empty());
}

TEST(TestSuiteEntityTest, JsonCodingOmitsAbsentFieldsAndIgnoresTheSyncState) {
    TestSuite suite{A, "Smoke", "", TestEntityStatus::draft, std::nullopt, B, {A}, true, at(3), "me", std::nullopt,
                    std::nullopt, EntitySyncState::failed};
    const nlohmann::json j = suite;
    EXPECT_EQ(j.size(), 9u);
    EXPECT_FALSE(j.contains("syncState"));
    EXPECT_FALSE(j.contains("ownerID"));
    EXPECT_EQ(j["id"], A.toString());
    EXPECT_EQ(j["status"], "draft");
    auto decoded = j.get<TestSuite>();
    EXPECT_EQ(decoded.syncState, EntitySyncState::synced);
    suite.syncState = EntitySyncState::synced;
    EXPECT_EQ(decoded, suite);

    auto missing = j;
    missing.erase("caseIds");
    EXPECT_THROW(missing.get<TestSuite>(), DecodingError);
    auto wrongType = j;
    wrongType["isArchived"] = "yes";
    EXPECT_THROW(wrongType.get<TestSuite>(), DecodingError);
    auto lowerCaseIds = j;
    lowerCaseIds["id"] = A.toLowerString();
    lowerCaseIds["createdAt"] = nullptr;
    lowerCaseIds["syncState"] = "pending";
    EXPECT_EQ(lowerCaseIds.get<TestSuite>().id, A);
    EXPECT_EQ(lowerCaseIds.get<TestSuite>().syncState, EntitySyncState::synced);
}

TEST(TestPlanEntityTest, ConvertsAndCodesLikeASuite) {
    TestPlanEntity entity(A, "Nightly", "", TestEntityStatus::draft, std::nullopt, {}, false, std::nullopt,
                          std::nullopt, at(7), at(8));
    EXPECT_EQ(entity.suiteIdsRaw, "[]");
    entity.setSuiteIds({B, A, B});
    EXPECT_EQ(entity.suiteIds(), (std::vector<Uuid>{B, A, B}));
    entity.suiteIdsRaw = "";
    EXPECT_TRUE(entity.suiteIds().empty());
    entity.statusRaw = "READY";
    EXPECT_EQ(entity.toDomain().status, TestEntityStatus::draft);

    TestPlan plan = entity.toDomain();
    plan.suiteIds = {A};
    plan.updatedAt = std::nullopt;
    entity.update(plan);
    EXPECT_EQ(entity.updatedAt, std::nullopt);
    EXPECT_EQ(entity.statusRaw, "draft");

    nlohmann::json j = plan;
    EXPECT_EQ(j.size(), 7u); // no ownerID, archivedAt, archivedBy, updatedAt
    j.erase("createdAt");
    EXPECT_EQ(j.get<TestPlan>().createdAt, std::nullopt);
    j.erase("suiteIds");
    EXPECT_THROW(j.get<TestPlan>(), DecodingError);
    TestPlan other = plan;
    other.syncState = EntitySyncState::pending;
    EXPECT_NE(other, plan);
}

TEST(ChangeRecordTest, BuiltFromABackendEntry) {
    ManualClock clock;
    const auto unknownType = ChangeRecord::fromBackend(A, B, "TEST_CASE", B, std::nullopt, std::nullopt, "ARCHIVED",
                                                       std::nullopt, "2025-03-02T09:05:07.042Z", clock);
    EXPECT_EQ(unknownType.changeTypeRaw, "created");
    EXPECT_EQ(displayName(unknownType.changeType()), "Created");
    EXPECT_EQ(unknownType.createdAt, parseIso8601("2025-03-02T09:05:07.042Z"));
    const auto badTime = ChangeRecord::fromBackend(A, std::nullopt, "TEST_CASE", B, "u", "Ann", "updated", "{}",
                                                   "yesterday", clock);
    EXPECT_EQ(badTime.createdAt, clock.now());
    EXPECT_EQ(badTime.changeType(), ChangeType::updated);
    EXPECT_EQ(ChangeRecord::fromBackend(A, std::nullopt, "X", B, {}, {}, "restored", {}, "2025-03-02T09:05:07Z", clock)
                  .createdAt,
              parseIso8601("2025-03-02T09:05:07Z"));
}

TEST(TeamOutboxMutationTest, QueuedDueAndParkedStates) {
    ManualClock clock;
    TeamOutboxMutation m(TeamOutboxEntityType::testSuite, A, TeamOutboxOperation::setLinks, "{\"caseIds\":[]}", clock);
    EXPECT_EQ(m.entityTypeRaw, "TEST_SUITE");
    EXPECT_EQ(m.operationRaw, "setLinks");
    EXPECT_EQ(m.attempts, 0);
    EXPECT_EQ(m.queuedAt, clock.now());
    EXPECT_FALSE(m.lastError || m.nextRetryAt);
    EXPECT_TRUE(m.isDue(clock.now()));
    EXPECT_NE(TeamOutboxMutation(TeamOutboxEntityType::testCase, A, TeamOutboxOperation::archive, "", clock).id, m.id);

    m.nextRetryAt = clock.now() + std::chrono::minutes(5);
    EXPECT_FALSE(m.isDue(clock.now()));
    EXPECT_TRUE(m.isDue(clock.now() + std::chrono::minutes(5)));
    m.nextRetryAt = TeamOutboxMutation::distantFuture();
    EXPECT_TRUE(m.isParked());
    EXPECT_FALSE(m.isDue(TeamOutboxMutation::distantFuture() - std::chrono::milliseconds(1)));
}

} // namespace
} // namespace kelvora
