#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::text {

// All functions take and return UTF-8. Invalid sequences read as U+FFFD.

std::string nfc(std::string_view s);
std::string lowercased(std::string_view s);
std::string uppercased(std::string_view s);
// Full Unicode case folding.
std::string foldCase(std::string_view s);
// Removes combining marks after canonical decomposition ("Café" -> "Cafe").
std::string foldDiacritics(std::string_view s);
// Case and diacritic folding together, the form used for insensitive matching.
std::string foldForSearch(std::string_view s);
bool containsInsensitive(std::string_view haystack, std::string_view needle);
bool equalsInsensitive(std::string_view a, std::string_view b);

// Trims characters of the platform's "whitespaces" set (spaces, tab, Zs).
std::string trimWhitespace(std::string_view s);
// Trims "whitespaces and newlines" (also LF, VT, FF, CR, NEL, U+2028, U+2029).
std::string trimWhitespaceAndNewlines(std::string_view s);
// `s` with every `from` (left to right, not overlapping) replaced by `to`; an empty `from`
// changes nothing.
std::string replacingAll(std::string_view s, std::string_view from, std::string_view to);

// Pieces between line-break characters (LF, VT, FF, CR, NEL, U+2028, U+2029). A CR LF pair
// gives an empty piece between the two; a text ending in a line break ends with an empty piece.
std::vector<std::string_view> splitLines(std::string_view s);
// Appends `line` with LF, CR, U+2028 and U+2029 written as the escapes "\\n", "\\r", "\\u2028"
// and "\\u2029", so that a message stays on its own line of a log file.
void appendEscapingLineBreaks(std::string& out, std::string_view line);
// The first piece of splitLines (possibly empty).
std::string_view firstLine(std::string_view s);
// Pieces between `separator`s; with `omitEmpty`, empty pieces are dropped.
std::vector<std::string_view> split(std::string_view s, char separator, bool omitEmpty);

// Trims ASCII spaces and tabs only.
std::string_view trimSpacesAndTabs(std::string_view s);

// User-perceived characters.
std::size_t graphemeCount(std::string_view s);
// The first `n` user-perceived characters.
std::string graphemePrefix(std::string_view s, std::size_t n);

// Whether any code point of `s` is a letter or a digit of any script.
bool hasLetterOrDigit(std::string_view s);
// Whether `s` is one code point, a currency sign of any kind ("$", "₩", "€").
bool isOneCurrencySign(std::string_view s);
// The code points of `s`, invalid sequences left out, and UTF-8 again from code points.
std::u32string codePoints(std::string_view s);
std::string fromCodePoints(std::u32string_view s);
bool isValidUtf8(std::string_view s);
// Replaces every invalid sequence by U+FFFD.
std::string sanitizeUtf8(std::string_view s);

// Case-insensitive, digit-aware comparison in the current locale, like a file browser orders
// names: returns <0, 0 or >0.
int localizedStandardCompare(std::string_view a, std::string_view b);

} // namespace kelvora::text
