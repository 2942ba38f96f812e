#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/RunLogRenderer.h"
#include "logs/SessionLogService.h"

namespace kelvora::ui {

enum class LogEntryLevel { info, ok, error, warn };

// One row of a live session's log column.
struct LogEntry {
    std::int64_t id = 0;
    std::string timestamp;
    std::string message;
    LogEntryLevel level = LogEntryLevel::info;
    SessionLogService::LogOrigin origin = SessionLogService::LogOrigin::script;

    friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

// Where a live tail stands: its source (chosen once at the start), the bytes read so far and
// the next entry id. A read takes a copy and gives back the moved cursor, so the read itself
// can run off the UI thread while the model keeps one read in flight.
struct LiveLogCursor {
    std::optional<RunLogRenderer::Source> source;
    std::uint64_t offset = 0;
    std::int64_t nextEntryId = 0;
};

struct LiveLogRead {
    LiveLogCursor cursor;
    bool reset = false; // the file shrank: the list starts again
    std::vector<LogEntry> entries;
};

// The live log tail: the structured sidecar of the session log when there is one, else the
// log as written; at most 1 MiB per read, complete lines only from the sidecar.
class LiveLogTail {
public:
    static constexpr std::size_t byteBudget = RunLogRenderer::liveByteBudget;
    static constexpr std::size_t keptEntries = 300;

    // The source for a log path: structured when its sidecar exists; none without a path.
    static std::optional<RunLogRenderer::Source> chooseSource(const std::optional<std::string>& logFilePath);

    // One read from the cursor. `currentLogPath` is the session's log path now (read when the
    // tail started without one); `locale` resolves the sidecar's texts.
    static LiveLogRead read(LiveLogCursor cursor, const std::optional<std::string>& currentLogPath,
                            std::string_view locale);

    // A line of the log as written: "[timestamp] " then the markers and the text.
    static std::optional<LogEntry> parseLogLine(std::string_view line, std::int64_t& nextEntryId);
};

} // namespace kelvora::ui
