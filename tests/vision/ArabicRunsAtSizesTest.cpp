#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicRunsAtSizes.h"

namespace kelvora {
namespace {

const std::string runsTrack = "\u062A\u062A\u0628\u0639";                   // "تتبع"
const std::string runsShipment = "\u0627\u0644\u0634\u062D\u0646\u0629";    // "الشحنة"
const std::string runsOrder = "\u0627\u0644\u0637\u0644\u0628";             // "الطلب"

struct LineSizeRunCase {
    const char* name;
    std::map<double, std::vector<std::pair<std::string, float>>> read;  // the line by size: words, sureness
    std::vector<std::string> expected;                                  // empty: none
    PixelRect runInk = {941, 10, 79, 30};  // right of the line's words
};

// A line of letters 30 px tall whose one word "الشحنة" was read; the ink on its right, its first
// word, was not. The whole line read smaller gives that word back, set over the run's ink.
TEST(ArabicRunsAtSizes, TakesTheWordsASizeAddsToTheLineBesideItsOwn) {
    const PixelRect leftInk{600, 10, 79, 30};
    const std::vector<LineSizeRunCase> cases{
        {"firstWordBack", {{0.6, {{runsTrack, 0.93f}, {runsShipment, 0.92f}}}}, {runsTrack}},
        {"secondSize", {{0.6, {{runsTrack, 0.3f}, {runsShipment, 0.9f}}}, {0.8, {{runsTrack, 0.8f}, {runsShipment, 0.9f}}}}, {runsTrack}},
        {"lastWordBack", {{0.6, {{runsShipment, 0.9f}, {runsOrder, 0.9f}}}}, {runsOrder}, leftInk},
        // The run on the left adds words after the line's, not before.
        {"addedOnTheWrongSide", {{0.6, {{runsOrder, 0.9f}, {runsShipment, 0.9f}}}}, {}, leftInk},
        // The line's own words must read as before: a reading that changes them is no guide.
        {"lineWordChanged", {{0.6, {{runsTrack, 0.9f}, {runsOrder, 0.9f}}}}, {}},
        {"nothingAdded", {{0.6, {{runsShipment, 0.9f}}}, {0.8, {}}}, {}},
        // Added words are known Arabic, each sure.
        {"unknownWord", {{0.6, {{"\u062A\u064A\u0639", 0.9f}, {runsShipment, 0.9f}}}}, {}},
        {"latinWord", {{0.6, {{"Logs", 0.9f}, {runsShipment, 0.9f}}}}, {}},
        {"unsure", {{0.6, {{runsTrack, 0.4f}, {runsShipment, 0.9f}}}}, {}},
        // Dots alone, no glyph half a letter's height, hold no word.
        {"dotsAlone", {{0.6, {{runsTrack, 0.9f}, {runsShipment, 0.9f}}}}, {}, {941, 12, 10, 6}},
    };
    const PixelRect wordInk{782, 10, 139, 30};
    for (const auto& c : cases) {
        TextRegion run;
        run.glyphs = {c.runInk};
        run.box = c.runInk;
        run.glyphHeight = 30;
        const std::vector<RecognizedWord> words{testing::lettersAcross(runsShipment, wordInk)};
        const auto found = ArabicRunsAtSizes::wordsOfRun(run, words, [&](double factor) {
            std::vector<RecognizedWord> line;
            if (const auto it = c.read.find(factor); it != c.read.end())
                // Boxes off the ink, as the engine gives them at another size.
                for (const auto& [text, sure] : it->second) line.push_back(testing::lettersAcross(text, {300, 10, 40, 30}, sure));
            return line;
        }, testing::knowing({runsTrack, runsShipment, runsOrder}));
        ASSERT_EQ(found.has_value(), !c.expected.empty()) << c.name;
        if (!found) continue;
        EXPECT_EQ(testing::wordTexts(*found), c.expected) << c.name;
        EXPECT_EQ(found->front().box, c.runInk) << c.name;
    }
}

// Ink between the line's words is no word the line left out at its edge.
TEST(ArabicRunsAtSizes, LeavesARunBetweenTheLinesWords) {
    TextRegion run;
    run.glyphs = {{700, 10, 60, 30}};
    run.box = run.glyphs.front();
    run.glyphHeight = 30;
    const std::vector<RecognizedWord> words{testing::lettersAcross(runsShipment, {782, 10, 139, 30}),
                                            testing::lettersAcross(runsOrder, {600, 10, 80, 30})};
    bool asked = false;
    EXPECT_FALSE(ArabicRunsAtSizes::wordsOfRun(run, words, [&](double) {
        asked = true;
        return std::vector<RecognizedWord>{};
    }, testing::knowing({runsTrack, runsShipment, runsOrder})));
    EXPECT_FALSE(asked);
}

} // namespace
} // namespace kelvora
