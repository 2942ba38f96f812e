#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ProcessInfo.h"

namespace kelvora {

// What a second start hands to the running instance: the URL it was started for and the
// desktop's activation token, so the running window may come to the front. One JSON line:
// {"url": "...", "activationToken": "..."} (either key may be absent).
struct ForwardedLaunch {
    std::optional<std::string> url;
    std::optional<std::string> activationToken;

    // Longer lines are refused by the receiver, newline included.
    static constexpr std::size_t maxLineBytes = 8 * 1024;

    // The first argument after the program that is a URL (has a scheme); options are skipped.
    static std::optional<std::string> firstUrlArgument(const std::vector<std::string>& arguments);
    // The URL argument and XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID.
    static ForwardedLaunch fromProcess(const ProcessInfo& process);

    // The line, ending in "\n".
    std::string toLine() const;
    // One line without its "\n"; none unless it is a JSON object whose present keys are texts.
    static std::optional<ForwardedLaunch> parseLine(std::string_view line);

    friend bool operator==(const ForwardedLaunch&, const ForwardedLaunch&) = default;
};

// Cuts a byte stream into lines of at most ForwardedLaunch::maxLineBytes. A line that grows
// past the cap is dropped whole, up to and including its "\n"; reading then goes on.
class LaunchLineReader {
public:
    // The complete lines the bytes finished, without their "\n".
    std::vector<std::string> append(std::string_view bytes);
    // How many over-long lines were dropped so far.
    std::size_t droppedLines() const { return dropped_; }

private:
    std::string pending_;
    bool discarding_ = false;
    std::size_t dropped_ = 0;
};

} // namespace kelvora
