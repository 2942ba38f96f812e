/*
 * Produces log entries by two routes: events of a structured sidecar, whose messages are rendered
 * for the given locale, or the lines of the written log. The event route falls back to the line
 * route when the sidecar cannot be read or is not valid UTF-8, and the line route then gives an
 * empty list if the log fails the same checks. The image helpers work on message text alone and
 * touch no file.
 */
#include "report/ReportLogParser.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "logs/LogDateFormatter.h"
#include "logs/RunLogRenderer.h"
#include "report/LogTimestamps.h"
#include "support/FileUtil.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;

// Applied to events only; parseLines passes on the level that the line parser reports.
std::optional<Level> entryLevel(Level level) {
    if (level == Level::info) return std::nullopt;
    return level;
}

// The extension of a path's last component: the text after its last "."; none for a name
// that is only a leading dot and text ("/.png").
std::string_view pathExtension(std::string_view token) {
    // The folder part is cut off first, so that a dot in it is not taken for an extension:
    // "shots.v2/readme" has none.
    const auto slash = token.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? token : token.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return last.substr(dot + 1);
}

} // namespace

std::vector<ReportLogParser::LogEntry> ReportLogParser::parseEntries(const std::filesystem::path& logFile,
                                                                     std::string_view locale,
                                                                     const LogTimestamps* timestamps) {
    const auto source = RunLogRenderer::sidecarURL(logFile);
    if (!source.isStructured()) return parseLines(logFile);
    const auto bytes = readFile(source.path);
    // The bytes are checked as a whole before the first event is read, so a fallback never mixes
    // entries from both sources.
    if (!bytes || !text::isValidUtf8(*bytes)) return parseLines(logFile);

    std::vector<LogEntry> entries;
    RunLogRenderer::forEachEvent(*bytes, [&](RunLogEvent&& event) {
        entries.push_back({timestamps ? timestamps->format(event.ts)
                                      : SessionLogService::lineTimestampFormatter().format(event.ts),
                           RunLogRenderer::eventMessage(event, locale), event.origin, entryLevel(event.level)});
    });
    return entries;
}

std::vector<ReportLogParser::LogEntry> ReportLogParser::parseLines(const std::filesystem::path& logFile) {
    const auto bytes = readFile(logFile);
    if (!bytes || !text::isValidUtf8(*bytes)) return {};
    std::vector<LogEntry> entries;
    for (const auto line : text::splitLines(*bytes)) {
        auto parsed = RunLogRenderer::parseWrittenLine(line);
        // Lines that do not parse as written log lines are dropped, not attached to the entry
        // before them.
        if (!parsed) continue;
        entries.push_back({std::move(parsed->timestamp), std::move(parsed->message), parsed->origin, parsed->level});
    }
    return entries;
}

bool ReportLogParser::hasImageExtension(std::string_view name) {
    // No character outside ASCII lower-cases to a letter of these names, so an ASCII
    // comparison ignoring case decides as a full lower-casing would.
    const std::string_view ext = pathExtension(name);
    // Only the name's side is lower-cased, so `wanted` must be given in lower case.
    const auto is = [&](std::string_view wanted) {
        if (ext.size() != wanted.size()) return false;
        for (std::size_t i = 0; i < ext.size(); ++i) {
            const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? static_cast<char>(ext[i] - 'A' + 'a') : ext[i];
            if (c != wanted[i]) return false;
        }
        return true;
    };
    return is("png") || is("jpg") || is("jpeg") || is("gif") || is("webp");
}

// In "Saved: shot_1.png done" the tokens are "Saved", an empty one and "shot_1.png", which is
// returned. Other punctuation belongs to the token, so "shot_1.png," has the extension "png," and
// does not match.
std::optional<std::string> ReportLogParser::imageFileName(std::string_view message) {
    std::size_t tokenStart = 0;
    std::size_t i = 0;
    auto tokenEnded = [&](std::size_t end) -> std::optional<std::string> {
        if (end > tokenStart) {
            const std::string_view token = message.substr(tokenStart, end - tokenStart);
            if (hasImageExtension(token)) return std::string(token);
        }
        return std::nullopt;
    };
    while (i < message.size()) {
        std::int32_t next = static_cast<std::int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(message.data(), next, static_cast<std::int32_t>(message.size()), c);
        // U8_NEXT yields a negative value for malformed bytes; these never cut and stay part of
        // the token.
        const bool cut = c == ':' || c == '=' || (c >= 0 && u_isUWhiteSpace(c));
        if (cut) {
            if (auto found = tokenEnded(i)) return found;
            tokenStart = static_cast<std::size_t>(next);
        }
        i = static_cast<std::size_t>(next);
    }
    // The last token has no separator after it, so it is tested here.
    return tokenEnded(message.size());
}

} // namespace kelvora
