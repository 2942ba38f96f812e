#pragma once

#include <memory>
#include <optional>
#include <string>

#include "logs/RunText.h"
#include "support/Uuid.h"

namespace kelvora {

// What the bricks ask of the sessions' logcat captures when they restart the device's adb
// daemon, install or launch the app: the capture's stream is handed over instead of being
// reported broken. Implemented by the logcat manager; safe to call from any thread.
class LogcatHandover {
public:
    virtual ~LogcatHandover() = default;

    // Whether the session has a recorded capture (a manager registered for it).
    virtual bool hasCapture(const Uuid& sessionId) const = 0;
    // Whether the session's logcat stream is running.
    virtual bool isStreamLive(const Uuid& sessionId) const = 0;
    // Notes that the coming end of a running stream is expected, so it is not reported broken.
    virtual void expectStreamEnd(const Uuid& sessionId) = 0;
    virtual void forgetExpectedStreamEnd(const Uuid& sessionId) = 0;
    // Restarts the capture with its recorded parameters on `serial`, following the package's
    // current process when the capture is app-scoped; the manager writes the run-log line.
    virtual void restartCapture(const Uuid& sessionId, const std::optional<std::string>& serial,
                                const std::optional<std::string>& packageName, const RunText& reason) = 0;
    // Pauses an app-scoped capture until the app is launched again.
    virtual void pauseAppScopedCapture(const Uuid& sessionId, const RunText& reason) = 0;

    // The hand-over of a process without a logcat manager: no session has a capture.
    static std::shared_ptr<LogcatHandover> none();
};

} // namespace kelvora
