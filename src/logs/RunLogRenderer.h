#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/RunLogEvent.h"
#include "logs/SessionLogService.h"

namespace kelvora {

class LogDateFormatter;

// One display line of a run log.
struct RenderedLogLine {
    std::int64_t id = 0; // position among the lines of one render, from 0
    std::string timestamp;
    std::string message;
    SessionLogService::LogLevel level = SessionLogService::LogLevel::info;
    SessionLogService::LogOrigin origin = SessionLogService::LogOrigin::script;

    friend bool operator==(const RenderedLogLine&, const RenderedLogLine&) = default;
};

// Reads a session's run log for display: from its events sidecar when one exists, else the
// log as written. Stateless; the live screen owns the tail reader's offset.
class RunLogRenderer {
public:
    struct Source {
        enum class Kind { structured, asWritten };
        Kind kind = Kind::asWritten;
        std::filesystem::path path; // the sidecar for structured, the log itself otherwise

        static Source structured(std::filesystem::path sidecarPath) { return {Kind::structured, std::move(sidecarPath)}; }
        static Source asWritten(std::filesystem::path logPath) { return {Kind::asWritten, std::move(logPath)}; }
        bool isStructured() const { return kind == Kind::structured; }
        friend bool operator==(const Source&, const Source&) = default;
    };

    struct Rendered {
        std::vector<RenderedLogLine> lines;
        bool truncated = false;
    };

    struct LastLines {
        std::vector<std::string> lines;
        bool truncated = false;
    };

    struct Tail {
        std::vector<RunLogEvent> events;
        bool reset = false;
    };

    // A line of the log as written, read into its parts; the level stays empty without a marker.
    struct WrittenLine {
        std::string timestamp;
        std::string message;
        std::optional<SessionLogService::LogLevel> level;
        SessionLogService::LogOrigin origin = SessionLogService::LogOrigin::script;
    };

    static constexpr std::size_t chunkSize = 0x8000;
    static constexpr std::size_t liveByteBudget = 1'048'576;

    RunLogRenderer() = delete;

    // Structured when the sidecar (the log's extension replaced by "events.jsonl") exists.
    static Source sidecarURL(const std::filesystem::path& logFile);

    // At most the last `limit` lines of the log's source, oldest first, in `locale`.
    static Rendered render(const std::filesystem::path& logFile, std::string_view locale, std::size_t limit);

    // The events of the complete lines appended since `offset`, which moves past them. A full
    // budget without a line feed is consumed and dropped, so one oversized line never stalls
    // the reader.
    static Tail readTail(const std::filesystem::path& sidecar, std::uint64_t& offset,
                         std::size_t byteBudget = liveByteBudget);

    // Up to `limit` last lines in file order, read backwards in 32 KiB chunks; invalid UTF-8
    // reads as U+FFFD. A file ending in a line feed ends with an empty line.
    static LastLines readLastLines(const std::filesystem::path& file, std::size_t limit);

    static std::optional<RenderedLogLine> parseTextLine(std::string_view line, std::int64_t id);

    // The one reader of written lines ("[timestamp] {markers} text"): nothing for a line
    // without a bracketed timestamp or with an empty rest.
    static std::optional<WrittenLine> parseWrittenLine(std::string_view line);

    // The events of sidecar text: one per line, blank and undecodable lines skipped.
    static std::vector<RunLogEvent> decodeEvents(std::string_view text);
    // The same, handing each event over as it is read.
    static void forEachEvent(std::string_view text, const std::function<void(RunLogEvent&&)>& visit);

    // The event's display text: its line prefix and its text resolved in `locale`.
    static std::string eventMessage(const RunLogEvent& event, std::string_view locale);
};

} // namespace kelvora
