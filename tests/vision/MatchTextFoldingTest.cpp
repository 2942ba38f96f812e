#include <gtest/gtest.h>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

TEST(MatchTextFoldingTest, SmartCaseFoldingAndRangeMapping) {
    struct SmartCase {
        const char* query;
        bool caseSensitive;
    };
    const std::vector<SmartCase> smartCases = {
        {"OK", false},       {"ok", false},          {"Wi-Fi", true},           {"settings", false},
        {"123", false},      {"a\u0411c", true},     {"\u00C9t\u00E9", true},   {"E\u0301te", true},
        {"\u01C5ab", false}, {"\uFF21bc", true},     {"\U0001F44D\U0001F3FD\U0001F44D", false},
    };
    for (const auto& c : smartCases)
        EXPECT_EQ(ScreenTextFinder::isSmartCaseSensitive(c.query), c.caseSensitive) << c.query;

    struct Folding {
        const char* text;
        const char* folded;
    };
    const std::vector<Folding> foldings = {
        {"\u0420\u043E\u0441\u0443", "Pocy"},   // Cyrillic Er, o, es, u
        {"S\u0430v\u0435", "Save"},             // Cyrillic a and ie
        {"\uFF2F\uFF2B", "OK"},                 // full width
        {"\uFF01\uFF5E", "!~"},                 // both ends of the full-width range
        {"a\u3000b", "a b"},                    // ideographic space
        {"\u0417", "3"},                        // Cyrillic capital Ze
        {"\u0431", "6"},                        // small be
        {"\u0411", "\u0411"},                   // capital Be: only its small form folds
        {"\u0432\u043C\u043D\u0442", "\u0432\u043C\u043D\u0442"},  // small ve, em, en, te stay
        {"\uFF21\u0301", "\uFF21\u0301"},       // a full-width letter with a mark is two scalars
        {"\u0430\u0301", "\u0430\u0301"},       // so is a look-alike with a mark
        {"Settings", "Settings"},
        {"", ""},
    };
    for (const auto& f : foldings) EXPECT_EQ(ScreenTextFinder::normalizedForMatching(f.text), f.folded) << f.text;

    struct Mapping {
        CharacterRange range;
        const char* folded;
        const char* reading;
        std::optional<CharacterRange> expected;
    };
    const std::vector<Mapping> mappings = {
        {{2, 3}, "Wi-Fi", "W\u0456-F\u0456", CharacterRange{2, 3}},
        {{0, 2}, "OK", "\uFF2F\uFF2B", CharacterRange{0, 2}},
        {{1, 1}, "e\u0301x", "e\u0301x", CharacterRange{1, 1}},  // characters, not scalars
        {{0, 5}, "Wi-Fi", "Wi-Fi", CharacterRange{0, 5}},
        {{5, 0}, "Wi-Fi", "Wi-Fi", CharacterRange{5, 0}},
        {{0, 1}, "ab", "abc", std::nullopt},                      // lengths differ
        {{3, 3}, "abcd", "abcd", std::nullopt},                   // past the end
        {{SIZE_MAX, 2}, "abcd", "abcd", std::nullopt},
    };
    for (const auto& m : mappings)
        EXPECT_EQ(ScreenTextFinder::mapRangeToReading(m.range, m.folded, m.reading), m.expected) << m.folded;
}

} // namespace
} // namespace kelvora
