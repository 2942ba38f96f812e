/*
 * Checks the scrolling help content for test cases and the badge that shows a test case's status.
 * The help content gets its clipboard and scheduler from the test context, so the copy can be read
 * back and time moves only when the test advances the clock. The badge test drives one badge
 * through a table of statuses and compares it with the static colour functions.
 */
#include <chrono>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Theme.h"
#include "ui/shared/TestEntityStatusBadge.h"
#include "ui/testcases/TestCaseInfoContent.h"

namespace kelvora::ui {
namespace {


TEST(TestCaseHelpTest, TheAddressIsCopiedAndTheToastLeavesOnTheFirstPressesTime) {
    testing::TestUiContext ui;
    // An entry is already there, so back() can only equal the address if the click added it at the
    // end.
    ui.clipboard.copied = {"something else"};
    TestCaseInfoContent content("dev@example.test", ui.clipboard, ui.scheduler);
    content.resize(420, 300); // smaller than its content
    testing::showAtDefaultSize(content);
    EXPECT_EQ(testing::findByName<QLabel>(content, "testCaseInfo.heading")->text(), "What is a Test Case?");
    auto* scroll = testing::findByName<QScrollArea>(content, "testCaseInfo.scroll");
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "it scrolls";

    auto* contact = testing::findByName<QPushButton>(content, "testCaseInfo.contact");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->text(), "dev@example.test");
    EXPECT_EQ(contact->toolTip(), "Click to copy email");
    auto* toast = testing::findByName<QLabel>(content, "testCaseInfo.copiedToast");
    contact->click();
    EXPECT_EQ(ui.clipboard.copied.back(), "dev@example.test");
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(toast->text().endsWith("Copied!"));
    EXPECT_LE(toast->geometry().bottom(), content.height()) << "over the visible area";

    // The presses come at 0 ms and 1000 ms and the check at 1500 ms. If the second press restarted
    // the 1.5 s wait, the toast would still be visible until 2500 ms.
    ui.clock.advance(std::chrono::milliseconds(1000));
    contact->click();
    EXPECT_TRUE(toast->isVisible());
    ui.clock.advance(std::chrono::milliseconds(500));
    testing::processEvents();
    EXPECT_FALSE(toast->isVisible()) << "gone 1.5 s after the first press";
}

TEST(TestCaseHelpTest, TheBadgeShowsTheStatusInItsColours) {
    struct Case {
        TestEntityStatus status;
        QString text;
        QColor foreground;
        QColor fill;
    };
    const Case cases[] = {
        {TestEntityStatus::ready, "Ready", Theme::color(NamedColor::green), Theme::color(NamedColor::green, 0.18)},
        {TestEntityStatus::draft, "Draft", Theme::style(Hierarchy::secondary), Theme::color(NamedColor::gray, 0.18)},
    };
    // The badge starts as a draft and the first case makes it ready, so its text and style must
    // really change. The second case then has to replace the ready style.
    TestEntityStatusBadge badge(TestEntityStatus::draft);
    for (const auto& c : cases) {
        badge.setStatus(c.status);
        EXPECT_EQ(badge.text(), c.text);
        EXPECT_EQ(badge.property("status").toString().toStdString(), toRaw(c.status));
        EXPECT_EQ(TestEntityStatusBadge::textColor(c.status), c.foreground);
        EXPECT_EQ(TestEntityStatusBadge::fillColor(c.status), c.fill);
        EXPECT_TRUE(badge.styleSheet().contains(c.foreground.name()));
    }
}

} // namespace
} // namespace kelvora::ui
