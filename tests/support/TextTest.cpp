/*
 * Checks the text helpers on short inputs with exact results: folding and collation for search and
 * sorting, splitting and replacing, conversion between UTF-8 and code points, and the parsing and
 * formatting of numbers. Many rows hold the edge cases callers depend on, such as empty text,
 * invalid bytes and values at the limits.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/NumberText.h"
#include "support/Text.h"

namespace kelvora {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(TextFoldingTest, InsensitiveMatchingIgnoresCaseAndDiacritics) {
    EXPECT_EQ(text::foldDiacritics("Crème Brûlée"), "Creme Brulee");
    EXPECT_EQ(text::foldForSearch("CAFÉ"), text::foldForSearch("cafe"));
    // ß folds to "ss", so texts of different length can be equal; comparing character by character
    // would miss this.
    EXPECT_TRUE(text::equalsInsensitive("Straße", "STRASSE")) << "full case folding";
    EXPECT_TRUE(text::containsInsensitive("Réglages du Compte", "reglages du"));
    EXPECT_FALSE(text::containsInsensitive("Settings", "setup"));
    EXPECT_EQ(text::nfc("e\u0301"), "\u00e9");
    EXPECT_TRUE(text::equalsInsensitive("e\u0301", "\u00c9")) << "composed and decomposed forms";
}

TEST(TextCollationTest, OrdersLikeAFileBrowser) {
    std::vector<std::string> names = {"file10", "File2", "file1", "apple", "Banana", "éclair"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return text::localizedStandardCompare(a, b) < 0; });
    // Digits compare as numbers, so File2 stands before file10, and neither case nor accents pull
    // a name out of its alphabetical place. Byte order would put Banana and File2 first and éclair
    // last.
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "éclair", "file1", "File2", "file10"}));
    EXPECT_EQ(text::localizedStandardCompare("Same", "Same"), 0);
}

TEST(TextSplitTest, SplitsLinesAndFields) {
    // \r and \n each end a line, so "\r\n" leaves an empty piece between them, and a final line
    // break leaves an empty last piece. The pieces are views, so the split text must outlive them.
    EXPECT_EQ(text::splitLines("a\r\nb\u2029c\n"), (Pieces{"a", "", "b", "c", ""}));
    EXPECT_EQ(text::firstLine("one\ntwo"), "one");
    EXPECT_EQ(text::split("/Payload//Demo.app/", '/', true), (Pieces{"Payload", "Demo.app"}));
    EXPECT_EQ(text::split("a\n\nb", '\n', false), (Pieces{"a", "", "b"}));
    // Empty text gives one empty piece when empty pieces are kept, and none when they are dropped.
    EXPECT_EQ(text::split("", ':', false), (Pieces{""}));
    EXPECT_TRUE(text::split("", ':', true).empty());
    EXPECT_EQ(text::trimSpacesAndTabs(" \t x y \t"), "x y");
}

TEST(TextReplaceTest, ReplacesEveryOccurrenceLeftToRight) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    // With "aaa" the first two letters are replaced and the third is left over, giving "ba". An
    // empty search text matches nothing and leaves the input as it is.
    const Case cases[] = {{"a — b — c", " — ", "_", "a_b_c"},
                          {"aaa", "aa", "b", "ba"},            // not overlapping
                          {"x/y", "/", "//", "x//y"},          // the replacement is not searched again
                          {"it\u2019s", "\u2019", "'", "it's"},
                          {"none", "", "z", "none"},
                          {"", "a", "b", ""}};
    for (const auto& c : cases) EXPECT_EQ(text::replacingAll(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(TextCodePointsTest, RoundTripsAndLeavesOutInvalidSequences) {
    // Covers UTF-8 sequences of one, two, three and four bytes.
    const std::string mixed = "a\u00E9\u0E01\uAC00\U0001F600";
    EXPECT_EQ(text::codePoints(mixed), (std::u32string{U'a', 0xE9, 0x0E01, 0xAC00, 0x1F600}));
    EXPECT_EQ(text::fromCodePoints(text::codePoints(mixed)), mixed);
    // The byte FF never occurs in UTF-8 and is skipped. The literal is split because a following b
    // would be read as part of the hex escape.
    EXPECT_EQ(text::codePoints("a\xFF" "b"), U"ab");
    EXPECT_TRUE(text::codePoints("").empty());
}

TEST(TextCurrencySignTest, TakesOneSignOfAnyCurrencyAlone) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"$", true}, {"\u20A9", true}, {"\u20AC", true}, {"\u00A5", true}, {"$5", false}, {"$$", false},
        {"%", false}, {"S", false}, {"", false}};
    for (const auto& [s, sign] : cases) EXPECT_EQ(text::isOneCurrencySign(s), sign) << s;
}

TEST(NumberTextTest, ParsesWholeDecimalsAndFormatsSeconds) {
    // The whole text must be a number: leading spaces, a fraction or a lone sign give nothing, and
    // so does one past the largest 64-bit value, with no wrapping or clamping.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> numbers = {
        {"42", 42}, {"+7", 7}, {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt},
        {" 1", std::nullopt}, {"1.0", std::nullopt}, {"-", std::nullopt}, {"", std::nullopt}};
    for (const auto& [textValue, value] : numbers) EXPECT_EQ(parseWholeDecimal(textValue), value) << textValue;

    // 0.25 is exact in binary and lies halfway between 0.2 and 0.3; the tie goes to the even
    // digit, 0.2.
    const std::vector<std::tuple<double, std::string, std::string>> seconds = {
        {3.0, "3", "3.0"}, {2.5, "2.5", "2.5"}, {0.25, "0.2", "0.25"}, {85.0, "85", "85.0"}};
    for (const auto& [value, oneDecimal, shortest] : seconds) {
        EXPECT_EQ(wholeOrOneDecimal(value), oneDecimal) << value;
        EXPECT_EQ(shortestWithDecimal(value), shortest) << value;
    }
    // 157286400 is 150 times 1024 * 1024, so a megabyte here is 1048576 bytes.
    EXPECT_EQ(megabytesOneDecimal(157286400), "150.0");
}

} // namespace
} // namespace kelvora
