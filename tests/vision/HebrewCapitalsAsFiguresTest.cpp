/*
 * Checks that a Hebrew word whose Latin capitals were read as figures gets them back from a second
 * reading. The line's ink and the misread word go into readInto with a callback that plays the
 * Latin model. The callback notes that it was called and checks the glyphs handed to it; the
 * word's text then shows whether its reading replaced the figures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewCapitalsAsFigures.h"

namespace kelvora {
namespace {

using testing::wordOnInk;

// "HDR-ב" drawn left to right, 26 px capitals, the hyphen and a bet 20 px tall.
const PixelRect capH{100, 14, 20, 26}, capD{124, 14, 20, 26}, capR{148, 14, 18, 26}, runHyphen{170, 30, 10, 4},
    runBet{184, 20, 18, 20};

TextRegion lineOfCapitals() {
    TextRegion region;
    // glyphHeight below is the bet's 20 px, so the 26 px capitals stand taller than the line's
    // letters.
    region.glyphs = {capH, capD, capR, runHyphen, runBet};
    for (const auto& g : region.glyphs) region.box = region.box.united(g);
    region.glyphHeight = 20;
    return region;
}

// The Latin model's reading of the capitals, each on its glyph.
RecognizedWord capitalsRead(const std::vector<std::string>& texts, float confidence = 0.95f) {
    const std::vector<PixelRect> boxes{capH, capD, capR};
    std::vector<std::pair<std::string, PixelRect>> symbols;
    // Pairing stops at the shorter list: two texts cover capH and capD and leave capR without a
    // letter.
    for (std::size_t i = 0; i < texts.size() && i < boxes.size(); ++i) symbols.push_back({texts[i], boxes[i]});
    RecognizedWord w = wordOnInk(symbols, confidence);
    w.confidence = confidence;
    return w;
}

TEST(HebrewCapitalsAsFiguresTest, AFigureOverTwoGlyphsLetsTheLatinModelReadItsRun) {
    const std::string prefix = "\u05D1-";
    // The bet and the hyphen, then the figures left to right, as the line model gives them.
    const RecognizedWord overTwo = wordOnInk({{"\u05D1", runBet}, {"-", runHyphen}, {"0", capH.united(capD)}, {"8", capR}}, 0.53f);
    // The same ink with one figure on each glyph: no figure spans two capitals, so no second
    // reading is expected.
    const RecognizedWord oneEach = wordOnInk({{"\u05D1", runBet}, {"-", runHyphen}, {"0", capH}, {"8", capD}, {"6", capR}}, 0.53f);
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<RecognizedWord> read;
        bool asked;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"capitals read surely", overTwo, {capitalsRead({"H", "D", "R"})}, true, prefix + "HDR"},
        {"figures one glyph each", oneEach, {capitalsRead({"H", "D", "R"})}, false, prefix + "086"},
        {"a doubted reading", overTwo, {capitalsRead({"H", "D", "R"}, 0.5f)}, true, prefix + "08"},
        {"lower-case letters", overTwo, {capitalsRead({"h", "d", "r"})}, true, prefix + "08"},
        {"fewer letters than glyphs", overTwo, {capitalsRead({"H", "D"})}, true, prefix + "08"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{c.word};
        bool asked = false;
        HebrewCapitalsAsFigures::readInto(lineOfCapitals(), words, [&](const TextRegion& run) {
            asked = true;
            EXPECT_EQ(run.glyphs, (std::vector<PixelRect>{capH, capD, capR})) << c.name;
            return c.read;
        });
        // The glyph check in the callback runs only if readInto calls it, so this catches a call
        // that was missed or not wanted.
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
