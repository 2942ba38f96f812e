/*
 * Tests the application list model over a real store with a manual clock and captured log lines. A
 * search waits for the clock before it loads, while the archive switch and loadItems load at once,
 * so the tests advance the clock in the first case only. Log lines show how many loads ran and
 * what they fetched, which the rows alone could not tell. Organization members, team sync and
 * archive or restore go through the test bed's recorded calls and signal, followed by a pass over
 * pending events.
 */
#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/applications/ApplicationsTestSupport.h"
#include "ui/applications/TeamApplicationListViewModel.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using testing::ApplicationListBed;

constexpr const char* listCategory = "TeamApplicationListViewModel";

// Picks the info lines that start with the loadItems mark, one for a load that worked. A failed
// load is logged as an error and is not counted here.
std::vector<std::string> loadLines(const testing::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& m : log.messages("INFO", listCategory))
        if (m.rfind("📋 loadItems", 0) == 0) lines.push_back(m);
    return lines;
}

TEST(TeamApplicationListViewModelTest, ASearchOfBlanksListsLikeNoSearchAndCountsAsNoFilter) {
    ApplicationListBed bed;
    bed.model.setSearchText(" \n\t ");
    bed.desk.clock.advance(300ms);
    // The store is empty and the blanks do not count as a search, so the state is empty and not
    // filteredEmpty.
    EXPECT_TRUE(bed.model.items().empty());
    EXPECT_FALSE(bed.model.hasActiveSearch());
    EXPECT_EQ(bed.model.emptyState(), ApplicationListEmptyState::empty);

    bed.stored("Shop", "", 1);
    bed.stored("Admin", "", 2);
    // The hidden application is the newest, yet it is neither fetched nor shown while archived
    // ones are off; the log line below says fetched=2.
    bed.stored("Gone", "", 3, [](TestedApplication& a) { a.isHidden = true; });
    // Started after the first load, so the log holds just the second one. The search is logged as
    // empty because the blanks are trimmed.
    testing::LogCapture log;
    bed.model.setSearchText("  \n");
    bed.desk.clock.advance(300ms);
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"Admin", "Shop"}));
    EXPECT_EQ(loadLines(log),
              (std::vector<std::string>{"📋 loadItems — fetched=2, shown=2 (was 0), search=\"\", showArchived=false"}));
}

TEST(TeamApplicationListViewModelTest, KeystrokesWithinTheDebounceGiveOneLoadOfTheWholeText) {
    ApplicationListBed bed;
    bed.stored("Shop");
    bed.stored("Admin");
    testing::LogCapture log;
    // The texts are set at 0, 100 and 200 ms, and each one restarts the wait of 300 ms. The check
    // at 499 ms finds no load, and the load comes at 500 ms.
    bed.model.setSearchText("s");
    bed.desk.clock.advance(100ms);
    bed.model.setSearchText("sh");
    bed.desk.clock.advance(100ms);
    bed.model.setSearchText("sho");
    bed.desk.clock.advance(299ms);
    EXPECT_TRUE(loadLines(log).empty());
    EXPECT_TRUE(bed.model.hasPendingSearch());
    bed.desk.clock.advance(1ms);
    EXPECT_EQ(loadLines(log),
              (std::vector<std::string>{"📋 loadItems — fetched=1, shown=1 (was 0), search=\"sho\", showArchived=false"}));
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"Shop"}));

    // A cancelled search never loads.
    bed.model.setSearchText("adm");
    bed.model.cancelPendingSearch();
    bed.desk.clock.advance(1s);
    EXPECT_EQ(loadLines(log).size(), 1u);
}

TEST(TeamApplicationListViewModelTest, SearchMatchesNameAndTagInsensitivelyButNeverTheDescription) {
    ApplicationListBed bed;
    bed.stored("Shop", "staging");
    bed.stored("Café Admin", "");
    // Created with equal times, which is fine because no query below returns more than one row.
    bed.stored("Wallet", "", 0, [](TestedApplication& a) { a.appDescription = "payments"; });
    struct Case {
        std::string query;
        std::vector<std::string> names;
    };
    // Case and accents are ignored and the query is trimmed. "payments" appears only in a
    // description, so it finds nothing, and with a search active the state is filteredEmpty.
    const Case cases[] = {
        {"STAG", {"Shop"}}, {"cafe", {"Café Admin"}}, {" shop ", {"Shop"}}, {"payments", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        bed.model.setSearchText(c.query);
        bed.desk.clock.advance(300ms);
        EXPECT_EQ(bed.shownNames(), c.names);
        EXPECT_EQ(bed.model.emptyState(),
                  c.names.empty() ? ApplicationListEmptyState::filteredEmpty : ApplicationListEmptyState::none);
    }
}

TEST(TeamApplicationListViewModelTest, ShowArchivedListsEveryApplicationNewestFirstAndReloadsOnTheSameValue) {
    ApplicationListBed bed;
    bed.stored("Active", "", 1);
    bed.stored("Hidden", "", 2, [](TestedApplication& a) { a.isHidden = true; });
    bed.stored("Archived", "", 3, [](TestedApplication& a) { a.isArchived = true; });
    testing::LogCapture log;
    bed.model.setShowArchived(true);
    // Turning the switch on brings in hidden applications as well as archived ones, without
    // waiting for the clock.
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"Archived", "Hidden", "Active"}));
    // The same value loads again, which gives the second log line, with was 3.
    bed.model.setShowArchived(true);
    EXPECT_EQ(loadLines(log).size(), 2u);
    EXPECT_EQ(loadLines(log).back(), "📋 loadItems — fetched=3, shown=3 (was 3), search=\"\", showArchived=true");
    bed.model.setShowArchived(false);
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"Active"}));
}

TEST(TeamApplicationListViewModelTest, WhileLoadingTheStateIsNoneAndAFailedLoadKeepsTheRows) {
    ApplicationListBed bed;
    // Records the state at each change signal. A load emits two, one at its start and one at its
    // end, and the empty message must not flash up during the first.
    std::vector<std::pair<bool, ApplicationListEmptyState>> seen;
    QObject::connect(&bed.model, &TeamApplicationListViewModel::changed, &bed.model,
                     [&] { seen.emplace_back(bed.model.isLoading(), bed.model.emptyState()); });
    bed.model.loadItems();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::pair(true, ApplicationListEmptyState::none));
    EXPECT_EQ(seen[1], std::pair(false, ApplicationListEmptyState::empty));

    bed.stored("Shop");
    // Puts one row in the list, so the failing load has something to keep.
    bed.model.loadItems();
    bed.applications.failReads = true;
    testing::LogCapture log;
    bed.model.loadItems();
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"Shop"}));
    EXPECT_EQ(bed.model.errorMessage(), std::optional<std::string>("The store could not be read."));
    EXPECT_TRUE(log.contains("ERROR", listCategory,
                             "📋 loadItems — fetch failed, keeping previous 1 items: The store could not be read."));
    bed.applications.failReads = false;
    bed.model.loadItems();
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
}

TEST(TeamApplicationListViewModelTest, OwnersAreNamedAfterTheTeamsMembers) {
    ApplicationListBed bed;
    const auto ada = Uuid::generate();
    const auto nameless = Uuid::generate();
    // Of the three members just Ada is cached. A missing name and an empty one are both left out,
    // so such owners fall back to their id.
    bed.members = {testing::member(ada, "Ada"), testing::member(nameless, std::nullopt),
                   testing::member(Uuid::generate(), "")};
    const auto organization = Uuid::generate();
    bed.model.setCurrentOrgID(organization);
    testing::LogCapture log;
    bed.model.loadMembersIfPossible();
    testing::processEvents();
    EXPECT_EQ(bed.memberRequests, std::vector<Uuid>{organization});
    EXPECT_TRUE(log.contains("DEBUG", listCategory, "🔄 loadMembersIfPossible() — cached 1 display name(s)"));

    struct Case {
        std::optional<std::string> ownerID;
        std::string shown;
    };
    // An id without a known name is shown by its first 8 characters. A shorter one such as "u-7"
    // is shown whole, and no id or an empty one gives "Unknown".
    const auto stranger = Uuid::generate().toString();
    const Case cases[] = {
        {ada.toString(), "Ada"},                                      // upper-case id of a member
        {stranger, stranger.substr(0, 8)},                            // not a member
        {nameless.toString(), nameless.toString().substr(0, 8)},      // a member without a name
        {"u-7", "u-7"},                                               // shorter than 8
        {std::nullopt, "Unknown"},
        {"", "Unknown"},
    };
    for (const auto& c : cases) {
        TestedApplication a;
        a.ownerID = c.ownerID;
        EXPECT_EQ(bed.model.ownerDisplayName(a), c.shown) << c.ownerID.value_or("<none>");
    }

    // A failed load keeps the names of the last good one.
    bed.memberError = "The network connection was lost.";
    // The loader throws, which is logged as a warning, and Ada's name is still there.
    bed.model.loadMembersIfPossible();
    testing::processEvents();
    EXPECT_EQ(bed.model.memberNames().size(), 1u);
    EXPECT_TRUE(log.contains("WARN", listCategory,
                             "⚠️ loadMembersIfPossible() failed (non-fatal): The network connection was lost."));
}

TEST(TeamApplicationListViewModelTest, WithoutAnOrganizationNoMemberRequestAndNoLogLine) {
    ApplicationListBed bed;
    testing::LogCapture log;
    bed.model.loadMembersIfPossible();
    testing::processEvents();
    EXPECT_TRUE(bed.memberRequests.empty());
    // No line of whatever level, so the method returns before it logs anything.
    EXPECT_TRUE(log.category(listCategory).empty());
}

// Neither 0 nor -1 may be taken as nothing to do. Each round stores a later application than the
// one before, so finding it at the front proves that the list was read again.
TEST(TeamApplicationListViewModelTest, EveryTeamSyncReloadsWhateverItsCount) {
    ApplicationListBed bed;
    int minutes = 0;
    for (const int count : {0, -1}) {
        SCOPED_TRACE(count);
        const auto added = bed.stored("App " + std::to_string(count), "", ++minutes);
        testing::LogCapture log;
        bed.signals.teamSyncDidComplete.emit(count);
        testing::processEvents();
        EXPECT_TRUE(log.contains("INFO", listCategory,
                                 "🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(count) +
                                     ", reloading list"));
        EXPECT_EQ(bed.model.items().front().id, added.id);
    }
}

TEST(TeamApplicationListViewModelTest, ArchiveAndRestoreReloadAndAFailureKeepsTheApplication) {
    ApplicationListBed bed;
    const auto shop = bed.stored("Shop");
    bed.model.loadItems();

    // The action throws before it touches the store, so the row stays and the message is shown as
    // it is.
    bed.changeError = "The operation couldn’t be completed.";
    testing::LogCapture log;
    bed.model.archive(shop.id);
    testing::processEvents();
    EXPECT_EQ(bed.shownNames(), (std::vector<std::string>{"Shop"}));
    EXPECT_EQ(bed.model.errorMessage(), bed.changeError);
    EXPECT_TRUE(log.contains("ERROR", listCategory,
                             "Failed to archive application " + shop.id.toString() + ": " + *bed.changeError));
    bed.model.restore(shop.id);
    testing::processEvents();
    EXPECT_TRUE(log.contains("ERROR", listCategory,
                             "Failed to restore application " + shop.id.toString() + ": " + *bed.changeError));

    bed.changeError.reset();
    bed.model.archive(shop.id);
    testing::processEvents();
    // The archive worked and the list was loaded again. Archived applications are off, so the row
    // is gone.
    EXPECT_TRUE(bed.model.items().empty());
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
    // Shows the archived row again, so that the restore can be seen to clear its flag.
    bed.model.setShowArchived(true);
    bed.model.restore(shop.id);
    testing::processEvents();
    ASSERT_EQ(bed.model.items().size(), 1u);
    EXPECT_FALSE(bed.model.items().front().isArchived);
    // changes also holds the two refused calls, so the last entry is the one to compare.
    EXPECT_EQ(bed.changes.back(), std::pair(std::string("restore"), shop.id));
}

} // namespace
} // namespace kelvora::ui
