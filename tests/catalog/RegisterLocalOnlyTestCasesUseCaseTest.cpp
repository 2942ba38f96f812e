#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "catalog/RegisterLocalOnlyTestCasesUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

constexpr const char* registerLocalOnlyTestCasesUseCaseCategory = "RegisterLocalOnlyTestCases";

class RegisterLocalOnlyTestCasesUseCaseTest : public testing::CatalogTest {
protected:
    RegisterLocalOnlyTestCasesUseCase pass{api, testCases, outbox};

    TestCase localOnly(const std::string& title, const std::function<void(TestCase&)>& change = nullptr) {
        return storedTestCase(title, [&](TestCase& c) {
            c.ownerID.reset();
            if (change) change(c);
        });
    }
};

TEST_F(RegisterLocalOnlyTestCasesUseCaseTest, DoesNothingQuietlyWithoutLocalOnlyCases) {
    storedTestCase("Owned");
    localOnly("Archived", [](TestCase& c) { c.isArchived = true; });
    testing::LogCapture log;
    EXPECT_EQ(pass.execute(), 0);
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_TRUE(log.category(registerLocalOnlyTestCasesUseCaseCategory).empty()) << log.dump();
}

TEST_F(RegisterLocalOnlyTestCasesUseCaseTest, RegistersEachCaseUnderItsOwnIdAndStoresTheAnswer) {
    const auto withOrigin = localOnly("First", [](TestCase& c) { c.createdVia = "editor"; });
    const auto bare = localOnly("Second", [](TestCase& c) {
        c.testDescription = "";
        c.applicationName = "";
        c.applicationId.reset();
        c.testScript.reset();
    });
    api.onCreateTestCase = [](const CreateTestCaseRequestDTO& r) { return testing::testCaseRecord(r, "owner-3"); };
    testing::LogCapture log;

    EXPECT_EQ(pass.execute(), 2);

    const auto requests = api.createdTestCases();
    ASSERT_EQ(requests.size(), 2u);
    // Newest first.
    EXPECT_EQ(requests[0],
              (CreateTestCaseRequestDTO{"Second", std::nullopt, std::nullopt, std::nullopt, std::nullopt, bare.id, "MCP"}));
    EXPECT_EQ(requests[1], (CreateTestCaseRequestDTO{"First", "Signs in", withOrigin.testScript,
                                                     withOrigin.applicationId, "Shop", withOrigin.id, "editor"}));
    for (const auto& id : {withOrigin.id, bare.id}) {
        const auto stored = testCases.fetch(id);
        EXPECT_EQ(stored->ownerID, "owner-3");
        EXPECT_EQ(stored->version, 4);
        EXPECT_EQ(stored->syncStateRaw, "synced");
    }
    expectNothingQueued();
    EXPECT_EQ(log.category(registerLocalOnlyTestCasesUseCaseCategory),
              (std::vector<std::string>{
                  "INFO found 2 local-only test case(s) — registering on the server",
                  "INFO registered local-only case " + bare.id.toString() + " — ownerID=owner-3",
                  "INFO registered local-only case " + withOrigin.id.toString() + " — ownerID=owner-3",
                  "INFO local-only registration done — 2/2 migrated",
              }));
}

TEST_F(RegisterLocalOnlyTestCasesUseCaseTest, LeavesEveryCaseAsItWasWhenTheBackendIsDown) {
    std::vector<TestCase> cases;
    for (const auto* title : {"A", "B", "C"}) cases.push_back(localOnly(title));
    testing::LogCapture log;
    EXPECT_EQ(pass.execute(), 0);
    EXPECT_EQ(log.messages("ERROR", registerLocalOnlyTestCasesUseCaseCategory).size(), 3u);
    EXPECT_TRUE(log.contains("ERROR", registerLocalOnlyTestCasesUseCaseCategory,
                             "could not register local-only case " + cases[0].id.toString() +
                                 ": Network error: The Internet connection appears to be offline."));
    EXPECT_EQ(log.messages("INFO", registerLocalOnlyTestCasesUseCaseCategory).back(), "local-only registration done — 0/3 migrated");
    for (const auto& c : cases) EXPECT_EQ(testCases.fetch(c.id), c);
}

// A case registered local first while no user was known is pending with a queued create; the
// drain sends it, and a second create from this pass would make it twice.
TEST_F(RegisterLocalOnlyTestCasesUseCaseTest, LeavesCasesOnTheirWayThroughTheOutboxToTheDrain) {
    RegisterTestCaseUseCase registration(api, testCases, localWrite(), nullptr);
    const auto app = storedApplication();
    const auto queued = registration.execute(std::nullopt, "Queued", "", std::nullopt, app, {});
    const auto pendingOnly = localOnly("Pending", [](TestCase& c) { c.syncStateRaw = "pending"; });
    const auto parked = localOnly("Parked");
    auto row = TeamOutboxMutation(TeamOutboxEntityType::testCase, parked.id, TeamOutboxOperation::update, "{}", clock);
    row.nextRetryAt = TeamOutboxMutation::distantFuture();
    outbox.enqueue(row);
    const auto plain = localOnly("Plain");
    api.onCreateTestCase = [](const CreateTestCaseRequestDTO& r) { return testing::testCaseRecord(r); };

    EXPECT_EQ(pass.execute(), 1);

    ASSERT_EQ(api.createdTestCases().size(), 1u);
    EXPECT_EQ(api.createdTestCases()[0].id, plain.id);
    EXPECT_EQ(testCases.fetch(queued.id)->ownerID, std::nullopt);
    EXPECT_EQ(testCases.fetch(pendingOnly.id), pendingOnly);
}

TEST_F(RegisterLocalOnlyTestCasesUseCaseTest, RunsOnePassAtATime) {
    const auto c = localOnly("Only");
    std::int64_t nested = -1;
    api.onCreateTestCase = [&](const CreateTestCaseRequestDTO& r) {
        nested = pass.execute(); // a second pass asked for while the first one waits on the backend
        return testing::testCaseRecord(r);
    };
    EXPECT_EQ(pass.execute(), 1);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(api.createdTestCases().size(), 1u);
    // Once finished, a new pass runs again (and finds nothing left).
    EXPECT_EQ(pass.execute(), 0);
    EXPECT_EQ(testCases.fetch(c.id)->ownerID, "owner-1");
}

} // namespace
} // namespace kelvora
