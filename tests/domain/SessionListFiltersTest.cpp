#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/LocalCalendar.h"
#include "domain/SessionListFilters.h"
#include "domain/TestSession.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Kind = SessionListFilters::DateChoice::Kind;
using Outcome = SessionListFilters::OutcomeChoice;

TimePoint iso(const char* text) { return parseIso8601(text).value(); }

const Uuid kShop = Uuid::fromString("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid kAdmin = Uuid::fromString("BBBBBBBB-0000-4000-8000-000000000002");

TestSession sessionAt(TimePoint createdAt, TestSessionStatus status = TestSessionStatus::completed,
                      std::optional<bool> succeeded = std::nullopt, Platform platform = Platform::android,
                      Uuid applicationId = kShop) {
    TestSession s(Uuid::generate(), platform, "Shop", "Shop.apk", applicationId, Uuid::generate(), status, createdAt);
    s.scriptSucceeded = succeeded;
    return s;
}

SessionListFilters withDate(SessionListFilters::DateChoice date) {
    SessionListFilters f;
    f.date = date;
    return f;
}

// Days in Berlin: UTC+1 in winter, UTC+2 from 30 March 2025.
class SessionListFiltersTest : public ::testing::Test {
protected:
    LocalCalendar berlin{"Europe/Berlin"};
    bool matches(const SessionListFilters& f, TimePoint createdAt, TimePoint now) const {
        return f.matches(sessionAt(createdAt), now, berlin);
    }
};

TEST_F(SessionListFiltersTest, ANewRecordIsInactiveAndLetsEverySessionThrough) {
    const SessionListFilters f;
    EXPECT_FALSE(f.isActive());
    const auto now = iso("2025-04-01T10:00:00Z");
    for (const auto status : {TestSessionStatus::created, TestSessionStatus::running, TestSessionStatus::stopped}) {
        EXPECT_TRUE(f.matches(sessionAt(now + 24h, status, false, Platform::iOS, kAdmin), now, berlin));
        EXPECT_TRUE(f.matches(sessionAt(TimePoint{}, status), now, berlin));
    }
}

TEST_F(SessionListFiltersTest, DatePresetsHaveALowerBoundOnly) {
    const auto now = iso("2025-03-12T10:30:00Z"); // 11:30 in Berlin
    struct Case {
        std::string what;
        Kind kind;
        TimePoint createdAt;
        bool matches;
    };
    const std::vector<Case> cases{
        {"exactly an hour ago", Kind::lastHour, now - 3600s, true},
        {"an hour and a second ago", Kind::lastHour, now - 3601s, false},
        {"an hour ahead", Kind::lastHour, now + 3600s, true},
        {"midnight that began the day", Kind::today, iso("2025-03-11T23:00:00Z"), true},
        {"a millisecond before it", Kind::today, iso("2025-03-11T22:59:59.999Z"), false},
        {"tomorrow", Kind::today, iso("2025-03-13T12:00:00Z"), true},
        {"seven days back to the millisecond", Kind::lastWeek, now - 7 * 24h, true},
        {"a millisecond earlier", Kind::lastWeek, now - 7 * 24h - 1ms, false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(withDate({c.kind}), c.createdAt, now), c.matches) << c.what;
}

TEST_F(SessionListFiltersTest, LastWeekKeepsTheClockTimeAcrossTheClockChange) {
    // Summer time began on 30 March: seven calendar days back are 167 hours.
    const auto now = iso("2025-04-01T10:00:00.500Z");
    const auto f = withDate({Kind::lastWeek});
    EXPECT_TRUE(matches(f, now - 167h, now));
    EXPECT_FALSE(matches(f, now - 167h - 1ms, now));
}

TEST_F(SessionListFiltersTest, ACustomRangeCoversItsWholeDaysAndNothingAfter) {
    const auto now = iso("2025-04-01T10:00:00Z");
    // 3 March in Berlin, given by two times of that day.
    const auto oneDay = withDate(
        SessionListFilters::DateChoice::custom(iso("2025-03-03T15:00:00Z"), iso("2025-03-03T08:00:00Z")));
    struct Case {
        std::string what;
        const char* createdAt;
        bool matches;
    };
    const std::vector<Case> cases{
        {"the midnight that begins it", "2025-03-02T23:00:00Z", true},
        {"a millisecond before", "2025-03-02T22:59:59.999Z", false},
        {"23:59:59.999", "2025-03-03T22:59:59.999Z", true},
        {"the midnight after it", "2025-03-03T23:00:00Z", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matches(oneDay, iso(c.createdAt), now), c.matches) << c.what;

    const auto backwards = withDate(
        SessionListFilters::DateChoice::custom(iso("2025-03-05T12:00:00Z"), iso("2025-03-04T12:00:00Z")));
    for (const auto* t : {"2025-03-04T12:00:00Z", "2025-03-05T12:00:00Z", "2025-03-04T23:30:00Z"})
        EXPECT_FALSE(matches(backwards, iso(t), now)) << t;

    // Over the clock change the last day still ends at its local midnight.
    const auto overChange = withDate(
        SessionListFilters::DateChoice::custom(iso("2025-03-29T12:00:00Z"), iso("2025-03-30T12:00:00Z")));
    EXPECT_TRUE(matches(overChange, iso("2025-03-30T21:59:59.999Z"), now));
    EXPECT_FALSE(matches(overChange, iso("2025-03-30T22:00:00Z"), now));

    auto otherEnd = oneDay;
    otherEnd.date.to += 24h;
    EXPECT_NE(otherEnd, oneDay);
}

TEST_F(SessionListFiltersTest, OutcomesFollowTheStatusAndTheRecordedVerdict) {
    const auto now = iso("2025-04-01T10:00:00Z");
    struct Case {
        TestSessionStatus status;
        std::optional<bool> succeeded;
        bool asSucceeded;
        bool asFailed;
    };
    const std::vector<Case> cases{
        {TestSessionStatus::completed, std::nullopt, true, false},
        {TestSessionStatus::completed, true, true, false},
        {TestSessionStatus::completed, false, false, true},
        {TestSessionStatus::stopped, false, false, true},
        {TestSessionStatus::interrupted, false, false, true},
        {TestSessionStatus::stopped, std::nullopt, false, false},
        {TestSessionStatus::interrupted, true, false, false},
        {TestSessionStatus::running, false, false, false},
        {TestSessionStatus::running, true, false, false},
        {TestSessionStatus::created, std::nullopt, false, false},
    };
    SessionListFilters succeeded;
    succeeded.outcome = Outcome::succeeded;
    SessionListFilters failed;
    failed.outcome = Outcome::failed;
    for (const auto& c : cases) {
        const auto s = sessionAt(now, c.status, c.succeeded);
        EXPECT_EQ(succeeded.matches(s, now, berlin), c.asSucceeded) << s.statusRaw;
        EXPECT_EQ(failed.matches(s, now, berlin), c.asFailed) << s.statusRaw;
    }
}

TEST_F(SessionListFiltersTest, ApplicationsAndPlatformNarrowTheList) {
    const auto now = iso("2025-04-01T10:00:00Z");
    SessionListFilters f;
    f.applicationIds = {kAdmin};
    f.platform = SessionListFilters::PlatformChoice::iOS;
    EXPECT_TRUE(f.matches(sessionAt(now, TestSessionStatus::completed, true, Platform::iOS, kAdmin), now, berlin));
    EXPECT_FALSE(f.matches(sessionAt(now, TestSessionStatus::completed, true, Platform::android, kAdmin), now, berlin));
    EXPECT_FALSE(f.matches(sessionAt(now, TestSessionStatus::completed, true, Platform::iOS, kShop), now, berlin));
    f.applicationIds = {kShop, kAdmin};
    f.platform = SessionListFilters::PlatformChoice::android;
    EXPECT_TRUE(f.matches(sessionAt(now, TestSessionStatus::completed, true, Platform::android, kShop), now, berlin));
}

TEST_F(SessionListFiltersTest, AnyChosenFilterOrARealSearchTextMakesTheRecordActive) {
    SessionListFilters f;
    f.searchText = " \t  ";
    EXPECT_FALSE(f.isActive());
    f.applicationIds = {kShop};
    EXPECT_TRUE(f.isActive());

    const std::vector<std::function<void(SessionListFilters&)>> changes{
        [](SessionListFilters& x) { x.searchText = " login "; },
        [](SessionListFilters& x) { x.platform = SessionListFilters::PlatformChoice::android; },
        [](SessionListFilters& x) { x.date = {Kind::today}; },
        [](SessionListFilters& x) { x.outcome = Outcome::failed; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SessionListFilters g;
        changes[i](g);
        EXPECT_TRUE(g.isActive()) << i;
    }
}

} // namespace
} // namespace kelvora
