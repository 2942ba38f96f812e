/*
 * Exercises the backend availability strip on three levels: the model with its retry lock, the
 * widget that follows the model, and the function that words the asleep notice. Time comes from a
 * manual clock which the scheduler reads, so the two-second lock ends exactly when a test advances
 * the clock. Most tests start by setting an availability, because the strip has content only for
 * maintenance and a sleeping database.
 */
#include <chrono>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "support/Clock.h"
#include "support/Scheduler.h"
#include "ui/UiTestSupport.h"
#include "ui/shared/BackendAvailabilityBannerModel.h"
#include "ui/shared/BackendAvailabilityBannerView.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using Kind = BannerAvailability::Kind;

// The declaration order is a build order: the scheduler refers to the clock and the model to the
// scheduler. Views are created inside the tests and so are gone before the model they refer to.
class BannerTest : public ::testing::Test {
protected:
    ManualClock clock;
    Scheduler scheduler{clock};
    int retries = 0;
    BackendAvailabilityBannerModel model{scheduler, AppMode::staging, [this] { ++retries; }};
};

TEST_F(BannerTest, RetryPressesWithinTwoSecondsCallOnce) {
    model.setAvailability({Kind::maintenance, std::nullopt});
    model.retry();
    EXPECT_TRUE(model.isRetrying());
    // One millisecond short of the limit, the second press is swallowed and the count stays at 1.
    // The next millisecond makes it 2000, the lock opens, and a press counts again.
    clock.advance(1999ms);
    model.retry();
    EXPECT_EQ(retries, 1);
    clock.advance(1ms);
    EXPECT_FALSE(model.isRetrying());
    model.retry();
    EXPECT_EQ(retries, 2);
}

TEST_F(BannerTest, StripGoneAndBackReadsRetryNow) {
    model.setAvailability({Kind::maintenance, std::nullopt});
    BackendAvailabilityBannerView view(model);
    testing::showAtDefaultSize(view);
    auto* retry = testing::findByName<QPushButton>(view, "backendAvailabilityBanner.retry");
    auto* progress = testing::findByName<QProgressBar>(view, "backendAvailabilityBanner.progress");
    ASSERT_TRUE(retry && progress);
    EXPECT_EQ(retry->text(), "Retry now");
    retry->click();
    // During the lock the progress bar takes the place of the button, so only one of the two is
    // visible.
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(retry->isVisible());

    model.setAvailability({Kind::online, std::nullopt});
    EXPECT_FALSE(view.isVisible()); // gone at once, while the indicator still runs
    // The retry period runs out while the strip is hidden. When maintenance returns, the strip
    // must show the button again and not a leftover progress bar.
    clock.advance(2s);
    model.setAvailability({Kind::maintenance, std::nullopt});
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), "Retry now");
    // Hiding the strip and bringing it back must not trigger a retry; only the one click counts.
    EXPECT_EQ(retries, 1);
}

TEST_F(BannerTest, OnlineAndOfflineShowNothingNotEvenTheDivider) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new BackendAvailabilityBannerView(model);
    // Adding the view to the layout makes it a child of the window, which then deletes it; the
    // test must not do so.
    layout->addWidget(view);
    window.show();
    for (const auto kind : {Kind::online, Kind::offline}) {
        // Shows the strip first in each round, so the check is about going from visible to hidden
        // and not about a strip that never appeared.
        model.setAvailability({Kind::maintenance, std::nullopt});
        EXPECT_TRUE(view->isVisible());
        model.setAvailability({kind, std::nullopt});
        testing::processEvents();
        EXPECT_FALSE(view->isVisible());
        // Hidden in the layout: no row, no divider, no space.
        EXPECT_EQ(layout->sizeHint().height(), layout->contentsMargins().top() + layout->contentsMargins().bottom());
        EXPECT_FALSE(model.isVisible());
        EXPECT_TRUE(model.message().isEmpty());
    }
}

TEST_F(BannerTest, SwitchingVariantsSwapsContentAndKeepsTheIndicator) {
    model.setAvailability({Kind::maintenance, std::nullopt});
    EXPECT_EQ(model.symbol(), "exclamationmark.triangle.fill");
    EXPECT_EQ(model.message(), "Service is temporarily unavailable. We're on it.");
    // The retry starts under one variant and the availability changes under it. Symbol and text
    // follow the new variant, but the lock belongs to the model as a whole and keeps running.
    model.retry();
    model.setAvailability({Kind::dbAsleep, std::nullopt});
    EXPECT_EQ(model.symbol(), "moon.zzz.fill");
    EXPECT_EQ(model.message(), "Staging database is asleep on schedule. It wakes up during working hours.");
    EXPECT_TRUE(model.isRetrying());
}

TEST_F(BannerTest, SmokeShownAtDefaultSize) {
    for (const auto kind : {Kind::maintenance, Kind::dbAsleep}) {
        // The wake-up time is relative to the manual clock. The label is compared with the model's
        // message instead of a fixed sentence, so the test does not depend on how the local time
        // is written.
        model.setAvailability({kind, clock.now() + 3h});
        BackendAvailabilityBannerView view(model);
        testing::showAtDefaultSize(view);
        // The text after the shift operator is evaluated only when the check fails, so front() is
        // never called on an empty list.
        EXPECT_TRUE(testing::layoutProblems(view).empty()) << testing::layoutProblems(view).front();
        auto* message = testing::findByName<QLabel>(view, "backendAvailabilityBanner.message");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), model.message());
    }
}

// On the same calendar day the notice gives the time alone: 9:00 plus 8 hours is 5:00 PM. Plus 24
// hours falls on Friday, so the weekday is added. Only staging is named; other modes read "The
// database". In the New York case, now is 4:00 on Thursday and 18 hours later is 22:00, still
// Thursday there, so no weekday appears although UTC has reached Friday 3:00.
TEST(AsleepNoticeTest, NamesTheTimeOrTheWeekdayAndTheMode) {
    // Thursday 2026-03-05 09:00 UTC.
    const TimePoint now = TimePoint{} + std::chrono::seconds(1772701200);
    struct Case {
        std::optional<TimePoint> wakeUp;
        AppMode mode;
        std::string expected;
    } cases[] = {
        {std::nullopt, AppMode::staging, "Staging database is asleep on schedule. It wakes up during working hours."},
        {std::nullopt, AppMode::production, "The database is asleep on schedule. It wakes up during working hours."},
        {now + 8h, AppMode::staging, "Staging database is asleep on schedule. It wakes up at 5:00\u202FPM."},
        {now + 8h, AppMode::local, "The database is asleep on schedule. It wakes up at 5:00\u202FPM."},
        {now + 24h, AppMode::staging, "Staging database is asleep on schedule. It wakes up at Fri 9:00\u202FAM."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asleepNotice(c.wakeUp, now, c.mode, "en_US", "UTC"), c.expected);
    // The calendar day is the user's: 22:00 in New York is already the next day in UTC.
    EXPECT_EQ(asleepNotice(now + 18h, now, AppMode::staging, "en_US", "America/New_York"),
              "Staging database is asleep on schedule. It wakes up at 10:00\u202FPM.");
}

} // namespace
} // namespace kelvora::ui
