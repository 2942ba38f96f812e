/*
 * Builds the real menu bar on the main window fixture and holds it against the help article that
 * documents its shortcuts, then triggers the Help menu's actions. Effects are read from the
 * fixture's clipboard, a toast in the window and the shared Help and About coordinators.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include "ui/about/AboutWindow.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/help/HelpArticle.h"
#include "ui/help/HelpWindow.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

class HelpMenuTest : public ::testing::Test, protected testing::MainWindowFixture {};

// Looks only at the menu's direct entries, not into submenus, and returns null when no object name
// matches.
QAction* action(QMenu* menu, const QString& name) {
    for (auto* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

TEST_F(HelpMenuTest, ShortcutsArticleListsEveryBoundShortcut) {
    ViewModelFactory factory(*context, workspace, localRuntime(), nullptr);
    // Declared after the factory so that it is destroyed first, taking the menu bar with it while
    // the factory the bar was built on still exists.
    QMainWindow window;
    auto* bar = new MainMenuBar(factory, &window);
    window.setMenuBar(bar);
    std::string body;
    // If the id is missing, the body stays empty and the search below fails for each bound
    // shortcut.
    for (const auto& a : HelpArticle::all())
        if (a.id == "shortcuts-reference") body = a.body;
    int bound = 0;
    for (auto* menu : bar->findChildren<QMenu*>())
        for (auto* a : menu->actions())
            for (const auto& shortcut : a->shortcuts()) {
                ++bound;
                // The portable form spells keys the same on every platform, so the article's text
                // can be matched literally.
                const auto text = shortcut.toString(QKeySequence::PortableText).toStdString();
                EXPECT_NE(body.find(text), std::string::npos) << text << " of " << a->objectName().toStdString();
            }
    // Without this floor the loop would pass even if no shortcut were bound.
    EXPECT_GE(bound, 4);
    auto* help = bar->helpMenu();
    EXPECT_EQ(action(help, "menu.help.appHelp")->shortcuts().size(), 2);
    // "Check for Updates…" follows About.
    EXPECT_EQ(help->actions().indexOf(action(help, "menu.application.checkForUpdates")),
              help->actions().indexOf(action(help, "menu.help.about")) + 1);

    ASSERT_TRUE(action(help, "menu.help.about") && action(help, "menu.help.appHelp") &&
                action(help, "menu.help.copyDiagnostics"));
    action(help, "menu.help.copyDiagnostics")->trigger();
    ASSERT_EQ(desk.clipboard.copied.size(), 1u);
    EXPECT_TRUE(desk.clipboard.copied[0].ends_with("\nAccount: not signed in")) << desk.clipboard.copied[0];
    // The copy says so, inside the window.
    auto* toast = window.findChild<QLabel*>("menu.help.copiedToast");
    ASSERT_NE(toast, nullptr);
    // The window is never shown, so isVisible() would be false; this asks whether the toast would
    // appear if it were.
    EXPECT_TRUE(toast->isVisibleTo(&window));
    EXPECT_EQ(toast->text(), "✓ Diagnostics copied to the clipboard");

    action(help, "menu.help.appHelp")->trigger();
    ASSERT_NE(HelpWindowCoordinator::shared().window(), nullptr);
    EXPECT_TRUE(HelpWindowCoordinator::shared().window()->isVisible());
    // The coordinator is shared by the whole process, so the window is closed to keep it from
    // reaching later tests.
    HelpWindowCoordinator::shared().window()->close();
    action(help, "menu.help.about")->trigger();
    ASSERT_NE(AboutWindowCoordinator::shared().window(), nullptr);
    EXPECT_TRUE(AboutWindowCoordinator::shared().window()->isVisible());
    AboutWindowCoordinator::shared().window()->close();
}

} // namespace
} // namespace kelvora::ui
