#include <chrono>

#include <QObject>

#include <gtest/gtest.h>

#include "support/Clock.h"
#include "support/Scheduler.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Theme.h"
#include "ui/connector/ConnectorBlinkState.h"
#include "ui/connector/ConnectorStatusDot.h"
#include "ui/connector/FakeConnectorController.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;

struct BlinkTest : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    QObject owner;
    ConnectorBlinkState blink{&owner, scheduler};

    // The manual clock jumps, so a chain of delays is walked in small steps.
    void run(Duration total) {
        for (Duration t{}; t < total; t += 50ms) clock.advance(50ms);
    }

    // The lit periods seen while the clock moves `total` in steps of 100 ms.
    int countBlinks(Duration total) {
        int lit = 0;
        bool was = blink.flashOn();
        for (Duration t{}; t < total; t += 100ms) {
            clock.advance(100ms);
            if (blink.flashOn() && !was) ++lit;
            was = blink.flashOn();
        }
        return lit;
    }
};

TEST_F(BlinkTest, FirstValuesNeverBlink) {
    blink.setActivityToken(7);
    blink.setHandshakeToken(2);
    EXPECT_FALSE(blink.flashOn());
    EXPECT_EQ(blink.runningBlinks(), 0);
}

TEST_F(BlinkTest, TwoRequestsCloseTogetherBlinkOnce) {
    blink.setActivityToken(0);
    blink.setActivityToken(1);
    EXPECT_TRUE(blink.flashOn());
    run(200ms);
    blink.setActivityToken(2); // within the running sequence: nothing new
    EXPECT_EQ(blink.generation(), 1U);
    run(750ms);
    EXPECT_TRUE(blink.flashOn());
    run(100ms);
    EXPECT_FALSE(blink.flashOn()); // 1 s lit
    EXPECT_EQ(blink.runningBlinks(), 1);
    run(500ms);
    EXPECT_EQ(blink.runningBlinks(), 0); // then 0.5 s dark, done
    EXPECT_EQ(countBlinks(3s), 0);
}

TEST_F(BlinkTest, HelloAfterARequestRestartsWithThree) {
    blink.setActivityToken(0);
    blink.setHandshakeToken(0);
    blink.setActivityToken(1);
    run(200ms);
    blink.setHandshakeToken(1);
    EXPECT_EQ(blink.generation(), 2U);
    EXPECT_EQ(blink.runningBlinks(), 3);
    EXPECT_TRUE(blink.flashOn());
    // The first lit period already began; two more follow, then the dot rests.
    EXPECT_EQ(countBlinks(6s), 2);
    EXPECT_EQ(blink.runningBlinks(), 0);
    EXPECT_FALSE(blink.flashOn());
}

TEST_F(BlinkTest, RequestsDuringAHelloAreIgnored) {
    blink.setActivityToken(0);
    blink.setHandshakeToken(0);
    blink.setHandshakeToken(1);
    run(1200ms);
    blink.setHandshakeToken(2);
    blink.setActivityToken(1);
    EXPECT_EQ(blink.generation(), 1U);
    EXPECT_EQ(countBlinks(3300ms), 2); // the second and third of the first hello
    EXPECT_EQ(blink.runningBlinks(), 0);
    blink.requestBlinks(0); // below one counts as one
    EXPECT_EQ(blink.runningBlinks(), 1);
}

TEST(ConnectorStatusDotTest, SidebarFormIsWhiteAndHollowWhenOffGreenWhenOn) {
    ManualClock clock;
    Scheduler scheduler(clock);
    testing::FakeConnectorController controller;
    ConnectorStatusDot dot(scheduler, Qt::white, true);
    dot.follow(controller.feed());
    EXPECT_EQ(dot.fillColor(), QColor(Qt::white));
    EXPECT_EQ(dot.ringWidth(), 1);

    controller.setStatus(ConnectorStatus::listening());
    testing::processEvents();
    EXPECT_EQ(dot.fillColor(), Theme::color(NamedColor::green));
    EXPECT_EQ(dot.ringWidth(), 0);

    controller.hello();
    testing::processEvents();
    EXPECT_EQ(dot.fillColor(), Theme::color(NamedColor::yellow));
    EXPECT_EQ(dot.blink().runningBlinks(), 3);
    controller.setStatus(ConnectorStatus::off());
    testing::processEvents();
    EXPECT_EQ(dot.ringWidth(), 0); // lit: no ring
    for (int step = 0; step < 50; ++step) clock.advance(100ms); // the clock jumps: step through the sequence
    EXPECT_EQ(dot.blink().runningBlinks(), 0);
    EXPECT_EQ(dot.ringWidth(), 1);

    dot.show();
    testing::processEvents(); // paints
}

} // namespace
} // namespace kelvora::ui
