#pragma once

// The simulated devices' state, one JSON file shared by every call of the fake tools. A
// StateStore holds an exclusive lock on the state folder from construction to destruction;
// streaming commands open one per poll so they never block other calls for long.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "simdevice/tool/FakeTool.h"

namespace kelvora::fakes {

class StateStore {
public:
    explicit StateStore(const ToolCall& call);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    nlohmann::json& state() { return state_; }
    // Writes the state back (temporary file and rename).
    void save();

private:
    std::filesystem::path dir_;
    int lockFd_ = -1;
    nlohmann::json state_;
};

// The state a scenario starts from (devices as configured, nothing installed by calls yet).
nlohmann::json initialState(const nlohmann::json& scenario);

} // namespace kelvora::fakes
