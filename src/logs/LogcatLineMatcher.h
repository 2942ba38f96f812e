#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "domain/script/UserRegex.h"

namespace kelvora {

// What one chunk gave: the first matching line, or the line whose search ran out of time (the
// pattern is too costly: the caller should give up rather than wait for a match).
struct LogcatMatch {
    std::optional<std::string> matchedLine;
    std::optional<std::string> timedOutLine;

    bool timedOut() const { return timedOutLine.has_value(); }
};

// Cuts a growing logcat capture, fed chunk by chunk, into complete lines and finds the first
// line that the user's pattern matches. The unfinished last line waits in `pending` until its
// line feed arrives.
class LogcatLineMatcher {
public:
    explicit LogcatLineMatcher(UserRegex regex, std::int32_t timeLimit = UserRegex::defaultTimeLimit)
        : regex_(std::move(regex)), timeLimit_(timeLimit) {}

    // The text of one line: UTF-8 with invalid sequences as U+FFFD, one trailing CR removed.
    static std::string decodeLine(std::string_view bytes);

    const UserRegex& regex() const { return regex_; }
    std::int32_t timeLimit() const { return timeLimit_; }
    // The bytes after the last line feed received.
    const std::string& pending() const { return pending_; }

private:
    friend LogcatMatch logcatMatchesPattern(LogcatLineMatcher& matcher, std::string_view chunk);
    UserRegex regex_;
    std::int32_t timeLimit_;
    std::string pending_;
};

// Appends the chunk and tests its complete lines in order until one matches or a search runs
// out of time; the lines after that one are consumed untested. An empty chunk changes nothing.
LogcatMatch logcatMatchesPattern(LogcatLineMatcher& matcher, std::string_view chunk);

} // namespace kelvora
