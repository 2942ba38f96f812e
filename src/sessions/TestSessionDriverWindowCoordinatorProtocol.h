#pragma once

#include <functional>

#include "support/Uuid.h"

namespace kelvora {

class SessionFinalizationHandler;
class TestCaseRepositoryProtocol;
struct TestSession;

// The live-session windows, one per session, as the session handler coordinator drives them.
class TestSessionDriverWindowCoordinatorProtocol {
public:
    using StartAction = std::function<void()>;
    using Terminate = std::function<void(const Uuid& sessionId)>;

    virtual ~TestSessionDriverWindowCoordinatorProtocol() = default;

    // Opens the session's window, or brings it to the front when it is open already.
    virtual void openDriverWindow(const TestSession& session, SessionFinalizationHandler& finalizationHandler,
                                  StartAction onStart) = 0;
    // Read off the UI thread too (the reconciliation): must be safe from any thread.
    virtual bool isWindowOpen(const Uuid& sessionId) const = 0;
    // Called with the session id after the user closed its window (not when the application
    // closes it).
    virtual void setOnTerminate(Terminate callback) = 0;
    virtual void setTestCaseRepository(TestCaseRepositoryProtocol* repository) = 0;
    // Closes every window without terminating anything (the owner is going away).
    virtual void closeDriverWindows() {}
};

} // namespace kelvora
