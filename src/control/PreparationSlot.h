#pragma once

#include <optional>

#include "support/Uuid.h"

namespace kelvora {

// Which session a preparation service works for, and whether it is still preparing its device
// rather than running its script. Claiming is a plain assignment {id, true}.
struct PreparationSlot {
    std::optional<Uuid> sessionId;
    bool isPreparingDevice = false;

    bool holds(const Uuid& id) const { return sessionId == id; }
    // The script is about to start: the slot keeps the session.
    void release(const Uuid& id) {
        if (holds(id)) isPreparingDevice = false;
    }
    // False, and nothing changes, when another session (or none) is held.
    bool finish(const Uuid& id) {
        if (!holds(id)) return false;
        *this = {};
        return true;
    }
    // The session whose device is still being prepared, for the liveness monitors.
    std::optional<Uuid> preparingSessionId() const { return isPreparingDevice ? sessionId : std::nullopt; }

    friend bool operator==(const PreparationSlot&, const PreparationSlot&) = default;
};

} // namespace kelvora
