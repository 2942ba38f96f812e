/*
 * Opens the sign-in screen in a window of its own and keeps that window for later triggers.
 * start() schedules the launch; the first open() builds the window, and a further call just brings
 * it to the front.
 */
#include "ui/harness/LoginUITestLaunchCoordinator.h"

#include <QWidget>

#include "ui/harness/SnapshotScreens.h"

namespace kelvora::ui {

LoginUITestLaunchCoordinator::LoginUITestLaunchCoordinator(RootFactory makeRoot,
                                                           std::optional<std::filesystem::path> grabFile,
                                                           QObject* parent)
    : UITestLaunchCoordinator(std::move(grabFile), parent), makeRoot_(std::move(makeRoot)) {}

LoginUITestLaunchCoordinator::~LoginUITestLaunchCoordinator() {
    // Hidden while whole: the login screen redraws when it is hidden, which it cannot do in
    // the middle of its window's destruction.
    if (loginWindow_) loginWindow_->hide();
}

void LoginUITestLaunchCoordinator::start() {
    logger_.info("🧪 Scheduling Login UI test harness launch");
    schedule();
}

void LoginUITestLaunchCoordinator::open(const std::string& via) {
    // The stored window doubles as the mark that opening is done, so the sign-in root is built
    // once and keeps its state.
    if (loginWindow_) {
        logger_.info("🧪 Reusing Login UI test window via " + via);
        showInFront(*loginWindow_);
        return;
    }
    logger_.info("🧪 Opening Login UI test window via " + via);
    removeObservers();
    QWidget* root = makeRoot_ ? makeRoot_() : nullptr;
    // Covers both a missing factory and one that returns null.
    if (!root) root = SnapshotScreens::placeholder("login.root", "Sign in to Kelvora", {"Continue with Google"});
    // Kept in the member so that the next trigger finds it and the destructor can hide it.
    loginWindow_ = makeWindow({"login.uiTest.window", "UI Test Login", {900, 560}, {900, 560}}, root);
    showInFront(*loginWindow_);
}

} // namespace kelvora::ui
