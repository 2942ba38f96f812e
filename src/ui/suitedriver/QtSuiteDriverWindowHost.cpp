/*
 * Keeps the current driver window in window_ and carries requests between it and the coordinator.
 * Open, bring forward and close requests run through poster_; a close by the user comes the other
 * way, through the handler set on the window. That path may open a confirmation, stores its result
 * in answer_ and then calls confirmClose(), during which the answer can be fetched. Closes made by
 * this code detach the handler first, so they are not taken for the user's.
 */
#include "ui/suitedriver/QtSuiteDriverWindowHost.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include "runqueue/SuiteDriverViewModel.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/suitedriver/SuiteDriverView.h"
#include "ui/suitedriver/SuiteDriverWindow.h"
#include "ui/suitedriver/SuiteDriverWindowModel.h"

namespace kelvora::ui {

namespace {

// The visible frame of the screen that holds the key window, else of the primary screen.
std::optional<QRect> keyScreenFrame() {
    const QScreen* screen = nullptr;
    // activeWindow() is null while another application has the focus, which is why the primary
    // screen is tried next.
    if (const auto* active = QApplication::activeWindow()) screen = active->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return screen->availableGeometry();
}

} // namespace

QtSuiteDriverWindowHost::QtSuiteDriverWindowHost(SuiteDriverViewModel& driver, SuiteDriverWindowCoordinator& coordinator,
                                                 UiContext& context, QObject* parent)
    : QObject(parent), driver_(driver), coordinator_(coordinator), context_(context) {}

// The confirmation goes first, as it was opened on the window. The close handler is detached
// because it captures this host. Each QPointer turns null if its widget was deleted elsewhere, so
// nothing is deleted twice.
QtSuiteDriverWindowHost::~QtSuiteDriverWindowHost() {
    if (confirmation_) delete confirmation_.data();
    if (window_) {
        window_->detachCloseHandler();
        delete window_.data();
    }
}

SuiteDriverWindow* QtSuiteDriverWindowHost::window() const { return window_.data(); }

QMessageBox* QtSuiteDriverWindowHost::closeConfirmation() const { return confirmation_.data(); }

// Caps the width and centres it in the frame. A frame 1920 wide at x 0 gives width 1200 and x
// (1920 - 1200) / 2 = 360; one 1000 wide is filled from its own left edge.
QRect QtSuiteDriverWindowHost::placement(const std::optional<QRect>& visibleFrame) {
    const QRect frame = visibleFrame.value_or(QRect(0, 0, maximumOpeningWidth, 800));
    const int width = std::min(frame.width(), maximumOpeningWidth);
    const int x = frame.x() + (frame.width() - width) / 2;
    return {x, frame.y(), width, frame.height()};
}

void QtSuiteDriverWindowHost::openWindow(bool activate) {
    poster_.run([this, activate] {
        if (window_) {
            // The old window is closed before build() replaces the pointer, so reopening starts
            // from a new model and view.
            window_->detachCloseHandler();
            window_->close();
        }
        build();
        front(activate);
    });
}

void QtSuiteDriverWindowHost::bringForward(bool activate) {
    poster_.run([this, activate] {
        // Opened before this host was installed: the window is built now.
        if (!window_) build();
        front(activate);
    });
}

// Overwrites window_ without looking at it, so callers first close or rule out an existing window.
// The geometry is set before front() shows the window.
void QtSuiteDriverWindowHost::build() {
    auto* model = new SuiteDriverWindowModel(driver_, context_.clock());
    window_ = new SuiteDriverWindow(new SuiteDriverView(model, context_));
    window_->setCloseHandler([this] { userAskedToClose(); });
    window_->setGeometry(placement(keyScreenFrame()));
}

void QtSuiteDriverWindowHost::front(bool activate) {
    // Clears just the minimised bit, so a maximised window comes back maximised.
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    // Without activation the window comes up behind the focus, as the connector's runs want.
    window_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    window_->show();
    window_->raise();
    if (activate) window_->activateWindow();
}

void QtSuiteDriverWindowHost::closeWindow() {
    poster_.run([this] {
        if (confirmation_) {
            // Its answer no longer matters.
            QObject::disconnect(confirmation_.data(), nullptr, this, nullptr);
            confirmation_->close();
            confirmation_.clear();
        }
        if (!window_) return;
        // A close made here is reported to no one.
        window_->detachCloseHandler();
        window_->close();
        window_.clear();
    });
}

// Reading resets the stored answer to cancel, so one approval cannot answer a second question.
CloseConfirmChoice QtSuiteDriverWindowHost::takeCloseAnswer() { return std::exchange(answer_, CloseConfirmChoice::cancel); }

// Runs from the window's close handler. A repeated close while the question is up only raises it;
// otherwise the question is put only when there is active work and closing has not been approved
// yet.
void QtSuiteDriverWindowHost::userAskedToClose() {
    if (confirmation_) {
        confirmation_->raise();
        return;
    }
    // Closed already on the coordinator's side (after a stop of all runs): only the window is left.
    if (!coordinator_.isWindowOpen()) {
        closeWindow();
        return;
    }
    if (coordinator_.closeApproved() || !driver_.hasActiveWork()) {
        askCoordinator();
        return;
    }
    const auto summary = SuiteDriverWindowCoordinator::closeConfirmSummary(driver_.pipeline());
    auto* box = presentAlert(window_, localized("suiteDriver.window.title", "SuiteDriverStrings"),
                             localized("suiteDriver.closeConfirm.title", "SuiteDriverStrings"));
    box->setObjectName(QStringLiteral("suiteDriver.closeConfirm"));
    box->setIcon(QMessageBox::Warning);
    box->setInformativeText(localized("suiteDriver.closeConfirm.summary", "SuiteDriverStrings",
                                      {RunTextArg(summary.current), RunTextArg(summary.pending)}));
    // Action roles keep the buttons in the order added, whatever the desktop's button layout.
    auto* stopAll = box->addButton(localized("suiteDriver.closeConfirm.interrupt", "SuiteDriverStrings"),
                                   QMessageBox::ActionRole);
    stopAll->setObjectName(QStringLiteral("suiteDriver.closeConfirm.interrupt"));
    auto* cancel = box->addButton(localized("Cancel"), QMessageBox::ActionRole);
    cancel->setObjectName(QStringLiteral("suiteDriver.closeConfirm.cancel"));
    box->setDefaultButton(stopAll);
    box->setEscapeButton(cancel);
    confirmation_ = box;
    // Escape counts as Cancel through setEscapeButton. The pointer is cleared before the
    // coordinator is asked, so a later close is not mistaken for one with the question still open.
    connect(box, &QMessageBox::finished, this, [this, box, stopAll] {
        const bool stop = box->clickedButton() == stopAll;
        confirmation_.clear();
        // Cancelled while the work ended meanwhile: the window stays, nothing to tell.
        if (!stop && !driver_.hasActiveWork()) return;
        answer_ = stop ? CloseConfirmChoice::stopAll : CloseConfirmChoice::cancel;
        askCoordinator();
    });
}

// The answer may go unread during confirmClose(), so it is put back to cancel afterwards and
// cannot leak into a later close.
void QtSuiteDriverWindowHost::askCoordinator() {
    const bool granted = coordinator_.confirmClose();
    answer_ = CloseConfirmChoice::cancel;
    if (granted) closeGranted();
}

// Reached only after a granted close. window_ is cleared before the coordinator hears of it, so a
// call back into this host finds no window.
void QtSuiteDriverWindowHost::closeGranted() {
    if (!window_) return;
    window_->detachCloseHandler();
    window_->close();
    window_.clear();
    coordinator_.handleWindowClosedByUser();
}

RunBlockedChoice QtSuiteDriverWindowHost::presentBlockedPrompt(Platform platform,
                                                               const std::vector<ToolchainRow>& failingRows) {
    auto ask = [this, platform, &failingRows] {
        std::string names;
        for (const auto& row : failingRows) {
            if (!names.empty()) names += ", ";
            names += std::string(displayName(row.kind));
        }
        QWidget* parent = QApplication::activeWindow();
        if (!parent && window_) parent = window_;
        QMessageBox box(QMessageBox::Warning, localized("suiteDriver.window.title", "SuiteDriverStrings"),
                        localized("%@ is not ready on this machine", {RunTextArg(displayName(platform))}),
                        QMessageBox::NoButton, parent);
        box.setObjectName(QStringLiteral("suiteDriver.blockedRun"));
        box.setInformativeText(localized("This run cannot start. Not working: %@.", {RunTextArg(names)}));
        auto* fix = box.addButton(localized("Fix"), QMessageBox::ActionRole);
        auto* cancel = box.addButton(localized("Cancel"), QMessageBox::ActionRole);
        box.setDefaultButton(fix);
        box.setEscapeButton(cancel);
        // The one nested loop: the caller needs the answer before it goes on.
        box.exec();
        return box.clickedButton() == fix ? RunBlockedChoice::fix : RunBlockedChoice::cancel;
    };
    // A blocking queued call to the host's own thread would deadlock, so that case runs ask()
    // directly. From another thread the caller waits for the result, which keeps the captured
    // references valid.
    if (QThread::currentThread() == thread()) return ask();
    RunBlockedChoice choice = RunBlockedChoice::cancel;
    QMetaObject::invokeMethod(this, [&] { choice = ask(); }, Qt::BlockingQueuedConnection);
    return choice;
}

} // namespace kelvora::ui
