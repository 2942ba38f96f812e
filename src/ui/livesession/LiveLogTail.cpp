#include "ui/livesession/LiveLogTail.h"

#include <cstdio>
#include <memory>

#include "logs/LogDateFormatter.h"
#include "logs/RunLogEvent.h"
#include "support/Text.h"

namespace kelvora::ui {

namespace {

LogEntryLevel entryLevel(SessionLogService::LogLevel level) {
    switch (level) {
    case SessionLogService::LogLevel::ok:
        return LogEntryLevel::ok;
    case SessionLogService::LogLevel::error:
        return LogEntryLevel::error;
    case SessionLogService::LogLevel::warn:
        return LogEntryLevel::warn;
    case SessionLogService::LogLevel::info:
        break;
    }
    return LogEntryLevel::info;
}

struct TailFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The bytes of the log as written after the cursor, at most the budget; the cursor moves past
// them. A file shorter than the offset starts the read over.
void readWritten(const std::filesystem::path& path, LiveLogRead& out) {
    std::unique_ptr<std::FILE, TailFileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file) return;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return;
    const long end = std::ftell(file.get());
    if (end < 0) return;
    auto& cursor = out.cursor;
    if (static_cast<std::uint64_t>(end) < cursor.offset) {
        cursor.offset = 0;
        cursor.nextEntryId = 0;
        out.reset = true;
    }
    if (cursor.offset >= static_cast<std::uint64_t>(end)) return;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(end) - cursor.offset, LiveLogTail::byteBudget));
    if (std::fseek(file.get(), static_cast<long>(cursor.offset), SEEK_SET) != 0) return;
    std::string bytes(want, '\0');
    bytes.resize(std::fread(bytes.data(), 1, want, file.get()));
    cursor.offset += bytes.size();
    const std::string text = text::sanitizeUtf8(bytes);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t feed = text.find('\n', start);
        const std::string_view piece(text.data() + start, (feed == std::string::npos ? text.size() : feed) - start);
        if (!piece.empty())
            if (auto entry = LiveLogTail::parseLogLine(piece, cursor.nextEntryId)) out.entries.push_back(std::move(*entry));
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
}

} // namespace

std::optional<RunLogRenderer::Source> LiveLogTail::chooseSource(const std::optional<std::string>& logFilePath) {
    if (!logFilePath || logFilePath->empty()) return std::nullopt;
    return RunLogRenderer::sidecarURL(*logFilePath);
}

std::optional<LogEntry> LiveLogTail::parseLogLine(std::string_view line, std::int64_t& nextEntryId) {
    auto written = RunLogRenderer::parseWrittenLine(line);
    if (!written) return std::nullopt;
    LogEntry entry;
    entry.id = nextEntryId++;
    entry.timestamp = std::move(written->timestamp);
    entry.message = std::move(written->message);
    entry.level = written->level ? entryLevel(*written->level) : LogEntryLevel::info;
    entry.origin = written->origin;
    return entry;
}

LiveLogRead LiveLogTail::read(LiveLogCursor cursor, const std::optional<std::string>& currentLogPath,
                              std::string_view locale) {
    LiveLogRead out;
    out.cursor = std::move(cursor);
    auto& c = out.cursor;
    if (c.source && c.source->kind == RunLogRenderer::Source::Kind::structured) {
        auto tail = RunLogRenderer::readTail(c.source->path, c.offset, byteBudget);
        if (tail.reset) {
            out.reset = true;
            c.nextEntryId = 0;
        }
        const auto& formatter = SessionLogService::lineTimestampFormatter();
        for (const auto& event : tail.events) {
            LogEntry entry;
            entry.id = c.nextEntryId++;
            entry.timestamp = formatter.format(event.ts);
            entry.message = event.linePrefix() + event.text.resolved(locale);
            entry.level = entryLevel(event.level);
            entry.origin = event.origin;
            out.entries.push_back(std::move(entry));
        }
        return out;
    }
    // As written: the path chosen at the start, else the session's path as it is now.
    const auto path = c.source ? std::optional(c.source->path.string()) : currentLogPath;
    if (!path || path->empty()) return out;
    readWritten(*path, out);
    return out;
}

} // namespace kelvora::ui
