/*
 * Turns log files into display lines, in one go through render or bit by bit through readTail.
 * render picks the sidecar or the text log, takes the last raw lines from readLastLines, and hands
 * each one to the JSON decoder or to the text parser. readTail moves a byte offset owned by the
 * caller and returns decoded events, which eventMessage can turn into text for a locale. Lines
 * that cannot be read are skipped in both paths, and a file that cannot be opened gives an empty
 * result.
 */
#include "logs/RunLogRenderer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <system_error>

#include "logs/LogDateFormatter.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;

// A read-only descriptor closed on every path.
class ReadFile {
public:
    explicit ReadFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::optional<std::uint64_t> size() const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(st.st_size);
    }
    // Reads up to `count` bytes at `offset`; short only at the end of the file or on an error.
    std::size_t readAt(char* out, std::size_t count, std::uint64_t offset) const {
        std::size_t done = 0;
        while (done < count) {
            // pread takes its own offset, so the descriptor's position plays no part; a short read
            // or a signal just leads to another round.
            const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    int fd_;
};

RenderedLogLine renderedEvent(const RunLogEvent& event, std::int64_t id, std::string_view locale) {
    return {id, SessionLogService::lineTimestampFormatter().format(event.ts), RunLogRenderer::eventMessage(event, locale),
            event.level, event.origin};
}

} // namespace

RunLogRenderer::Source RunLogRenderer::sidecarURL(const std::filesystem::path& logFile) {
    const auto sidecar = RunLogEvent::sidecarURL(logFile);
    std::error_code ec;
    // A failed check counts as no sidecar, so the text log is used.
    if (std::filesystem::exists(sidecar, ec)) return Source::structured(sidecar);
    return Source::asWritten(logFile);
}

RunLogRenderer::Rendered RunLogRenderer::render(const std::filesystem::path& logFile, std::string_view locale,
                                                std::size_t limit) {
    const Source source = sidecarURL(logFile);
    LastLines last = readLastLines(source.path, limit);
    Rendered out;
    out.truncated = last.truncated;
    for (const auto& line : last.lines) {
        // Taken from the output, not the input, so skipped lines leave no gap in the ids. The
        // limit, by contrast, counts raw lines: a skipped one still uses up a place.
        const auto id = static_cast<std::int64_t>(out.lines.size());
        if (source.isStructured()) {
            const std::string trimmed = text::trimWhitespaceAndNewlines(line);
            if (trimmed.empty()) continue;
            if (auto event = RunLogEvent::decode(trimmed)) out.lines.push_back(renderedEvent(*event, id, locale));
        } else if (auto parsed = parseTextLine(line, id)) {
            out.lines.push_back(std::move(*parsed));
        }
    }
    return out;
}

RunLogRenderer::Tail RunLogRenderer::readTail(const std::filesystem::path& sidecar, std::uint64_t& offset,
                                              std::size_t byteBudget) {
    Tail tail;
    ReadFile file(sidecar);
    if (!file.isOpen()) return tail;
    const auto size = file.size();
    if (!size) return tail;
    // A file shorter than the offset was cut or replaced, so reading starts over and `reset` tells
    // the caller that it began again at the start.
    if (*size < offset) {
        offset = 0;
        tail.reset = true;
        if (*size == 0) return tail;
    }
    if (*size == offset || byteBudget == 0) return tail;

    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(byteBudget, *size - offset));
    std::string bytes(want, '\0');
    bytes.resize(file.readAt(bytes.data(), want, offset));
    if (bytes.empty()) return tail;

    const auto lastFeed = bytes.rfind('\n');
    if (lastFeed == std::string::npos) {
        // A line still being written is read again whole later; a line longer than the whole
        // budget could never be, so its first budget's worth is dropped (the rest of it then
        // fails to decode and is skipped like any other bad line).
        if (bytes.size() == byteBudget) offset += bytes.size();
        return tail;
    }
    // Cuts behind the last line feed and leaves the rest for the next call: 150 bytes read at
    // offset 100 with the last feed at index 119 move the offset to 220. The offset counts raw
    // bytes, so it is advanced by `bytes`, not by the sanitized text, whose length can differ.
    bytes.resize(lastFeed + 1);
    offset += bytes.size();
    tail.events = decodeEvents(text::sanitizeUtf8(bytes));
    return tail;
}

RunLogRenderer::LastLines RunLogRenderer::readLastLines(const std::filesystem::path& file, std::size_t limit) {
    LastLines out;
    ReadFile in(file);
    if (!in.isOpen()) return out;
    const auto size = in.size();
    if (!size || *size == 0) return out;

    std::vector<std::string> newestFirst;
    std::string carried;
    std::uint64_t position = *size;
    bool readFailed = false;
    std::string chunk;
    // One line more than `limit` is collected so truncation can be told: "a\nb\nc\n" with limit 2
    // yields "", "c", "b", is marked truncated, and returns "c" and "" in file order.
    while (newestFirst.size() < limit + 1 && position > 0) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, position));
        position -= count;
        chunk.assign(count, '\0');
        const std::size_t got = in.readAt(chunk.data(), count, position);
        if (got == 0) {
            readFailed = true;
            break;
        }
        chunk.resize(got);
        // What was carried is the tail of this chunk's last line, so it goes behind the new bytes.
        chunk += carried;
        carried.clear();

        std::vector<std::string_view> pieces = text::split(chunk, '\n', /*omitEmpty=*/false);
        std::size_t first = 0;
        // Before the start of the file is reached, the first piece may lack its beginning. It is
        // copied out, as `chunk` is overwritten next, and waits for the preceding bytes;
        // sanitizing waits too, so a character split between chunks stays whole.
        if (position > 0) {
            carried.assign(pieces.front());
            first = 1;
        }
        for (std::size_t i = pieces.size(); i > first && newestFirst.size() < limit + 1; --i)
            newestFirst.push_back(text::sanitizeUtf8(pieces[i - 1]));
    }
    out.truncated = readFailed || newestFirst.size() > limit;
    if (newestFirst.size() > limit) newestFirst.resize(limit);
    out.lines.assign(std::make_move_iterator(newestFirst.rbegin()), std::make_move_iterator(newestFirst.rend()));
    return out;
}

// For "[12:00:01] {OK} done" the timestamp is "12:00:01", the level ok and the message "done".
// Origin markers are taken off before the level is looked for, and at most one level marker is
// removed.
std::optional<RunLogRenderer::WrittenLine> RunLogRenderer::parseWrittenLine(std::string_view line) {
    const std::string trimmed = text::trimWhitespace(line);
    if (!trimmed.starts_with('[')) return std::nullopt;
    const auto close = trimmed.find(']');
    if (close == std::string::npos) return std::nullopt;
    WrittenLine out;
    out.timestamp = trimmed.substr(1, close - 1);
    const std::string rest = text::trimWhitespace(std::string_view(trimmed).substr(close + 1));
    if (rest.empty()) return std::nullopt;

    auto markers = SessionLogService::parseLineMarkers(rest);
    out.origin = markers.origin();
    std::string_view remaining = markers.text;
    static constexpr std::pair<std::string_view, Level> levels[] = {
        {"{OK} ", Level::ok}, {"{ERR} ", Level::error}, {"{WARN} ", Level::warn}};
    for (const auto& [marker, level] : levels) {
        if (remaining.starts_with(marker)) {
            out.level = level;
            remaining.remove_prefix(marker.size());
            break;
        }
    }
    out.message = std::string(remaining);
    return out;
}

std::optional<RenderedLogLine> RunLogRenderer::parseTextLine(std::string_view line, std::int64_t id) {
    auto parsed = parseWrittenLine(line);
    if (!parsed) return std::nullopt;
    // A line without a level marker shows as info.
    return RenderedLogLine{id, std::move(parsed->timestamp), std::move(parsed->message), parsed->level.value_or(Level::info),
                           parsed->origin};
}

void RunLogRenderer::forEachEvent(std::string_view text, const std::function<void(RunLogEvent&&)>& visit) {
    for (const auto piece : text::split(text, '\n', /*omitEmpty=*/true)) {
        // Sidecar lines are compact JSON: trim (and copy) only a line that needs it.
        const auto isPlain = [](char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; };
        std::optional<RunLogEvent> event;
        // front and back need a non-empty piece, which omitEmpty ensures. Non-ASCII ends take the
        // slower way, since they may belong to Unicode whitespace.
        if (isPlain(piece.front()) && isPlain(piece.back())) {
            event = RunLogEvent::decode(piece);
        } else {
            const std::string trimmed = text::trimWhitespaceAndNewlines(piece);
            if (trimmed.empty()) continue;
            event = RunLogEvent::decode(trimmed);
        }
        if (event) visit(std::move(*event));
    }
}

std::vector<RunLogEvent> RunLogRenderer::decodeEvents(std::string_view text) {
    std::vector<RunLogEvent> events;
    forEachEvent(text, [&](RunLogEvent&& event) { events.push_back(std::move(event)); });
    return events;
}

std::string RunLogRenderer::eventMessage(const RunLogEvent& event, std::string_view locale) {
    return event.linePrefix() + event.text.resolved(locale);
}

} // namespace kelvora
