#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/ChangeRecord.h"
#include "support/DecodingError.h"
#include "domain/Platform.h"
#include "domain/TeamOutboxMutation.h"
#include "domain/TeamPresetEditPolicy.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSession.h"
#include "domain/TestSuiteEntity.h"
#include "domain/TestedApplication.h"

namespace kelvora {
namespace {

template <class E>
std::string raw(const std::optional<E>& value) {
    return value ? std::string(toRaw(*value)) : "(none)";
}

struct Reading {
    std::string what;
    std::function<std::string()> read;
    std::string expected;
};

TEST(RawEnumTest, StoredRawFieldsReadWithTheirFallbacks) {
    auto app = [](std::string rawValue) {
        TestedApplication a;
        a.syncStateRaw = std::move(rawValue);
        return std::string(toRaw(a.syncState()));
    };
    auto caseStatus = [](std::string rawValue) {
        TestCase c;
        c.statusRaw = std::move(rawValue);
        return std::string(toRaw(c.status()));
    };
    auto suiteStatus = [](std::string rawValue) {
        TestSuiteEntity s;
        s.statusRaw = std::move(rawValue);
        return std::string(toRaw(s.status()));
    };
    auto planSync = [](std::string rawValue) {
        TestPlanEntity p;
        p.syncStateRaw = std::move(rawValue);
        return std::string(toRaw(p.syncState()));
    };
    auto session = [](auto set, auto get) {
        return [=] {
            TestSession s;
            set(s);
            return get(s);
        };
    };
    auto file = [](std::optional<std::string> platformRaw, std::optional<std::string> branchRaw,
                   std::optional<std::string> originRaw) {
        TestFileInfo f;
        f.platformRaw = std::move(platformRaw);
        f.branchKindRaw = std::move(branchRaw);
        f.originRaw = std::move(originRaw);
        return raw(f.platform()) + "/" + raw(f.branchKind()) + "/" + std::string(toRaw(f.origin()));
    };
    auto outbox = [](std::string entityType, std::string operation) {
        TeamOutboxMutation m;
        m.entityTypeRaw = std::move(entityType);
        m.operationRaw = std::move(operation);
        return raw(m.entityType()) + "/" + std::string(toRaw(m.operation()));
    };
    auto change = [](std::string rawValue) {
        ChangeRecord r;
        r.changeTypeRaw = std::move(rawValue);
        return std::string(toRaw(r.changeType()));
    };

    const std::vector<Reading> table{
        {"sync state pending", [&] { return app("pending"); }, "pending"},
        {"sync state failed", [&] { return app("failed"); }, "failed"},
        {"sync state Pending", [&] { return app("Pending"); }, "synced"},
        {"sync state PENDING", [&] { return planSync("PENDING"); }, "synced"},
        {"sync state unknown", [&] { return app("unknown"); }, "synced"},
        {"sync state empty", [&] { return planSync(""); }, "synced"},
        {"status ready", [&] { return caseStatus("ready"); }, "ready"},
        {"status Ready", [&] { return caseStatus("Ready"); }, "draft"},
        {"status published", [&] { return caseStatus("published"); }, "draft"},
        {"status READY", [&] { return suiteStatus("READY"); }, "draft"},
        {"status empty", [&] { return suiteStatus(""); }, "draft"},
        {"session platform android",
         session([](TestSession& s) { s.platformRaw = "android"; }, [](const TestSession& s) { return std::string(toRaw(s.platform())); }),
         "android"},
        {"session platform Android",
         session([](TestSession& s) { s.platformRaw = "Android"; }, [](const TestSession& s) { return std::string(toRaw(s.platform())); }),
         "iOS"},
        {"session platform ios",
         session([](TestSession& s) { s.platformRaw = "ios"; }, [](const TestSession& s) { return std::string(toRaw(s.platform())); }),
         "iOS"},
        {"session platform empty",
         session([](TestSession& s) { s.platformRaw = ""; }, [](const TestSession& s) { return std::string(toRaw(s.platform())); }),
         "iOS"},
        {"session status Running",
         session([](TestSession& s) { s.statusRaw = "Running"; }, [](const TestSession& s) { return std::string(toRaw(s.status())); }),
         "completed"},
        {"session status created",
         session([](TestSession& s) { s.statusRaw = "created"; }, [](const TestSession& s) { return std::string(toRaw(s.status())); }),
         "created"},
        {"session origin plan",
         session([](TestSession& s) { s.originRaw = "plan"; }, [](const TestSession& s) { return raw(s.origin()); }), "(none)"},
        {"session origin absent", session([](TestSession&) {}, [](const TestSession& s) { return raw(s.origin()); }), "(none)"},
        {"session origin suite",
         session([](TestSession& s) { s.originRaw = "suite"; }, [](const TestSession& s) { return raw(s.origin()); }), "suite"},
        {"file iOS/production/local", [&] { return file("iOS", "production", "local"); }, "iOS/production/local"},
        {"file ios/Production/Local", [&] { return file("ios", "Production", "Local"); }, "(none)/(none)/cloud"},
        {"file Windows/working/empty", [&] { return file("Windows", "working", ""); }, "(none)/working/cloud"},
        {"file absent", [&] { return file(std::nullopt, std::nullopt, std::nullopt); }, "(none)/(none)/cloud"},
        {"outbox TEST_CASE/archive", [&] { return outbox("TEST_CASE", "archive"); }, "TEST_CASE/archive"},
        {"outbox test_case/Archive", [&] { return outbox("test_case", "Archive"); }, "(none)/update"},
        {"outbox empty operation", [&] { return outbox("TEST_PLAN", ""); }, "TEST_PLAN/update"},
        {"change ARCHIVED", [&] { return change("ARCHIVED"); }, "created"},
        {"change restored", [&] { return change("restored"); }, "restored"},
    };
    for (const auto& c : table) EXPECT_EQ(c.read(), c.expected) << c.what;
}

TEST(RawEnumTest, CodedAsTheRawStringAndDecodedStrictly) {
    EXPECT_EQ(nlohmann::json(Platform::iOS), "iOS");
    EXPECT_EQ(nlohmann::json::parse("\"android\"").get<Platform>(), Platform::android);
    EXPECT_THROW(nlohmann::json::parse("\"Android\"").get<Platform>(), DecodingError);
    EXPECT_THROW(nlohmann::json(1).get<Platform>(), DecodingError);
    EXPECT_EQ(nlohmann::json(TeamPresetEditPolicy::authorOnly), "authorOnly");
    EXPECT_EQ(nlohmann::json(TestSessionStatus::interrupted), "interrupted");
    EXPECT_THROW(nlohmann::json("paused").get<TestSessionStatus>(), DecodingError);
    EXPECT_EQ(nlohmann::json::parse("\"local\"").get<TestFileOrigin>(), TestFileOrigin::local);
    EXPECT_THROW(nlohmann::json("Local").get<TestFileOrigin>(), DecodingError);

    EXPECT_EQ(allCases<TestSessionStatus>(),
              (std::array{TestSessionStatus::created, TestSessionStatus::running, TestSessionStatus::completed,
                          TestSessionStatus::stopped, TestSessionStatus::interrupted}));
    EXPECT_EQ(allCases<Platform>(), (std::array{Platform::android, Platform::iOS}));
    EXPECT_EQ(fromRaw<TeamOutboxEntityType>("SCRIPT_PRESET"), TeamOutboxEntityType::scriptPreset);
    EXPECT_EQ(displayName(Platform::android), "Android");
    EXPECT_EQ(displayName(TestFileBranchKind::production), "Production");
    EXPECT_EQ(displayName(ChangeType::archived), "Archived");
}

TEST(RawEnumTest, BuildFileTypeIsCheckedByExtensionInAnyCase) {
    struct Case {
        std::string file;
        Platform platform;
        std::optional<std::string> message;
    };
    const std::vector<Case> cases{
        {"/tmp/App.APK", Platform::android, std::nullopt},
        {"/tmp/app.apk", Platform::android, std::nullopt},
        {"/tmp/Shop.IPA", Platform::iOS, std::nullopt},
        {"/tmp/Shop.APP", Platform::iOS, std::nullopt},
        {"/tmp/Shop.app/", Platform::iOS, std::nullopt},
        {"/tmp/build.zip", Platform::iOS, "Invalid file type for iOS. Expected .app, .ipa, got .zip"},
        {"/tmp/build", Platform::android, "Invalid file type for Android. Expected .apk, got ."},
        {"/tmp/shop.ipa", Platform::android, "Invalid file type for Android. Expected .apk, got .ipa"},
    };
    for (const auto& c : cases) EXPECT_EQ(validateFileType(c.file, c.platform), c.message) << c.file;
}

TEST(RawEnumTest, PresetEditPolicyFromTheServer) {
    const std::vector<std::pair<std::optional<std::string_view>, TeamPresetEditPolicy>> cases{
        {std::nullopt, TeamPresetEditPolicy::everyone},
        {"", TeamPresetEditPolicy::everyone},
        {"EVERYONE", TeamPresetEditPolicy::everyone},
        {"AUTHOR_ONLY", TeamPresetEditPolicy::authorOnly},
        {"  AUTHOR_ONLY\n", TeamPresetEditPolicy::authorOnly},
        {"author_only", TeamPresetEditPolicy::everyone},
        {"AUTHOR ONLY", TeamPresetEditPolicy::everyone},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(teamPresetEditPolicyFromServerValue(value), expected) << value.value_or("(absent)");
    EXPECT_EQ(serverValue(TeamPresetEditPolicy::authorOnly), "AUTHOR_ONLY");
    EXPECT_EQ(title(TeamPresetEditPolicy::everyone), "Everyone in the team");
}

} // namespace
} // namespace kelvora
