/*
 * Derives a repeatable second id for a session's device log and builds the viewer's window title.
 */
#include "logs/viewer/LogViewerIdentity.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/Sha256.h"

namespace kelvora::logviewer {

Uuid deviceLogSessionId(const Uuid& sessionId) {
    const auto digest = Sha256::digest(sessionId.toString() + ":device-log");
    std::array<std::uint8_t, 16> bytes{};
    // Only the first half of the 32-byte digest is kept, which fills the id exactly.
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    return Uuid(bytes);
}

std::string logWindowTitle(std::string_view applicationName, bool isDeviceLog) {
    std::string title = isDeviceLog ? "AVD Log — " : "Execution Log — ";
    title += applicationName;
    return title;
}

} // namespace kelvora::logviewer
