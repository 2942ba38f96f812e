#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewFigureSpaces.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::SymbolAt;
using testing::wordTexts;

TEST(HebrewFigureSpacesTest, AFigureRunIntoAWordIsCutWhereTheInkShowsAWordSpace) {
    const char *shin = "\u05E9", *resh = "\u05E8", *mem = "\u05DE", *kaf = "\u05DA";
    struct Case {
        const char* name;
        std::vector<std::vector<SymbolAt>> words;  // the line's words, each symbol over its own glyph
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // "שר4": the figure left of the word's last letter, a word space apart.
        {"a figure after the word", {{{shin, 140, 22}, {resh, 110, 22}, {"4", 74, 18}}}, {std::string(shin) + resh, "4"}},
        // "3מך": the figure opening the word, on its right.
        {"a figure before the word", {{{"3", 150, 18}, {mem, 110, 22}, {kaf, 84, 22}}}, {"3", std::string(mem) + kaf}},
        // A prefix letter set against the figure as its letters are set.
        {"a figure set close", {{{shin, 140, 22}, {resh, 110, 22}, {"4", 90, 18}}}, {std::string(shin) + resh + "4"}},
        // A face that spaces its words wide: the figure's gap is no word space beside them.
        {"wider word spaces on the line",
         {{{mem, 10, 22}, {kaf, 36, 22}}, {{shin, 180, 22}, {resh, 150, 22}, {"4", 122, 18}}},
         {std::string(mem) + kaf, std::string(shin) + resh + "4"}},
        {"letters only", {{{shin, 140, 22}, {resh, 100, 22}}}, {std::string(shin) + resh}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label;
        std::vector<PixelRect> glyphs;
        for (const auto& w : c.words) {
            label.push_back(engineWord(w));
            for (const auto& s : label.back().symbols) glyphs.push_back(s.box);
        }
        HebrewFigureSpaces::mend(label, glyphs, 30);
        EXPECT_EQ(wordTexts(label), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
