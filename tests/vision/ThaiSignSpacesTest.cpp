#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiSignSpaces.h"

namespace kelvora {
namespace {
namespace signspaces {

const std::string thoTone = "\u0E17\u0E35\u0E48", mo = "\u0E21", ruDuu = "\u0E24\u0E14\u0E39", cho = "\u0E08", ko = "\u0E01";

// A word of the given symbols, its ink edges as the earlier mends left them (none: 0, 0).
RecognizedWord wordOf(const std::vector<std::pair<std::string, PixelRect>>& symbols, int inkLeft = 0, int inkRight = 0) {
    RecognizedWord w = testing::engineWord(symbols, 0.9f);
    w.inkLeft = inkLeft;
    w.inkRight = inkRight;
    return w;
}

// The label's text with the separators the recognizer sets between its words.
std::string textOf(const std::vector<RecognizedWord>& label) {
    std::vector<PixelRect> boxes;
    for (const auto& w : label) boxes.push_back(w.box);
    const int height = static_cast<int>(LabelSplitter::medianHeight(boxes));
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (i > 0) {
            const RecognizedWord &p = label[i - 1], &w = label[i];
            std::optional<int> inkGap;
            if (w.inkRight > w.inkLeft && p.inkRight > p.inkLeft) inkGap = std::max(w.inkLeft - p.inkRight, p.inkLeft - w.inkRight);
            out += ScriptText::separator(p.text, w.text, std::max(w.box.x - p.box.right(), p.box.x - w.box.right()), height, inkGap);
        }
        out += label[i].text;
    }
    return out;
}

TEST(ThaiSignSpacesTest, TellsTheSpaceBesideASignFromTheLinesInk) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        int glyphHeight;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // The letters' ink was taken to reach over the dot's.
        {"a middle dot a space off its words",
         {wordOf({{"4", {60, 10, 14, 18}}}, 59, 73), wordOf({{thoTone, {74, 0, 32, 28}}}, 82, 107), wordOf({{"·", {103, 18, 3, 3}}}),
          wordOf({{"35", {120, 10, 17, 18}}}, 114, 141)},
         {{59, 10, 16, 20}, {80, 2, 14, 28}, {102, 16, 5, 5}, {114, 10, 28, 20}},
         20,
         "4 " + thoTone + " · 35"},
        {"a middle dot set close",
         {wordOf({{thoTone, {74, 0, 32, 28}}}, 82, 107), wordOf({{"·", {103, 18, 3, 3}}})},
         {{80, 2, 20, 28}, {101, 16, 5, 5}},
         20,
         thoTone + "·"},
        // The letter's own box stands over no glyph: its ink was not known.
        {"an opening quote a space off",
         {wordOf({{mo, {209, 20, 19, 27}}}), wordOf({{"“", {235, 14, 8, 14}}, {ruDuu, {243, 20, 31, 38}}}, 233, 276)},
         {{194, 20, 23, 27}, {233, 14, 9, 14}, {242, 14, 9, 14}, {254, 20, 22, 38}},
         27,
         mo + " “" + ruDuu},
        {"an opening quote set close",
         {wordOf({{mo, {209, 20, 19, 27}}}), wordOf({{"“", {229, 14, 8, 14}}, {ruDuu, {238, 20, 31, 38}}}, 218, 270)},
         {{194, 20, 23, 27}, {218, 14, 9, 14}, {227, 14, 9, 14}, {238, 20, 22, 38}},
         27,
         mo + "“" + ruDuu},
    };
    for (const auto& c : cases) {
        auto label = c.label;
        ThaiSignSpaces::mend(label, c.glyphs, c.glyphHeight);
        EXPECT_EQ(textOf(label), c.expected) << c.name;
    }
}

TEST(ThaiSignSpacesTest, GivesTheStopReadBeforeANumberBackToTheLettersItCloses) {
    // "จ. 8" read as "จ" ".8": the stop's glyph stands before the number's box.
    const std::vector<PixelRect> glyphs = {{61, 10, 32, 37}, {96, 34, 13, 13}, {128, 0, 33, 48}};
    // The stop set by the figure, a space off the letters: a decimal mark's place.
    const std::vector<PixelRect> byFigure = {{61, 10, 32, 37}, {112, 34, 13, 13}, {128, 0, 33, 48}};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        std::vector<std::string> words;
    };
    const RecognizedWord number = wordOf({{".", {129, 30, 8, 10}}, {"8", {137, 0, 23, 46}}}, 128, 160);
    const std::vector<Case> cases = {
        {"after a Thai letter", {wordOf({{cho, {62, 10, 46, 34}}}, 61, 109), number}, glyphs, {cho + ".", "8"}},
        {"after a Latin letter", {wordOf({{"a", {62, 10, 46, 34}}}, 61, 109), number}, glyphs, {"a", ".8"}},
        // Inside the number's box the ink tells whose the stop is.
        {"inside the number's box, by the letters",
         {wordOf({{ko, {62, 10, 30, 34}}}, 61, 93), wordOf({{".", {95, 30, 8, 10}}, {"8", {130, 0, 23, 46}}}, 95, 160)}, glyphs,
         {ko + ".", "8"}},
        {"inside the number's box, by the figure",
         {wordOf({{ko, {62, 10, 30, 34}}}, 61, 93), wordOf({{".", {111, 30, 8, 10}}, {"8", {130, 0, 23, 46}}}, 111, 160)},
         byFigure, {ko, ".8"}},
        // One word from the letter to the figure: cut after the stop where it stands by the letters.
        {"one word, by the letters", {wordOf({{cho, {62, 10, 30, 34}}, {".", {95, 30, 8, 10}}, {"8", {130, 0, 23, 46}}}, 61, 160)},
         glyphs, {cho + ".", "8"}},
        {"one word, by the figure", {wordOf({{cho, {62, 10, 30, 34}}, {".", {111, 30, 8, 10}}, {"8", {130, 0, 23, 46}}}, 61, 160)},
         byFigure, {cho + ".8"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label = c.label;
        ThaiSignSpaces::mend(label, c.glyphs, 46);
        std::vector<std::string> words;
        for (const auto& w : label) words.push_back(w.text);
        EXPECT_EQ(words, c.words) << c.name;
    }
    // The stop given back, the number stands a space off it.
    for (const std::size_t k : {0u, 4u}) {
        std::vector<RecognizedWord> label = cases[k].label;
        ThaiSignSpaces::mend(label, glyphs, 46);
        EXPECT_EQ(textOf(label), cho + ". 8") << cases[k].name;
    }
}

} // namespace signspaces
} // namespace
} // namespace kelvora
