#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "logs/RunText.h"
#include "logs/SessionLogService.h"
#include "support/Clock.h"

namespace kelvora {

class LogDateFormatter;

// One run-log line as a record: the session log file carries the English line, the events
// sidecar (one compact JSON object per line) this record.
struct RunLogEvent {
    TimePoint ts;
    SessionLogService::LogOrigin origin = SessionLogService::LogOrigin::script;
    SessionLogService::LogLevel level = SessionLogService::LogLevel::info;
    std::optional<std::int64_t> step; // 1-based step number shown as "[n] "
    std::optional<std::string> prefix; // shown instead of the step marker when not empty
    RunText text;

    // The leading marker of the event's text line: prefix and a blank, else "[step] ", else "".
    std::string linePrefix() const;
    // One sidecar line (compact JSON and a line feed), or nullopt when the event cannot be
    // encoded (a non-finite double argument, text that is not UTF-8).
    std::optional<std::string> jsonLine() const;

    // Reads one sidecar line (surrounding whitespace allowed); nullopt when it does not decode.
    static std::optional<RunLogEvent> decode(std::string_view line);

    // "yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", POSIX locale, the machine's time zone when first used.
    static const LogDateFormatter& timestampFormatter();
    // The instant of a "ts" value; nullopt unless it has exactly that form.
    static std::optional<TimePoint> parseTimestamp(std::string_view text);

    // The sidecar of a session log: its last extension replaced by "events.jsonl".
    static std::filesystem::path sidecarURL(const std::filesystem::path& logFileURL);

    friend bool operator==(const RunLogEvent&, const RunLogEvent&) = default;
};

// The sidecar's JSON form. from_json throws on a missing or malformed "ts" or "text".
void to_json(nlohmann::json& j, const RunLogEvent& event);
void to_json(nlohmann::ordered_json& j, const RunLogEvent& event);
void from_json(const nlohmann::json& j, RunLogEvent& event);

} // namespace kelvora
