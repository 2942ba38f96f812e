#pragma once

#include <atomic>
#include <string>
#include <utility>

#include "support/AppLogger.h"

namespace kelvora::logviewer {

// The log viewer's entries in the application log. The per-operation DEBUG entries are built only
// while debug logging is on, so a hot path pays one load for them. Texts the user typed never
// appear, only their lengths.
const AppLogger& viewerLogger();
std::atomic<bool>& viewerDebugLogging();

template <class MakeMessage>
void debugLog(MakeMessage&& make) {
    if (viewerDebugLogging().load(std::memory_order_relaxed)) viewerLogger().debug(std::forward<MakeMessage>(make)());
}

} // namespace kelvora::logviewer
