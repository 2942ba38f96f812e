#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogTestSupport.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

class RegisterTestCaseUseCaseTest : public testing::CatalogTest {
protected:
    std::optional<std::string> user = "user-7";
    RegisterTestCaseUseCase useCase{api, testCases, localWrite(), [this] { return user; }};
    TestedApplication app = storedApplication("Shop");
};

TEST_F(RegisterTestCaseUseCaseTest, CreatesAPendingDraftLocallyAndQueuesItsCreate) {
    testing::LogCapture log;
    const auto created = useCase.execute(std::nullopt, "Login", "Signs in", std::string("[]"), app, "MCP");

    const auto stored = testCases.fetch(created.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, created);
    EXPECT_EQ(stored->title, "Login");
    EXPECT_EQ(stored->applicationId, app.id);
    EXPECT_EQ(stored->applicationName, "Shop");
    EXPECT_EQ(stored->ownerID, "user-7");
    EXPECT_EQ(stored->createdVia, "MCP");
    EXPECT_EQ(stored->version, 0);
    EXPECT_EQ(stored->syncStateRaw, "pending");
    EXPECT_EQ(stored->sharingScopeRaw, "local");
    EXPECT_EQ(stored->statusRaw, "draft");
    EXPECT_EQ(stored->createdAt, clock.now());

    const auto row = onlyRow(TeamOutboxEntityType::testCase, created.id, TeamOutboxOperation::create);
    EXPECT_EQ(CreateTestCaseRequestDTO::decode(row.payloadJSON),
              (CreateTestCaseRequestDTO{"Login", "Signs in", "[]", app.id, "Shop", created.id, "MCP"}));
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_TRUE(log.contains("INFO", "RegisterTestCaseUseCase",
                             "Creating Test Case locally — title=Login, clientId=" + created.id.toString()))
        << log.dump();
}

TEST_F(RegisterTestCaseUseCaseTest, TrimsInputsAndLeavesBlankOnesOutOfThePayload) {
    struct Case {
        std::string title, description;
        std::optional<std::string> script;
        std::string storedDescription;
        std::optional<std::string> storedScript;
    };
    const std::vector<Case> cases{
        {"  Login \n", " \t\n", std::string(" \n "), "", std::nullopt},
        {"Login", " Signs in\n", std::string("\n[1] "), "Signs in", std::string("[1]")},
        {"\tLogin", "", std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto created = useCase.execute(std::nullopt, c.title, c.description, c.script, app, std::nullopt);
        EXPECT_EQ(created.title, "Login");
        EXPECT_EQ(created.testDescription, c.storedDescription);
        EXPECT_EQ(created.testScript, c.storedScript);
        const auto rows = queuedRows();
        ASSERT_FALSE(rows.empty());
        const auto payload = nlohmann::json::parse(rows.back().payloadJSON);
        EXPECT_EQ(payload.contains("testDescription"), !c.storedDescription.empty()) << payload.dump();
        EXPECT_EQ(payload.contains("testScript"), c.storedScript.has_value()) << payload.dump();
        EXPECT_FALSE(payload.contains("createdVia"));
        clock.advance(std::chrono::seconds(1));
    }
}

TEST_F(RegisterTestCaseUseCaseTest, RefusesABlankTitleWithoutWriting) {
    for (const std::string title : {"", "  \n\t "}) {
        const auto error = testing::appErrorOf([&] { useCase.execute(std::nullopt, title, "d", std::nullopt, app, {}); });
        EXPECT_EQ(error.kind(), AppError::Kind::validation);
        EXPECT_STREQ(error.what(), "Validation Error: Test case title must not be empty");
    }
    EXPECT_TRUE(testCases.fetchAll(true).empty());
    expectNothingQueued();
}

TEST_F(RegisterTestCaseUseCaseTest, HasNoOwnerWhileNobodyIsSignedIn) {
    user.reset();
    EXPECT_EQ(useCase.execute(std::nullopt, "Login", "", std::nullopt, app, {}).ownerID, std::nullopt);
    RegisterTestCaseUseCase withoutProvider(api, testCases, localWrite(), nullptr);
    EXPECT_EQ(withoutProvider.execute(std::nullopt, "Login", "", std::nullopt, app, {}).ownerID, std::nullopt);
}

TEST_F(RegisterTestCaseUseCaseTest, UsesAnUnknownClientIdForTheLocalCase) {
    const Uuid clientId = Uuid::generate();
    const auto created = useCase.execute(clientId, "Login", "", std::nullopt, app, {});
    EXPECT_EQ(created.id, clientId);
    const auto row = onlyRow(TeamOutboxEntityType::testCase, clientId, TeamOutboxOperation::create);
    EXPECT_EQ(CreateTestCaseRequestDTO::decode(row.payloadJSON).id, clientId);
    EXPECT_EQ(api.requestCount(), 0u);
}

TEST_F(RegisterTestCaseUseCaseTest, SendsAStoredClientIdToTheServerAndStoresItsAnswer) {
    const auto existing = storedTestCase("Draft", [](TestCase& c) { c.ownerID.reset(); });
    api.onCreateTestCase = [](const CreateTestCaseRequestDTO& r) { return testing::testCaseRecord(r, "owner-9"); };
    testing::LogCapture log;

    const auto created = useCase.execute(existing.id, " Login ", "", std::nullopt, app, "MCP");

    ASSERT_EQ(api.createdTestCases().size(), 1u);
    EXPECT_EQ(api.createdTestCases()[0],
              (CreateTestCaseRequestDTO{"Login", std::nullopt, std::nullopt, app.id, "Shop", existing.id, "MCP"}));
    EXPECT_EQ(created.id, existing.id);
    const auto stored = testCases.fetch(existing.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, created);
    EXPECT_EQ(stored->title, "Login");
    EXPECT_EQ(stored->ownerID, "owner-9");
    EXPECT_EQ(stored->version, 4);
    EXPECT_EQ(stored->syncStateRaw, "synced");
    EXPECT_EQ(stored->sharingScopeRaw, "team");
    EXPECT_EQ(testCases.fetchAll(true).size(), 1u);
    expectNothingQueued();
    EXPECT_TRUE(log.contains("INFO", "RegisterTestCaseUseCase",
                             "Creating Test Case on server — title=Login, appId=" + app.id.toString()));
    EXPECT_TRUE(log.contains("INFO", "RegisterTestCaseUseCase",
                             "Test Case created — id=" + existing.id.toString() + " ownerID=owner-9"));
}

TEST_F(RegisterTestCaseUseCaseTest, AFailedServerCreatePassesTheClientErrorOnAndChangesNothing) {
    const auto existing = storedTestCase("Draft");
    testing::LogCapture log;
    try {
        useCase.execute(existing.id, "Login", "", std::nullopt, app, {});
        ADD_FAILURE() << "no error";
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), TeamApiError::Case::networkError);
        EXPECT_TRUE(log.contains("ERROR", "RegisterTestCaseUseCase",
                                 std::string("createTestCase network call failed: ") + e.what()))
            << log.dump();
    }
    EXPECT_EQ(testCases.fetch(existing.id), existing);
    expectNothingQueued();
}

} // namespace
} // namespace kelvora
