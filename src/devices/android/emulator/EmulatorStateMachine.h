#pragma once

#include <optional>

#include "devices/android/emulator/EmulatorRuntimeModel.h"

namespace kelvora {

// Moves an emulator's state on one observation (or its absence). Pure.
class EmulatorStateReducing {
public:
    virtual ~EmulatorStateReducing() = default;
    virtual EmulatorRuntimeState reduce(const EmulatorRuntimeState& current,
                                        const std::optional<EmulatorSnapshot>& snapshot) const = 0;
};

class EmulatorStateMachine final : public EmulatorStateReducing {
public:
    EmulatorRuntimeState reduce(const EmulatorRuntimeState& current,
                                const std::optional<EmulatorSnapshot>& snapshot) const override;
};

} // namespace kelvora
