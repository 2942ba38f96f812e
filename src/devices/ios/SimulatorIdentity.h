#pragma once

#include <functional>
#include <string>

namespace kelvora {

// The key under which a simulator is tracked: its UDID exactly as simctl prints it
// (compared case-sensitively).
struct SimulatorIdentity {
    std::string udid;

    friend bool operator==(const SimulatorIdentity&, const SimulatorIdentity&) = default;
    friend auto operator<=>(const SimulatorIdentity&, const SimulatorIdentity&) = default;
};

} // namespace kelvora

template <>
struct std::hash<kelvora::SimulatorIdentity> {
    std::size_t operator()(const kelvora::SimulatorIdentity& identity) const noexcept {
        return std::hash<std::string>{}(identity.udid);
    }
};
