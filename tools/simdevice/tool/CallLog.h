#pragma once

// The call log: one JSON object per line, appended by every call of a fake tool:
//   {"tool": "adb", "args": [...], "env": {"ANDROID_SDK_ROOT": "..."}, "stdin": "...",
//    "cwd": "...", "pid": 123, "timeMs": 1700000000000, "answer": "rule 2" | "simulated" | "unanswered"}

#include <string>

#include "simdevice/tool/FakeTool.h"

namespace kelvora::fakes {

// The variables recorded when set: those the code is meant to set for the tools.
const std::vector<std::string>& recordedEnvironment();

void appendCallLog(const ToolCall& call, const std::string& answer);

} // namespace kelvora::fakes
