#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "devices/android/adb/ADBClientProtocol.h"
#include "devices/android/emulator/EmulatorProbing.h"
#include "support/Clock.h"

namespace kelvora {

// Snapshots of every listed emulator: its AVD name, boot state and offline flag. The
// emulators are questioned concurrently, each question bounded by `perCallTimeout`, so one
// hanging emulator slows a poll by a bounded amount and never stalls it.
class EmulatorProbe final : public EmulatorProbing {
public:
    EmulatorProbe(std::shared_ptr<ADBClientProtocol> adbClient, Duration perCallTimeout);

    // Throws what the client's device listing throws. Snapshots come in the order their
    // work finished.
    std::vector<EmulatorSnapshot> collectSnapshots(std::stop_token stop = {}) override;

private:
    EmulatorSnapshot snapshot(const ADBDevice& device, std::stop_token stop) const;
    template <class T>
    std::optional<T> withTimeout(const std::function<T(std::stop_token)>& question, std::stop_token stop) const;

    std::shared_ptr<ADBClientProtocol> adbClient_;
    Duration perCallTimeout_;
};

} // namespace kelvora
