/*
 * Checks text functions that work on user-perceived characters (grapheme clusters) instead of
 * bytes or code points. Splitting defines the units, the searches count and compare in those
 * units, and the property functions classify one unit at a time.
 */
#include <gtest/gtest.h>

#include "support/GraphemeText.h"

namespace kelvora::text {
namespace {

TEST(GraphemeTextTest, SplitsUserPerceivedCharacters) {
    // The letter and its combining accent are two code points but one character. The same holds
    // below for an emoji with its skin tone and for CR LF.
    EXPECT_EQ(graphemes("e\u0301a"), (std::vector<std::string>{"e\u0301", "a"}));
    EXPECT_EQ(graphemes("\U0001F44D\U0001F3FDx"), (std::vector<std::string>{"\U0001F44D\U0001F3FD", "x"}));
    EXPECT_EQ(graphemes("\r\n"), std::vector<std::string>{"\r\n"});
    EXPECT_TRUE(graphemes("").empty());
    // A byte that is not valid UTF-8 becomes the replacement character; the text before it is
    // kept.
    EXPECT_EQ(graphemes("a\xff"), (std::vector<std::string>{"a", "\uFFFD"}));
}

TEST(GraphemeTextTest, FindsWholeCharactersUnderCanonicalEquivalence) {
    struct Case {
        const char* haystack;
        const char* needle;
        // Start positions and ranges count characters; a range is the start followed by the
        // length.
        std::size_t from;
        std::optional<GraphemeRange> canonical;
        std::optional<GraphemeRange> ignoringCase;
    };
    // In "ok OK ok" the search starts at 1, past the first match. Ignoring case finds "OK" at 3,
    // while the exact search goes on to 6. The emoji with its skin tone counts as one, so with the
    // space after it "ok" starts at 2. An empty needle or a start beyond the end finds nothing.
    const std::vector<Case> cases = {
        {"Caf\u00E9 au lait", "cafe\u0301", 0, std::nullopt, GraphemeRange{0, 4}},
        {"Cafe\u0301", "Caf\u00E9", 0, GraphemeRange{0, 4}, GraphemeRange{0, 4}},
        {"caf\u00E9", "cafe", 0, std::nullopt, std::nullopt},  // accents count
        {"e\u0301", "e", 0, std::nullopt, std::nullopt},       // never part of a character
        {"\U0001F44D\U0001F3FD ok OK", "ok", 0, GraphemeRange{2, 2}, GraphemeRange{2, 2}},
        {"ok OK ok", "ok", 1, GraphemeRange{6, 2}, GraphemeRange{3, 2}},
        {"STRASSE", "stra\u00DFe", 0, std::nullopt, std::nullopt},  // one character is not two
        {"abc", "", 0, std::nullopt, std::nullopt},
        {"ab", "abc", 0, std::nullopt, std::nullopt},
        {"abc", "c", 5, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findCanonical(c.haystack, c.needle, c.from), c.canonical) << c.haystack << " / " << c.needle;
        EXPECT_EQ(findIgnoringCase(c.haystack, c.needle, c.from), c.ignoringCase) << c.haystack << " / " << c.needle;
    }
    EXPECT_TRUE(canonicallyEquals("\u212B", "\u00C5"));  // angstrom sign and A with ring
    EXPECT_FALSE(canonicallyEquals("Ok", "OK"));
    // Case and composition may differ at once: precomposed capitals match decomposed small
    // letters.
    EXPECT_TRUE(equalsIgnoringCase("\u00C9T\u00C9", "e\u0301te\u0301"));
    // Ignoring case does not ignore accents.
    EXPECT_FALSE(equalsIgnoringCase("Ete", "\u00C9t\u00E9"));
    EXPECT_TRUE(containsIgnoringCase("Wi-Fi Settings", "SETTINGS"));
    EXPECT_FALSE(containsIgnoringCase("Wi-Fi Settings", ""));
}

TEST(GraphemeTextTest, CharacterProperties) {
    struct Case {
        const char* character;
        bool letter, number, cased, uppercase;
    };
    // Some rows are easy to break. The decomposed small é is a letter but not cased, while the
    // decomposed capital is both. The title-case letter is cased without being uppercase, one half
    // counts as a number, and an empty string has none of the properties.
    const std::vector<Case> cases = {
        {"A", true, false, true, true},           {"a", true, false, true, false},
        {"\u0416", true, false, true, true},      {"E\u0301", true, false, true, true},
        {"e\u0301", true, false, false, false},   {"\u01C5", true, false, true, false},  // title case
        {"7", false, true, false, false},         {"\u0663", false, true, false, false},  // Arabic-Indic three
        {"\u00BD", false, true, false, false},    {"\u5B57", true, false, false, false},
        {"-", false, false, false, false},        {" ", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(isLetter(c.character), c.letter);
        EXPECT_EQ(isNumber(c.character), c.number);
        EXPECT_EQ(isCased(c.character), c.cased);
        EXPECT_EQ(isUppercase(c.character), c.uppercase);
    }
}

} // namespace
} // namespace kelvora::text
