/*
 * Checks the view model behind the test case list without any widgets. Each test fills a bed's
 * store, lets the model load and reads back its rows, caches, state and messages. Several tests
 * then make a read fail and check that the earlier values stay and that the failure is logged. The
 * team sync tests also cover reports sent from other threads and a report that arrives while the
 * one-time registration is still running.
 */
#include <algorithm>
#include <thread>

#include <QThread>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/testcases/TestCasesTestSupport.h"

namespace kelvora::ui {
namespace {

// LogCapture is asked for messages of this category, so lines logged by the repositories or other
// parts don't disturb the comparisons.
constexpr const char* listCategory = "TestingViewModel";

std::vector<std::string> titles(const std::vector<TestCase>& cases) {
    std::vector<std::string> out;
    for (const auto& c : cases) out.push_back(c.title);
    return out;
}

TEST(TestingViewModelTest, FiltersNarrowTheListAsTheScreenShowsIt) {
    testing::TestCaseListBed bed;
    const auto shop = bed.addApplication("Shop", 0);
    // The cases are created at minutes 1 to 5, so the newest-first lists below are the reverse of
    // this order.
    bed.addCase("Login", 1, shop.id, "ready");
    bed.addCase("Café order", 2, shop.id);
    bed.addCase("CAFÉ refund", 3);
    bed.addCase("Old flow", 4, shop.id, "ready", true);
    bed.addCase("Odd status", 5, std::nullopt, "review");
    bed.load();

    struct Case {
        const char* name;
        TestCaseFilter filter;
        std::string search;
        bool shopChip;
        std::vector<std::string> visible; // newest first
        // Whether anything narrows the list. It decides what an empty result means: a search
        // without hits leads to the filtered hint, an empty store to the help content.
        bool active;
    };
    const Case cases[] = {
        {"all keeps unknown statuses", TestCaseFilter::all, "", false,
         {"Odd status", "CAFÉ refund", "Café order", "Login"}, false},
        {"drafts keeps unknown statuses", TestCaseFilter::drafts, "", false,
         {"Odd status", "CAFÉ refund", "Café order"}, true},
        {"ready only ready", TestCaseFilter::ready, "", false, {"Login"}, true},
        {"archived only archived", TestCaseFilter::archived, "", false, {"Old flow"}, true},
        {"a chip drops cases without an application", TestCaseFilter::all, "", true, {"Café order", "Login"}, true},
        {"blank search is no filter", TestCaseFilter::all, " \n\t ", false,
         {"Odd status", "CAFÉ refund", "Café order", "Login"}, false},
        {"case ignored", TestCaseFilter::all, "café", false, {"CAFÉ refund", "Café order"}, true},
        {"accents kept", TestCaseFilter::all, "cafe", false, {}, true},
        {"only the title is searched, trimmed", TestCaseFilter::all, "  log\n", false, {"Login"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three inputs are set for every row, so no row inherits a filter, search or chip from
        // the one before.
        bed.model.setFilter(c.filter);
        bed.model.setSearchText(c.search);
        bed.model.setSelectedApplicationIds(c.shopChip ? std::set<Uuid>{shop.id} : std::set<Uuid>{});
        EXPECT_EQ(titles(bed.model.visibleTestCases()), c.visible);
        EXPECT_EQ(bed.model.hasActiveFilters(), c.active);
        // Any visible row gives the list. With no rows, the active flag decides: the search "cafe"
        // finds nothing and is active, so the state is filteredEmpty.
        const auto expected = !c.visible.empty() ? TestCaseContentState::list
                              : c.active         ? TestCaseContentState::filteredEmpty
                                                 : TestCaseContentState::empty;
        EXPECT_EQ(bed.model.contentState(), expected);
    }

    // A chip's click toggles it.
    bed.model.setSelectedApplicationIds({});
    bed.model.toggleApplication(shop.id);
    EXPECT_EQ(bed.model.selectedApplicationIds(), std::set<Uuid>{shop.id});
    bed.model.toggleApplication(shop.id);
    EXPECT_TRUE(bed.model.selectedApplicationIds().empty());
}

TEST(TestingViewModelTest, ContentStateIsTheListWhileLoadingAndTheHelpWhenNothingIsStored) {
    // The bed holds its work, so the model can be observed between the start of the load and its
    // end.
    testing::TestCaseListBed bed(true);
    bed.model.loadTestCases();
    EXPECT_TRUE(bed.model.isLoading());
    // No rows exist yet, but the state is the list rather than the help, which would claim too
    // early that nothing is stored.
    EXPECT_EQ(bed.model.contentState(), TestCaseContentState::list);
    bed.finish();
    EXPECT_FALSE(bed.model.isLoading());
    EXPECT_EQ(bed.model.contentState(), TestCaseContentState::empty);
    // Nothing is loaded again here. The state follows the filter at once, even though the store is
    // empty under every filter.
    bed.model.setFilter(TestCaseFilter::drafts);
    EXPECT_EQ(bed.model.contentState(), TestCaseContentState::filteredEmpty);
}

TEST(TestingViewModelTest, ChipsAreTheVisibleApplicationsInNameOrder) {
    testing::TestCaseListBed bed;
    // The applications are added in an order that differs from the expected one, so the names must
    // really be sorted. Being hidden removes an application from the chips; being archived does
    // not.
    bed.addApplication("zeta", 0);
    bed.addApplication("Hidden", 1, true);
    bed.addApplication("Alpha", 2, false, true); // archived but not hidden
    bed.addApplication("beta", 3);
    bed.load();
    std::vector<std::string> names;
    for (const auto& a : bed.model.applications()) names.push_back(a.appName);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
}

TEST(TestingViewModelTest, TheLastRunIsTheMostRecentlyCreatedSession) {
    testing::TestCaseListBed bed;
    const auto login = bed.addCase("Login", 0);
    const auto checkout = bed.addCase("Checkout", 1);
    const auto never = bed.addCase("Never run", 2);
    // This session finished at minute 90 and the next one at minute 22. Choosing by finish time
    // would pick this one, but creation time decides, and 20 is later than 10.
    bed.addSession(login, 10, 11, 90, true); // finished later, created earlier
    const auto newest = bed.addSession(login, 20, 21, 22, false);
    const auto unstarted = bed.addSession(checkout, 30, std::nullopt, std::nullopt, std::nullopt);
    bed.load();

    const auto& runs = bed.model.lastRuns();
    ASSERT_TRUE(runs.contains(login.id));
    // The time shown for a finished run is when it finished, here minute 22, not when it was
    // created.
    EXPECT_EQ(runs.at(login.id), (TestingViewModel::TestCaseLastRun{newest.id, bed.at(22), false}));
    ASSERT_TRUE(runs.contains(checkout.id));
    // A session that neither started nor finished falls back to its creation time, minute 30, and
    // has no outcome rather than a failed one.
    EXPECT_EQ(runs.at(checkout.id), (TestingViewModel::TestCaseLastRun{unstarted.id, bed.at(30), std::nullopt}));
    EXPECT_FALSE(runs.contains(never.id));

    // A failed read keeps what was known rather than claiming that nothing ever ran.
    testing::LogCapture log;
    bed.sessions.failReads = true;
    bed.load();
    EXPECT_EQ(bed.model.lastRuns(), runs);
    // The two runs are those of Login and Checkout; the case that never ran has no entry and isn't
    // counted.
    EXPECT_EQ(log.messages("WARN", listCategory),
              std::vector<std::string>{
                  "⚠️ refreshLastRuns() failed, keeping previous 2 run(s): The sessions could not be read."});
}

TEST(TestingViewModelTest, SuiteCachesListEverySuiteOfACaseNewestFirst) {
    testing::TestCaseListBed bed;
    const auto login = bed.addCase("Login", 0);
    const auto smoke = bed.addSuite("Smoke", 1, {login.id});
    // The case is listed twice in this suite on purpose. The membership list isn't reduced to
    // distinct suites, so Nightly appears twice for it below.
    const auto nightly = bed.addSuite("Nightly", 2, {login.id, login.id});
    bed.load();
    EXPECT_EQ(bed.model.suiteNames(), (std::map<Uuid, std::string>{{smoke.id, "Smoke"}, {nightly.id, "Nightly"}}));
    using M = TestingViewModel::SuiteMembership;
    // Nightly was created at minute 2 and Smoke at minute 1, so both Nightly entries come first.
    EXPECT_EQ(bed.model.membershipByCase().at(login.id),
              (std::vector<M>{{nightly.id, "Nightly"}, {nightly.id, "Nightly"}, {smoke.id, "Smoke"}}));

    testing::LogCapture log;
    bed.suites.failReads = true;
    // The insert succeeds although reads fail, so the store holds three suites while the model
    // keeps showing the two it knew.
    bed.addSuite("Later", 3, {});
    bed.load();
    EXPECT_EQ(bed.model.suiteNames().size(), 2u) << "the caches keep their values";
    EXPECT_TRUE(log.contains("WARN", listCategory, "⚠️ refreshSuiteNamesCache() failed: The suites could not be read."));
}

TEST(TestingViewModelTest, AFailedLoadKeepsTheRowsAndTheNextSuccessClearsTheError) {
    testing::TestCaseListBed bed;
    bed.addCase("Login", 0);
    bed.load();
    testing::LogCapture log;
    // From here the model's list callback throws this text, which must arrive unchanged as the
    // error message.
    bed.listError = "The store is locked.";
    bed.load();
    EXPECT_EQ(titles(bed.model.testCases()), std::vector<std::string>{"Login"});
    EXPECT_EQ(bed.model.errorMessage(), "The store is locked.");
    EXPECT_FALSE(bed.model.isLoading());
    EXPECT_TRUE(log.contains("ERROR", listCategory,
                             "❌ loadTestCases() failed, keeping previous 1 case(s): The store is locked."));
    bed.listError.reset();
    bed.addCase("Checkout", 1);
    bed.load();
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
    EXPECT_EQ(titles(bed.model.testCases()), (std::vector<std::string>{"Checkout", "Login"}));
    // The "was 1" shows that the row kept through the failed load still counts as the previous
    // list.
    EXPECT_TRUE(log.contains("DEBUG", listCategory, "🔄 loadTestCases() — loaded 2 case(s) (was 1), suites=0, apps=0"));
}

TEST(TestingViewModelTest, AuthorsAreNamedAfterTheTeamsMembers) {
    testing::TestCaseListBed bed;
    const auto user = Uuid::generate();
    OrganizationMemberResponse ada;
    ada.userId = user;
    ada.displayName = "Ada";
    bed.members = {ada};

    // Four kinds of owner: a known member, an unknown id shorter than eight characters, an unknown
    // longer one, and none at all. They are never stored, because naming an author needs only the
    // owner id.
    TestCase upper;
    upper.ownerID = user.toString(); // upper case, the names are kept lower-cased
    TestCase shortId;
    shortId.ownerID = "ab12c";
    TestCase longId;
    longId.ownerID = "0123456789abcdef";
    TestCase local;

    // Without an organization nothing is asked: id prefixes.
    bed.model.loadMembersIfPossible();
    testing::processEvents();
    EXPECT_TRUE(bed.memberRequests.empty());
    EXPECT_EQ(bed.model.authorName(upper), user.toString().substr(0, 8));

    const auto organization = Uuid::generate();
    bed.model.setCurrentOrgID(organization);
    // Exactly one request is expected in the end, so setting the organization must not ask for the
    // members by itself; this call does.
    bed.model.loadMembersIfPossible();
    testing::processEvents();
    EXPECT_EQ(bed.memberRequests, std::vector<Uuid>{organization});
    // The member is found despite the different case of the id. Without a member, at most eight
    // characters of the id are shown: "0123456789abcdef" becomes "01234567", while "ab12c" stays
    // whole. No owner gives "Unknown".
    const std::pair<const TestCase*, std::string> expected[] = {
        {&upper, "Ada"}, {&shortId, "ab12c"}, {&longId, "01234567"}, {&local, "Unknown"}};
    for (const auto& [testCase, name] : expected) EXPECT_EQ(bed.model.authorName(*testCase), name);

    testing::LogCapture log;
    bed.memberError = "offline";
    bed.model.loadMembersIfPossible();
    testing::processEvents();
    EXPECT_EQ(bed.model.authorName(upper), "Ada") << "the names stay";
    EXPECT_TRUE(log.contains("WARN", listCategory,
                             "⚠️ loadMembersIfPossible() failed (non-fatal, list still renders): offline"));
}

TEST(TestingViewModelTest, TeamSyncReportsFromAnotherThreadReloadOnTheUiThread) {
    testing::TestCaseListBed bed;
    testing::LogCapture log;
    bed.addCase("Login", 0);
    std::vector<bool> onUiThread;
    // The connection has no context object, so the lambda runs directly in whichever thread emits
    // the signal. A change announced from the reporting thread would be recorded as false.
    QObject::connect(&bed.model, &TestingViewModel::changed,
                     [&] { onUiThread.push_back(QThread::currentThread() == bed.model.thread()); });
    // The thread is joined right away, so emit has returned before the test waits. The reload must
    // reach this thread through its event queue, which waitFor gives a chance to run.
    std::jthread([&] { bed.signals.teamSyncDidComplete.emit(0); }).join();
    ASSERT_TRUE(testing::waitFor([&] { return bed.model.testCases().size() == 1; }));
    EXPECT_EQ(bed.migrations, 1) << "the first report runs the registration, even of no change";
    EXPECT_TRUE(bed.model.didAttemptOrphanMigration());

    bed.addCase("Checkout", 1);
    std::jthread([&] { bed.signals.teamSyncDidComplete.emit(0); }).join();
    // The report needs this chance to be delivered; without it, the row count below would be
    // unchanged even if a reload had been asked for.
    testing::processEvents();
    EXPECT_EQ(bed.model.testCases().size(), 1u) << "a later 0 skips the reload";
    EXPECT_TRUE(log.contains("DEBUG", listCategory,
                             "🔕 .teamSyncDidComplete — entitiesProcessed=0, reload skipped (no changes)"));

    // Any count other than 0 reloads, a negative one too. At 5 the Checkout case skipped above is
    // still waiting, so the rows go from 1 to 2; at -1 Refund is added first and they go from 2 to
    // 3.
    for (const int count : {5, -1}) {
        const auto before = bed.model.testCases().size();
        if (count < 0) bed.addCase("Refund", 2);
        std::jthread([&] { bed.signals.teamSyncDidComplete.emit(count); }).join();
        ASSERT_TRUE(testing::waitFor([&] { return bed.model.testCases().size() > before; })) << count;
        EXPECT_TRUE(log.contains("INFO", listCategory,
                                 "🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(count) +
                                     ", reloading test cases"));
    }
    // Four reports have arrived by now, but only the first ran the registration.
    EXPECT_EQ(bed.migrations, 1);
    EXPECT_FALSE(onUiThread.empty());
    EXPECT_TRUE(std::all_of(onUiThread.begin(), onUiThread.end(), [](bool b) { return b; }));
}

TEST(TestingViewModelTest, AReportDuringTheRegistrationOnlyReloads) {
    testing::TestCaseListBed bed(true);
    bed.addCase("Login", 0);
    // The handler is called directly, since this test is about the order of the work and not about
    // threads.
    bed.model.handleTeamSyncDidComplete(0);
    ASSERT_EQ(bed.held.held.size(), 1u) << "the registration is under way";
    // This arrives before the registration has run. It must not start a second one, yet its own
    // reload must not be lost.
    bed.model.handleTeamSyncDidComplete(5);
    bed.finish(); // the registration, its reload and the report's reload
    // The first call runs the registration and delivers its end, which may queue a reload. That
    // reload then needs another round to run and deliver its rows.
    bed.finish();
    EXPECT_EQ(bed.migrations, 1);
    EXPECT_EQ(bed.model.testCases().size(), 1u);
    EXPECT_FALSE(bed.model.isLoading());
}

TEST(TestingViewModelTest, AddingRequestsTheWindowAndItsCompletionReloads) {
    testing::TestCaseListBed bed;
    testing::LogCapture log;
    // The model only raises a flag here. No page is listening in this test, so the flag stays up
    // until the completion clears it.
    bed.model.presentAddSheet();
    EXPECT_TRUE(bed.model.showAddSheet());
    bed.addCase("Login", 0);
    bed.model.onAddCompleted();
    testing::processEvents();
    EXPECT_FALSE(bed.model.showAddSheet());
    EXPECT_EQ(bed.model.testCases().size(), 1u);
    // The list must match exactly, so the reload may not add messages of its own at this level.
    EXPECT_EQ(log.messages("INFO", listCategory), (std::vector<std::string>{"➕ presentAddSheet()", "✅ onAddCompleted()"}));
}

} // namespace
} // namespace kelvora::ui
