#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// A verdict-caveat footnote entry: "[^N] " at the very start of a log message.
struct LeadingFootnote {
    std::int64_t number = 0; // 0 when the digits do not form a number (overflow, non-ASCII digits)
    std::string rest;        // everything after the marker, unchanged
    friend bool operator==(const LeadingFootnote&, const LeadingFootnote&) = default;
};

// A footnote reference: one blank and "[^N]" at the very end of a log message.
struct TrailingFootnote {
    std::string text; // everything before the blank, unchanged
    std::int64_t number = 0;
    friend bool operator==(const TrailingFootnote&, const TrailingFootnote&) = default;
};

// The expressions "^\[\^(\d+)\] " and " \[\^(\d+)\]$" as the platform's regular expressions read
// them (any decimal digit; "$" also before one final line break), without a regex per call:
// the report asks this of every log line.
std::optional<LeadingFootnote> leadingFootnoteMarker(std::string_view text);
std::optional<TrailingFootnote> trailingFootnoteMarker(std::string_view text);

} // namespace kelvora
