/*
 * Joins chunks of bytes into lines and searches each complete line until one matches or times out.
 * The unfinished tail stays in the matcher between calls, so chunks of one capture must be fed in
 * order.
 */
#include "logs/LogcatLineMatcher.h"

#include <cstring>

#include "support/Text.h"

namespace kelvora {

std::string LogcatLineMatcher::decodeLine(std::string_view bytes) {
    std::string line = text::isValidUtf8(bytes) ? std::string(bytes) : text::sanitizeUtf8(bytes);
    // Captures may end lines with CR LF; a CR left here would keep a pattern ending in "$" from
    // matching as expected.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

LogcatMatch logcatMatchesPattern(LogcatLineMatcher& matcher, std::string_view chunk) {
    LogcatMatch result;
    if (chunk.empty()) return result;
    std::string& pending = matcher.pending_;
    // The bytes already pending hold no line feed: search only the new ones.
    std::size_t searchFrom = pending.size();
    // With "ab" pending and the chunk "c\nd", the search starts at 2, finds the feed at 3, tests
    // "abc" and leaves "d" pending.
    pending.append(chunk);
    std::size_t lineStart = 0;
    bool decided = false;
    while (true) {
        const void* hit = std::memchr(pending.data() + searchFrom, '\n', pending.size() - searchFrom);
        if (!hit) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(hit) - pending.data());
        // Once decided, the loop goes on just to find the last line feed.
        if (!decided) {
            std::string line = LogcatLineMatcher::decodeLine(std::string_view(pending).substr(lineStart, end - lineStart));
            switch (matcher.regex_.search(line, matcher.timeLimit_)) {
            case UserRegex::SearchResult::found:
                result.matchedLine = std::move(line);
                decided = true;
                break;
            case UserRegex::SearchResult::timedOut:
                result.timedOutLine = std::move(line);
                decided = true;
                break;
            case UserRegex::SearchResult::notFound: break;
            }
        }
        lineStart = end + 1;
        searchFrom = lineStart;
    }
    // Erased once after the loop, so the remaining bytes are moved a single time, not per line.
    pending.erase(0, lineStart);
    return result;
}

} // namespace kelvora
