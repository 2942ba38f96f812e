#include <gtest/gtest.h>

#include "catalog/PublishTestCaseUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "connector/ConnectorMethodsFixture.h"
#include "domain/script/ScriptStep.h"

namespace kelvora {
namespace {

const std::string kDocument =
    R"({"schemaVersion": "1", "title": "  Login  ", "description": "Signs in", "steps": [{"brickType": "findLabel", "targetText": "Welcome"}]})";

class ConnectorScenarioMethodsTest : public testing::ConnectorMethodsTest {
protected:
    void registerThroughTheUseCase() {
        services->registerScenario = [this](const std::optional<Uuid>& id, const std::string& title,
                                            const std::string& description, const std::optional<std::string>& script,
                                            const TestedApplication& app, const std::optional<std::string>& via,
                                            std::stop_token stop) {
            return registration.execute(id, title, description, script, app, via, stop);
        };
    }

    RegisterTestCaseUseCase registration{api, testCases, localWrite(), [] { return std::optional<std::string>("user-1"); }};
    TestedApplication app = storedApplication("Shop");
};

TEST_F(ConnectorScenarioMethodsTest, ValidateReportsTheFirstProblem) {
    struct Case {
        std::string scenario;
        std::string code;
        std::string expectations;  // further members of the issue, as compact JSON members
    };
    const std::vector<Case> cases{
        {R"("{\"schemaVersion\": \"1\"}")", "invalidJSON", ""},
        {R"({"schemaVersion": 1, "title": "t", "steps": [{"brickType": "wait"}]})", "invalidJSON", ""},
        {R"({"schemaVersion": "2", "title": "t"})", "unsupportedSchemaVersion", R"("found":"2")"},
        {R"({"title": "t"})", "unsupportedSchemaVersion", R"("found":"")"},
        {R"({"schemaVersion": "1", "title": "   ", "steps": []})", "emptyTitle", R"("message":"Title is empty.")"},
        {R"({"schemaVersion": "1", "title": "t", "steps": []})", "noSteps", R"("message":"Test case has no steps.")"},
        {R"({"schemaVersion": "1", "title": "t", "steps": [{"brickType": "flyAway"}]})", "unknownBrickType",
         R"("message":"Step #1: unknown brickType 'flyAway'.","raw":"flyAway","stepIndex":0)"},
        {R"({"schemaVersion": "1", "title": "t", "steps": [{"brickType": "backPress"}, {"brickType": "preflight"}]})",
         "preflightNotAllowed", R"("stepIndex":1)"},
        {R"({"schemaVersion": "1", "title": "t", "steps": [{"brickType": "waitForScreenChange", "minChange": 50}]})",
         "numericOutOfRange",
         "\"expected\":\"1\u201320 label changes\",\"message\":\"Step #1: minChange=50.0 is out of range (1\u201320 label "
         "changes).\",\"parameter\":\"minChange\",\"stepIndex\":0,\"value\":50"},
        {R"({"schemaVersion": "1", "title": "t", "steps": [{"brickType": "wait", "failurePolicy": "explode"}]})",
         "invalidEnumValue",
         R"("expected":["finishSession","pauseSession","ignore"],"message":"Step #1: 'explode' is not a valid failurePolicy. Expected one of: finishSession, pauseSession, ignore.","parameter":"failurePolicy","raw":"explode","stepIndex":0)"},
    };
    for (const auto& c : cases) {
        const auto reply = call("scenario.validate", R"({"scenario": )" + c.scenario + "}");
        EXPECT_EQ(*reply.member("valid")->asBool(), false) << c.scenario;
        const auto* issue = reply.member("issue");
        ASSERT_TRUE(issue) << c.scenario;
        EXPECT_EQ(*issue->member("code")->asString(), c.code) << c.scenario;
        EXPECT_TRUE(issue->member("message")->isString());
        EXPECT_NE(text(*issue).find(c.expectations), std::string::npos) << text(*issue);
        if (c.code == "invalidJSON") {
            EXPECT_TRUE(issue->member("detail")->isString());
        }
    }
    for (const auto& params :
         {std::optional<std::string>(), std::optional<std::string>("[1]"), std::optional<std::string>(R"({"doc": {}})")})
        EXPECT_EQ(failure("scenario.validate", params),
                  std::make_pair(std::int64_t{-32602}, std::string("requires a 'scenario' document (TestCaseImportV1)")));
}

TEST_F(ConnectorScenarioMethodsTest, ValidateAcceptsAndStoresNothing) {
    const auto reply = call("scenario.validate", R"({"scenario": )" + kDocument + "}");
    EXPECT_EQ(*reply.member("valid")->asBool(), true);
    EXPECT_EQ(*reply.member("title")->asString(), "Login");
    EXPECT_EQ(*reply.member("stepCount")->asNumber(), 1);
    EXPECT_TRUE(reply.member("warnings")->isArray());
    EXPECT_EQ(text(call("scenario.validate", R"({"scenario": )" + kDocument + "}")), text(reply));
    EXPECT_TRUE(testCases.fetchAll(true).empty());
}

TEST_F(ConnectorScenarioMethodsTest, CreateWhileOfflineRegistersLocallyWithItsOutboxRow) {
    registerThroughTheUseCase();
    backend.hooks.isBackendReachable = [] { return false; };
    const auto reply = call("scenario.create", R"({"appId": ")" + lowercased(app.id) + R"(", "scenario": )" + kDocument + "}");

    const auto id = Uuid::parse(*reply.member("scenarioId")->asString());
    ASSERT_TRUE(id);
    EXPECT_EQ(*reply.member("scenarioId")->asString(), id->toString());
    EXPECT_EQ(*reply.member("appId")->asString(), app.id.toString());
    EXPECT_EQ(*reply.member("title")->asString(), "Login");
    EXPECT_EQ(*reply.member("serverRegistered")->asBool(), false);
    EXPECT_EQ(reply.member("note")->asString()->rfind("the backend is unreachable \u2014 the scenario was saved LOCALLY", 0), 0u);
    const auto stored = testCases.fetch(*id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->createdVia, "MCP");
    EXPECT_EQ(stored->applicationId, app.id);
    EXPECT_EQ(stored->testDescription, "Signs in");
    EXPECT_EQ(ScriptStep::decodeSteps(stored->testScript).steps.size(), 1u);
    onlyRow(TeamOutboxEntityType::testCase, *id, TeamOutboxOperation::create);

    backend.hooks.isBackendReachable = [] { return true; };
    const auto online = call("scenario.create", R"({"appId": ")" + app.id.toString() + R"(", "scenario": )" + kDocument + "}");
    EXPECT_FALSE(online.member("serverRegistered"));
    EXPECT_FALSE(online.member("note"));
    EXPECT_EQ(queuedRows().size(), 2u);
}

TEST_F(ConnectorScenarioMethodsTest, CreateChecksInOrderAndChangesNothingOnRefusal) {
    const std::string missingApp = "0000000a-0000-4000-8000-00000000000b";
    EXPECT_EQ(failure("scenario.create"),
              std::make_pair(std::int64_t{-32602}, std::string("requires a 'scenario' document (TestCaseImportV1)")));
    EXPECT_EQ(failure("scenario.create", R"({"scenario": {}, "appId": 5})"),
              std::make_pair(std::int64_t{-32602}, std::string("scenario.create requires a valid 'appId' (from apps.list)")));
    EXPECT_EQ(failure("scenario.create", R"({"scenario": {}, "appId": ")" + missingApp + R"("})"),
              std::make_pair(std::int64_t{-32020}, "application " + missingApp + " not found"));
    EXPECT_EQ(failure("scenario.create", R"({"scenario": {"schemaVersion": "1", "title": "t"}, "appId": ")" +
                                             app.id.toString() + R"("})"),
              std::make_pair(std::int64_t{-32015}, std::string("Test case has no steps.")));
    services->registerScenario = [](auto&&...) -> TestCase { throw std::runtime_error("HTTP 409"); };
    EXPECT_EQ(failure("scenario.create", R"({"appId": ")" + app.id.toString() + R"(", "scenario": )" + kDocument + "}"),
              std::make_pair(std::int64_t{-32603}, std::string("could not create scenario on server: HTTP 409")));
    EXPECT_TRUE(testCases.fetchAll(true).empty());
    expectNothingQueued();
}

TEST_F(ConnectorScenarioMethodsTest, CreateWithoutRegistrationSavesDirectly) {
    const auto reply = call("scenario.create", R"({"appId": ")" + app.id.toString() + R"(", "scenario": )" + kDocument + "}");
    EXPECT_FALSE(reply.member("serverRegistered"));
    const auto stored = testCases.fetch(*Uuid::parse(*reply.member("scenarioId")->asString()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->createdVia, "MCP");
    EXPECT_EQ(stored->applicationName, "Shop");
    EXPECT_EQ(stored->createdAt, clock.now());
}

TEST_F(ConnectorScenarioMethodsTest, UpdateLooksUpFirstAndIsRefusedOffline) {
    const auto existing = storedTestCase("Old");
    const std::string lower = lowercased(existing.id);
    const std::string missing = "0000000a-0000-4000-8000-00000000000b";
    EXPECT_EQ(failure("scenario.update", R"({"scenarioId": ")" + missing + R"(", "scenario": 3})"),
              std::make_pair(std::int64_t{-32020}, "scenario " + missing + " not found"));
    EXPECT_EQ(failure("scenario.update", R"({"scenarioId": "x"})"),
              std::make_pair(std::int64_t{-32602}, std::string("scenario.update requires a valid 'scenarioId'")));

    int remoteCalls = 0;
    services->updateScenarioRemote = [&](auto&&...) {
        ++remoteCalls;
        return existing;
    };
    backend.hooks.isBackendReachable = [] { return false; };
    const auto [code, message] = failure("scenario.update", R"({"scenarioId": ")" + lower + R"(", "scenario": )" + kDocument + "}");
    EXPECT_EQ(code, -32603);
    EXPECT_EQ(message.rfind("backend unreachable \u2014 scenario.update was not attempted.", 0), 0u) << message;
    EXPECT_EQ(remoteCalls, 0);
    EXPECT_EQ(testCases.fetch(existing.id), existing);

    backend.hooks.isBackendReachable = [] { return true; };
    const auto reply = call("scenario.update", R"({"scenarioId": ")" + lower + R"(", "scenario": )" + kDocument + "}");
    EXPECT_EQ(*reply.member("scenarioId")->asString(), lower);
    EXPECT_EQ(*reply.member("stepCount")->asNumber(), 1);
    EXPECT_EQ(remoteCalls, 1);

    services->updateScenarioRemote = nullptr;
    call("scenario.update", R"({"scenarioId": ")" + lower + R"(", "scenario": )" + kDocument + "}");
    const auto edited = testCases.fetch(existing.id);
    EXPECT_EQ(edited->title, "Login");
    EXPECT_EQ(edited->testDescription, "Signs in");
    EXPECT_EQ(edited->applicationId, existing.applicationId);
}

TEST_F(ConnectorScenarioMethodsTest, PublishTwiceSucceedsTwice) {
    const auto existing = storedTestCase("Login");
    const std::string params = R"({"scenarioId": ")" + lowercased(existing.id) + R"("})";
    EXPECT_EQ(failure("scenario.publish", params),
              std::make_pair(std::int64_t{-32603}, std::string("publish is not available in this build")));
    PublishTestCaseUseCase publish(testCases, localWrite());
    backend.hooks.publishScenario = [&](const Uuid& id) { publish.execute(id); };
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(text(call("scenario.publish", params)),
                  R"({"scenarioId":")" + existing.id.toString() + R"(","status":"ready"})");
    EXPECT_EQ(testCases.fetch(existing.id)->statusRaw, "ready");
    onlyRow(TeamOutboxEntityType::testCase, existing.id, TeamOutboxOperation::publish);

    backend.hooks.publishScenario = [](const Uuid&) { throw RPCErrorBody(-32020, "gone"); };
    EXPECT_EQ(failure("scenario.publish", params), std::make_pair(std::int64_t{-32020}, std::string("gone")));
    backend.hooks.publishScenario = [](const Uuid&) { throw std::runtime_error("offline"); };
    EXPECT_EQ(failure("scenario.publish", params),
              std::make_pair(std::int64_t{-32603}, std::string("could not publish scenario: offline")));
}

} // namespace
} // namespace kelvora
