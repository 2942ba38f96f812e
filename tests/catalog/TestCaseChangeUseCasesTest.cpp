/*
 * Checks the local update, publish and restore of test cases: each accepted change rewrites the
 * stored record as pending and queues a row, and each refused one leaves both untouched. The three
 * use cases share one repository, so a test prepares a case, runs a use case and compares a fresh
 * fetch with what it expects. The edits send the stored version as their base, while publish and
 * restore send an empty payload. Repeating differs between them: publishing a ready case does
 * nothing, but restoring an active one still queues a row.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CatalogTestSupport.h"
#include "catalog/PublishTestCaseUseCase.h"
#include "catalog/RestoreTestCaseUseCase.h"
#include "catalog/UpdateTestCaseUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

class TestCaseChangeUseCasesTest : public testing::CatalogTest {
protected:
    UpdateTestCaseUseCase update{testCases, localWrite()};
    PublishTestCaseUseCase publish{testCases, localWrite()};
    RestoreTestCaseUseCase restore{testCases, localWrite()};
};

TEST_F(TestCaseChangeUseCasesTest, UpdateStoresTheEditAndQueuesTheStoredVersionAsItsBase) {
    // Gives the case a version other than the default, so the checks below can tell a version that
    // was kept from one that was reset.
    const auto stored = storedTestCase("Login", [](TestCase& c) { c.version = 3; });
    clock.advance(std::chrono::minutes(5));
    testing::LogCapture log;

    const auto updated = update.execute(stored.id, " Sign in ", " Checks the form\n", std::string(" [2] "));

    // Compares the whole record, so the value returned must be the one stored, field by field.
    EXPECT_EQ(testCases.fetch(stored.id), updated);
    EXPECT_EQ(updated.title, "Sign in");
    EXPECT_EQ(updated.testDescription, "Checks the form");
    EXPECT_EQ(updated.testScript, "[2]");
    EXPECT_EQ(updated.updatedAt, clock.now());
    EXPECT_EQ(updated.version, 3);
    EXPECT_EQ(updated.syncStateRaw, "pending");
    EXPECT_EQ(updated.createdAt, stored.createdAt);
    const auto row = onlyRow(TeamOutboxEntityType::testCase, stored.id, TeamOutboxOperation::update);
    // Title, description and script come from the edit after trimming; the application id, its
    // name and the version 3 come from the stored record.
    EXPECT_EQ(UpdateTestCaseRequestDTO::decode(row.payloadJSON),
              (UpdateTestCaseRequestDTO{"Sign in", "Checks the form", "[2]", stored.applicationId, "Shop", 3}));
    EXPECT_TRUE(log.contains("INFO", "UpdateTestCaseUseCase",
                             "Test Case " + stored.id.toString() + " updated locally (clientVersion=3), mutation queued"))
        << log.dump();
}

TEST_F(TestCaseChangeUseCasesTest, UpdateWithABlankScriptOrNoApplicationNameLeavesThemOut) {
    struct Case {
        std::optional<std::string> script;
        std::string applicationName;
    };
    // A script that is absent and one of whitespace only must end the same way, as no script. The
    // second case also has no application name, which tests that key on its own.
    for (const auto& c : std::vector<Case>{{std::nullopt, "Shop"}, {std::string(" \n"), ""}}) {
        const auto stored = storedTestCase("Login", [&](TestCase& t) { t.applicationName = c.applicationName; });
        const auto updated = update.execute(stored.id, "Login", "", c.script);
        EXPECT_EQ(updated.testScript, std::nullopt);
        // The row of the first pass is still queued in the second, so the newest one is taken.
        const auto payload = nlohmann::json::parse(queuedRows().back().payloadJSON);
        EXPECT_FALSE(payload.contains("testScript"));
        EXPECT_FALSE(payload.contains("testDescription"));
        // The key is there exactly when the name is not empty: true for "Shop", false for "".
        EXPECT_EQ(payload.contains("applicationName"), !c.applicationName.empty());
    }
}

TEST_F(TestCaseChangeUseCasesTest, TwoUpdatesQueueTwoRowsWithTheSameBaseVersion) {
    const auto stored = storedTestCase("Login", [](TestCase& c) { c.version = 7; });
    update.execute(stored.id, "First", "", std::nullopt);
    clock.advance(std::chrono::seconds(1));
    update.execute(stored.id, "Second", "", std::nullopt);
    const auto rows = queuedRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(UpdateTestCaseRequestDTO::decode(rows[0].payloadJSON).title, "First");
    EXPECT_EQ(UpdateTestCaseRequestDTO::decode(rows[1].payloadJSON).title, "Second");
    // A local edit does not count the version up. If it did, the second row would carry 8, a
    // version that came from this device alone.
    for (const auto& row : rows) EXPECT_EQ(UpdateTestCaseRequestDTO::decode(row.payloadJSON).version, 7);
    EXPECT_EQ(testCases.fetch(stored.id)->version, 7);
}

TEST_F(TestCaseChangeUseCasesTest, UnknownIdsAndBlankTitlesWriteNothing) {
    const Uuid unknown = Uuid::generate();
    const std::string notFound = "Database Error: Test case not found for id: " + unknown.toString();
    const auto stored = storedTestCase();
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string description;
    };
    const std::vector<Case> cases{
        {"update", [&] { update.execute(unknown, "Login", "", std::nullopt); }, notFound},
        {"publish", [&] { publish.execute(unknown); }, notFound},
        {"restore", [&] { restore.execute(unknown); }, notFound},
        {"blank title", [&] { update.execute(stored.id, " \n", "", std::nullopt); },
         "Validation Error: Test case title must not be empty"},
    };
    for (const auto& c : cases) EXPECT_STREQ(testing::appErrorOf(c.run).what(), c.description.c_str()) << c.name;
    // The refused title must leave the stored case wholly as it was, updatedAt and sync state
    // included.
    EXPECT_EQ(testCases.fetch(stored.id), stored);
    expectNothingQueued();
}

TEST_F(TestCaseChangeUseCasesTest, PublishMarksADraftReadyAndQueuesAnEmptyPublish) {
    const auto stored = storedTestCase();
    testing::LogCapture log;
    publish.execute(stored.id);
    const auto published = testCases.fetch(stored.id);
    EXPECT_EQ(published->statusRaw, "ready");
    EXPECT_EQ(published->syncStateRaw, "pending");
    // Publishing changes the status and the sync state but not the version, as with an edit.
    EXPECT_EQ(published->version, stored.version);
    EXPECT_EQ(onlyRow(TeamOutboxEntityType::testCase, stored.id, TeamOutboxOperation::publish).payloadJSON, "");
    EXPECT_TRUE(log.contains("INFO", "PublishTestCaseUseCase",
                             "Test case " + stored.id.toString() + " promoted locally — queued publish for the server"));
}

TEST_F(TestCaseChangeUseCasesTest, PublishingAReadyCaseIsANoOp) {
    const auto stored = storedTestCase("Login", [](TestCase& c) { c.statusRaw = "ready"; });
    testing::LogCapture log;
    publish.execute(stored.id);
    // Nothing is written at all, not even the pending state; a record marked pending without a row
    // would have nothing to send.
    EXPECT_EQ(testCases.fetch(stored.id), stored);
    expectNothingQueued();
    EXPECT_EQ(api.requestCount(), 0u);
    // messages() gives the texts without their level, and comparing the whole list shows that this
    // one line is all that was logged at INFO.
    EXPECT_EQ(log.messages("INFO", "PublishTestCaseUseCase"),
              std::vector<std::string>{"publish — id=" + stored.id.toString() + " already READY, no-op"});
}

TEST_F(TestCaseChangeUseCasesTest, RestoreBringsACaseBackAndQueuesARestoreEvenWhenItWasNotArchived) {
    for (const bool archived : {true, false}) {
        // The check at the end of the loop expects exactly one drain request, so the count of the
        // previous pass must go. The rows are not removed, which is why the last one is read
        // below.
        drain.requests = 0;
        const auto stored = storedTestCase("Login", [&](TestCase& c) {
            c.isArchived = archived;
            c.isHidden = archived;
            // Sets both times at once: to the creation time in the archived pass, to nothing in
            // the other.
            c.archivedAt = c.hiddenAt = archived ? std::optional(c.createdAt) : std::nullopt;
            // Set in both passes, so the second shows that restore clears the archiving user even
            // when the case was not marked as archived.
            c.archivedBy = "user-7";
        });
        testing::LogCapture log;
        restore.execute(stored.id);
        const auto restored = testCases.fetch(stored.id);
        EXPECT_FALSE(restored->isArchived);
        EXPECT_FALSE(restored->isHidden);
        EXPECT_EQ(restored->archivedAt, std::nullopt);
        EXPECT_EQ(restored->archivedBy, std::nullopt);
        EXPECT_EQ(restored->hiddenAt, std::nullopt);
        EXPECT_EQ(restored->syncStateRaw, "pending");
        const auto rows = queuedRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().entityId, stored.id);
        EXPECT_EQ(rows.back().operationRaw, "restore");
        EXPECT_EQ(rows.back().payloadJSON, "");
        // One restore asks for one drain, whether or not the case had been archived.
        EXPECT_EQ(drain.requests.load(), 1);
        EXPECT_TRUE(log.contains("INFO", "RestoreTestCaseUseCase",
                                 "Test case " + stored.id.toString() + " restored locally, mutation queued"));
    }
}

} // namespace
} // namespace kelvora
