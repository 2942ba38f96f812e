#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::text {

// Matching on user-perceived characters (grapheme clusters), as a reader sees them: a search
// never matches part of a character ("e" is not found in "é"), canonically equivalent
// spellings are equal (NFC on both sides), and ranges count characters, not bytes. The
// case-insensitive forms use full case folding alone, so accents still count ("Cafe" is not
// "Café"); the folding of text::equalsInsensitive also drops diacritics. UTF-8 in and out;
// invalid sequences read as U+FFFD.

struct GraphemeRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const GraphemeRange&) const = default;
};

// The user-perceived characters of `s`, in order.
std::vector<std::string> graphemes(std::string_view s);

bool canonicallyEquals(std::string_view a, std::string_view b);
// The first occurrence of `needle` starting at character `from` or later; none for an empty
// needle.
std::optional<GraphemeRange> findCanonical(std::string_view haystack, std::string_view needle, std::size_t from = 0);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::optional<GraphemeRange> findIgnoringCase(std::string_view haystack, std::string_view needle,
                                              std::size_t from = 0);
// False for an empty needle.
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

// Properties of one user-perceived character.
// Its first scalar is alphabetic.
bool isLetter(std::string_view character);
// Its first scalar has a numeric value (digits, numerals, fractions).
bool isNumber(std::string_view character);
// One scalar with the Cased property, or a character that lower-casing changes.
bool isCased(std::string_view character);
// One scalar with the Uppercase property, or a cased character that upper-casing leaves as it is.
bool isUppercase(std::string_view character);

} // namespace kelvora::text
