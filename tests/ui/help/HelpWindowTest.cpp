/*
 * Tests the help window at three levels: the view model alone, the shared coordinator that opens,
 * raises and rebuilds the window, and a window built directly to inspect its body labels. Search
 * text and selection live in the window's model, so they last as long as that window does. The
 * coordinator tests close what they open, because the next test gets the same coordinator.
 */
#include "ui/help/HelpWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// Throws on an unknown id, so a renamed article fails the test at once instead of leaving it with
// a null to check.
const HelpArticle& article(std::string_view id) {
    for (const auto& a : HelpArticle::all())
        if (a.id == id) return a;
    throw std::runtime_error("no article");
}

TEST(HelpWindowTest, ModelKeepsTheSelectionWhileSearching) {
    HelpViewModel model;
    EXPECT_FALSE(model.isSearching());
    model.select(article("sessions-run"));
    // Spaces count as searching, and so bring up the clear button, yet they filter nothing: all 19
    // articles stay in the results.
    model.setSearchText("   ");
    EXPECT_TRUE(model.isSearching());
    EXPECT_TRUE(model.showsClearButton());
    EXPECT_EQ(model.results().size(), 19u);
    model.setSearchText("zzqx-nothing");
    EXPECT_TRUE(model.showsNoResults());
    ASSERT_TRUE(model.selectedArticle());
    // The selected article is not among the results, which are empty, but it stays selected.
    EXPECT_EQ(model.selectedArticle()->id, "sessions-run");
    model.clearSearch();
    EXPECT_FALSE(model.showsClearButton());
}

TEST(HelpWindowSmokeTest, ShowRaisesTheOpenWindowAndRebuildsAClosedOne) {
    testing::LogCapture logs;
    auto& coordinator = HelpWindowCoordinator::shared();
    coordinator.show();
    auto* first = coordinator.window();
    ASSERT_NE(first, nullptr);
    testing::processEvents();
    EXPECT_EQ(first->size(), QSize(820, 600));
    EXPECT_EQ(first->minimumSize(), QSize(680, 480));
    EXPECT_TRUE(logs.contains("INFO", "HelpWindowCoordinator", "Opened Help window"));

    auto* search = findByName<QLineEdit>(*first, "help.search");
    auto* list = findByName<QListWidget>(*first, "help.list");
    ASSERT_TRUE(search && list);
    EXPECT_EQ(list->count(), 19 + 10) << "ten section headers and nineteen articles";
    // Selects through the model rather than by a click, which shows that the detail pane follows
    // the model.
    first->model().select(article("presets-extract"));
    auto* title = findByName<QLabel>(*first, "help.detail.title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text().toStdString(), article("presets-extract").title);

    // Typing reaches the model through the field's change signal during this call, so no event
    // processing is needed before the checks.
    search->setText("zzqx-nothing");
    EXPECT_TRUE(findByName<QLabel>(*first, "help.noResults")->isVisibleTo(first));
    EXPECT_TRUE(findByName<QToolButton>(*first, "help.search.clear")->isVisibleTo(first));
    EXPECT_EQ(findByName<QLabel>(*first, "help.detail.title")->text().toStdString(), article("presets-extract").title);

    coordinator.show();
    // Showing an open window again keeps the same object, with its search text and selection
    // untouched.
    EXPECT_EQ(coordinator.window(), first);
    EXPECT_EQ(first->model().searchText(), "zzqx-nothing");
    EXPECT_TRUE(first->model().selectedArticle());
    EXPECT_TRUE(logs.contains("DEBUG", "HelpWindowCoordinator", "Help window brought to front"));

    // Closing ends that state: the next show() must come up with an empty search, no selection and
    // the empty-state view.
    first->close();
    coordinator.show();
    auto* second = coordinator.window();
    EXPECT_TRUE(second->model().searchText().empty());
    EXPECT_FALSE(second->model().selectedArticle());
    EXPECT_TRUE(findByName<QWidget>(*second, "help.emptyState")->isVisibleTo(second));
    second->close();
}

TEST(HelpWindowSmokeTest, ShowArticleOpensTheWindowOnThatArticle) {
    auto& coordinator = HelpWindowCoordinator::shared();
    coordinator.showArticle("claude-connector");
    auto* window = coordinator.window();
    ASSERT_NE(window, nullptr);
    testing::processEvents();
    ASSERT_TRUE(window->model().selectedArticle());
    EXPECT_EQ(window->model().selectedArticle()->id, "claude-connector");
    EXPECT_EQ(findByName<QLabel>(*window, "help.detail.title")->text().toStdString(), article("claude-connector").title);
    // The list has to follow as well: its current row must be the requested article, not merely
    // the detail pane's title.
    auto* current = findByName<QListWidget>(*window, "help.list")->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text().toStdString(), article("claude-connector").title);
    window->close();
}

TEST(HelpWindowSmokeTest, BodyLinesBecomeHeadingsBulletsAndPlainText) {
    // Built without the coordinator and never shown; the labels exist as soon as an article is
    // selected.
    HelpWindow window;
    window.model().select(article("getting-started-overview"));
    int headings = 0, bullets = 0, plain = 0;
    for (auto* label : window.findChildren<QLabel*>()) {
        // Labels that are not body lines lack this property and give an empty string, so they add
        // to none of the three counts.
        const auto kind = label->property("helpLine").toString();
        headings += kind == "heading";
        bullets += kind == "bullet";
        plain += kind == "plain";
        // The heading marker must be stripped from the displayed text, with the label's kind
        // carrying that meaning instead.
        EXPECT_FALSE(label->text().startsWith("## ")) << label->text().toStdString();
    }
    EXPECT_EQ(headings, 2);
    EXPECT_EQ(bullets, 4);
    EXPECT_EQ(plain, 2);
}

} // namespace
} // namespace kelvora::ui
