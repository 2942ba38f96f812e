/*
 * Checks how a session's stored status, result and times become a title, symbol and colour, and
 * how its platform text becomes a mark and tooltip. The mapping functions are tested directly with
 * tables, then the two widgets that show them are smoke tested. The current time is passed in as a
 * value, so the results do not depend on when the tests run.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/shared/SessionPlatformIcon.h"
#include "ui/shared/SessionStatusAppearance.h"
#include "ui/shared/SessionStatusLabel.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using Tone = SessionStatusAppearance::Tone;

// Builds a session from the fields these tests vary. Without a start time, its age is judged by
// its creation time.
TestSession session(std::string status, std::optional<bool> succeeded, TimePoint created,
                    std::optional<TimePoint> started = std::nullopt, std::string platform = "iOS") {
    TestSession s;
    s.statusRaw = std::move(status);
    s.scriptSucceeded = succeeded;
    s.createdAt = created;
    s.startedAt = started;
    s.platformRaw = std::move(platform);
    return s;
}

// A running session turns into "Interrupted" once it is more than a day old; at exactly 24 hours
// it still runs. The start time outranks the creation time: created 25 hours ago but started 1
// hour ago is still "Running". A stopped session changes only for a failed result, and an
// interrupted one ignores even a success.
TEST(SessionStatusAppearanceTest, TheNineRowsAndTheDayEdge) {
    // A fixed instant far from the epoch, so that subtracting 25 hours stays an ordinary time.
    const TimePoint now = TimePoint{} + std::chrono::hours(500000);
    struct Case {
        const char* name;
        TestSession session;
        SessionStatusAppearance expected;
    } cases[] = {
        {"created", session("created", std::nullopt, now), {"Created", "clock", Tone::orange, false}},
        {"running, stale creation", session("running", std::nullopt, now - 25h),
         {"Interrupted", "bolt.slash.fill", Tone::orange, false}},
        {"running, exactly a day", session("running", std::nullopt, now - 24h), {"Running", "bolt.fill", Tone::blue, true}},
        {"running, started recently", session("running", std::nullopt, now - 25h, now - 1h),
         {"Running", "bolt.fill", Tone::blue, true}},
        {"completed, succeeded", session("completed", true, now), {"Completed", "checkmark.circle.fill", Tone::green, false}},
        {"completed, no result", session("completed", std::nullopt, now),
         {"Completed", "checkmark.circle", Tone::secondary, false}},
        {"completed, failed", session("completed", false, now), {"Failed", "xmark.circle.fill", Tone::red, false}},
        {"stopped, no result", session("stopped", std::nullopt, now), {"Stopped", "stop.circle", Tone::orange, false}},
        {"stopped, succeeded", session("stopped", true, now), {"Stopped", "stop.circle", Tone::orange, false}},
        {"stopped, failed", session("stopped", false, now), {"Failed", "xmark.circle.fill", Tone::red, false}},
        {"interrupted", session("interrupted", true, now), {"Interrupted", "bolt.slash.fill", Tone::orange, false}},
        {"unknown status reads completed", session("paused", false, now), {"Failed", "xmark.circle.fill", Tone::red, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(sessionStatusAppearance(c.session, now), c.expected) << c.name;
}

// The platform match is exact and case-sensitive: "android" gives the Android mark, while
// "Android", an empty text and "tvOS" fall back to the iOS one.
TEST(SessionStatusAppearanceTest, PlatformMarkAndTooltip) {
    const TimePoint t{};
    EXPECT_EQ(sessionPlatformAppearance(session("created", {}, t, {}, "android")).tooltip, "Android");
    EXPECT_EQ(sessionPlatformAppearance(session("created", {}, t, {}, "android")).symbol, "AndroidLogo");
    for (const char* other : {"iOS", "", "Android", "tvOS"}) {
        EXPECT_EQ(sessionPlatformAppearance(session("created", {}, t, {}, other)).symbol, "apple.logo") << other;
        EXPECT_EQ(sessionPlatformAppearance(session("created", {}, t, {}, other)).tooltip, "iOS") << other;
    }
}

TEST(SessionStatusLabelTest, SmokeRunningShowsElapsedTimeUnchanged) {
    const TimePoint now = TimePoint{} + std::chrono::hours(500000);
    SessionStatusLabel label;
    // The elapsed text comes from the caller and is not computed from the times: the session is
    // one hour old, yet the label must show "01:02:03".
    label.setSession(session("running", std::nullopt, now - 1h), "01:02:03", now);
    testing::showAtDefaultSize(label);
    EXPECT_EQ(label.title(), "Running");
    EXPECT_TRUE(label.showsElapsedTime());
    EXPECT_EQ(label.elapsedText(), "01:02:03");
    EXPECT_TRUE(testing::layoutProblems(label).empty());

    // Reuses the same label to check that a second call replaces the earlier state. The elapsed
    // text is passed again but must stay hidden, since the session no longer counts as running.
    label.setSession(session("running", std::nullopt, now - 25h), "01:02:03", now);
    EXPECT_EQ(label.title(), "Interrupted");
    EXPECT_FALSE(label.showsElapsedTime());

    SessionPlatformIcon icon;
    icon.setSession(session("created", {}, now, {}, "android"));
    testing::showAtDefaultSize(icon);
    EXPECT_EQ(icon.toolTip(), "Android");
    // Measured in device-independent units, so the check also holds on a scaled screen.
    EXPECT_EQ(icon.pixmap().deviceIndependentSize().height(), 20);
}

} // namespace
} // namespace kelvora::ui
