/*
 * Drives the window's actions against a workspace catalog whose functions the tests swap for ones
 * that succeed, throw or record. An action runs through the executor and ends in a completion, so
 * the tests let pending events run before they read the outcome. The fixture keeps the last
 * completion's result and counts the sync announcements. The reorder test uses an executor that
 * holds its jobs instead, to control which one finishes first. The last test reads stored records
 * through the resolvers, with no completion involved.
 */
#include <deque>
#include <stdexcept>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/main/MainWindowActions.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::LogCapture;
using testing::MainWindowFixture;

using testing::HeldExecutor;

// The minute becomes the creation time, so a larger number means a newer case. Each call generates
// a new id, so two calls with the same title still give two different records.
TestCase storedCase(const std::string& title, int minute, bool archived = false) {
    TestCase c;
    c.id = Uuid::generate();
    c.title = title;
    c.createdAt = TimePoint(std::chrono::minutes(minute));
    c.isArchived = archived;
    return c;
}

class MainWindowActionsTest : public ::testing::Test, protected MainWindowFixture {
protected:
    QObject owner;
    int announcements = 0;
    // The signals object belongs to the base fixture, so it already exists when this member
    // connects to it. An announcement with a count other than 1 fails the test at once.
    Connection announced = signals.teamSyncDidComplete.connect([this](int n) {
        EXPECT_EQ(n, 1);
        ++announcements;
    });
    // Two levels keep three states apart: outer empty means no completion has run, inner empty
    // means it ran without an error, and an inner text is the error handed to the screen.
    std::optional<std::optional<std::string>> lastResult;
    MainWindowActions::Completion record() {
        return [this](const std::optional<std::string>& error) { lastResult = error; };
    }
};

TEST_F(MainWindowActionsTest, AnnouncesOnlyASuccessfulDeleteOrSuiteUpdate) {
    // The catalog functions capture this flag by reference, so the second half of the test can
    // turn success into failure without replacing them.
    bool fail = false;
    workspace.catalog.deleteTestCase = [&](const Uuid&) {
        if (fail) throw std::runtime_error("Delete refused.");
    };
    workspace.catalog.updateTestSuite = [&](const Uuid&, const std::string&, const std::string&) {
        if (fail) throw std::runtime_error("The backend is unavailable.");
    };
    workspace.catalog.softDeleteTestCase = [](const Uuid&) {};
    MainWindowActions actions(&owner, executor, services(), workspace.catalog);
    const auto testCase = storedCase("Login", 1);

    actions.deleteTestCase(testCase, record());
    actions.archiveTestCase(testCase);
    actions.updateTestSuite(Uuid::generate(), "Smoke", "", record());
    testing::processEvents();
    // Three actions ran but the count is 2: the delete and the suite update announce, the archive
    // does not.
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(lastResult, std::make_optional(std::optional<std::string>()));

    fail = true;
    LogCapture log;
    actions.deleteTestCase(testCase, record());
    // Both failing actions write to the same result, so the events run between them; otherwise the
    // second error could hide the first.
    testing::processEvents();
    EXPECT_EQ(lastResult, std::optional<std::optional<std::string>>("Delete refused."));
    actions.updateTestSuite(Uuid::generate(), "Smoke", "", record());
    testing::processEvents();
    // Still the 2 from the successful half, so neither failure announced anything.
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(lastResult, std::optional<std::optional<std::string>>("The backend is unavailable."));
    EXPECT_TRUE(log.contains("ERROR", "ContentView", "updateTestSuite failed: The backend is unavailable."));
}

TEST_F(MainWindowActionsTest, ReportsFailuresWithTheScreensTexts) {
    // The generic parameter list lets one lambda stand in for three catalog functions with
    // different signatures.
    const auto refuse = [](auto&&...) { throw std::runtime_error("No access."); };
    workspace.catalog.publishTestCase = refuse;
    workspace.catalog.detachLocalFile = refuse;
    workspace.catalog.promoteLocalFile = refuse;
    MainWindowActions actions(&owner, executor, services(), workspace.catalog);
    LogCapture log;
    struct Row {
        std::function<void(MainWindowActions::Completion)> act;
        std::string shown;
        std::string level;
        std::string logged;
    };
    const TestFileInfo file;
    const std::vector<Row> rows{
        {[&](auto done) { actions.promoteTestCase(storedCase("A", 1), done); }, "Failed to publish the test case: No access.",
         "ERROR", "promote to READY failed: No access."},
        {[&](auto done) { actions.detachLocalFile(file, done); }, "Failed to detach local file: No access.", "WARN",
         "launchedFileDetail detach failed: No access."},
        {[&](auto done) { actions.promoteLocalFile(file, "https://x", done); }, "Failed to promote local file: No access.",
         "WARN", "launchedFileDetail promote failed: No access."},
        // An action the composition root did not hand in fails plainly.
        {[&](auto done) { actions.duplicateTestCase(storedCase("B", 2), done); }, "This action is not available.", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        // Without the reset, a completion that never ran would pass the assertion below with the
        // previous row's result.
        lastResult.reset();
        row.act(record());
        testing::processEvents();
        ASSERT_TRUE(lastResult.has_value());
        EXPECT_EQ(*lastResult, std::optional<std::string>(row.shown));
        // An empty text skips the log check; it does not prove that nothing was logged.
        if (!row.logged.empty()) {
            EXPECT_TRUE(log.contains(row.level, "ContentView", row.logged)) << log.dump();
        }
    }
}

TEST_F(MainWindowActionsTest, OneSuitesReordersLandInTheOrderAsked) {
    HeldExecutor held;
    std::vector<std::vector<Uuid>> landed;
    workspace.catalog.setTestSuiteCases = [&](const Uuid&, const std::vector<Uuid>& ids) { landed.push_back(ids); };
    MainWindowActions actions(&owner, held, services(), workspace.catalog);
    const auto suite = Uuid::generate();
    const auto other = Uuid::generate();
    const auto a = Uuid::generate();
    const auto b = Uuid::generate();
    std::vector<std::string> completed;
    actions.setTestSuiteCases(suite, {a, b}, [&](auto) { completed.push_back("first"); });
    actions.setTestSuiteCases(suite, {b, a}, [&](auto) { completed.push_back("second"); });
    actions.setTestSuiteCases(other, {a}, [&](auto) { completed.push_back("other"); });
    // The second reorder waits for the first; another suite does not.
    EXPECT_EQ(held.held.size(), 2u);
    // The other suite's job is the newest, so it runs first. The first reorder follows, and only
    // then can the waiting second one run, which gives the landing order {a}, {a, b}, {b, a}.
    held.runNewestFirst();
    ASSERT_EQ(landed.size(), 3u);
    EXPECT_EQ(landed[0], std::vector<Uuid>{a});
    EXPECT_EQ(landed[1], (std::vector<Uuid>{a, b}));
    EXPECT_EQ(landed[2], (std::vector<Uuid>{b, a}));
    EXPECT_EQ(completed, (std::vector<std::string>{"other", "first", "second"}));
}

TEST_F(MainWindowActionsTest, ResolversKeepTheOrderAndLeaveOutArchivedAndDeletedRecords) {
    const auto older = storedCase("Older", 1);
    const auto newer = storedCase("Newer", 5);
    const auto archived = storedCase("Archived", 3, true);
    // The older case goes in first, so the newest-first result of allCases cannot simply be the
    // insertion order.
    for (const auto& c : {older, newer, archived}) testCases.insert(c);
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Checkout";
    // Five ids resolve to three cases: the archived one and the unknown id drop out, while the
    // repeated newer case stays twice, in its places.
    suite.caseIds = {newer.id, archived.id, Uuid::generate(), older.id, newer.id};
    testSuites.insert(suite);
    // Apart from its new id, the copy differs only in the archived flag, so that flag alone
    // explains why it is left out.
    TestSuite hidden = suite;
    hidden.id = Uuid::generate();
    hidden.isArchived = true;
    testSuites.insert(hidden);

    MainWindowActions actions(&owner, executor, services(), workspace.catalog);
    std::vector<std::string> titles;
    for (const auto& c : actions.attachedCases(suite)) titles.push_back(c.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Newer", "Older", "Newer"}));
    titles.clear();
    for (const auto& c : actions.allCases()) titles.push_back(c.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Newer", "Older"}));
    const auto suites = actions.attachedSuites({hidden.id, Uuid::generate(), suite.id});
    ASSERT_EQ(suites.size(), 1u);
    EXPECT_EQ(suites.front().id, suite.id);
    EXPECT_EQ(actions.applicationName(Uuid::generate()), std::nullopt);
}

} // namespace
} // namespace kelvora::ui
