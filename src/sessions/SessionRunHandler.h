#pragma once

#include <functional>
#include <map>
#include <string>

#include "support/Uuid.h"

namespace kelvora {

struct TestSession;
class TestSessionRepositoryProtocol;

// Records a usage event (type, payload) for later sending.
using TrackUsageEvent = std::function<void(const std::string& type, const std::map<std::string, std::string>& payload)>;

// Turns the sessions list's Run action and the driver window's start action into the start of
// a run. What opening the window, launching the preparation and re-running mean is supplied
// by the owner through the callbacks; unset callbacks are skipped. Synchronous.
class SessionRunHandler {
public:
    SessionRunHandler(TestSessionRepositoryProtocol& repository, TrackUsageEvent trackUsage);

    std::function<void(const std::string&)> onError;
    std::function<void()> onSessionsChanged;
    std::function<void(const TestSession&)> onOpenDriverWindow;
    std::function<void(const Uuid&)> onLaunchPreparation;
    std::function<void(const TestSession&)> onPresentRerunSheet;

    // A created session opens its driver window; any other asks for a re-run.
    void run(const Uuid& sessionId);
    // Starts a created session: marks it running, records the usage event, launches it.
    void startSession(const Uuid& sessionId);

    // The usage event of every started run.
    static void trackSessionRun(const TrackUsageEvent& track);

private:
    void reportError(const std::string& text) const;

    TestSessionRepositoryProtocol& repository_;
    TrackUsageEvent trackUsage_;
};

} // namespace kelvora
