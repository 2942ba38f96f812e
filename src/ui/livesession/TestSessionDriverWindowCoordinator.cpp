#include "ui/livesession/TestSessionDriverWindowCoordinator.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "domain/TestSession.h"
#include "support/AppLogger.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionDriverViewModel.h"

namespace kelvora::ui {
namespace {

const AppLogger driverWindowLog("TestSessionDriverWindowCoordinator");

// Every coordinator alive in the process, for the sign-out's close-all. UI thread only.
std::set<TestSessionDriverWindowCoordinator*>& liveCoordinators() {
    static std::set<TestSessionDriverWindowCoordinator*> coordinators;
    return coordinators;
}

// A driver window: a user's close is reported once; a close by the coordinator is not.
class DriverWindow final : public QWidget {
public:
    explicit DriverWindow(std::function<void()> onUserClose) : onUserClose_(std::move(onUserClose)) {}
    // Drops the content first, so that its timers stop and it goes with the window.
    void detachContent() { delete content_.data(); }
    void setContent(QWidget* content) { content_ = content; }
    void closeQuietly() {
        onUserClose_ = nullptr;
        detachContent();
        close();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (auto report = std::exchange(onUserClose_, nullptr)) report();
    }

private:
    std::function<void()> onUserClose_;
    QPointer<QWidget> content_;
};

} // namespace

TestSessionDriverWindowCoordinator::TestSessionDriverWindowCoordinator(UiContext& context,
                                                                       const TestSessionRepositoryProtocol* sessions,
                                                                       Dispatch lifecycle)
    : context_(context), sessions_(sessions), lifecycle_(std::move(lifecycle)) {
    liveCoordinators().insert(this);
}

TestSessionDriverWindowCoordinator::~TestSessionDriverWindowCoordinator() {
    liveCoordinators().erase(this);
    closeAll();
}

QRect TestSessionDriverWindowCoordinator::windowFrame(const std::optional<QRect>& available) {
    if (!available) return {0, 0, preferredWidth, 800};
    const int width = std::min(available->width(), preferredWidth);
    const int height = available->height();
    const int x = available->x() + (available->width() - width) / 2;
    const int y = available->y() + available->height() - height;
    return {x, y, width, height};
}

void TestSessionDriverWindowCoordinator::openDriverWindow(const TestSession& session,
                                                          SessionFinalizationHandler& finalizationHandler,
                                                          StartAction onStart) {
    if (poster_.onOwnerThread()) return open(session, finalizationHandler, std::move(onStart));
    // Counted open at once: the reconciliation must not take the session for an orphan.
    {
        const std::lock_guard lock(openMutex_);
        openIds_.insert(session.id);
    }
    poster_.post([this, session, handler = &finalizationHandler, onStart = std::move(onStart)]() mutable {
        open(session, *handler, std::move(onStart));
    });
}

void TestSessionDriverWindowCoordinator::open(const TestSession& session,
                                              SessionFinalizationHandler& finalizationHandler, StartAction onStart) {
    const Uuid id = session.id;
    WindowRegistry& registry = context_.windows();
    if (registry.find(windowKind, id.toString())) {
        registry.open(windowKind, id.toString(), {}); // restores, raises and activates it
        if (!windows_.count(id)) { // another coordinator's window
            const std::lock_guard lock(openMutex_);
            openIds_.erase(id);
        }
        driverWindowLog.debug("🪟 Driver window already open for session=" + id.toString() + ", brought to front");
        return;
    }
    DriverWindow* created = nullptr;
    registry.open(windowKind, id.toString(), [&]() -> QWidget* {
        auto* window = new DriverWindow([this, id] { handleClosedByUser(id); });
        window->setObjectName(QStringLiteral("sessionDriverWindow"));
        auto model = std::make_unique<SessionDriverViewModel>(session, context_, testCases_, sessions_);
        SessionDriverView::Options options;
        options.onRun = std::move(onStart);
        options.ownsLiveEmulator = true;
        options.finalizationHandler = &finalizationHandler;
        options.finalizationQueue = lifecycle_;
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new SessionDriverView(std::move(model), context_, std::move(options), window);
        layout->addWidget(view);
        window->setContent(view);
        window->setMinimumSize(700, 400);
        window->setWindowTitle(localized("Test Session") + QStringLiteral(": ") +
                               QString::fromStdString(session.applicationName));
        const QScreen* screen = QGuiApplication::primaryScreen();
        window->setGeometry(windowFrame(screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt));
        created = window;
        return window;
    });
    if (!created) return;
    windows_[id] = created;
    {
        const std::lock_guard lock(openMutex_);
        openIds_.insert(id);
    }
    driverWindowLog.info("🪟 Opened driver window for session=" + id.toString() + ", title=\"" +
                         created->windowTitle().toStdString() + "\"");
}

bool TestSessionDriverWindowCoordinator::isWindowOpen(const Uuid& sessionId) const {
    const std::lock_guard lock(openMutex_);
    return openIds_.count(sessionId) != 0;
}

QWidget* TestSessionDriverWindowCoordinator::window(const Uuid& sessionId) const {
    const auto it = windows_.find(sessionId);
    return it == windows_.end() ? nullptr : it->second.data();
}

void TestSessionDriverWindowCoordinator::forget(const Uuid& sessionId) {
    windows_.erase(sessionId);
    const std::lock_guard lock(openMutex_);
    openIds_.erase(sessionId);
}

void TestSessionDriverWindowCoordinator::handleClosedByUser(const Uuid& sessionId) {
    if (auto* open = static_cast<DriverWindow*>(window(sessionId))) open->detachContent();
    forget(sessionId);
    driverWindowLog.info("🪟 Driver window closed by user for session=" + sessionId.toString() +
                         " — terminating session");
    if (onTerminate_) onTerminate_(sessionId);
}

int TestSessionDriverWindowCoordinator::closeAll() {
    std::vector<Uuid> ids;
    for (const auto& [id, window] : windows_) ids.push_back(id);
    int closed = 0;
    for (const Uuid& id : ids) {
        const QPointer<QWidget> window = this->window(id);
        forget(id);
        if (!window) continue;
        static_cast<DriverWindow*>(window.data())->closeQuietly();
        driverWindowLog.debug("🪟 Programmatically closed driver window for session=" + id.toString());
        ++closed;
    }
    return closed;
}

int TestSessionDriverWindowCoordinator::closeAllDriverWindows() {
    int closed = 0;
    // A copy: closing runs code that may drop a coordinator.
    const auto coordinators = liveCoordinators();
    for (auto* coordinator : coordinators)
        if (liveCoordinators().count(coordinator)) closed += coordinator->closeAll();
    return closed;
}

} // namespace kelvora::ui
