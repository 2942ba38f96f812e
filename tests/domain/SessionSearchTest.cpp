#include <algorithm>

#include <gtest/gtest.h>

#include "domain/SessionSearchRequest.h"
#include "domain/SessionSearchState.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

TimePoint sessionSearchIso(const char* text) { return parseIso8601(text).value(); }
const Uuid SessionSearchA = Uuid::fromString("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid SessionSearchB = Uuid::fromString("BBBBBBBB-0000-4000-8000-000000000002");
const Uuid C = Uuid::fromString("CCCCCCCC-0000-4000-8000-000000000003");

SessionListFilters sessionSearchWithDate(SessionListFilters::DateChoice date) {
    SessionListFilters f;
    f.date = date;
    return f;
}

TEST(SessionSearchRequestTest, DateChoicesGiveUtcBoundsInTheUsersZone) {
    using Kind = SessionListFilters::DateChoice::Kind;
    // Summer time began in Berlin on 30 March 2025: "last week" keeps the clock time (167 hours).
    const auto now = sessionSearchIso("2025-04-01T10:00:00.500Z");
    struct Case {
        std::string what;
        SessionListFilters::DateChoice date;
        std::optional<std::string> from;
        std::optional<std::string> to;
    };
    const std::vector<Case> cases{
        {"all time", {Kind::allTime}, std::nullopt, std::nullopt},
        {"last hour", {Kind::lastHour}, "2025-04-01T09:00:00Z", std::nullopt},
        {"today", {Kind::today}, "2025-03-31T22:00:00Z", std::nullopt},
        {"last week", {Kind::lastWeek}, "2025-03-25T11:00:00Z", std::nullopt},
        {"one custom day",
         SessionListFilters::DateChoice::custom(sessionSearchIso("2025-03-03T15:00:00Z"), sessionSearchIso("2025-03-03T08:00:00Z")),
         "2025-03-02T23:00:00Z", "2025-03-03T23:00:00Z"},
        {"custom range over the change",
         SessionListFilters::DateChoice::custom(sessionSearchIso("2025-03-29T12:00:00Z"), sessionSearchIso("2025-03-30T12:00:00Z")),
         "2025-03-28T23:00:00Z", "2025-03-30T22:00:00Z"},
    };
    for (const auto& c : cases) {
        const SessionSearchRequest request(sessionSearchWithDate(c.date), now, "Europe/Berlin");
        EXPECT_EQ(request.createdFromISO, c.from) << c.what;
        EXPECT_EQ(request.createdToISO, c.to) << c.what;
    }
    const SessionSearchRequest week(sessionSearchWithDate({Kind::lastWeek}), now, "Europe/Berlin");
    EXPECT_EQ(now - *parseIso8601(*week.createdFromISO), std::chrono::hours(167) + std::chrono::milliseconds(500));
}

TEST(SessionSearchRequestTest, FiltersMapToTheRequestAndDecideWhetherItIsActive) {
    const auto now = sessionSearchIso("2025-04-01T10:00:00Z");
    SessionListFilters f;
    f.searchText = "  \u00A0 ";
    EXPECT_FALSE(SessionSearchRequest(f, now).isActive());
    f.searchText = "\t";
    EXPECT_FALSE(SessionSearchRequest(f, now).isActive());
    f.searchText = "\n";
    EXPECT_TRUE(SessionSearchRequest(f, now).isActive());
    EXPECT_EQ(SessionSearchRequest(f, now).query, "\n");

    f.searchText = "";
    f.applicationIds = {SessionSearchA, SessionSearchB};
    SessionSearchRequest twoApps(f, now);
    EXPECT_EQ(twoApps.applicationId, std::nullopt);
    EXPECT_FALSE(twoApps.isActive());
    f.applicationIds = {SessionSearchB};
    EXPECT_EQ(SessionSearchRequest(f, now).applicationId, SessionSearchB);
    EXPECT_TRUE(SessionSearchRequest(f, now).isActive());

    SessionListFilters choices;
    choices.platform = SessionListFilters::PlatformChoice::android;
    choices.outcome = SessionListFilters::OutcomeChoice::failed;
    const SessionSearchRequest r(choices, now);
    EXPECT_EQ(r.platform, "android");
    EXPECT_EQ(r.outcome, "failed");
    choices.platform = SessionListFilters::PlatformChoice::iOS;
    choices.outcome = SessionListFilters::OutcomeChoice::succeeded;
    EXPECT_EQ(SessionSearchRequest(choices, now).platform, "iOS");
    EXPECT_EQ(SessionSearchRequest(choices, now).outcome, "succeeded");
}

TEST(SessionSearchStateTest, MergesNewestFirstWithTiesByDescendingId) {
    const auto t1 = sessionSearchIso("2025-01-01T00:00:00Z");
    const auto t2 = sessionSearchIso("2025-01-02T00:00:00Z");
    std::vector<SessionSearchHit> hits{{SessionSearchA, t1}, {SessionSearchB, t2}, {C, t1}}; // every merge order, from sorted
    do {
        SessionSearchState state(1, SessionSearchState::Mode::serverHybrid);
        for (const auto& h : hits) state.mergeHits({h});
        EXPECT_EQ(state.orderedIds, (std::vector<Uuid>{SessionSearchB, C, SessionSearchA}));
    } while (std::next_permutation(hits.begin(), hits.end(),
                                   [](const auto& x, const auto& y) { return x.id < y.id; }));

    SessionSearchState state(2, SessionSearchState::Mode::serverHybrid);
    state.mergeHits({{SessionSearchA, t1}, {SessionSearchB, t2}});
    const auto before = state.orderedIds;
    state.mergeHits({{SessionSearchA, sessionSearchIso("2030-01-01T00:00:00Z")}}); // a known id keeps its first hit
    EXPECT_EQ(state.orderedIds, before);
    EXPECT_EQ(state.hitsById.at(SessionSearchA).createdAt, t1);
    state.mergeHits({});
    EXPECT_EQ(state.orderedIds, before);
}

TEST(SessionSearchStateTest, UiStateFollowsHitsModeAndServer) {
    using Mode = SessionSearchState::Mode;
    using UI = SessionSearchState::UIState;
    struct Case {
        std::string what;
        Mode mode;
        bool hits, exhausted, offline, localLoaded;
        UI expected;
    };
    const std::vector<Case> cases{
        {"fresh", Mode::serverHybrid, false, false, false, false, UI::loading},
        {"fresh local", Mode::localComplete, false, false, false, false, UI::loading},
        {"local none", Mode::localComplete, false, false, false, true, UI::emptyComplete},
        {"hybrid waiting", Mode::serverHybrid, false, false, false, true, UI::loading},
        {"hybrid exhausted", Mode::serverHybrid, false, true, false, true, UI::emptyComplete},
        {"hybrid offline", Mode::serverHybrid, false, false, true, true, UI::partialOffline},
        {"offline before local", Mode::serverHybrid, false, false, true, false, UI::loading},
        {"hits offline", Mode::serverHybrid, true, false, true, true, UI::partialOffline},
        {"hits complete offline", Mode::serverHybrid, true, true, true, true, UI::results},
        {"hits paging", Mode::serverHybrid, true, false, false, true, UI::results},
        {"hits local", Mode::localComplete, true, false, false, true, UI::results},
    };
    for (const auto& c : cases) {
        SessionSearchState state(1, c.mode);
        if (c.hits) state.mergeHits({{SessionSearchA, TimePoint{}}});
        state.serverExhausted = c.exhausted;
        state.serverOffline = c.offline;
        state.localLoaded = c.localLoaded;
        EXPECT_EQ(state.uiState(), c.expected) << c.what;
    }
    EXPECT_EQ(static_cast<int>(UI::emptyComplete), 3);
}

} // namespace
} // namespace kelvora
