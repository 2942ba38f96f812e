#include "report/FootnoteMarkers.h"

#include <charconv>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kelvora {

namespace {

// Length in bytes of the run of decimal digits (any script) starting at `pos`.
std::size_t digitRunForward(std::string_view s, std::size_t pos) {
    std::size_t i = pos;
    while (i < s.size()) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) break;
        std::int32_t at = static_cast<std::int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(s.data(), at, static_cast<std::int32_t>(s.size()), c);
        if (c < 0 || !u_isdigit(c)) break;
        i = static_cast<std::size_t>(at);
    }
    return i - pos;
}

// Start of the run of decimal digits (any script) that ends at `end`.
std::size_t digitRunStart(std::string_view s, std::size_t end) {
    std::size_t i = end;
    while (i > 0) {
        if (s[i - 1] >= '0' && s[i - 1] <= '9') {
            --i;
            continue;
        }
        if (static_cast<unsigned char>(s[i - 1]) < 0x80) break;
        std::int32_t at = static_cast<std::int32_t>(i);
        UChar32 c = 0;
        U8_PREV(s.data(), 0, at, c);
        if (c < 0 || !u_isdigit(c)) break;
        i = static_cast<std::size_t>(at);
    }
    return i;
}

std::int64_t readNumber(std::string_view digits) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

// The length of one line terminator ending the text (CR LF counts as one), else 0.
std::size_t finalLineBreak(std::string_view s) {
    if (s.ends_with("\r\n")) return 2;
    if (s.ends_with("\xE2\x80\xA8") || s.ends_with("\xE2\x80\xA9")) return 3;
    if (s.ends_with("\xC2\x85")) return 2;
    if (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '\v' || s.back() == '\f')) return 1;
    return 0;
}

std::optional<TrailingFootnote> trailingAt(std::string_view s, std::size_t end) {
    if (end == 0 || s[end - 1] != ']') return std::nullopt;
    const std::size_t digitsEnd = end - 1;
    const std::size_t digitsStart = digitRunStart(s, digitsEnd);
    if (digitsStart == digitsEnd || digitsStart < 3) return std::nullopt;
    if (s.substr(digitsStart - 3, 3) != " [^") return std::nullopt;
    return TrailingFootnote{std::string(s.substr(0, digitsStart - 3)),
                            readNumber(s.substr(digitsStart, digitsEnd - digitsStart))};
}

} // namespace

std::optional<LeadingFootnote> leadingFootnoteMarker(std::string_view text) {
    if (!text.starts_with("[^")) return std::nullopt;
    const std::size_t digits = digitRunForward(text, 2);
    if (digits == 0 || text.substr(2 + digits, 2) != "] ") return std::nullopt;
    return LeadingFootnote{readNumber(text.substr(2, digits)), std::string(text.substr(4 + digits))};
}

std::optional<TrailingFootnote> trailingFootnoteMarker(std::string_view text) {
    // The leftmost match wins: before a final line break comes before the very end.
    if (const std::size_t lineBreak = finalLineBreak(text); lineBreak > 0) {
        if (auto found = trailingAt(text, text.size() - lineBreak)) return found;
    }
    return trailingAt(text, text.size());
}

} // namespace kelvora
