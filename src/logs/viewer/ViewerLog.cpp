/*
 * Keeps the viewer's logger and debug switch as function-local statics; the switch starts off
 * under NDEBUG, otherwise on.
 */
#include "logs/viewer/ViewerLog.h"

namespace kelvora::logviewer {

const AppLogger& viewerLogger() {
    static const AppLogger logger("LogViewer");
    return logger;
}

std::atomic<bool>& viewerDebugLogging() {
#ifdef NDEBUG
    static std::atomic<bool> on{false};
#else
    static std::atomic<bool> on{true};
#endif
    return on;
}

} // namespace kelvora::logviewer
