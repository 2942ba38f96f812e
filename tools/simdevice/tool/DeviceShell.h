#pragma once

// The device side of `adb shell`: adb joins the words after "shell" with blanks and the
// device's sh parses the line again. This does the same: quotes, backslashes, pipelines into a
// few filters (grep, head, tail, cat, wc), ";", "&&" and "||", and redirections to /dev/null.

#include <functional>
#include <string>
#include <vector>

#include "simdevice/tool/FakeTool.h"

namespace kelvora::fakes {

using ShellWords = std::vector<std::string>;

struct ShellStep {
    std::string connector;                // "", ";", "&&" or "||": how it follows the previous step
    std::vector<ShellWords> pipeline;
};

// Throws std::runtime_error for an unterminated quote.
std::vector<ShellStep> parseShellLine(const std::string& line);

// Runs a parsed line: `command` answers one simple command (words, standard input of the pipe).
ToolOutput runShellLine(const std::string& line,
                        const std::function<ToolOutput(const ShellWords&, const std::string&)>& command);

} // namespace kelvora::fakes
