#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

namespace kelvora::ui {

class ViewModelFactory;

// The main window's menus: the application menu (Settings, Sign Out, Quit), File (new
// test session), Window and Help. Screens and the application shell add their items through
// the accessors; a new top-level menu goes before Help.
class MainMenuBar : public QMenuBar {
public:
    MainMenuBar(ViewModelFactory& factory, QWidget* window);

    QMenu* applicationMenu() const { return application_; }
    QMenu* fileMenu() const { return file_; }
    QMenu* windowMenu() const { return window_; }
    QMenu* helpMenu() const { return help_; }
    // The application menu's Sign Out item: items that belong above Quit go before it.
    QAction* signOutAction() const { return signOut_; }
    QAction* quitAction() const { return quit_; }
    // "Settings…" (Ctrl+,), connected by the application.
    QAction* settingsAction() const { return settings_; }
    // A top-level menu placed before Help.
    QMenu* addMenuBeforeHelp(const QString& title);

private:
    QMenu* application_;
    QMenu* file_;
    QMenu* window_;
    QMenu* help_;
    QAction* signOut_;
    QAction* quit_;
    QAction* settings_;
};

} // namespace kelvora::ui
