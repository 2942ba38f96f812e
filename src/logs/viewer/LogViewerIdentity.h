#pragma once

#include <string>
#include <string_view>

#include "support/Uuid.h"

namespace kelvora::logviewer {

// The id a session's device log is stored under, so that it never mixes with the session's own
// execution log: the first 16 bytes of SHA-256 over "<UPPER-CASE ID>:device-log", taken as they
// are (no version or variant bits).
Uuid deviceLogSessionId(const Uuid& sessionId);

// "AVD Log — <name>" or "Execution Log — <name>" (em dash).
std::string logWindowTitle(std::string_view applicationName, bool isDeviceLog);

// The id a window over the session's log reads its lines from.
inline Uuid viewerSessionId(const Uuid& sessionId, bool isDeviceLog) {
    return isDeviceLog ? deviceLogSessionId(sessionId) : sessionId;
}

} // namespace kelvora::logviewer
