#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "domain/script/BrickTraceEntry.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {
class SessionHandlerCoordinator;
struct TestSession;
} // namespace kelvora

namespace kelvora::ui {

// What the sessions model asks of the session handler coordinator it owns. The production
// form wraps the application's coordinator; tests hand in a fake.
class SessionsCoordinatorPort {
public:
    using SessionCompleted = std::function<void(const Uuid&, const std::vector<BrickTraceEntry>&)>;

    virtual ~SessionsCoordinatorPort() = default;

    // The callbacks fire on the lifecycle queue or the UI thread.
    virtual void wireCallbacks(std::function<void()> onSessionsChanged, std::function<void(const std::string&)> onError,
                               SessionCompleted onSessionCompleted) = 0;
    virtual void startDeviceMonitoring() = 0;
    virtual void terminateAllActivity() = 0;
    // Marks stored running sessions without a live run as ended; how many. Blocking.
    virtual int reconcileStaleRunningSessions() = 0;
    // The switch that lists hidden sessions too.
    virtual bool showHidden() const = 0;
    virtual void hide(const Uuid& sessionId) = 0;
    virtual void unhide(const Uuid& sessionId) = 0;
    // Flips the switch; the sessions reload through onSessionsChanged.
    virtual void toggleShowHidden() = 0;
    // Told of every change of the switch, on the thread that changed it; none when nothing changes it.
    virtual Signal<bool>* showHiddenChanged() { return nullptr; }
    virtual void presentRerunSheet(const TestSession& session) = 0;
    // The coordinator itself, where there is one (the screens start sessions through it).
    virtual SessionHandlerCoordinator* coordinator() { return nullptr; }

    // The application's coordinator, owned from then on.
    static std::unique_ptr<SessionsCoordinatorPort> over(std::unique_ptr<SessionHandlerCoordinator> coordinator);
};

} // namespace kelvora::ui
