/*
 * Asks the stop token first; the bridge's flag is read only when the token has no stop request and
 * the bridge is not null.
 */
#include "preparation/PreparationSteps.h"

#include "control/SessionControlBridge.h"

namespace kelvora {

bool isPreparationAborted(std::stop_token stop, const SessionControlBridge* bridge) {
    return stop.stop_requested() || (bridge && bridge->abortRequested.get());
}

} // namespace kelvora
