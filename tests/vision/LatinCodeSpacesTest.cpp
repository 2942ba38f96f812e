#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/text/LatinCodeSpaces.h"

namespace kelvora {

namespace {

// A line of words drawn as glyphs 13 px wide, each after the gap before it (a word's first gap
// parts it from the word before), its glyphs `height` tall; each word's symbols stand on its
// glyphs and its ink edges are known.
struct CodeLine {
    std::vector<PixelRect> glyphs;
    std::vector<RecognizedWord> words;
};

struct CodeLineWord {
    std::string text;
    std::vector<int> gaps;
    int height = 21;
    int line = 0;
};

CodeLine drawnCodeLine(const std::vector<CodeLineWord>& words) {
    CodeLine d;
    int x = 0;
    for (const auto& w : words) {
        RecognizedWord word;
        const auto characters = text::codePoints(w.text);
        EXPECT_EQ(w.gaps.size(), characters.size()) << w.text;
        if (w.gaps.size() != characters.size()) return d;
        word.line = w.line;
        for (std::size_t k = 0; k < characters.size(); ++k) {
            x += w.gaps[k];
            d.glyphs.push_back({x, 100 + 21 - w.height, 13, w.height});
            word.symbols.emplace_back(text::fromCodePoints(std::u32string(1, characters[k])), d.glyphs.back(), 0.9f);
            x += 13;
        }
        word.fitToSymbols();
        word.confidence = 0.9f;
        word.inkLeft = word.box.x;
        word.inkRight = word.box.right();
        d.words.push_back(std::move(word));
    }
    return d;
}

} // namespace

TEST(LatinCodeSpacesTest, JoinsFiguresToTheCapitalSetTightAfterThem) {
    struct Case {
        const char* name;
        std::vector<CodeLineWord> line;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"codeReadApart", {{"in", {0, 2}}, {"4", {11}}, {"K", {5}}, {"HDR", {11, 3, 3}}}, {"in", "4K", "HDR"}},
        // A Cyrillic or Greek line model reads the capital as its own: it joins the figures alike.
        {"cyrillicCapital", {{"в", {0}}, {"4", {11}}, {"К", {5}}, {"HDR", {11, 3, 3}}}, {"в", "4К", "HDR"}},
        {"greekCapital", {{"σε", {0, 2}}, {"4", {11}}, {"Κ", {5}}, {"HDR", {11, 3, 3}}}, {"σε", "4Κ", "HDR"}},
        // The capital opens the label's next line.
        {"nextLine", {{"in", {0, 2}}, {"4", {11}}, {"K", {5}, 21, 1}, {"HDR", {11, 3, 3}, 21, 1}}, {"in", "4", "K", "HDR"}},
        // A word space as wide as the line's others.
        {"wordSpace", {{"Zone", {0, 2, 2, 2}}, {"4", {11}}, {"B", {10}}, {"open", {11, 2, 2, 2}}},
         {"Zone", "4", "B", "open"}},
        // A glyph of another script read as a capital stands taller than the figures.
        {"tallerGlyph", {{"4", {0}, 19}, {"A", {5}, 24}, {"35", {15, 2}, 19}}, {"4", "A", "35"}},
        // No other word space to measure it by.
        {"aloneOnTheLine", {{"4", {0}}, {"K", {5}}}, {"4", "K"}},
        {"lettersBefore", {{"in", {0, 2}}, {"A4", {11, 2}}, {"K", {5}}, {"HDR", {11, 3, 3}}}, {"in", "A4", "K", "HDR"}},
    };
    for (const auto& c : cases) {
        auto d = drawnCodeLine(c.line);
        LatinCodeSpaces::mend(d.words, d.glyphs, false);
        EXPECT_EQ(testing::wordTexts(d.words), c.expected) << c.name;
    }
}

TEST(LatinCodeSpacesTest, PartsTwoCodesRunTogetherAtTheirSpace) {
    auto d = drawnCodeLine({{"in", {0, 2}}, {"4KHDR", {5, 1, 6, 2, 1}}});
    // The engine's boxes stray off the glyphs in lines of other scripts.
    d.words[1].symbols[2].box = d.words[1].symbols[1].box;
    LatinCodeSpaces::mend(d.words, d.glyphs, false);
    ASSERT_EQ(testing::wordTexts(d.words), (std::vector<std::string>{"in", "4K", "HDR"}));
    // The ink's gap parts the two words.
    EXPECT_EQ(d.words[1].inkRight, d.glyphs[3].right());
    EXPECT_EQ(d.words[2].inkLeft, d.glyphs[4].x);
    EXPECT_EQ(d.words[1].box.right(), d.glyphs[3].right());
    EXPECT_EQ(d.words[2].box.x, d.glyphs[4].x);
}

TEST(LatinCodeSpacesTest, LeavesWordsThatAreNoCodeAndHanLines) {
    struct Case {
        const char* name;
        std::string text;
        bool hanLine;
    };
    const Case cases[] = {
        // Han lines space their Latin words in stages of their own.
        {"hanLine", "4KHDR", true},
        {"capitalsAlone", "HDMI", false},
        {"smallLetters", "4Kultra", false},
    };
    for (const auto& c : cases) {
        std::vector<int> gaps(text::codePoints(c.text).size(), 1);
        gaps[0] = 0, gaps[2] = 6;
        auto d = drawnCodeLine({{c.text, gaps}});
        LatinCodeSpaces::mend(d.words, d.glyphs, c.hanLine);
        EXPECT_EQ(testing::wordTexts(d.words), std::vector<std::string>{c.text}) << c.name;
    }
}

} // namespace kelvora
