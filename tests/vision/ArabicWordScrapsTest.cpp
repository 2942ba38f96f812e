/*
 * Checks how ArabicWordScraps::readInto handles the ink left of a correctly read Arabic word when
 * the engine made only scraps of it. A parameterised case adds its scraps to that word, then
 * passes a dictionary test, a source of number boxes and a fake reader that returns the case's
 * readings. The reader's flag, the returned bool and the words, which are changed in place, tell
 * apart a run refused before reading, one read but rejected, and one replaced. A separate test
 * covers a line without an Arabic word.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicWordScraps.h"

namespace kelvora {
namespace {

using testing::engineWord;

const std::string tatabbaa = "\u062A\u062A\u0628\u0639", shuhna = "\u0627\u0644\u0634\u062D\u0646\u0629", ah = "\u0639\u0647";

// "تتبع الشحنة": its first word read right, its last word's ink (the alif and the joined rest)
// on the left.
TextRegion trackShipmentLine() {
    // The first two glyphs span x 20 to 140 and 150 to 164 and form the run; the third, 180 to
    // 270, belongs to the word already read.
    TextRegion region;
    region.glyphs = {{20, 10, 120, 38}, {150, 10, 14, 38}, {180, 4, 90, 48}};
    region.box = {20, 4, 250, 48};
    region.glyphHeight = 38;
    return region;
}

struct ScrapCase {
    const char* name;
    std::vector<RecognizedWord> scraps;       // what the engine read over the last word's ink
    // The outer list is tried for a known word beyond its first entry: a lone lam followed by the
    // whole word still replaces the scraps.
    std::vector<std::vector<std::string>> readings;  // each reading of it alone, word by word
    bool readAgain;
    bool replaced;
    std::vector<PixelRect> numbers;
};

// Failures print this sentence, because the generated test names are only "case" and an index:
// gtest allows no spaces in them.
void PrintTo(const ScrapCase& c, std::ostream* os) { *os << c.name; }

class ArabicWordScrapsTest : public ::testing::TestWithParam<ScrapCase> {};

TEST_P(ArabicWordScrapsTest, ReadsAScrapRunAloneAndKeepsOnlyKnownWords) {
    const auto& c = GetParam();
    const TextRegion region = trackShipmentLine();
    std::vector<RecognizedWord> words{engineWord({{tatabbaa, {180, 4, 90, 48}}}, 0.92f)};
    words.insert(words.end(), c.scraps.begin(), c.scraps.end());
    const auto before = words;
    const auto isWord = [](const std::string& w) { return std::set<std::string>{tatabbaa, shuhna, ah}.count(w) > 0; };
    bool readAgain = false;
    const bool replaced = ArabicWordScraps::readInto(
        region, words, isWord, [&] { return c.numbers; },
        [&](const TextRegion& part) {
            // Set only when the reader is called, so a refusal up front differs from a reading
            // that was thrown away.
            readAgain = true;
            // The run's ink alone, the word read right beside it left out.
            EXPECT_EQ(part.box.x, 20);
            EXPECT_EQ(part.box.right(), 164);
            std::vector<std::vector<RecognizedWord>> out;
            for (const auto& reading : c.readings) {
                out.emplace_back();
                // At 0.35 these words are less sure than the scraps they replace, so acceptance
                // must rest on the dictionary.
                for (const auto& text : reading) out.back().push_back(engineWord({{text, {22, 10, 140, 38}}}, 0.35f));
                // A sign the engine barely sees beside the word is no part of it.
                out.back().push_back(engineWord({{".", {4, 0, 10, 60}}}, 0.05f));
            }
            return out;
        });
    EXPECT_EQ(readAgain, c.readAgain);
    EXPECT_EQ(replaced, c.replaced);
    std::string text;
    for (const auto& w : words) text += w.text + " ";
    // Comparing the whole text also fails on a leftover scrap, a kept "." or a wrong word order.
    if (c.replaced) EXPECT_EQ(text, tatabbaa + " " + shuhna + " ");
    else EXPECT_EQ(words.size(), before.size()) << text;
}

// This "d" at 0.85 is surer than the "14C" at 0.8 that bars a reading, so confidence alone cannot
// decide.
const RecognizedWord d = engineWord({{"d", {22, 10, 20, 38}}}, 0.85f);
const RecognizedWord dot = engineWord({{"\u0660.", {60, 10, 12, 30}}}, 0.6f);
const RecognizedWord bar = engineWord({{"|", {150, 10, 14, 38}}}, 0.66f);

// Near-identical cases pin the limits. A sure "5" 11 wide on the 120-wide glyph lets the run be
// read, while one covering all 120 stops it. The number box, x 58 to 74, encloses the dot scrap at
// 60 to 72 and blocks scraps that are otherwise replaced.
INSTANTIATE_TEST_SUITE_P(
    Runs, ArabicWordScrapsTest,
    ::testing::Values(
        ScrapCase{"scraps of Latin letters, figures and signs", {d, dot, bar}, {{shuhna}}, true, true, {}},
        ScrapCase{"the second mode reads the known word", {d, dot, bar}, {{"\u0644"}, {shuhna}}, true, true, {}},
        ScrapCase{"a reading the dictionary does not know", {d, dot, bar}, {{"\u0644\u0634\u062D\u0646\u0629"}}, true, false, {}},
        ScrapCase{"a Latin code the engine is sure of", {engineWord({{"SV", {22, 10, 140, 38}}}, 0.95f)}, {{shuhna}}, false,
                  false, {}},
        ScrapCase{"a Latin code read fairly surely", {engineWord({{"14C", {22, 10, 140, 38}}}, 0.8f)}, {{shuhna}}, false,
                  false, {}},
        ScrapCase{"a known word of two letters", {d, dot, bar}, {{ah}}, true, false, {}},
        ScrapCase{"an Arabic-Indic number under the run", {d, dot, bar}, {{shuhna}}, false, false, {{58, 10, 16, 30}}},
        ScrapCase{"a sure figure over part of a joined glyph",
                  {engineWord({{"5", {100, 10, 11, 38}}}, 0.96f), engineWord({{"|", {150, 10, 14, 38}}}, 0.95f)}, {{shuhna}},
                  true, true, {}},
        ScrapCase{"a sure figure over a glyph of its own",
                  {engineWord({{"5", {20, 10, 120, 38}}}, 0.96f), engineWord({{"|", {150, 10, 14, 38}}}, 0.95f)}, {{shuhna}},
                  false, false, {}},
        ScrapCase{"a stray mark narrower than a glyph", {engineWord({{",", {150, 40, 8, 10}}}, 0.5f)}, {{shuhna}}, false,
                  false, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A line that holds no Arabic word at all is another stage's to read (Latin barred whole).
TEST(ArabicWordScrapsLineTest, LeavesALineWithoutArabicWords) {
    const TextRegion region = trackShipmentLine();
    std::vector<RecognizedWord> words{d, dot, bar};
    bool readAgain = false;
    // The dictionary accepts everything and no number is reported, so neither can cause the
    // refusal.
    EXPECT_FALSE(ArabicWordScraps::readInto(
        region, words, [](const std::string&) { return true; }, [] { return std::vector<PixelRect>{}; },
        [&](const TextRegion&) {
            readAgain = true;
            return std::vector<std::vector<RecognizedWord>>{};
        }));
    EXPECT_FALSE(readAgain);
    EXPECT_EQ(words.size(), 3u);
}

} // namespace
} // namespace kelvora
