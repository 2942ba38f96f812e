/*
 * Splits a footnote marker off the start or end of a text and returns its number with the
 * remaining text. Both public functions hand a pattern and a callback to match, which converts
 * UTF-8 to ICU's UTF-16 and calls back only on a hit. The callback cuts the text at the match, and
 * utf8 and readNumber convert the pieces back.
 */
#include "ui/shared/FootnoteMarkers.h"

#include <charconv>
#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace kelvora::ui {

namespace {

// The digits as a decimal integer; 0 when they are not plain digits or overflow.
std::int64_t readNumber(const icu::UnicodeString& digits) {
    std::string utf8;
    digits.toUTF8String(utf8);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    // The end check rejects partly read input. ICU's \d also accepts digits of other scripts,
    // which from_chars does not read, so those give 0, as does a value above the 64-bit range.
    if (ec != std::errc() || end != utf8.data() + utf8.size()) return 0;
    return value;
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Matches `pattern` against the whole text as the platform's regular expressions do (ICU,
// no flags): "$" also matches before a final line break.
template <class OnMatch>
auto match(std::string_view pattern, std::string_view text, OnMatch onMatch) -> decltype(onMatch(
    std::declval<icu::RegexMatcher&>(), std::declval<const icu::UnicodeString&>())) {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string instead of copying it, so it must be a named local that
    // outlives the matcher.
    const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
                              input, 0, status);
    // A bad pattern, a failed search and a plain miss all end as nullopt.
    if (U_FAILURE(status) || !matcher.find(status) || U_FAILURE(status)) return std::nullopt;
    return onMatch(matcher, input);
}

} // namespace

std::optional<LeadingFootnote> leadingFootnoteMarker(std::string_view text) {
    // "[^12] Source" gives 12 and "Source"; without the space after the bracket there is no match.
    return match(R"(^\[\^(\d+)\] )", text, [](icu::RegexMatcher& m, const icu::UnicodeString& input) {
        UErrorCode status = U_ZERO_ERROR;
        const auto digits = m.group(1, status);
        const int32_t end = m.end(status);
        if (U_FAILURE(status)) return std::optional<LeadingFootnote>();
        return std::optional<LeadingFootnote>(LeadingFootnote{readNumber(digits), utf8(input.tempSubString(end))});
    });
}

std::optional<TrailingFootnote> trailingFootnoteMarker(std::string_view text) {
    return match(R"( \[\^(\d+)\]$)", text, [](icu::RegexMatcher& m, const icu::UnicodeString& input) {
        UErrorCode status = U_ZERO_ERROR;
        const auto digits = m.group(1, status);
        const int32_t start = m.start(status);
        if (U_FAILURE(status)) return std::optional<TrailingFootnote>();
        // "Fact [^3]" gives "Fact" and 3. The text is cut at the match start, so a final line
        // break after the marker is dropped too.
        return std::optional<TrailingFootnote>(TrailingFootnote{utf8(input.tempSubString(0, start)), readNumber(digits)});
    });
}

} // namespace kelvora::ui
