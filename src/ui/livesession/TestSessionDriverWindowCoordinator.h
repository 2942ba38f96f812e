#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "sessions/TestSessionDriverWindowCoordinatorProtocol.h"

namespace kelvora {
class TestSessionRepositoryProtocol;
}

namespace kelvora::ui {

class UiContext;

// The live session windows, one per session, on the UI thread. A user's close drops the
// window's content and then asks for the session to be terminated; closeAll closes every
// window and terminates nothing.
class TestSessionDriverWindowCoordinator final : public TestSessionDriverWindowCoordinatorProtocol {
public:
    static constexpr int preferredWidth = 1100;

    TestSessionDriverWindowCoordinator(UiContext& context, const TestSessionRepositoryProtocol* sessions);
    ~TestSessionDriverWindowCoordinator() override;

    // Up to 1100 wide, the full available height, centred, on the available area's bottom edge
    // (Qt's y grows down, so the window's top is the bottom edge minus its height); without a
    // screen 1100 × 800 at the origin.
    static QRect windowFrame(const std::optional<QRect>& available);

    void openDriverWindow(const TestSession& session, SessionFinalizationHandler& finalizationHandler,
                          StartAction onStart) override;
    bool isWindowOpen(const Uuid& sessionId) const override;
    void setOnTerminate(Terminate callback) override { onTerminate_ = std::move(callback); }
    void setTestCaseRepository(TestCaseRepositoryProtocol* repository) override { testCases_ = repository; }

    // Closes this coordinator's windows without terminating; returns how many.
    int closeAll();
    QWidget* window(const Uuid& sessionId) const;

private:
    void handleClosedByUser(const Uuid& sessionId);

    UiContext& context_;
    const TestSessionRepositoryProtocol* sessions_;
    TestCaseRepositoryProtocol* testCases_ = nullptr;
    Terminate onTerminate_;
    std::map<Uuid, QPointer<QWidget>> windows_;
    mutable std::mutex openMutex_;
    std::set<Uuid> openIds_; // read from any thread
};

} // namespace kelvora::ui
