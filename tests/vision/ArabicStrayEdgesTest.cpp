#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicStrayEdges.h"

namespace kelvora::stray_edges {
namespace {

using testing::engineWord;

// "جمعة" in bold Kufi as the engine boxed it, beside the detector's ink of the word: its body,
// the dot under the jeem and the teh marbuta's dots.
const std::vector<std::pair<std::string, PixelRect>> friday = {
    {"\u062C", {152, 905, 3, 3}}, {"\u0645", {63, 884, 103, 18}}, {"\u0639", {88, 879, 23, 29}}, {"\u0629", {68, 879, 9, 3}}};
const std::vector<PixelRect> fridayInk = {{63, 884, 103, 18}, {150, 904, 6, 6}, {67, 878, 11, 5}};

struct EdgeCase {
    const char* name;
    std::vector<std::pair<std::string, PixelRect>> before, after;  // symbols around the word's
    std::vector<PixelRect> ownInk;                                  // ink of the marks, if any
    std::string expected;
};

TEST(ArabicStrayEdgesTest, DropsMarksMadeOfTheWordsEdge) {
    const std::string word = "\u062C\u0645\u0639\u0629";
    const std::vector<EdgeCase> cases = {
        {"stopOnTheLastColumn", {}, {{".", {63, 879, 3, 29}}}, {}, word},
        {"quoteAndSlashOnBothEdges", {{"'", {166, 879, 1, 30}}}, {{"/", {63, 879, 1, 30}}}, {}, word},
        // A slash boxed from far over the word to far under it, off its ink.
        {"slashSpillingOffTheWord", {}, {{"/", {40, 862, 24, 72}}}, {}, word},
        // A stop on the baseline is as small as its ink.
        {"stopOfItsOwn", {}, {{".", {55, 898, 4, 4}}}, {{55, 898, 4, 4}}, word + "."},
        // A bar as thin, but its own mark in the ink.
        {"barOfItsOwn", {}, {{"|", {56, 879, 2, 29}}}, {{56, 879, 2, 29}}, word + "|"},
        {"questionMarkOfItsOwn", {}, {{"\u061F", {44, 879, 16, 29}}}, {{45, 879, 14, 29}}, word + "\u061F"},
    };
    for (const auto& c : cases) {
        auto symbols = c.before;
        symbols.insert(symbols.end(), friday.begin(), friday.end());
        symbols.insert(symbols.end(), c.after.begin(), c.after.end());
        std::vector<RecognizedWord> label{engineWord(symbols, 0.69f)};
        // The engine fits a word's box to its letters' ink, whatever its marks' boxes.
        label[0].box = {};
        for (const auto& [letter, box] : friday) label[0].box = label[0].box.united(box);
        auto ink = fridayInk;
        ink.insert(ink.end(), c.ownInk.begin(), c.ownInk.end());
        ArabicStrayEdges::drop(label, ink);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ArabicStrayEdgesTest, LeavesWordsWithoutArabicLetters) {
    std::vector<RecognizedWord> label{engineWord({{"4", {60, 160, 15, 20}}, {"G", {76, 159, 18, 20}}, {"/", {94, 158, 1, 22}}})};
    ArabicStrayEdges::drop(label, {{60, 160, 15, 20}, {76, 159, 18, 20}});
    EXPECT_EQ(label[0].text, "4G/");
}

} // namespace
} // namespace kelvora::stray_edges
