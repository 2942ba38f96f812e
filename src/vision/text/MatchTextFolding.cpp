/*
 * Folding works on whole user-perceived characters: each is looked up in a table of look-alikes
 * first, then tried as a full-width form, and is kept as it stands when neither matches. Because
 * one character goes in and one comes out, mapRangeToReading can hand a range back unchanged after
 * checking counts and bounds. No state is shared but the constant table.
 */
#include "vision/text/MatchTextFolding.h"

#include <algorithm>
#include <unordered_map>

namespace kelvora {
namespace {

const std::unordered_map<std::string, std::string>& foldingLookAlikes() {
    // Built once, on the first call, and only read after that.
    static const std::unordered_map<std::string, std::string> table = {
        {"\u0410", "A"}, {"\u0412", "B"}, {"\u0415", "E"}, {"\u041A", "K"}, {"\u041C", "M"}, {"\u041D", "H"},
        {"\u041E", "O"}, {"\u0420", "P"}, {"\u0421", "C"}, {"\u0422", "T"}, {"\u0423", "Y"}, {"\u0425", "X"},
        {"\u0406", "I"}, {"\u0408", "J"}, {"\u0405", "S"}, {"\u0430", "a"}, {"\u0435", "e"}, {"\u043E", "o"},
        {"\u0440", "p"}, {"\u0441", "c"}, {"\u0443", "y"}, {"\u0445", "x"}, {"\u043A", "k"}, {"\u0456", "i"},
        {"\u0458", "j"}, {"\u0455", "s"}, {"\u0417", "3"}, {"\u0437", "3"}, {"\u0431", "6"}, {"\u0427", "4"},
        {"\u0447", "4"},
    };
    return table;
}

// The one scalar of a character encoded in UTF-8, or none.
std::optional<char32_t> singleScalar(std::string_view c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(c[i]); };
    // The lead byte gives four bits and the two others six each: EF BC A1 yields 0xFF21.
    if (c.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80)
        return static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    return std::nullopt;  // the width forms are all three bytes long
}

// Full-width ASCII forms and the ideographic space, as plain ASCII.
std::optional<std::string> widthFolded(std::string_view c) {
    const auto s = singleScalar(c);
    if (!s) return std::nullopt;
    if (*s == 0x3000) return std::string(" ");
    // The block runs parallel to ASCII 0x21 to 0x7E, so one offset serves it all: 0xFF21 becomes
    // 0x41, "A".
    if (*s >= 0xFF01 && *s <= 0xFF5E) return std::string(1, static_cast<char>(*s - 0xFEE0));
    return std::nullopt;
}

std::optional<std::string> folded(const std::string& c) {
    // The key is the whole character, so a listed letter carrying a combining mark finds no entry
    // and stays unfolded.
    if (const auto it = foldingLookAlikes().find(c); it != foldingLookAlikes().end()) return it->second;
    return widthFolded(c);
}

} // namespace

bool MatchTextFolding::isSmartCaseSensitive(std::string_view query) {
    const auto characters = text::graphemes(query);
    // Counts characters, not bytes: "OK" ignores case, "USB" does not.
    if (characters.size() <= 2) return false;
    return std::any_of(characters.begin(), characters.end(), [](const std::string& c) { return text::isUppercase(c); });
}

std::string MatchTextFolding::normalizedForMatching(std::string_view text) {
    // Plain ASCII, the common reading, has nothing to fold.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    const auto characters = text::graphemes(text);
    if (std::none_of(characters.begin(), characters.end(), [](const std::string& c) { return folded(c).has_value(); }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const auto& c : characters) out += folded(c).value_or(c);
    return out;
}

std::optional<text::GraphemeRange> MatchTextFolding::mapRangeToReading(text::GraphemeRange range, std::string_view folded,
                                                                        std::string_view reading) {
    const std::size_t count = text::graphemes(reading).size();
    if (text::graphemes(folded).size() != count) return std::nullopt;
    // Testing the location first keeps the subtraction from wrapping below zero. With a count of
    // 5, location 3 and length 3 fail, while location 5 and length 0 pass.
    if (range.location > count || range.length > count - range.location) return std::nullopt;
    return range;
}

} // namespace kelvora
