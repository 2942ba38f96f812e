#pragma once

#include <stop_token>

#include "logs/PreparationEvent.h"

namespace kelvora {

class SessionControlBridge;

// What the simulator and emulator preparations share about their steps (their run-log events
// are written by appendPreparationEvent).

// True when the run's stop token has been asked to stop, or the bridge (when given) has a stop
// request pending (`abortRequested`).
bool isPreparationAborted(std::stop_token stop, const SessionControlBridge* bridge);

} // namespace kelvora
