/*
 * Drives a filters bar over a real sessions model and checks both directions of their link:
 * operating a control rewrites the model's list filters, and replacing those filters from outside
 * updates the controls. The fixture inherits the model bed, so each test starts from its own
 * store, and the bar shares the bed's manual clock. Controls are found by object name, while a
 * custom date range goes through a popup that reaches the model only when it is confirmed.
 */
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/sessions/SessionFiltersBar.h"
#include "ui/sessions/SessionsModelBed.h"
#include "ui/shared/ApplicationFilterChips.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

class SessionFiltersBarTest : public ::testing::Test, protected testing::SessionsModelBed {
protected:
    // Matches on the exact visible text and gives null when no entry has it. Callers trigger the
    // result directly, so the text they pass must equal the menu's wording to the character,
    // including the single ellipsis character in the custom range entry.
    QAction* dateItem(SessionFiltersBar& bar, const QString& text) {
        for (auto* action : findByName<QToolButton>(bar, "sessionFilters.date")->menu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
};

TEST_F(SessionFiltersBarTest, SmokeEachControlWritesTheModelsFilters) {
    auto model = make();
    SessionFiltersBar bar(*model, clock);
    const TestedApplication app(Uuid::generate(), "Shop", "v1", "", clock.now());
    bar.setApplications({app});
    // Qt reports a child as visible only while its ancestors are shown, so without this call the
    // clear button would read as hidden even after text is typed.
    testing::showAtDefaultSize(bar);
    EXPECT_TRUE(testing::layoutProblems(bar).empty());

    auto* search = findByName<QLineEdit>(bar, "sessionFilters.search");
    auto* clear = findByName<QToolButton>(bar, "sessionFilters.clearSearch");
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClicks(search, "log");
    EXPECT_EQ(model->listFilters().searchText, "log");
    EXPECT_TRUE(clear->isVisible());
    clear->click();
    EXPECT_EQ(model->listFilters().searchText, "");
    EXPECT_EQ(search->text(), "");

    // The choices from here on accumulate, so the reset further down starts with platform,
    // outcome, date and application all set and has to undo each of them.
    findByName<QToolButton>(bar, "sessionFilters.platform.android")->click();
    EXPECT_EQ(model->listFilters().platform, SessionListFilters::PlatformChoice::android);
    findByName<QToolButton>(bar, "sessionFilters.outcome.failed")->click();
    EXPECT_EQ(model->listFilters().outcome, SessionListFilters::OutcomeChoice::failed);
    dateItem(bar, "Today")->trigger();
    EXPECT_EQ(model->listFilters().date.kind, SessionListFilters::DateChoice::Kind::today);
    EXPECT_EQ(findByName<QToolButton>(bar, "sessionFilters.date")->text(), "Today");
    findByName<ApplicationChip>(bar, "applicationFilterChip." + QString::fromStdString(app.id.toString()))->click();
    EXPECT_EQ(model->listFilters().applicationIds, std::set<Uuid>{app.id});

    // A reset by the screen reaches every control.
    model->setListFilters({});
    EXPECT_TRUE(findByName<QToolButton>(bar, "sessionFilters.platform.all")->isChecked());
    EXPECT_TRUE(findByName<QToolButton>(bar, "sessionFilters.outcome.all")->isChecked());
    EXPECT_EQ(findByName<QToolButton>(bar, "sessionFilters.date")->text(), "All Time");
    EXPECT_FALSE(findByName<ApplicationChip>(bar, "applicationFilterChip." + QString::fromStdString(app.id.toString()))->isSelectedChip());
}

TEST_F(SessionFiltersBarTest, TheCustomRangeAppliesOnReturnAndNotOnEscape) {
    auto model = make();
    SessionFiltersBar bar(*model, clock);
    testing::showAtDefaultSize(bar);
    dateItem(bar, "Custom Range…")->trigger();
    auto* popup = bar.customRangePopup();
    ASSERT_TRUE(popup);
    QTest::keyClick(popup, Qt::Key_Escape);
    // Lets anything the popup posts while closing arrive before the model is read.
    testing::processEvents();
    EXPECT_EQ(model->listFilters().date.kind, SessionListFilters::DateChoice::Kind::allTime);

    bar.showCustomRange();
    popup = bar.customRangePopup();
    ASSERT_TRUE(popup);
    // The end day is read from the popup because the bar works from the manual clock, not the
    // system date. The default start lies seven days earlier: an end of 15 March gives 8 March.
    const QDate today = popup->toEdit()->date();
    EXPECT_EQ(popup->fromEdit()->date(), today.addDays(-7));
    popup->fromEdit()->setDate(today.addDays(-2));
    QTest::keyClick(popup, Qt::Key_Return);
    testing::processEvents();
    const auto& date = model->listFilters().date;
    ASSERT_EQ(date.kind, SessionListFilters::DateChoice::Kind::custom);
    EXPECT_EQ(findByName<QToolButton>(bar, "sessionFilters.date")->text(), dateChoiceLabel(date));
    EXPECT_TRUE(dateChoiceLabel(date).contains(QStringLiteral(" – ")));
    // Confirming also takes the popup away, so the pointer held above should not be used from here
    // on.
    EXPECT_FALSE(bar.customRangePopup());

    // The popup opens again on the days last edited.
    bar.showCustomRange();
    EXPECT_EQ(bar.customRangePopup()->fromEdit()->date(), today.addDays(-2));
}

TEST_F(SessionFiltersBarTest, ABlankSearchLeavesTheFiltersInactive) {
    auto model = make();
    SessionFiltersBar bar(*model, clock);
    // Text made only of spaces and tabs must not count as a search, or the list would be treated
    // as filtered with nothing to look for.
    QTest::keyClicks(findByName<QLineEdit>(bar, "sessionFilters.search"), " \t ");
    EXPECT_FALSE(model->listFilters().isActive());
    EXPECT_EQ(platformChoiceLabel(SessionListFilters::PlatformChoice::android), "Android");
    EXPECT_EQ(outcomeChoiceLabel(SessionListFilters::OutcomeChoice::succeeded), "Succeeded");
}

} // namespace
} // namespace kelvora::ui
