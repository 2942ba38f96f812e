#include "ui/livesession/TestSessionDriverWindowCoordinator.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "domain/TestSession.h"
#include "support/AppLogger.h"
#include "ui/base/Texts.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionDriverViewModel.h"

namespace kelvora::ui {
namespace {

const AppLogger driverWindowLog("TestSessionDriverWindowCoordinator");

// A driver window: a user's close is reported once; a close by the coordinator is not.
class DriverWindow final : public QWidget {
public:
    explicit DriverWindow(std::function<void()> onUserClose) : onUserClose_(std::move(onUserClose)) {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void closeQuietly() {
        onUserClose_ = nullptr;
        close();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (auto report = std::exchange(onUserClose_, nullptr)) report();
    }

private:
    std::function<void()> onUserClose_;
};

} // namespace

TestSessionDriverWindowCoordinator::TestSessionDriverWindowCoordinator(UiContext& context,
                                                                       const TestSessionRepositoryProtocol* sessions)
    : context_(context), sessions_(sessions) {}

TestSessionDriverWindowCoordinator::~TestSessionDriverWindowCoordinator() { closeAll(); }

QRect TestSessionDriverWindowCoordinator::windowFrame(const std::optional<QRect>& available) {
    if (!available) return {0, 0, preferredWidth, 800};
    const int width = std::min(available->width(), preferredWidth);
    const int height = available->height();
    const int x = available->x() + (available->width() - width) / 2;
    const int y = available->y() + available->height() - height;
    return {x, y, width, height};
}

void TestSessionDriverWindowCoordinator::openDriverWindow(const TestSession& session, SessionFinalizationHandler&,
                                                          StartAction onStart) {
    if (auto* open = window(session.id)) {
        open->raise();
        open->activateWindow();
        driverWindowLog.debug("🪟 Driver window already open for session=" + session.id.toString() +
                              ", brought to front");
        return;
    }
    const Uuid id = session.id;
    auto* window = new DriverWindow([this, id] { handleClosedByUser(id); });
    window->setObjectName(QStringLiteral("sessionDriverWindow"));
    auto model = std::make_unique<SessionDriverViewModel>(session, context_, testCases_, sessions_);
    SessionDriverView::Options options;
    options.onRun = std::move(onStart);
    options.ownsLiveEmulator = true;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SessionDriverView(std::move(model), context_, std::move(options), window));
    window->setMinimumSize(700, 400);
    window->setWindowTitle(localized("Test Session") + QStringLiteral(": ") +
                           QString::fromStdString(session.applicationName));
    const QScreen* screen = QGuiApplication::primaryScreen();
    window->setGeometry(windowFrame(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt));
    windows_[id] = window;
    {
        const std::lock_guard lock(openMutex_);
        openIds_.insert(id);
    }
    window->show();
    window->raise();
    window->activateWindow();
    driverWindowLog.info("🪟 Opened driver window for session=" + id.toString() + ", title=\"" +
                         window->windowTitle().toStdString() + "\"");
}

bool TestSessionDriverWindowCoordinator::isWindowOpen(const Uuid& sessionId) const {
    const std::lock_guard lock(openMutex_);
    return openIds_.count(sessionId) != 0;
}

QWidget* TestSessionDriverWindowCoordinator::window(const Uuid& sessionId) const {
    const auto it = windows_.find(sessionId);
    return it == windows_.end() ? nullptr : it->second.data();
}

void TestSessionDriverWindowCoordinator::handleClosedByUser(const Uuid& sessionId) {
    windows_.erase(sessionId);
    {
        const std::lock_guard lock(openMutex_);
        openIds_.erase(sessionId);
    }
    driverWindowLog.info("🪟 Driver window closed by user for session=" + sessionId.toString() +
                         " — terminating session");
    if (onTerminate_) onTerminate_(sessionId);
}

int TestSessionDriverWindowCoordinator::closeAll() {
    auto windows = std::exchange(windows_, {});
    {
        const std::lock_guard lock(openMutex_);
        openIds_.clear();
    }
    int closed = 0;
    for (auto& [id, window] : windows) {
        if (!window) continue;
        static_cast<DriverWindow*>(window.data())->closeQuietly();
        ++closed;
    }
    return closed;
}

} // namespace kelvora::ui
