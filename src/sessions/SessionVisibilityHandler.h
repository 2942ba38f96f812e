#pragma once

#include <functional>
#include <string>

#include "support/AtomicObservable.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class TestSessionRepositoryProtocol;

// Hides and unhides single sessions in the store and holds the sessions screen's switch that
// shows hidden sessions. Synchronous.
class SessionVisibilityHandler {
public:
    SessionVisibilityHandler(TestSessionRepositoryProtocol& repository, const Clock& clock);

    AtomicObservable<bool> showHidden{false};
    std::function<void(const std::string&)> onError;
    std::function<void()> onSessionsChanged;

    void hide(const Uuid& sessionId);
    void unhide(const Uuid& sessionId);
    void toggleShowHidden();

private:
    void setHidden(const Uuid& sessionId, bool hidden);

    TestSessionRepositoryProtocol& repository_;
    const Clock& clock_;
};

} // namespace kelvora
