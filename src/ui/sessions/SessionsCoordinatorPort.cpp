/*
 * Puts the abstract port over a `SessionHandlerCoordinator`. Calls are forwarded one to one:
 * hiding and the show-hidden switch go to its `visibilityHandler`, the rerun sheet to its
 * `rerunHandler`, the rest to the coordinator itself. The port keeps no state but the coordinator
 * it owns.
 */
#include "ui/sessions/SessionsCoordinatorPort.h"

#include "sessions/SessionHandlerCoordinator.h"

namespace kelvora::ui {

namespace {

class HandlerCoordinatorPort final : public SessionsCoordinatorPort {
public:
    // Needs a coordinator: the forwarding methods dereference it without a check.
    explicit HandlerCoordinatorPort(std::unique_ptr<SessionHandlerCoordinator> coordinator)
        : coordinator_(std::move(coordinator)) {}

    void wireCallbacks(std::function<void()> onSessionsChanged, std::function<void(const std::string&)> onError,
                       SessionCompleted onSessionCompleted) override {
        coordinator_->wireCallbacks(std::move(onSessionsChanged), std::move(onError), std::move(onSessionCompleted));
    }
    void startDeviceMonitoring() override { coordinator_->startDeviceMonitoring(); }
    void terminateAllActivity() override { coordinator_->terminateAllActivity(); }
    int reconcileStaleRunningSessions() override { return coordinator_->reconcileStaleRunningSessions(); }
    bool showHidden() const override { return coordinator_->visibilityHandler.showHidden.get(); }
    void hide(const Uuid& sessionId) override { coordinator_->visibilityHandler.hide(sessionId); }
    void unhide(const Uuid& sessionId) override { coordinator_->visibilityHandler.unhide(sessionId); }
    void toggleShowHidden() override { coordinator_->visibilityHandler.toggleShowHidden(); }
    // Points into the owned coordinator, so the signal must not be used once the port is gone.
    Signal<bool>* showHiddenChanged() override { return &coordinator_->visibilityHandler.showHidden.changed; }
    void presentRerunSheet(const TestSession& session) override {
        // Without a rerun handler the request is dropped silently.
        if (coordinator_->rerunHandler) coordinator_->rerunHandler->presentRerunSheet(session);
    }
    // Lends the pointer; ownership stays with the port.
    SessionHandlerCoordinator* coordinator() override { return coordinator_.get(); }

private:
    std::unique_ptr<SessionHandlerCoordinator> coordinator_;
};

} // namespace

std::unique_ptr<SessionsCoordinatorPort> SessionsCoordinatorPort::over(
    std::unique_ptr<SessionHandlerCoordinator> coordinator) {
    return std::make_unique<HandlerCoordinatorPort>(std::move(coordinator));
}

} // namespace kelvora::ui
