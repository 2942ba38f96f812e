#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/SessionLogService.h"

namespace kelvora {

class LogTimestamps;

// Turns a session log into the report's entries: from its events sidecar when one exists (texts
// in the reader's language), else the log as written. Stateless.
class ReportLogParser {
public:
    struct LogEntry {
        std::string timestamp; // "yyyy-MM-dd HH:mm:ss.SSS" as a rule; never parsed here
        std::string message;
        SessionLogService::LogOrigin origin = SessionLogService::LogOrigin::script;
        std::optional<SessionLogService::LogLevel> level; // never info: an info line has none

        friend bool operator==(const LogEntry&, const LogEntry&) = default;
    };

    ReportLogParser() = delete;

    // Never fails: an unreadable log gives no entries. Event times are written in the zone of
    // `timestamps` (the machine's when none is given).
    static std::vector<LogEntry> parseEntries(const std::filesystem::path& logFile, std::string_view locale,
                                              const LogTimestamps* timestamps = nullptr);
    // The log as written, ignoring any sidecar.
    static std::vector<LogEntry> parseLines(const std::filesystem::path& logFile);
    // The first token (cut at whitespace, ":" and "=") with an image extension, as written.
    static std::optional<std::string> imageFileName(std::string_view message);
    // Whether the name's extension, lower-cased, is png, jpg, jpeg, gif or webp.
    static bool hasImageExtension(std::string_view name);
};

} // namespace kelvora
