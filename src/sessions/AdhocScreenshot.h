#pragma once

#include <filesystem>
#include <optional>

#include "logs/SessionLogService.h"
#include "support/Clock.h"

namespace kelvora {

class SessionControlBridge;

// A screenshot of a session's device taken on request (the live-session screen, the
// connector), saved in the session folder, recorded as a screenshot of the session and noted
// in the run log. Blocks while the capture tool runs.
class AdhocScreenshot {
public:
    // The saved file, or none: without a log folder or device identity nothing is done; a
    // failed capture writes "Screenshot failed" to the run log.
    static std::optional<std::filesystem::path> capture(SessionControlBridge& bridge,
                                                        SessionLogService::LogOrigin origin,
                                                        const Clock& clock = Clock::system());

    // Takes a picture of the bridge's device (its simulator, else its serial through adb) into
    // `path`. Blocking; false when the bridge names no device or the capture failed.
    static bool captureDevice(const SessionControlBridge& bridge, const std::filesystem::path& path);
    // The bridge names a device captureDevice can take a picture of.
    static bool hasCaptureTarget(const SessionControlBridge& bridge);

    // "adhoc_2026-12-16T05-47-19Z.png"; a name already taken in `folder` (two requests within
    // one second) gets "-2", "-3", ... before ".png".
    static std::filesystem::path destination(const std::filesystem::path& folder, TimePoint at);
};

} // namespace kelvora
