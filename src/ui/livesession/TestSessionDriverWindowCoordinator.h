#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "sessions/TestSessionDriverWindowCoordinatorProtocol.h"
#include "ui/base/UiPoster.h"

namespace kelvora {
class TestSessionRepositoryProtocol;
}

namespace kelvora::ui {

class UiContext;

// The live session windows, one per session, registered in the window registry under
// `windowKind`. Lives on the UI thread; a call from another thread (the lifecycle queue) is
// posted there, and isWindowOpen answers from any thread. A user's close drops the window's
// content and then asks for the session to be terminated; closing on request (close-all, or
// this coordinator going away) terminates nothing.
class TestSessionDriverWindowCoordinator final : public TestSessionDriverWindowCoordinatorProtocol {
public:
    static constexpr int preferredWidth = 1100;
    static constexpr const char* windowKind = "sessionDriver";
    // Where the finalize question's answers run (the finalization handler's lifecycle queue).
    using Dispatch = std::function<void(std::function<void()>)>;

    TestSessionDriverWindowCoordinator(UiContext& context, const TestSessionRepositoryProtocol* sessions,
                                       Dispatch lifecycle = {});
    ~TestSessionDriverWindowCoordinator() override;
    TestSessionDriverWindowCoordinator(const TestSessionDriverWindowCoordinator&) = delete;
    TestSessionDriverWindowCoordinator& operator=(const TestSessionDriverWindowCoordinator&) = delete;

    // Up to 1100 wide, the full available height, centred, on the available area's bottom edge
    // (Qt's y grows down, so the window's top is the bottom edge minus its height); without a
    // screen 1100 × 800 at the origin.
    static QRect windowFrame(const std::optional<QRect>& available);

    void openDriverWindow(const TestSession& session, SessionFinalizationHandler& finalizationHandler,
                          StartAction onStart) override;
    bool isWindowOpen(const Uuid& sessionId) const override;
    void setOnTerminate(Terminate callback) override { onTerminate_ = std::move(callback); }
    void setTestCaseRepository(TestCaseRepositoryProtocol* repository) override { testCases_ = repository; }
    void closeDriverWindows() override { closeAll(); }

    // Closes this coordinator's windows without terminating; returns how many.
    int closeAll();
    // Closes the windows of every coordinator alive in the process (sign-out); returns how many.
    // UI thread.
    static int closeAllDriverWindows();
    QWidget* window(const Uuid& sessionId) const;

private:
    void open(const TestSession& session, SessionFinalizationHandler& finalizationHandler, StartAction onStart);
    void handleClosedByUser(const Uuid& sessionId);
    void forget(const Uuid& sessionId);

    UiContext& context_;
    const TestSessionRepositoryProtocol* sessions_;
    Dispatch lifecycle_;
    TestCaseRepositoryProtocol* testCases_ = nullptr;
    Terminate onTerminate_;
    std::map<Uuid, QPointer<QWidget>> windows_;
    mutable std::mutex openMutex_;
    std::set<Uuid> openIds_; // read from any thread
    QObject anchor_;
    UiPoster poster_{&anchor_}; // last: cut before the fields go
};

} // namespace kelvora::ui
