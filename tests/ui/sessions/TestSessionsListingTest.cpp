/*
 * Checks the functions that decide what the sessions list shows: who owns a session, whether it is
 * hidden for the viewer, which sessions remain after search and in what order, and what the page
 * displays when nothing remains. Sessions are built in memory, so no store, widget or event loop
 * takes part. The tests pass a SessionsListingInput that starts as plainInput() and is changed
 * step by step, and compare the results by name. The last test covers the proxy that keeps a
 * computed list until it is told that an input changed.
 */
#include <gtest/gtest.h>

#include "domain/SessionTag.h"
#include "ui/sessions/TestSessionsListing.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;

// Written in upper case because the ownership test spells the same id in lower case; the two must
// match by value, not by text.
const Uuid viewer = Uuid::fromString("6F1C1E1A-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
const Uuid other = Uuid::fromString("11111111-2222-4333-8444-555555555555");

// Sessions made without a time all share one createdAt, so their order in a result rests on the
// tie rule alone. Ids are random on each call, which is why results are compared by name.
TestSession listed(const char* name, TimePoint createdAt = TimePoint{} + 1000s) {
    TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::completed, createdAt);
    session.testCaseName = name;
    return session;
}

std::vector<std::string> names(const std::vector<TestSession>& sessions) {
    std::vector<std::string> out;
    for (const auto& s : sessions) out.push_back(s.testCaseName.value_or(""));
    return out;
}

SessionsListingInput plainInput() {
    SessionsListingInput input;
    // Reads the name without a check, so a session passed with this input must have a
    // testCaseName; listed() sets one. The text is normalized here because the search compares
    // normalized text.
    input.searchText = [](const TestSession& s) { return SessionTag::normalize(std::string_view(*s.testCaseName)); };
    return input;
}

TEST(TestSessionsListingTest, OwnershipNeedsTheViewersIdAndAReadableOwner) {
    auto mine = listed("mine");
    mine.ownerID = viewer.toString();
    auto lower = listed("lower-case owner");
    lower.ownerID = "6f1c1e1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";
    auto garbled = listed("not a UUID");
    // This owner cannot be read as a UUID. Under "mine" it therefore matches nobody, while "all"
    // must still list the session.
    garbled.ownerID = "user-42";
    auto shared = listed("shared");
    shared.ownerID = other.toString();
    // The viewer is a recipient but not the owner, so this session belongs to "shared with me" and
    // must stay out of "mine".
    shared.setSharedRecipientIds({other, viewer});
    const struct {
        SessionsFilter filter;
        std::optional<Uuid> viewer;
        const TestSession& session;
        bool matches;
    } cases[] = {
        {SessionsFilter::all, std::nullopt, garbled, true},
        {SessionsFilter::mine, viewer, mine, true},
        {SessionsFilter::mine, viewer, lower, true},
        {SessionsFilter::mine, viewer, garbled, false},
        {SessionsFilter::mine, viewer, shared, false},
        {SessionsFilter::mine, std::nullopt, mine, false},
        {SessionsFilter::sharedWithMe, viewer, shared, true},
        {SessionsFilter::sharedWithMe, viewer, mine, false},
        {SessionsFilter::sharedWithMe, std::nullopt, shared, false},
    };
    // Without a viewer id both personal filters match nothing, even for a session that has an
    // owner or recipients. Only "all" works without one.
    for (const auto& c : cases)
        EXPECT_EQ(matchesOwnership(c.filter, c.session, c.viewer), c.matches)
            << sessionsFilterRaw(c.filter) << " " << *c.session.testCaseName;
}

TEST(TestSessionsListingTest, StoredFilterChoicesReadBackAndUnknownOnesReadAsAll) {
    for (const auto filter : {SessionsFilter::all, SessionsFilter::mine, SessionsFilter::sharedWithMe})
        EXPECT_EQ(sessionsFilterFromRaw(sessionsFilterRaw(filter)), filter);
    EXPECT_EQ(sessionsFilterRaw(SessionsFilter::sharedWithMe), "sharedWithMe");
    // Reading is exact: "Mine" differs from a stored value by one capital and "shared" is only the
    // start of "sharedWithMe", yet both fall back to all, as does an empty string.
    for (const char* raw : {"", "Mine", "shared", "everything"}) EXPECT_EQ(sessionsFilterFromRaw(raw), SessionsFilter::all) << raw;
}

TEST(TestSessionsListingTest, ArchivedForTheViewerHidesASessionForThatViewerOnly) {
    auto archivedByMe = listed("archived by me");
    archivedByMe.setArchivedByUserIds({viewer});
    auto hidden = listed("hidden");
    // isHidden applies to everybody, unlike the list of archiving users, which counts only for the
    // ids in it.
    hidden.isHidden = true;
    EXPECT_TRUE(isHiddenForViewer(archivedByMe, viewer));
    EXPECT_FALSE(isHiddenForViewer(archivedByMe, other));
    EXPECT_FALSE(isHiddenForViewer(archivedByMe, std::nullopt)) << "without an id only isHidden decides";
    EXPECT_TRUE(isHiddenForViewer(hidden, other));
    EXPECT_TRUE(isHiddenForViewer(hidden, std::nullopt));
}

TEST(TestSessionsListingTest, VisibleSessionsAreNewestFirstAndEqualTimesKeepTheirOrder) {
    const auto t = TimePoint{} + 5000s;
    std::vector<TestSession> sessions{listed("old", t - 10s), listed("tie one", t), listed("new", t + 10s),
                                      listed("tie two", t)};
    // Newer than all the others, so it would come first in the result if hidden sessions were not
    // left out.
    auto archived = listed("archived", t + 20s);
    archived.isHidden = true;
    sessions.push_back(archived);
    auto input = plainInput();
    // By time: t+10 s, then the two at t in the order they were added, then t-10 s. The sort has
    // to be stable for the ties to keep their places.
    EXPECT_EQ(names(visibleSessions(sessions, input)), (std::vector<std::string>{"new", "tie one", "tie two", "old"}));
    // Showing hidden sessions replaces the list instead of adding to it: the four visible ones
    // disappear.
    input.showHidden = true;
    EXPECT_EQ(names(visibleSessions(sessions, input)), (std::vector<std::string>{"archived"}));

    input.showHidden = false;
    input.listFilters.searchText = "  \t ";
    EXPECT_EQ(visibleSessions(sessions, input).size(), 4u) << "a blank search removes nothing";
    EXPECT_FALSE(input.listFilters.isActive());
    // Upper-case input finds the lower-case names, so the query is normalized like the sessions'
    // text.
    input.listFilters.searchText = "TIE";
    EXPECT_EQ(names(visibleSessions(sessions, input)), (std::vector<std::string>{"tie one", "tie two"}));
    // With a set of matched ids, membership counts: "tie one" still contains the query but is not
    // in the set, so only sessions[3], "tie two", remains.
    input.matchedIds = std::set<Uuid>{sessions[3].id};
    EXPECT_EQ(names(visibleSessions(sessions, input)), (std::vector<std::string>{"tie two"}));
}

TEST(TestSessionsListingTest, TheEmptyKindNamesWhatRemovedTheSessions) {
    auto mine = listed("mine");
    mine.ownerID = viewer.toString();
    auto archivedByMe = listed("archived by me");
    archivedByMe.ownerID = viewer.toString();
    archivedByMe.setArchivedByUserIds({viewer});
    auto foreign = listed("foreign");
    foreign.ownerID = other.toString();
    const struct {
        std::vector<TestSession> sessions;
        SessionsFilter filter;
        bool showHidden;
        TestSessionsEmptyKind kind;
    } cases[] = {
        {{foreign}, SessionsFilter::mine, false, TestSessionsEmptyKind::filterEmpty},
        {{archivedByMe, foreign}, SessionsFilter::mine, false, TestSessionsEmptyKind::allArchived},
        {{mine, foreign}, SessionsFilter::mine, true, TestSessionsEmptyKind::archivedEmpty},
        {{mine, archivedByMe}, SessionsFilter::mine, false, TestSessionsEmptyKind::filtersEmpty},
    };
    // Each kind depends on how far the viewer's sessions get. With none owned it is filterEmpty;
    // with one owned but archived, allArchived; with hidden ones asked for and none there,
    // archivedEmpty. In the last case "mine" is still visible, so only the remaining filters can
    // be to blame, which gives filtersEmpty. The foreign session must not influence the answer.
    for (const auto& c : cases) {
        auto input = plainInput();
        input.viewer = viewer;
        input.filter = c.filter;
        input.showHidden = c.showHidden;
        EXPECT_EQ(emptyKind(c.sessions, input), c.kind) << static_cast<int>(c.kind);
    }
}

TEST(TestSessionsListingTest, TheContentIsTheTableWhileALoadRunsWithNothingYet) {
    const struct {
        bool hasSessions, isLoading, hasVisible, searchLoading;
        TestSessionsContent content;
    } cases[] = {
        {false, false, false, false, TestSessionsContent::explanatoryPage},
        {false, true, false, false, TestSessionsContent::table},
        {true, false, false, true, TestSessionsContent::searching},
        {true, false, false, false, TestSessionsContent::emptyHint},
        {true, true, false, false, TestSessionsContent::table},
        {true, false, true, true, TestSessionsContent::table},
    };
    // Visible rows win over a running search, and a running load keeps the table even without
    // rows, so no empty page flashes up before the load ends. The searching page needs existing
    // sessions, none of them visible, and no load.
    for (const auto& c : cases)
        EXPECT_EQ(contentFor(c.hasSessions, c.isLoading, c.hasVisible, c.searchLoading), c.content)
            << c.hasSessions << c.isLoading << c.hasVisible << c.searchLoading;
}

TEST(TestSessionsListingTest, TheProxyComputesAgainOnlyAfterAnInputChanged) {
    std::vector<TestSession> sessions{listed("a"), listed("b")};
    int searches = 0;
    auto input = plainInput();
    input.listFilters.searchText = "a";
    // Counts how often a session's text is asked for, which shows from outside whether the proxy
    // computed its list again.
    input.searchText = [&](const TestSession& s) {
        ++searches;
        return SessionTag::normalize(std::string_view(*s.testCaseName));
    };
    VisibleSessionsProxy proxy;
    EXPECT_EQ(names(proxy.sessions(sessions, input)), (std::vector<std::string>{"a"}));
    // Kept as a baseline instead of a fixed number, so the test does not depend on how many texts
    // one computation reads.
    const int afterFirst = searches;
    proxy.sessions(sessions, input);
    EXPECT_EQ(searches, afterFirst) << "a redraw without a change reads the kept list";
    input.listFilters.searchText = "b";
    // The new search text is announced through invalidate(); the next call must then compute from
    // the changed input and find "b" in place of the kept "a".
    proxy.invalidate();
    EXPECT_EQ(names(proxy.sessions(sessions, input)), (std::vector<std::string>{"b"}));
}

} // namespace
} // namespace kelvora::ui
