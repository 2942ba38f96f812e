#pragma once

// The simulated tools. Each answers one call of its tool and returns the exit code, having
// written the output; -1 means "nothing here answers this call".

#include "simdevice/tool/FakeTool.h"

namespace kelvora::fakes {

int simulateAdb(const ToolCall& call);
int simulateEmulator(const ToolCall& call);
int simulatePkill(const ToolCall& call);
int simulateAapt(const ToolCall& call);
int simulateXcrun(const ToolCall& call);
int simulateXcodeSelect(const ToolCall& call);
int simulateOsascript(const ToolCall& call);
int simulateSips(const ToolCall& call);
int simulateBinaryTool(const ToolCall& call);   // lipo, otool, vtool
int simulateOpen(const ToolCall& call);
int simulateDefaults(const ToolCall& call);

// Control commands of the test helper (not logged): "append-logcat <device> <line>", "state".
int runControl(const ToolCall& call);

// Writes the output and returns its code.
int emit(const ToolOutput& output);

// The package or bundle id the scenario's "packages" gives a file (matched by full path or
// file name, globs allowed); empty when none.
std::string packageForFile(const nlohmann::json& scenario, const std::string& path);

// Seconds the long-running fakes (emulator, logcat, waits) live at most, so that a test that
// dies leaves nothing behind for long.
inline constexpr long kMaxLifetimeMs = 5 * 60 * 1000;

} // namespace kelvora::fakes
