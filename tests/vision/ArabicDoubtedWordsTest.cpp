#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicDoubtedWords.h"

namespace kelvora {
namespace {

const std::string jumua = "\u062C\u0645\u0639\u0629";     // drawn: a dot under, two over
const std::string humua = "\u062D\u0645\u0639\u0629";     // its dot under lost
const std::string jumuah = "\u062C\u0645\u0639\u0647";    // its two dots over lost
const std::string waw = "\u0648\u0648";

// The engine's reading of the drawn label: one word a symbol per character, boxed on the label.
std::vector<RecognizedWord> readingOf(const std::string& text, const PixelRect& box, float confidence) {
    std::vector<RecognizedWord> words;
    if (text.empty()) return words;
    std::vector<std::pair<std::string, PixelRect>> symbols;
    for (char32_t c : text::codePoints(text)) symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), box);
    auto w = testing::engineWord(symbols, confidence);
    w.box = box;
    words.push_back(w);
    return words;
}

struct DoubtedCase {
    const char* name;
    const char* face;
    int size;
    std::string first;   // the line as read, junk dropped
    std::string raw;     // the engine's doubted raw reading
    float confidence;
    std::string expected;          // empty: none
    std::optional<float> glyphs{};  // the raw reading's glyphs' confidence, if not the word's
};

void PrintTo(const DoubtedCase& c, std::ostream* os) { *os << c.name; }

class ArabicDoubtedWordsTest : public ::testing::TestWithParam<DoubtedCase> {};

// A line read as nothing or as unknown letters takes the doubted raw reading the dictionary
// knows, a stray mark at its end shed, where its dots are the ink's (a dot under the line
// mended to the ink's); readings of unknown words, of other dots over the line, or below the
// engine's floor for noise give none. The engine rates a word its dictionary lacks at nothing
// however sure each glyph: such a reading stands by its glyphs, and one of doubted glyphs
// stays noise.
TEST_P(ArabicDoubtedWordsTest, TakesTheKnownDoubtedReading) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("doubted", jumua, c.face, c.size, 400);
    ASSERT_TRUE(d.gray);
    TextRegion region;
    region.box = d.box;
    region.glyphs = {d.box};
    region.glyphHeight = static_cast<int>(0.8 * d.box.height);
    const auto isWord = testing::knowing({jumua, humua, jumuah});
    const auto first = readingOf(c.first, d.box, 0.8f);
    auto raw = readingOf(c.raw, d.box, c.glyphs.value_or(c.confidence));
    for (auto& w : raw) w.confidence = c.confidence;
    const auto known = ArabicDoubtedWords::knownReading(first, region, d.gray.get(), isWord, [&] {
        return std::vector<std::vector<RecognizedWord>>{readingOf(waw + waw, d.box, 0.3f), raw};
    });
    std::string out;
    if (known)
        for (const auto& w : *known) out += (out.empty() ? "" : " ") + w.text;
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Doubted, ArabicDoubtedWordsTest,
    ::testing::Values(DoubtedCase{"readAsNothing", "noto-sans-arabic", 48, "", jumua, 0.3f, jumua},
                      DoubtedCase{"slashAtItsEnd", "noto-kufi-arabic", 40, "", jumua + "/", 0.29f, jumua},
                      DoubtedCase{"readAsUnknownLetters", "noto-naskh-arabic", 56, waw, jumua, 0.23f, jumua},
                      DoubtedCase{"dotUnderMended", "noto-naskh-arabic", 56, "", humua, 0.3f, jumua},
                      DoubtedCase{"otherDotsOver", "noto-sans-arabic", 48, "", jumuah, 0.3f, ""},
                      DoubtedCase{"unknownReading", "noto-kufi-arabic", 40, "", waw, 0.5f, ""},
                      DoubtedCase{"noise", "noto-sans-arabic", 48, "", jumua, 0.05f, ""},
                      DoubtedCase{"sureGlyphByGlyph", "noto-sans-arabic", 48, "", jumua + "/", 0.0f, jumua, 0.85f},
                      DoubtedCase{"doubtedGlyphs", "noto-sans-arabic", 48, "", jumua + "/", 0.0f, "", 0.6f}),
    [](const auto& info) { return std::string(info.param.name); });

// Arabic-Indic figures are the digit reading's, whatever letters a raw reading makes of them.
TEST(ArabicDoubtedWords, LeavesArabicIndicFiguresToTheDigits) {
    const auto d = testing::drawnArabicLabel("doubtedFigures", "\u0664\u0663\u0669", "noto-sans-arabic", 48, 400);
    ASSERT_TRUE(d.gray);
    TextRegion region;
    region.box = d.box;
    region.glyphs = {d.box};
    region.glyphHeight = static_cast<int>(0.8 * d.box.height);
    // Letters without dots, as the figures' ink has none.
    const std::string undotted = "\u0627\u0639\u0645";
    const auto known = ArabicDoubtedWords::knownReading({}, region, d.gray.get(), testing::knowing({undotted}), [&] {
        return std::vector<std::vector<RecognizedWord>>{readingOf(undotted, d.box, 0.5f)};
    });
    EXPECT_FALSE(known);
}

// A line read as a known word, a figure or Latin letters is not read again.
TEST(ArabicDoubtedWords, LeavesReadLinesAlone) {
    const auto isWord = testing::knowing({jumua});
    const PixelRect box{10, 10, 80, 30};
    EXPECT_TRUE(ArabicDoubtedWords::unread({}, isWord));
    EXPECT_TRUE(ArabicDoubtedWords::unread(readingOf(waw, box, 0.8f), isWord));
    EXPECT_FALSE(ArabicDoubtedWords::unread(readingOf(jumua, box, 0.8f), isWord));
    EXPECT_FALSE(ArabicDoubtedWords::unread(readingOf("\u0663", box, 0.8f), isWord));
    EXPECT_FALSE(ArabicDoubtedWords::unread(readingOf("doa", box, 0.8f), isWord));
}

// Arabic letters boxed under a third of the line's height are a letter's dots read as letters;
// a letter of that height alone (a small Arabic-Indic five read as heh), letters of the line's
// height and figures stay.
TEST(ArabicDoubtedWords, DropsDotsReadAsLetters) {
    std::vector<RecognizedWord> words;
    for (const auto& [text, box] : std::vector<std::pair<std::string, PixelRect>>{
             {waw, {69, 956, 23, 12}}, {jumua, {79, 969, 131, 38}}, {"\u0647", {230, 960, 8, 12}}, {"35", {260, 960, 20, 12}}})
        words.push_back(readingOf(text, box, 0.8f).front());
    ArabicDoubtedWords::dropDotsReadAsLetters(words, 40);
    EXPECT_EQ(testing::wordTexts(words), (std::vector<std::string>{jumua, "\u0647", "35"}));
}

} // namespace
} // namespace kelvora
