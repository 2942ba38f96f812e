#pragma once

// Shared pieces of the fake device tools: the call being answered, its output, and the
// scenario error. One executable plays every tool; the name it was started under decides.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvora::fakes {

// A scenario that cannot be used: the fake tool prints the message and exits with
// kScenarioErrorExit, so a test sees at once what is wrong with its scenario.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kScenarioErrorExit = 125;
inline constexpr const char* kScenarioVariable = "KELVORA_FAKE_SCENARIO";

struct ToolCall {
    std::string tool;                    // the name the executable was started under
    std::vector<std::string> args;       // argv[1..]
    std::string stdinData;
    nlohmann::json scenario;
    std::filesystem::path scenarioDir;   // relative paths in the scenario are relative to it
    std::filesystem::path stateDir;
};

// What a simulated command answers. Streaming commands write directly and return only a code.
struct ToolOutput {
    std::string out;
    std::string err;
    int code = 0;

    static ToolOutput ok(std::string out = {}) { return {std::move(out), {}, 0}; }
    static ToolOutput fail(std::string err, int code = 1) { return {{}, std::move(err), code}; }
};

void writeAll(int fd, const std::string& data);
void sleepMs(long ms);
[[noreturn]] void hangUntilKilled();
long long nowMs();

} // namespace kelvora::fakes
