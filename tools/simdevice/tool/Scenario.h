#pragma once

// The JSON scenario of the fake tools: rules that answer matching command lines, the call log,
// and the simulated devices. Format (paths relative to the scenario file's folder):
//
//   {
//     "callLog": "calls.jsonl",            // default; one JSON object per call
//     "stateDir": "state",                 // default; the simulated devices' shared state
//     "logEnv": ["MY_VAR"],                // more variables to record beside the usual ones
//     "rules": [
//       {"tool": "adb", "args": ["-s", "emulator-5554", "shell", "getprop", "ro.debuggable"],
//        "stdout": "1\n"},
//       {"tool": "aapt2", "argsGlob": ["dump", "packagename", "*.apk"], "stdout": "com.example\n"},
//       {"tool": "adb", "argsGlob": ["**", "devices"], "call": 2, "stderr": "boom", "exitCode": 1},
//       {"tool": "xcrun", "argsGlob": ["simctl", "io", "*", "screenshot", "**"], "hang": true},
//       {"tool": "adb", "argsGlob": ["**"], "fromCall": 3, "delayMs": 200, "simulate": true}
//     ],
//     "packages": {...}, "apps": {...}, "android": {...}, "ios": {...}, "binaries": {...}
//   }
//
// A rule matches the tool name and the argument vector: "args" exactly, or "argsGlob" element by
// element with shell globs ("**" alone matches any number of arguments); no pattern matches every
// call of the tool. "call" limits it to the n-th matching call (1-based), "fromCall" and
// "untilCall" to a range. The first matching rule answers: "stdout" (text) or "stdoutFile"
// (the file's bytes), "stderr", "exitCode" (0), after "delayMs"; "hang" writes the output and
// then waits until killed; "ignoreTerm" ignores SIGTERM from before the call is logged, so a
// test that sees the call knows only SIGKILL ends it; "simulate" lets the simulated device answer after the delay.
// Calls that no rule answers go to the simulated devices; a call nothing can answer exits 1 with
// "fake <tool>: no rule or simulation answers: <args>" on standard error.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvora::fakes {

// Every tool name the fake executable answers to.
const std::vector<std::string>& fakeToolNames();

// Reads and checks the scenario; throws ScenarioError with a message naming the bad key.
nlohmann::json loadScenario(const std::filesystem::path& path);

// Rule matching. `counts` holds, per rule, how many calls matched its pattern so far; it is
// updated for every rule whose pattern matches this call.
bool ruleMatchesPattern(const nlohmann::json& rule, const std::string& tool,
                        const std::vector<std::string>& args);
std::optional<size_t> pickRule(const nlohmann::json& scenario, const std::string& tool,
                               const std::vector<std::string>& args, nlohmann::json& counts);

bool globMatch(const std::string& pattern, const std::string& text);

} // namespace kelvora::fakes
