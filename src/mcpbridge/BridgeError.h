#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// Why the bridge could not reach Kelvora's connector. The description says what happened and
// what to do; it becomes the text of a tool error.
class BridgeError : public KelvoraError {
public:
    enum class Kind { noDiscoveryFile, notRunning, helloRefused, connectionLost, timedOut };

    BridgeError(Kind kind, std::string description) : KelvoraError(std::move(description)), kind_(kind) {}
    Kind kind() const { return kind_; }

    // The step every fault shares.
    static constexpr const char* whatToDo = "Start Kelvora and turn the connector on in Connect AI Assistant";

private:
    Kind kind_;
};

} // namespace kelvora
