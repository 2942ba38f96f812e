/*
 * Exercises three operations on stored test cases: archiving, which changes the local row and
 * queues a mutation; permanent deletion, which removes the row and also tells the server; and
 * duplication, which registers a new case from an old one. The CatalogTest base supplies the
 * store, clock, api double and outbox queue they share. A test runs a use case and then reads its
 * traces: the stored row, the queued rows, the requests made and the log lines.
 */
#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "catalog/DeleteTestCaseUseCase.h"
#include "catalog/DuplicateTestCaseUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "catalog/SoftDeleteTestCaseUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// The lambda given to softDelete holds this and reads user at call time, so a test can change the
// member after construction and the next archive sees it.
class TestCaseRemovalUseCasesTest : public testing::CatalogTest {
protected:
    std::optional<std::string> user = "user-7";
    SoftDeleteTestCaseUseCase softDelete{testCases, localWrite(), [this] { return user; }};
    DeleteTestCaseUseCase permanentDelete{api, testCases};
};

// Runs once with a user id and once with none: archiving must work in both rounds, leaving
// archivedBy empty in the second.
TEST_F(TestCaseRemovalUseCasesTest, ArchivingHidesTheCaseAndQueuesAnEmptyArchive) {
    struct Case {
        std::optional<std::string> user;
    };
    for (const auto& c : std::vector<Case>{{"user-7"}, {std::nullopt}}) {
        user = c.user;
        const auto stored = storedTestCase();
        // Moves the clock on after storing, so a stamp taken before the archive would not equal
        // clock.now().
        clock.advance(std::chrono::minutes(1));
        testing::LogCapture log;
        softDelete.execute(stored.id);
        const auto archived = testCases.fetch(stored.id);
        EXPECT_TRUE(archived->isArchived);
        EXPECT_TRUE(archived->isHidden);
        EXPECT_EQ(archived->archivedAt, clock.now());
        EXPECT_EQ(archived->hiddenAt, clock.now());
        EXPECT_EQ(archived->archivedBy, c.user);
        EXPECT_EQ(archived->syncStateRaw, "pending");
        // The queue may still hold rows from the earlier round, so the newest one is examined; the
        // fatal check keeps back() off an empty list.
        const auto rows = queuedRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().entityTypeRaw, "TEST_CASE");
        EXPECT_EQ(rows.back().entityId, stored.id);
        EXPECT_EQ(rows.back().operationRaw, "archive");
        EXPECT_EQ(rows.back().payloadJSON, "");
        EXPECT_TRUE(log.contains("INFO", "SoftDeleteTestCaseUseCase",
                                 "Test case " + stored.id.toString() + " archived locally, mutation queued"));
    }
    // Archiving itself sends nothing; the queued row is what carries the change onward.
    EXPECT_EQ(api.requestCount(), 0u);
}

// Both use cases give the same error text for an unknown id. It has to be thrown before the api is
// called or a mutation queued, or the server would be told about a case the local store does not
// hold.
TEST_F(TestCaseRemovalUseCasesTest, UnknownIdsThrowBeforeAnyWriteOrRequest) {
    const Uuid unknown = Uuid::generate();
    const std::string expected = "Database Error: Test case not found for id: " + unknown.toString();
    EXPECT_EQ(testing::appErrorOf([&] { softDelete.execute(unknown); }).what(), expected);
    EXPECT_EQ(testing::appErrorOf([&] { permanentDelete.execute(unknown); }).what(), expected);
    EXPECT_EQ(api.requestCount(), 0u);
    expectNothingQueued();
}

TEST_F(TestCaseRemovalUseCasesTest, PermanentDeleteRemovesTheRowWhateverTheServerAnswers) {
    // The round without a handler comes first, because a handler once assigned stays for the rest
    // of the test. Without one the call fails as offline.
    for (const bool serverKnowsIt : {false, true}) {
        if (serverKnowsIt) api.onArchiveTestCase = [](const Uuid&) {};
        const auto stored = storedTestCase("Broken", [](TestCase& c) { c.applicationId.reset(); });
        testing::LogCapture log;
        permanentDelete.execute(stored.id);
        EXPECT_EQ(testCases.fetch(stored.id), std::nullopt);
        // The request is made in both rounds, even though it fails in the first.
        EXPECT_EQ(api.archivedTestCases().back(), stored.id);
        const std::string skipped = "server delete skipped for " + stored.id.toString() +
                                    " (likely local-only orphan): Network error: The Internet connection appears to be "
                                    "offline.";
        // The skip line must appear in the failing round and be absent in the other, hence the
        // comparison with !serverKnowsIt.
        EXPECT_EQ(log.contains("INFO", "DeleteTestCaseUseCase", skipped), !serverKnowsIt) << log.dump();
        EXPECT_TRUE(log.contains("INFO", "DeleteTestCaseUseCase",
                                 "Broken test case " + stored.id.toString() + " permanently deleted"));
    }
    // The server is called directly, so the outbox stays empty.
    expectNothingQueued();
}

// Members are initialised in the order of their declaration, so registration has to stand before
// duplicate, which is built from it.
class DuplicateTestCaseUseCaseTest : public testing::CatalogTest {
protected:
    RegisterTestCaseUseCase registration{api, testCases, localWrite(), [] { return std::optional<std::string>("u"); }};
    DuplicateTestCaseUseCase duplicate{registration, testCases, applications};
    TestedApplication app = storedApplication("Shop", true, true); // hidden and archived still count
};

TEST_F(DuplicateTestCaseUseCaseTest, RegistersACopyUnderTheTitleWithCopyAppended) {
    // The source has an empty script, which must stay empty in the copy, and the status ready,
    // which must not carry over: the copy starts as draft.
    const auto source = storedTestCase("Login", [&](TestCase& c) {
        c.applicationId = app.id;
        c.testScript.reset();
        c.createdVia = "MCP";
        c.statusRaw = "ready";
    });
    testing::LogCapture log;
    const auto copy = duplicate.execute(source.id);
    EXPECT_NE(copy.id, source.id);
    EXPECT_EQ(copy.title, "Login (copy)");
    EXPECT_EQ(copy.testDescription, source.testDescription);
    EXPECT_EQ(copy.testScript, std::nullopt);
    EXPECT_EQ(copy.applicationId, app.id);
    EXPECT_EQ(copy.createdVia, "MCP");
    EXPECT_EQ(copy.statusRaw, "draft");
    EXPECT_EQ(copy.syncStateRaw, "pending");
    // Compares the full record, so duplicating may not touch the source in any compared field.
    EXPECT_EQ(testCases.fetch(source.id), source);
    onlyRow(TeamOutboxEntityType::testCase, copy.id, TeamOutboxOperation::create);
    EXPECT_TRUE(log.contains("INFO", "DuplicateTestCaseUseCase",
                             "Duplicating test case " + source.id.toString() + " → \"Login (copy)\""));

    // The suffix is appended without looking for an earlier one. This comes last because it
    // registers another case, after which the single-row check above would no longer hold.
    EXPECT_EQ(duplicate.execute(copy.id).title, "Login (copy) (copy)");
}

// Both application failures give the same message; only the log separates an id that leads nowhere
// from a missing id, which is printed as nil in angle brackets.
TEST_F(DuplicateTestCaseUseCaseTest, RefusesASourceOrApplicationThatIsGone) {
    const Uuid unknown = Uuid::generate();
    const auto orphan = storedTestCase("Orphan"); // its application was never stored
    const auto noApp = storedTestCase("No app", [](TestCase& c) { c.applicationId.reset(); });
    struct Case {
        Uuid id;
        std::string error, log;
    };
    const std::vector<Case> cases{
        {unknown, "Cannot duplicate: the test case no longer exists",
         "Duplicate failed — source test case " + unknown.toString() + " not found"},
        {orphan.id, "Cannot duplicate: the application this test case belongs to no longer exists",
         "Duplicate failed — application " + orphan.applicationId->toString() + " not found (broken case)"},
        {noApp.id, "Cannot duplicate: the application this test case belongs to no longer exists",
         "Duplicate failed — application <nil> not found (broken case)"},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        const auto error = testing::appErrorOf([&] { duplicate.execute(c.id); });
        EXPECT_EQ(error.kind(), AppError::Kind::validation);
        EXPECT_EQ(error.message(), c.error);
        EXPECT_TRUE(log.contains("ERROR", "DuplicateTestCaseUseCase", c.log)) << log.dump();
    }
    // Just the two cases stored above: no refused attempt left a copy.
    EXPECT_EQ(testCases.fetchAll(true).size(), 2u);
    expectNothingQueued();
}

} // namespace
} // namespace kelvora
