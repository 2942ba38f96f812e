/*
 * Smoke tests for small shared widgets: a sheet, two hints, a banner, a status dot and a popover.
 * Each test builds the real widget, shows it, finds its parts by object name and drives it with
 * clicks or key events. Effects that arrive through the event loop are awaited with waitFor or
 * processEvents before they are checked, and most tests also run the common layout check.
 */
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/base/WindowRegistry.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/shared/InfoSheet.h"
#include "ui/shared/ListFilterEmptyHint.h"
#include "ui/shared/MissingHintView.h"
#include "ui/shared/StatusDotView.h"
#include "ui/shared/VerdictCaveatInfoButton.h"

namespace kelvora::ui {
namespace {

// The message after << is evaluated only when the check fails, so front() is not called on an
// empty list.
void expectTidy(QWidget& window) {
    const auto problems = testing::layoutProblems(window);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(SmallViewsTest, SmokeInfoSheetClosesByButtonAndEscape) {
    QWidget parent;
    parent.resize(900, 800);
    parent.show();
    for (const bool byEscape : {false, true}) {
        // QPointer turns null when the sheet is destroyed, which lets the end of the loop tell a
        // deleted sheet from one that is merely hidden.
        QPointer<InfoSheet> sheet = new InfoSheet("About sessions", new QLabel("Body"), &parent);
        presentSheet(sheet, &parent);
        testing::waitFor([&] { return sheet->isVisible(); });
        EXPECT_GE(sheet->width(), 640);
        EXPECT_GE(sheet->height(), 520);
        EXPECT_EQ(testing::findByName<QLabel>(*sheet, "infoSheet.title")->text(), "About sessions");
        expectTidy(*sheet);
        auto* close = testing::findByName<QToolButton>(*sheet, "infoSheet.close");
        EXPECT_EQ(close->toolTip(), "Close");
        if (byEscape) {
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack. Sending it straight to the sheet avoids depending on keyboard focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(sheet, &escape);
        } else {
            close->click();
        }
        // Deletion may happen after the click or key press has returned, so the test waits for it.
        EXPECT_TRUE(testing::waitFor([&] { return sheet.isNull(); }));
    }
}

TEST(SmallViewsTest, SmokeListFilterEmptyHintWithAndWithoutMessage) {
    for (const bool withMessage : {true, false}) {
        int resets = 0;
        // A message that wraps at the label's own hinted width: every one of its lines shows.
        const QString message("No test case matches these filters and this search.");
        ListFilterEmptyHint hint("No matches", withMessage ? std::optional<QString>(message) : std::nullopt,
                                 "line.3.horizontal.decrease.circle", "Reset Filters", [&] { ++resets; });
        testing::showAtDefaultSize(hint);
        expectTidy(hint);
        // A new size reaches the child labels through layout events, so these are processed before
        // the wrapping is measured.
        hint.resize(900, 500);
        testing::processEvents();
        EXPECT_TRUE(testing::wrappedLabelProblems(hint).empty()) << testing::wrappedLabelProblems(hint).front();
        // Without a message the label must not exist at all, rather than be present and empty.
        EXPECT_EQ(testing::findByName<QLabel>(hint, "listFilterEmptyHint.message") != nullptr, withMessage);
        auto* title = testing::findByName<QLabel>(hint, "listFilterEmptyHint.title");
        auto* icon = testing::findByName<QLabel>(hint, "listFilterEmptyHint.icon");
        // QRect::bottom() is top + height - 1, hence the extra 1. An icon at top 0 with height 40
        // has bottom 39, and a title at 52 then gives 52 - 39 - 1 = 12.
        EXPECT_EQ(title->geometry().top() - icon->geometry().bottom() - 1, 12);
        testing::findByName<QPushButton>(hint, "listFilterEmptyHint.reset")->click();
        EXPECT_EQ(resets, 1);
    }
}

TEST(SmallViewsTest, SmokeErrorBannerAndMissingHint) {
    int dismissed = 0;
    ErrorBannerView banner("Could not load sessions", [&] { ++dismissed; });
    testing::showAtDefaultSize(banner);
    expectTidy(banner);
    auto* dismiss = testing::findByName<QPushButton>(banner, "errorBanner.dismiss");
    EXPECT_EQ(dismiss->text(), "Dismiss");
    dismiss->click();
    EXPECT_EQ(dismissed, 1);

    MissingHintView hint(QString("No simulators were found. ").repeated(6));
    // heightForWidth returns -1 for a widget whose height does not depend on its width; the size
    // hint is used then.
    hint.resize(320, hint.heightForWidth(320) > 0 ? hint.heightForWidth(320) : hint.sizeHint().height());
    hint.show();
    testing::processEvents();
    expectTidy(hint);
    // Taller than one line of its own font, so the repeated text has wrapped within 320 px.
    EXPECT_GT(testing::findByName<QLabel>(hint, "missingHint.text")->height(),
              QFontMetrics(testing::findByName<QLabel>(hint, "missingHint.text")->font()).height());
}

TEST(SmallViewsTest, StatusDotTakesNoSpaceWhenNotVisible) {
    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    // With margins and spacing at zero, the height of the row is the sum of its dots, so a hidden
    // dot that kept its space would show up in the total.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* hidden = new StatusDotView(true, false, "Found");
    auto* red = new StatusDotView(false, true, "Found");
    layout->addWidget(hidden);
    layout->addWidget(red);
    testing::showAtDefaultSize(row);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(row.sizeHint().height(), 14);
    EXPECT_FALSE(red->isFound());
    EXPECT_EQ(red->toolTip(), "Found");
    const QImage image = red->grab().toImage();
    // The centre is taken from the image and not from the widget, because a grab on a scaled
    // screen has more pixels than the widget has units.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // Loose limits accept any clear red without fixing the exact shade.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 120);
}

TEST(SmallViewsTest, SmokeCaveatPopoverShowsSelectableWrappedText) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const QString caveat = QString("The tap may land on a label that only looks like the target. ").repeated(5);
    auto* button = new VerdictCaveatInfoButton(caveat);
    layout->addWidget(button);
    testing::showAtDefaultSize(window);
    expectTidy(window);
    EXPECT_EQ(button->accessibleName(), "Verdict caveat");
    EXPECT_FALSE(button->isShowingDetails());
    button->click();
    ASSERT_TRUE(button->isShowingDetails());
    // The state flips with the click, but the popup may become visible later. The null check comes
    // first because the lambda may run before a popup exists.
    ASSERT_TRUE(testing::waitFor([&] { return button->popup() && button->popup()->isVisible(); }));
    auto* text = testing::findByName<QLabel>(*button->popup(), "verdictCaveatPopover.text");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->width(), 380);
    EXPECT_GT(text->height(), 2 * QFontMetrics(text->font()).height()); // wrapped
    // Selects the first seven characters, "The tap".
    text->setSelection(0, 7);
    EXPECT_EQ(text->selectedText(), "The tap");
    button->popup()->close(); // as a click outside does
    EXPECT_TRUE(testing::waitFor([&] { return !button->isShowingDetails(); }));
}

} // namespace
} // namespace kelvora::ui
