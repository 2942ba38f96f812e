/*
 * Tests chips that wrap into rows, from the bare arithmetic up to the live filter widget.
 * ChipsFlow measures and places sizes without any widgets, ChipsArea turns a row count into a
 * height limit, and ApplicationFilterChips combines both with real buttons. Selection goes in a
 * circle: a click hands the changed set to the callback, and the owner gives it back through
 * setSelectedIds.
 */
#include <optional>

#include <QAbstractButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/shared/ApplicationFilterChips.h"
#include "ui/shared/ChipsFlow.h"

namespace kelvora::ui {
namespace {

using Size = ChipsFlow::Size;
using Point = ChipsFlow::Point;

// A chip joins the row while used width + 6 + its own width fits. Two chips of 40 need 86, so
// width 86 holds both; at 100 a third would need 132 and starts at y = 22 + 6 = 28, for a height
// of 22 + 6 + 20 = 48. An overwide chip gets a row of its own, without an empty row before it.
// From origin (10, 5) at width 60, the second chip wraps to (10, 33).
TEST(ChipsFlowTest, MeasureAndPlaceBreakAtTheSameChildren) {
    const ChipsFlow flow{6, 6};
    struct Case {
        const char* name;
        std::optional<double> width;
        std::vector<Size> children;
        Size measured;
        std::vector<Point> placed; // at the origin, `width` wide (100 when none)
    } cases[] = {
        {"no children", 100, {}, {100, 0}, {}},
        {"no width proposed: the widest row", std::nullopt, {{30, 22}, {40, 22}}, {76, 22}, {{0, 0}, {36, 0}}},
        {"finite width: exactly that width", 500, {{30, 22}}, {500, 22}, {{0, 0}}},
        {"wraps where the next would not fit", 100, {{40, 22}, {40, 22}, {40, 20}}, {100, 48},
         {{0, 0}, {46, 0}, {0, 28}}},
        {"fits exactly with the spacing", 86, {{40, 22}, {40, 22}}, {86, 22}, {{0, 0}, {46, 0}}},
        {"overwide chip alone on its row", 100, {{20, 22}, {150, 22}, {20, 22}}, {100, 78},
         {{0, 0}, {0, 28}, {0, 56}}},
        {"overwide first chip keeps its row", 100, {{150, 22}, {20, 22}}, {100, 50}, {{0, 0}, {0, 28}}},
        {"rows take their tallest chip", 60, {{20, 10}, {20, 30}, {50, 10}}, {60, 46}, {{0, 0}, {26, 0}, {0, 36}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flow.measure(c.width, c.children), c.measured);
        // Placing always needs a width, so the case without a proposed one uses 100. measure and
        // place must agree on the breaks, otherwise chips would lie outside the measured height.
        EXPECT_EQ(flow.place({0, 0}, c.width.value_or(100), c.children), c.placed);
    }
    // Placing starts at the bounds' origin.
    EXPECT_EQ(flow.place({10, 5}, 60, {{40, 22}, {40, 22}}), (std::vector<Point>{{10, 5}, {10, 33}}));
}

// Five rows of 22 give 5 × 22 + 4 × 6 + 2 = 136. Seven rows need 192, so the area stays at 136 and
// scrolls; three need 80 and are shown whole. Zero or negative maxRows lifts the limit. Before
// anything is measured the height is 24, so the area does not collapse to nothing.
TEST(ChipsFlowTest, VisibleHeightAndScrolling) {
    const double chip = 22;
    const auto rows = [&](int n) { return n * chip + (n - 1) * 6 + 2; };
    struct Case {
        const char* name;
        int maxRows;
        double chipHeight, content;
        double visible;
        bool scrolls;
    } cases[] = {
        {"seven rows at five visible", 5, chip, rows(7), 136, true},
        {"three rows fit", 5, chip, rows(3), rows(3), false},
        {"nothing measured yet", 5, 0, 0, 24, false},
        {"no row limit with zero rows", 0, chip, rows(7), rows(7), false},
        {"no row limit below zero", -2, chip, rows(7), rows(7), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double limit = ChipsArea::rowLimit(c.maxRows, c.chipHeight);
        EXPECT_DOUBLE_EQ(ChipsArea::visibleHeight(c.content, limit), c.visible);
        EXPECT_EQ(ChipsArea::scrolls(limit, c.content), c.scrolls);
    }
    EXPECT_DOUBLE_EQ(ChipsArea::rowLimit(5, 22), 136);
}

TEST(ChipsFlowTest, ChipTitlesAndToggling) {
    const Uuid a = Uuid::generate(), b = Uuid::generate();
    const std::map<Uuid, int> counts{{a, 0}};
    // A count of 0 is still shown. The number is left out only when the id is not in the map or
    // there are no counts at all.
    EXPECT_EQ(chipTitle("Shop", a, counts), "Shop \u00B7 0");
    EXPECT_EQ(chipTitle("Shop", b, counts), "Shop");
    EXPECT_EQ(chipTitle("Shop", a, std::nullopt), "Shop");
    const std::set<Uuid> both{a, b};
    // Toggling returns a new set and leaves its input alone, so doing it twice restores the
    // original selection.
    EXPECT_EQ(toggledSelection(both, a), std::set<Uuid>{b});
    EXPECT_EQ(toggledSelection(toggledSelection(both, a), a), both);
}

TEST(ApplicationFilterChipsTest, SmokeChipsWrapScrollAndToggleTheScreensSelection) {
    std::vector<TestedApplication> apps;
    for (int i = 0; i < 40; ++i) {
        TestedApplication app;
        app.id = Uuid::generate();
        app.appName = "Application number " + std::to_string(i);
        apps.push_back(app);
    }
    std::set<Uuid> selection{apps[1].id};
    // The callback needs the widget that is still being constructed, so it goes through a pointer
    // that is set right afterwards. It is first used when a chip is clicked.
    ApplicationFilterChips* chips = nullptr;
    ApplicationFilterChips widget(5, [&](std::set<Uuid> next) {
        selection = std::move(next);
        chips->setSelectedIds(selection);
    });
    chips = &widget;
    widget.setSelectedIds(selection);
    widget.resize(400, 24);
    widget.setApplications(apps);
    testing::showAtDefaultSize(widget);
    // Showing at the default size may have changed the width. It goes back to 400, so that 40
    // chips need more than five rows.
    widget.resize(400, widget.height());
    testing::processEvents();

    ASSERT_GT(widget.chipHeight(), 0);
    // The expected limit is derived from the measured chip height, because that height depends on
    // the font and style in use.
    EXPECT_DOUBLE_EQ(widget.visibleHeight(), ChipsArea::rowLimit(5, widget.chipHeight()));
    EXPECT_TRUE(widget.scrollEnabled());
    EXPECT_EQ(widget.height(), widget.visibleHeight());
    EXPECT_TRUE(testing::layoutProblems(widget).empty());

    auto* first = testing::findByName<QAbstractButton>(widget, "applicationFilterChip." + QString::fromStdString(apps[0].id.toString()));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->toolTip(), "Application number 0");
    first->click();
    // The click adds to the earlier selection instead of replacing it; clicking the chip that was
    // already selected then takes it out.
    EXPECT_EQ(selection, (std::set<Uuid>{apps[0].id, apps[1].id}));
    testing::findByName<QAbstractButton>(widget, "applicationFilterChip." + QString::fromStdString(apps[1].id.toString()))->click();
    EXPECT_EQ(selection, std::set<Uuid>{apps[0].id});

    widget.setApplications({});
    EXPECT_FALSE(widget.isVisible());
}

// Data that arrive while the screen is on show: the new chips are shown only later, and the row
// must still be as tall as a chip, inside the margins the screen gives it.
TEST(ApplicationFilterChipsTest, ChipsAddedWhileTheScreenIsShownGetTheirHeight) {
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    // The empty callback is enough, as no chip is clicked here. Without applications the widget
    // hides itself, which is the state this test starts from.
    auto* widget = new ApplicationFilterChips(2, {});
    widget->setContentsMargins(16, 0, 16, 8);
    column->addWidget(widget);
    column->addStretch(1);
    host.resize(500, 200);
    testing::showAtDefaultSize(host);
    host.resize(500, 200);
    testing::processEvents();
    ASSERT_FALSE(widget->isVisible());

    TestedApplication app;
    app.id = Uuid::generate();
    app.appName = "Kelvora Sample";
    widget->setApplications({app});
    testing::processEvents();

    auto* chip = testing::findByName<QAbstractButton>(*widget, "applicationFilterChip." + QString::fromStdString(app.id.toString()));
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->isVisible());
    ASSERT_GT(widget->chipHeight(), 0);
    // The widget's own height includes its contents margins, here 0 at the top and 8 at the
    // bottom, whereas visibleHeight covers only the chip area.
    EXPECT_EQ(widget->height(), widget->visibleHeight() + 8);
    auto* area = widget->findChild<QScrollArea*>()->viewport();
    // Maps the chip's lower edge into the viewport's coordinates; a value beyond the viewport
    // height would mean that the chip is cut off.
    EXPECT_LE(chip->mapTo(area, QPoint(0, chip->height())).y(), area->height()) << "the chip shows whole";
}

} // namespace
} // namespace kelvora::ui
