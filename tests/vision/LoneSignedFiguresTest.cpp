#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnScreens.h"
#include "InkBlocks.h"
#include "vision/text/LoneSignedFigures.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace loneSignedFiguresTest {

using testing::inkBlocks;

// A digit 56 px tall from (60, 5), 28 px wide; its mark as the region finder gives it.
const PixelRect digitInk{60, 5, 28, 56};
const PixelRect digitMark{59, 4, 30, 58};

PixelRect markAround(const std::vector<PixelRect>& ink) {
    PixelRect box;
    for (const auto& r : ink) box = box.united(r);
    return {box.x - 1, box.y - 1, box.width + 2, box.height + 2};
}

TEST(LoneSignedFiguresTest, TellsTheSignBeforeAFigureFromItsInk) {
    struct Case {
        const char* name;
        std::vector<PixelRect> sign;
        bool signFirst;
        std::string expected;
    };
    const Case cases[] = {
        {"plus", {{10, 24, 40, 6}, {27, 7, 6, 40}}, true, "+"},
        // A bar across the figure's middle: a minus as wide as a figure, or a shorter hyphen.
        {"minus", {{14, 30, 40, 7}}, true, "\u2212"},
        {"hyphen", {{30, 30, 24, 7}}, true, "-"},
        // A bar at the figure's foot, a block too thick for a bar, a bar after the figure.
        {"underscore", {{14, 54, 40, 7}}, true, ""},
        {"block", {{20, 20, 34, 26}}, true, ""},
        {"after", {{96, 30, 40, 7}}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> ink = c.sign;
        ink.push_back(digitInk);
        const auto gray = inkBlocks(150, 66, ink);
        const PixelRect sign = markAround(c.sign);
        const std::vector<PixelRect> glyphs = c.signFirst ? std::vector<PixelRect>{sign, digitMark} : std::vector<PixelRect>{digitMark, sign};
        EXPECT_EQ(LoneSignedFigures::openingSign(gray.get(), glyphs), c.expected);
    }
    // A mark alone opens nothing, nor a screen of no image.
    const auto gray = inkBlocks(150, 66, {{14, 30, 40, 7}});
    EXPECT_EQ(LoneSignedFigures::openingSign(gray.get(), {markAround({{14, 30, 40, 7}})}), "");
    EXPECT_EQ(LoneSignedFigures::openingSign(nullptr, {markAround({{14, 30, 40, 7}}), digitMark}), "");
}

TEST(LoneSignedFiguresTest, JoinsTheSignToASureFigure) {
    auto read = [](const std::vector<const char*>& symbols, float confidence) {
        RecognizedWord w;
        int x = 60;
        for (const char* s : symbols) w.symbols.emplace_back(s, PixelRect{x, 5, 28, 56}, confidence), x += 32;
        w.fitToSymbols();
        w.confidence = confidence;
        return w;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> figure;
        std::string sign;
        std::string expected;  // empty: not joined
    };
    const Case cases[] = {
        {"plus", {read({"1"}, 0.9f)}, "+", "+1"},
        {"minus", {read({"1", "2"}, 0.9f)}, "\u2212", "\u221212"},
        {"letter", {read({"l"}, 0.9f)}, "+", ""},
        {"unsure", {read({"1"}, 0.4f)}, "+", ""},
        {"twoWords", {read({"1"}, 0.9f), read({"2"}, 0.9f)}, "+", ""},
        {"nothing", {}, "+", ""},
        {"noSign", {read({"1"}, 0.9f)}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto figure = c.figure;
        const bool joined = LoneSignedFigures::join(figure, c.sign, {9, 12, 42, 42});
        EXPECT_EQ(joined, !c.expected.empty());
        if (joined) {
            EXPECT_EQ(figure[0].text, c.expected);
            EXPECT_EQ(figure[0].symbols.front().box, (PixelRect{9, 12, 42, 42}));
        }
    }
}

// A bold white "+1" or "−2" on a filled key: too few marks for the region finder to take the key
// for a button on a Latin screen, and on a Han screen a sign lower than its figure, which the
// key's fill lies around as around a caption; the sign throws the line model off the figure.
TEST(LoneSignedFiguresTest, ReadsASignedFigureOnAFilledKey) {
    struct Case {
        std::vector<std::string> languages;
        const char* face;
        int size;
    };
    const Case cases[] = {
        {{"es-ES", "en-US"}, "noto-sans", 64},
        {{"zh-Hans", "en-US"}, "noto-sans-cjk-sc", 64},
        {{"zh-Hans", "en-US"}, "noto-sans-cjk-sc", 34},
    };
    for (const auto& c : cases)
        for (const char* figure : {"+1", "\u22122"}) {
            SCOPED_TRACE(c.languages.front() + " " + std::to_string(c.size) + " " + figure);
            const testing::ScreenSpec spec{"lone-signed-figure", c.languages, "light",
                                           {{figure, "short", c.face, 700, c.size, 7, true}}};
            EXPECT_EQ(testing::linesRead(spec), std::string("'") + figure + "' ");
        }
}

// A serif "+1" alone on a Han screen, which the line model reads as the glyph "十" and a bracket:
// the figure read alone after the plus the ink shows.
TEST(LoneSignedFiguresTest, TakesBackAFigureReadAsLetters) {
    testing::ScreenSpec spec{"lone-signed-figure", {"zh-Hans", "en-US"}, "coloured",
                             {{"+1", "short", "noto-serif-cjk-sc", 400, 60, 15}}};
    spec.labels[0].place = testing::LabelSpec::Place::end;
    EXPECT_EQ(testing::linesRead(spec), "'+1' ");
}

TEST(LoneSignedFiguresTest, TellsAFigureReadAsLettersFromWordsAndFigures) {
    auto word = [](const char* text) {
        RecognizedWord w;
        w.text = text;
        w.confidence = 0.9f;
        return w;
    };
    const PixelRect plus{10, 20, 30, 30}, one{44, 10, 24, 48}, glyph{44, 10, 46, 48};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        bool expected;
    };
    const Case cases[] = {
        {"a figure read as a bracket", {word("\u5341"), word("]")}, {plus, one}, true},
        {"a figure read", {word("\u53411")}, {plus, one}, false},
        {"a glyph as wide as tall after it", {word("\u5341\u6708")}, {plus, glyph}, false},
        {"one mark", {word("\u5341")}, {plus}, false},
        {"nothing read", {}, {plus, one}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoneSignedFigures::figureReadAsLetters(c.words, c.glyphs), c.expected);
    }
}

} // namespace loneSignedFiguresTest
} // namespace
} // namespace kelvora
