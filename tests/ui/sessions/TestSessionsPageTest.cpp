/*
 * Checks that the factory's sessions page is a TestSessionsView over the model that the workspace
 * hook makes, and that an empty hook yields no page. The main window fixture supplies the context,
 * workspace and session, and the bed supplies the stored session and the model.
 */
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/sessions/SessionsModelBed.h"
#include "ui/sessions/TestSessionsView.h"

namespace kelvora::ui {
namespace {

class TestSessionsPageTest : public ::testing::Test, protected testing::MainWindowFixture {};

TEST_F(TestSessionsPageTest, TheSessionsPageIsTheScreenOverTheKeptModelForTheSignedInUser) {
    testing::SessionsModelBed bed;
    bed.addSession(TestSessionStatus::completed, std::chrono::seconds(30), "listed");
    // Captures the bed by reference; the bed is declared before the factory and the page, so it is
    // destroyed after them.
    workspace.makeTestSessionsViewModel = [&](WorkExecutor&, Scheduler&) { return bed.make(); };
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    ASSERT_TRUE(factory.screens().hasPage(SidebarItem::testSessions));
    auto content = factory.makeContentViewModel(session());
    QWidget host;
    host.resize(1000, 700);
    host.show();
    // The page has both a parent and this owner. Declared after host, it is deleted first and
    // leaves the host's children, so it is not deleted twice.
    std::unique_ptr<QWidget> page(factory.screens().pages.at(SidebarItem::testSessions)(*content, &host));
    auto* view = dynamic_cast<TestSessionsView*>(page.get());
    ASSERT_NE(view, nullptr);
    view->show();
    testing::settle();
    EXPECT_FALSE(testing::findByName(*view, "testSessions.ownership")->isHidden()) << "a signed-in user picks an owner";
    ASSERT_EQ(view->visibleSessions().size(), 1u);
    EXPECT_EQ(view->visibleSessions()[0].testCaseName, "listed");

    // Without a sessions model the window keeps its placeholder.
    workspace.makeTestSessionsViewModel = {};
    ViewModelFactory without(*context, workspace, localRuntime(), nullptr);
    // The entry still exists, or at() would throw; it is the page maker that returns null.
    EXPECT_EQ(without.screens().pages.at(SidebarItem::testSessions)(*content, &host), nullptr);
}

} // namespace
} // namespace kelvora::ui
