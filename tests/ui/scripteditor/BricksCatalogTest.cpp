/*
 * Tests the brick catalog: first the facts it derives for a brick (context badges and caveats),
 * then the view that shows them. The view swaps between a help page and a detail page depending on
 * the selection in its list. CatalogBed supplies a test clipboard, scheduler and clock, so copying
 * and the timed toast can be checked without real waiting.
 */
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/scripteditor/BricksCatalogView.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> badgeTexts(BrickType brick) {
    std::vector<std::string> out;
    for (const auto& b : BrickCatalogFacts::contextBadges(brick)) out.push_back(b.text);
    return out;
}

TEST(BrickCatalogFactsTest, BadgesAndCaveats) {
    EXPECT_EQ(badgeTexts(BrickType::findLabel), std::vector<std::string>{"Produces Element"});
    EXPECT_EQ(badgeTexts(BrickType::tapAtPoint), std::vector<std::string>{"Requires Found Element"});
    EXPECT_EQ(badgeTexts(BrickType::wait), std::vector<std::string>{"Independent"});

    // The rows cover three outcomes: an experimental brick, a brick with a caveat that is not
    // experimental, and one with no caveat at all.
    struct Case {
        BrickType brick;
        std::optional<std::string> headline, explanation;
    } cases[] = {
        {BrickType::toggleRowControl, "Experimental — the verdict of this brick cannot be taken at face value",
         "Rare edge cases can produce a false verdict in either direction."},
        {BrickType::pinchScreen, "The verdict of this brick cannot be taken at face value",
         "May report success without the work happening, in rare edge cases."},
        {BrickType::setTimezone, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto caveat = BrickCatalogFacts::caveat(c.brick);
        // Mapping a missing caveat to nullopt lets the last row be compared like the others,
        // without dereferencing an empty result.
        EXPECT_EQ(caveat ? std::optional(caveat->headline) : std::nullopt, c.headline) << toRaw(c.brick);
        EXPECT_EQ(caveat ? std::optional(caveat->explanation) : std::nullopt, c.explanation) << toRaw(c.brick);
    }
}

// The view uses the clipboard and scheduler of ui, so ui is declared first and outlives it.
struct CatalogBed {
    testing::TestUiContext ui;
    BricksCatalogView view{"dev@example.test", ui.clipboard, ui.scheduler};

    // A missing label yields an empty string, so a wrong page fails the comparison instead of
    // dereferencing null.
    QString text(const QString& name) const {
        auto* label = view.findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }
};

TEST(BricksCatalogViewTest, SmokeHelpPageThenDetailThenHelp) {
    CatalogBed bed;
    testing::showAtDefaultSize(bed.view);
    EXPECT_NE(bed.view.findChild<QWidget*>("catalog.help"), nullptr);
    EXPECT_TRUE(bed.text("catalog.help.howItWorks").contains("finish the session, pause it, or ignore the failure"));

    auto* list = bed.view.findChild<QTreeWidget*>("catalog.list");
    ASSERT_EQ(list->topLevelItemCount(), 7);
    QTreeWidgetItem* emulator = list->topLevelItem(0);
    // Top-level items are category headings; the bricks are their children, and a heading cannot
    // be selected.
    EXPECT_FALSE(emulator->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(emulator->child(emulator->childCount() - 1)->text(0).toStdString(), displayName(BrickType::cleanLaunch));

    bed.view.select(BrickType::wait);
    EXPECT_EQ(bed.view.selectedType(), BrickType::wait);
    // The help page is gone from the widget tree while a brick is selected, not merely covered by
    // the detail page.
    EXPECT_EQ(bed.view.findChild<QWidget*>("catalog.help"), nullptr);
    EXPECT_EQ(bed.text("catalog.detail.title").toStdString(), displayName(BrickType::wait));
    EXPECT_EQ(bed.text("catalog.detail.parameters"), BricksCatalogView::parameterLabels(BrickType::wait));
    EXPECT_EQ(bed.view.findChild<QWidget*>("catalog.caveat"), nullptr);
    EXPECT_TRUE(testing::layoutProblems(bed.view).empty());

    bed.view.select(BrickType::toggleRowControl);
    EXPECT_EQ(bed.text("catalog.caveat.headline"), "Experimental — the verdict of this brick cannot be taken at face value");
    bed.view.select(BrickType::preflight);
    EXPECT_EQ(bed.text("catalog.detail.parameters"), "No parameters");
    bed.view.select(BrickType::setScreenSize);
    // The parameters by the titles the step panel gives them, not their stored names.
    EXPECT_EQ(bed.text("catalog.detail.parameters"), "Width (px), Height (px), Timeout (s)");

    // Clearing the list's selection directly, not through select(), must bring the help page back
    // as well.
    list->clearSelection();
    EXPECT_EQ(bed.view.selectedType(), std::nullopt);
    EXPECT_NE(bed.view.findChild<QWidget*>("catalog.help"), nullptr);

    // Another screen, then back: nothing selected.
    bed.view.select(BrickType::wait);
    // The selection is dropped by hiding and showing alone; no call resets it.
    bed.view.hide();
    bed.view.show();
    EXPECT_EQ(bed.view.selectedType(), std::nullopt);
    EXPECT_NE(bed.view.findChild<QWidget*>("catalog.help"), nullptr);
}

// The toast lasts 1.5 s from the first click, and a second click does not extend it. With clicks
// at 0 s and 1 s, the toast is still up at 1.499 s and gone at 1.5 s. A restarted timer would have
// kept it until 2.5 s.
TEST(BricksCatalogViewTest, CopyingTheContactKeepsTheFirstHide) {
    CatalogBed bed;
    testing::showAtDefaultSize(bed.view);
    auto* help = bed.view.findChild<BricksCatalogEmptyState*>("catalog.help");
    auto* contact = bed.view.findChild<QPushButton*>("catalog.help.contact");
    EXPECT_EQ(contact->text(), "dev@example.test");
    contact->click();
    EXPECT_EQ(bed.ui.clipboard.copied, std::vector<std::string>{"dev@example.test"});
    EXPECT_TRUE(help->showsCopiedToast());
    bed.ui.clock.advance(1s);
    contact->click();
    // The second click still copies the text, although the toast is already showing.
    EXPECT_EQ(bed.ui.clipboard.copied.size(), 2u);
    bed.ui.clock.advance(499ms);
    EXPECT_TRUE(help->showsCopiedToast());
    bed.ui.clock.advance(1ms);
    EXPECT_FALSE(help->showsCopiedToast());
}

} // namespace
} // namespace kelvora::ui
