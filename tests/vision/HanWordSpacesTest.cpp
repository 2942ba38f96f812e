#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/HanWordSpaces.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// Glyph parts `height` px tall at y 100, each given by its left edge and width: by default an
// em of 25 px.
std::vector<PixelRect> hanGlyphsAt(const std::vector<std::pair<int, int>>& spans, int height = 23) {
    std::vector<PixelRect> glyphs;
    for (const auto& [x, width] : spans) glyphs.push_back({x, 100, width, height});
    return glyphs;
}

// A word of the given characters over the glyphs [first, last] of `glyphs`, one per character.
RecognizedWord hanWordOver(const std::vector<std::string>& characters, const std::vector<PixelRect>& glyphs,
                        std::size_t first) {
    RecognizedWord w;
    for (std::size_t k = 0; k < characters.size(); ++k) w.symbols.emplace_back(characters[k], glyphs[first + k], 0.9f);
    w.fitToSymbols();
    w.confidence = 0.9f;
    w.inkLeft = w.box.x;
    w.inkRight = w.box.right();
    return w;
}

// A word "−3": a minus sign over the bar `bar`, a figure over `figure`.
RecognizedWord minusWordOver(const PixelRect& bar, const PixelRect& figure) {
    RecognizedWord w;
    w.symbols.emplace_back("\u2212", bar, 0.9f);
    w.symbols.emplace_back("3", figure, 0.9f);
    w.fitToSymbols();
    w.confidence = 0.9f;
    w.inkLeft = bar.x;
    w.inkRight = figure.right();
    return w;
}

std::vector<std::string> hanTextsOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

struct SpacingCase {
    const char* name;
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> glyphs;
    std::vector<std::string> texts;
};

void expectSpaced(std::vector<SpacingCase> cases) {
    for (auto& c : cases) {
        HanWordSpaces::mark(c.words, c.glyphs);
        EXPECT_EQ(hanTextsOf(c.words), c.texts) << c.name;
    }
}

TEST(HanWordSpacesTest, SpacesAreToldByTheCellsNotTheGapsAlone) {
    // Wide glyphs fill their 25 px cell but for a pixel; a space moves the next cell 6 px on.
    const auto spaced = hanGlyphsAt({{0, 24}, {25, 24}, {55, 24}, {80, 24}});
    // "日" is narrow: its cell leaves 5 px beside its ink, as wide as the space above.
    const auto narrow = hanGlyphsAt({{6, 14}, {26, 23}, {51, 23}});
    // Katakana ink sits less centred in its cell: its gaps tell no spaces.
    const auto kana = hanGlyphsAt({{0, 20}, {28, 20}, {55, 20}});
    // A figure 5 px after two wide glyphs: closer than the line's separator takes for a space.
    const auto figureAfter = hanGlyphsAt({{0, 24}, {25, 24}, {54, 12}});
    // A figure 7 px after a narrow glyph: its cell's margin makes up most of the gap.
    const auto figureClose = hanGlyphsAt({{6, 14}, {27, 12}});
    // Latin letters, then two Han glyphs set so tight their ink makes one column 7 px further.
    const auto oneColumn = hanGlyphsAt({{0, 10}, {11, 10}, {28, 49}});
    RecognizedWord tight = hanWordOver({"與"}, oneColumn, 2);
    tight.symbols.emplace_back("搜", oneColumn[2], 0.9f);
    tight.rejoinText();
    // Figures, then Han set tighter than its em: 23 px a glyph, touching. The figures stand 5 px
    // before it, or 1 px.
    const auto tightSpaced = hanGlyphsAt({{0, 10}, {11, 10}, {26, 23}, {49, 23}, {72, 23}});
    const auto tightClose = hanGlyphsAt({{0, 10}, {11, 10}, {22, 23}, {45, 23}, {68, 23}});
    // Han set 22 px apart, middle to middle, a narrow glyph between two wide ones: their cells are
    // narrower than their height tells. A figure 4 px after the last, or 2 px.
    const auto pitchedFigure = hanGlyphsAt({{0, 22}, {26, 14}, {44, 22}, {70, 10}});
    const auto pitchedFigureClose = hanGlyphsAt({{0, 22}, {26, 14}, {44, 22}, {68, 10}});
    // A minus sign (a flat bar) and a figure 5 px after two wide glyphs, or 1 px.
    auto minusAfter = hanGlyphsAt({{0, 24}, {25, 24}, {67, 10}}), minusClose = hanGlyphsAt({{0, 24}, {25, 24}, {63, 10}});
    minusAfter.push_back({54, 110, 12, 2});
    minusClose.push_back({50, 110, 12, 2});
    // Kana, then two Han glyphs a space apart by their cells, or set close.
    const auto kanaLine = hanGlyphsAt({{0, 20}, {27, 24}, {57, 24}});
    const auto kanaLineClose = hanGlyphsAt({{0, 20}, {27, 24}, {52, 24}});
    expectSpaced({
        {"one word read across a space", {hanWordOver({"今", "天", "上", "午"}, spaced, 0)}, spaced, {"今天 ", "上午"}},
        {"two words a space apart",
         {hanWordOver({"今", "天"}, spaced, 0), hanWordOver({"上", "午"}, spaced, 2)},
         spaced,
         {"今天 ", "上午"}},
        {"words of one word the engine cut",
         {hanWordOver({"今"}, spaced, 0), hanWordOver({"天"}, spaced, 1)},
         spaced,
         {"今", "天"}},
        {"a narrow glyph's margin", {hanWordOver({"日", "前", "往"}, narrow, 0)}, narrow, {"日前往"}},
        {"a figure a space after Han",
         {hanWordOver({"剩", "餘"}, figureAfter, 0), hanWordOver({"2"}, figureAfter, 2)},
         figureAfter,
         {"剩餘", " 2"}},
        {"an amount's sign a space after Han",
         {hanWordOver({"要", "以"}, figureAfter, 0), hanWordOver({"\u00A5"}, figureAfter, 2)},
         figureAfter,
         {"要以", " \u00A5"}},
        {"a minus sign a space after Han",
         {hanWordOver({"體", "感"}, minusAfter, 0), minusWordOver(minusAfter[3], minusAfter[2])},
         minusAfter,
         {"體感", " \u22123"}},
        {"a minus sign set close to Han",
         {hanWordOver({"體", "感"}, minusClose, 0), minusWordOver(minusClose[3], minusClose[2])},
         minusClose,
         {"體感", "\u22123"}},
        {"a figure set close to a narrow glyph",
         {hanWordOver({"日"}, figureClose, 0), hanWordOver({"2"}, figureClose, 1)},
         figureClose,
         {"日2"}},
        {"a figure a space after Han set at a pitch narrower than its em",
         {hanWordOver({"今", "日", "用"}, pitchedFigure, 0), hanWordOver({"3"}, pitchedFigure, 3)},
         pitchedFigure,
         {"今日用", " 3"}},
        {"a figure set close to Han set at a pitch narrower than its em",
         {hanWordOver({"今", "日", "用"}, pitchedFigureClose, 0), hanWordOver({"3"}, pitchedFigureClose, 3)},
         pitchedFigureClose,
         {"今日用", "3"}},
        {"a Latin word a space before Han glyphs of one column",
         {hanWordOver({"A", "b"}, oneColumn, 0), tight},
         oneColumn,
         {"Ab ", "與搜"}},
        {"figures a space before Han set tight",
         {hanWordOver({"1", "5"}, tightSpaced, 0), hanWordOver({"後", "可", "領"}, tightSpaced, 2)},
         tightSpaced,
         {"15 ", "後可領"}},
        {"figures set close to Han set tight",
         {hanWordOver({"1", "5"}, tightClose, 0), hanWordOver({"後", "可", "領"}, tightClose, 2)},
         tightClose,
         {"15", "後可領"}},
        {"kana", {hanWordOver({"カ", "メ", "ラ"}, kana, 0)}, kana, {"カメラ"}},
        {"words of Han a space apart in a line of kana",
         {hanWordOver({"の"}, kanaLine, 0), hanWordOver({"回"}, kanaLine, 1), hanWordOver({"残"}, kanaLine, 2)},
         kanaLine,
         {"の", "回 ", "残"}},
        {"words of Han set close in a line of kana",
         {hanWordOver({"の"}, kanaLineClose, 0), hanWordOver({"使"}, kanaLineClose, 1), hanWordOver({"用"}, kanaLineClose, 2)},
         kanaLineClose,
         {"の", "使", "用"}},
        {"one word of Han and kana read across a space",
         {hanWordOver({"の", "回", "残"}, kanaLine, 0)},
         kanaLine,
         {"の回残"}},
        {"no ink known", {hanWordOver({"今", "天", "上", "午"}, spaced, 0)}, {}, {"今天上午"}},
    });
}

TEST(HanWordSpacesTest, KanaBesideHanTakesAWiderMoveToBeSpaced) {
    // Katakana ink 20 px wide, about the middle of its 25 px cell; Han's 24 px.
    // 8 px from Han to kana: a space by the cells (0.2 em moved).
    const auto hanThenKana = hanGlyphsAt({{0, 24}, {32, 20}, {55, 20}});
    // 5 px: the narrow kana's own margin and a bearing, as "使用し" sets it.
    const auto hanCloseToKana = hanGlyphsAt({{0, 24}, {29, 20}, {52, 20}});
    // Kana, figures 6 px after it, then Han: the kana's own margin and a bearing, no space.
    const auto kanaThenFigures = hanGlyphsAt({{0, 20}, {26, 10}, {37, 10}, {48, 24}});
    // The same 10 px after it: a space.
    const auto kanaThenSpacedFigures = hanGlyphsAt({{0, 20}, {30, 10}, {41, 10}, {52, 24}});
    // Latin letters 6 px before kana set tight to Han: the kana's marks make its margin unsure.
    const auto latinThenKana = hanGlyphsAt({{0, 10}, {11, 10}, {22, 10}, {38, 22}, {60, 24}});
    // A narrow kana ("り") after Han: half its cell's room stands beside the figures after it.
    const auto narrowKanaThenFigures = hanGlyphsAt({{0, 24}, {27, 12}, {47, 10}, {58, 10}});
    expectSpaced({
        {"Han a space before kana",
         {hanWordOver({"日"}, hanThenKana, 0), hanWordOver({"チ", "ム"}, hanThenKana, 1)},
         hanThenKana,
         {"日", " チム"}},
        {"kana set after Han",
         {hanWordOver({"用"}, hanCloseToKana, 0), hanWordOver({"し", "て"}, hanCloseToKana, 1)},
         hanCloseToKana,
         {"用", "して"}},
        {"figures set close after kana",
         {hanWordOver({"と"}, kanaThenFigures, 0), hanWordOver({"2", "5"}, kanaThenFigures, 1),
          hanWordOver({"分"}, kanaThenFigures, 3)},
         kanaThenFigures,
         {"と25", "分"}},
        {"figures a space after kana, as the separator sets them",
         {hanWordOver({"と"}, kanaThenSpacedFigures, 0), hanWordOver({"2", "5"}, kanaThenSpacedFigures, 1),
          hanWordOver({"分"}, kanaThenSpacedFigures, 3)},
         kanaThenSpacedFigures,
         {"と", "25", "分"}},
        {"Latin letters before kana, as the separator sets them",
         {hanWordOver({"H", "D", "R"}, latinThenKana, 0), hanWordOver({"で"}, latinThenKana, 3),
          hanWordOver({"配"}, latinThenKana, 4)},
         latinThenKana,
         {"HDR", "で", "配"}},
        {"figures after a narrow kana",
         {hanWordOver({"残"}, narrowKanaThenFigures, 0), hanWordOver({"り"}, narrowKanaThenFigures, 1),
          hanWordOver({"3", "6"}, narrowKanaThenFigures, 2)},
         narrowKanaThenFigures,
         {"残", "り36"}},
    });
}

TEST(HanWordSpacesTest, AFullWidthBracketsEmIsNoSpace) {
    // On an em of 25 px: "9", "（" (ink 8 px wide, 25 tall, to the right of its cell), "月",
    // "）" (ink to the left of its cell), then "7"; with `space` the figures stand 6 px further.
    // A glyph 28 px wide overlaps the closing bracket: they make one column of ink.
    auto line = [](int space, int glyphWidth = 24) {
        return std::vector<PixelRect>{{0, 103, 12, 17},        {28 + space, 99, 8, 25}, {38 + space, 100, glyphWidth, 23},
                                      {65 + space, 99, 8, 25}, {88 + 2 * space, 103, 12, 17}};
    };
    auto words = [](const std::vector<PixelRect>& ink) {
        return std::vector<RecognizedWord>{hanWordOver({"9"}, ink, 0), hanWordOver({"(", "月"}, ink, 1),
                                           hanWordOver({")"}, ink, 3), hanWordOver({"7"}, ink, 4)};
    };
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"set close", line(0), {"9(月)7"}},
        {"a space on either side", line(6), {"9", "(月)", "7"}},
        {"a bracket touching its glyph, set close", line(0, 28), {"9(月)7"}},
        {"a bracket touching its glyph, a space on either side", line(6, 28), {"9", "(月)", "7"}},
    };
    for (const auto& c : cases) {
        auto read = words(c.ink);
        HanWordSpaces::mark(read, c.ink);
        EXPECT_EQ(hanTextsOf(read), c.texts) << c.name;
    }

    const std::vector<std::pair<std::string, bool>> ends{
        {"(月)", true}, {"「夏 2024」", true}, {"(A)", false}, {"月", false}, {")", false}};
    for (const auto& [text, bracket] : ends) EXPECT_EQ(HanWordSpaces::fullWidthBracketAtEnd(text, true), bracket) << text;
    EXPECT_TRUE(HanWordSpaces::fullWidthBracketAtEnd("（月", false));
    EXPECT_FALSE(HanWordSpaces::fullWidthBracketAtEnd("(A", false));
}

TEST(HanWordSpacesTest, ACutWordKeepsItsInkOnEitherSide) {
    const auto glyphs = hanGlyphsAt({{0, 24}, {25, 24}, {55, 24}, {80, 24}});
    std::vector<RecognizedWord> words{hanWordOver({"今", "天", "上", "午"}, glyphs, 0)};
    HanWordSpaces::mark(words, glyphs);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].inkLeft, 0);
    EXPECT_EQ(words[0].inkRight, 49);
    EXPECT_EQ(words[1].inkLeft, 55);
    EXPECT_EQ(words[1].inkRight, 104);
    EXPECT_EQ(words[0].symbols.back().text, " ");
}

TEST(HanWordSpacesTest, AGlyphLeaningInItsCellLeavesItsMarginOnTheOtherSide) {
    // On an em of 25 px "月" (19 px of ink) leaves 6 px of margin; the figures stand 8 px from it.
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        // Set 1 px after "0", its ink leans left: the 8 px after it are its margin.
        {"set close on one side", hanGlyphsAt({{0, 8}, {9, 11}, {21, 19}, {48, 8}}), {"10", "月12"}},
        {"spaces on either side", hanGlyphsAt({{0, 8}, {9, 11}, {28, 19}, {55, 8}}), {"10 ", "月", " 12"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{hanWordOver({"1", "0"}, c.ink, 0), hanWordOver({"月"}, c.ink, 2),
                                          hanWordOver({"1"}, c.ink, 3)};
        words[2].symbols.emplace_back("2", c.ink[3], 0.9f);
        words[2].rejoinText();
        HanWordSpaces::mark(words, c.ink);
        EXPECT_EQ(hanTextsOf(words), c.texts) << c.name;
    }
}

TEST(HanWordSpacesTest, AGlyphSharingItsColumnWithASignAfterItKeepsItsEdgeBesideFigures) {
    // "142 次/分" on an em of 25 px: the slash leans into "次", whose ink and the slash's make one
    // column 28 px wide; the figures stand `gap` px before it. Where the slash stands before the
    // glyph instead, the glyph's edge in that column is not known and nothing is told.
    const auto line = [](int gap) { return hanGlyphsAt({{0, 10}, {11, 10}, {22, 10}, {32 + gap, 23}, {50 + gap, 10}, {61 + gap, 23}}); };
    const auto words = [](const std::vector<PixelRect>& ink) {
        return std::vector<RecognizedWord>{hanWordOver({"1", "4", "2"}, ink, 0), hanWordOver({"次"}, ink, 3),
                                           hanWordOver({"/"}, ink, 4), hanWordOver({"分"}, ink, 5)};
    };
    const auto twoGlyphs = hanGlyphsAt({{0, 10}, {11, 10}, {22, 10}, {38, 16}, {52, 19}});
    RecognizedWord tight = hanWordOver({"予"}, twoGlyphs, 3);
    tight.symbols.emplace_back("定", twoGlyphs[4], 0.9f);
    tight.fitToSymbols();
    const auto figureFirst = hanGlyphsAt({{0, 7}, {8, 12}, {17, 19}, {41, 7}, {49, 10}, {62, 19}});
    const auto slashFirst = hanGlyphsAt({{0, 10}, {11, 10}, {22, 10}, {38, 10}, {43, 23}, {67, 23}});
    const auto figuresFirst = hanGlyphsAt({{0, 8}, {7, 12}, {18, 30}, {53, 7}, {61, 12}, {78, 19}});
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> ink;
        std::vector<std::string> texts;
    };
    std::vector<Case> cases{
        {"a space before the glyph", words(line(6)), line(6), {"142 ", "次", "/", "分"}},
        {"set close", words(line(2)), line(2), {"142", "次", "/", "分"}},
        {"the sign before the glyph",
         {hanWordOver({"1", "4", "2"}, slashFirst, 0), hanWordOver({"/"}, slashFirst, 3), hanWordOver({"次"}, slashFirst, 4),
          hanWordOver({"分"}, slashFirst, 5)},
         slashFirst,
         {"142", "/", "次", "分"}},
        // "12月12日": a figure touching the narrow "月" before it leaves the glyph's right margin
        // unknown, which the figures 5 px after it may stand in.
        {"a glyph after a figure it touches",
         {hanWordOver({"1", "2"}, figureFirst, 0), hanWordOver({"月"}, figureFirst, 2), hanWordOver({"1", "2"}, figureFirst, 3),
          hanWordOver({"日"}, figureFirst, 5)},
         figureFirst,
         {"12", "月", "12", "日"}},
        // The same where both figures touch "月" too: one column near two ems wide.
        {"a glyph after two figures it touches",
         {hanWordOver({"1", "2"}, figuresFirst, 0), hanWordOver({"月"}, figuresFirst, 2),
          hanWordOver({"1", "2"}, figuresFirst, 3), hanWordOver({"日"}, figuresFirst, 5)},
         figuresFirst,
         {"12", "月", "12", "日"}},
        // Two glyphs touching in one column, the first as narrow as "予": its edge tells nothing.
        {"two glyphs of one column", {hanWordOver({"1", "4", "2"}, twoGlyphs, 0), tight}, twoGlyphs, {"142", "予定"}},
    };
    for (auto& c : cases) {
        HanWordSpaces::mark(c.words, c.ink);
        EXPECT_EQ(hanTextsOf(c.words), c.texts) << c.name;
    }
}

TEST(HanWordSpacesTest, WordsFindTheirInkAgainWhereTheEnginesBoxesDrift) {
    // "使用 Blu 连接": the engine boxed "使" over "用"'s glyph and "用" over the space after it.
    const auto ink = hanGlyphsAt({{0, 24}, {25, 24}, {58, 12}, {72, 4}, {78, 12}, {98, 24}, {123, 24}});
    std::vector<RecognizedWord> words{hanWordOver({"使"}, ink, 1), hanWordOver({"B", "l", "u"}, ink, 2),
                                      hanWordOver({"连", "接"}, ink, 5)};
    RecognizedWord drifted;
    drifted.symbols.emplace_back("用", PixelRect{50, 100, 12, 23}, 0.9f);
    drifted.fitToSymbols();
    words.insert(words.begin() + 1, drifted);
    HanWordSpaces::mark(words, ink);
    std::vector<std::pair<int, int>> inks;
    for (const auto& w : words) inks.emplace_back(w.inkLeft, w.inkRight);
    EXPECT_EQ(hanTextsOf(words), (std::vector<std::string>{"使", "用", " Blu ", "连接"}));
    EXPECT_EQ(inks, (std::vector<std::pair<int, int>>{{0, 24}, {25, 49}, {58, 90}, {98, 147}}));
}

TEST(HanWordSpacesTest, ASpaceBesideHanHoldsWhereTheLabelGrowsTaller) {
    // "第 3 课": the figure stands 7 px from the glyphs on either side, a space by their cells
    // and, on the words' height (23 px), by the separator too; a taller word joining the label
    // later ("，共") would weigh the same gap as none.
    const auto ink = hanGlyphsAt({{0, 24}, {31, 12}, {50, 24}});
    std::vector<RecognizedWord> words{hanWordOver({"第"}, ink, 0), hanWordOver({"3"}, ink, 1), hanWordOver({"课"}, ink, 2)};
    HanWordSpaces::mark(words, ink);
    std::string text = words.front().text;
    for (std::size_t k = 1; k < words.size(); ++k) {
        const RecognizedWord &before = words[k - 1], &after = words[k];
        text += ScriptText::separator(before.text, after.text, after.box.x - before.box.right(), 40,
                                      after.inkLeft - before.inkRight) +
                after.text;
    }
    EXPECT_EQ(text, "第 3 课");
}

TEST(HanWordSpacesTest, FiguresRunIntoOneColumnKeepTheirInkApartFromTheHanAfterThem) {
    // "9:25 停止" with "25" run into one column and "停" of two parts a pixel apart; the engine
    // boxed "5" on the first part and "停" on the second.
    const auto ink = hanGlyphsAt({{0, 12}, {14, 4}, {20, 24}, {52, 14}, {67, 9}, {79, 22}});
    RecognizedWord time = hanWordOver({"9", ":"}, ink, 0);
    time.symbols.emplace_back("2", PixelRect{26, 100, 12, 23}, 0.9f);
    time.symbols.emplace_back("5", PixelRect{53, 100, 12, 23}, 0.9f);
    time.fitToSymbols();
    RecognizedWord stop;
    stop.symbols.emplace_back("停", PixelRect{60, 100, 23, 23}, 0.9f);
    stop.symbols.emplace_back("止", ink[5], 0.9f);
    stop.fitToSymbols();
    std::vector<RecognizedWord> words{time, stop};
    HanWordSpaces::mark(words, ink);
    std::vector<std::pair<int, int>> inks;
    for (const auto& w : words) inks.emplace_back(w.inkLeft, w.inkRight);
    EXPECT_EQ(inks, (std::vector<std::pair<int, int>>{{0, 44}, {52, 101}}));
}

TEST(HanWordSpacesTest, AWholeNumberRunIntoOneColumnKeepsItsSpaceFromTheHanBeforeIt) {
    // "订单号 48213" in a serif face whose figures touch: the number is one column 7 px after
    // "号", and the engine boxed "号" and the figures some way to the right of their ink.
    const auto ink = hanGlyphsAt({{0, 24}, {25, 24}, {50, 24}, {81, 58}});
    RecognizedWord number;
    for (int k = 0; k < 5; ++k) number.symbols.emplace_back(std::string(1, "48213"[k]), PixelRect{88 + 12 * k, 100, 11, 23}, 0.9f);
    number.fitToSymbols();
    RecognizedWord sign;
    sign.symbols.emplace_back("号", PixelRect{62, 100, 24, 23}, 0.9f);
    sign.fitToSymbols();
    std::vector<RecognizedWord> words{hanWordOver({"订", "单"}, ink, 0), sign, number};
    HanWordSpaces::mark(words, ink);
    EXPECT_EQ(hanTextsOf(words), (std::vector<std::string>{"订单", "号", " 48213"}));
}

TEST(HanWordSpacesTest, AFigureOrADashSetTightTellsNothingOfTheHanMarginBesideIt) {
    // "48回 残": "回" (21 px of ink on an em of 25) set 1 px after the figures, "残" (23 px) 6 px
    // after it; after a glyph set as close, the 1 px would be its own margin there and "回" would
    // lean left.
    const auto figures = hanGlyphsAt({{0, 10}, {11, 10}, {22, 21}, {49, 23}});
    const auto glyph = hanGlyphsAt({{0, 21}, {22, 21}, {49, 23}});
    // "%— 残り": the dash's ink (17 px, flat) fills its cell; "残" 7 px after it, or 2 px.
    const auto dashLine = [](int gap) {
        std::vector<PixelRect> ink{{0, 100, 12, 23}, {13, 110, 17, 2}};
        for (const auto& g : hanGlyphsAt({{30 + gap, 23}, {57 + gap, 15}})) ink.push_back(g);
        return ink;
    };
    const auto dashed = dashLine(7), dashedClose = dashLine(2);
    expectSpaced({
        {"Han a space after Han set tight to figures",
         {hanWordOver({"4", "8"}, figures, 0), hanWordOver({"回"}, figures, 2), hanWordOver({"残"}, figures, 3)},
         figures,
         {"48", "回 ", "残"}},
        {"Han set tight to Han, then close to Han",
         {hanWordOver({"今"}, glyph, 0), hanWordOver({"回"}, glyph, 1), hanWordOver({"残"}, glyph, 2)},
         glyph,
         {"今", "回", "残"}},
        {"Han a space after a dash", {hanWordOver({"%", "—"}, dashed, 0), hanWordOver({"残", "り"}, dashed, 2)}, dashed, {"%— ", "残り"}},
        {"Han set close to a dash",
         {hanWordOver({"%", "—"}, dashedClose, 0), hanWordOver({"残", "り"}, dashedClose, 2)},
         dashedClose,
         {"%—", "残り"}},
    });
}

TEST(HanWordSpacesTest, AFlatGlyphReadAloneLeavesTheEmToTheTallerOne) {
    // "周五" on an em of 50 px, each glyph a word of its own: "周" 44 px tall, "五" flat (38 px).
    // Their ink nearly fills the cells, 7 px apart; a space would move "五" 10 px further.
    struct Case {
        const char* name;
        int gap;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"set as one word", 7, {"周", "五"}},
        {"a space apart", 17, {"周 ", "五"}},
    };
    for (const auto& c : cases) {
        const std::vector<PixelRect> ink{{3, 100, 42, 44}, {45 + c.gap, 103, 45, 38}};
        std::vector<RecognizedWord> words{hanWordOver({"周"}, ink, 0), hanWordOver({"五"}, ink, 1)};
        HanWordSpaces::mark(words, ink);
        EXPECT_EQ(hanTextsOf(words), c.texts) << c.name;
    }
}

TEST(HanWordSpacesTest, BesideFiguresTheEmIsToldByThePitchOfTheGlyphs) {
    // Han 23 px tall tells an em of 25 px; the glyphs' own pitch tells it better beside figures.
    const auto joined = [](const std::vector<RecognizedWord>& words) {
        std::string text = words.front().text;
        for (std::size_t k = 1; k < words.size(); ++k)
            text += ScriptText::separator(words[k - 1].text, words[k].text, words[k].box.x - words[k - 1].box.right(), 23,
                                          words[k].inkLeft - words[k - 1].inkRight) +
                    words[k].text;
        return text;
    };
    const auto wordOver = [](const std::string& characters, const std::vector<PixelRect>& boxes) {
        RecognizedWord w;
        std::size_t k = 0;
        for (const auto& c : text::codePoints(characters)) w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), boxes[k++], 0.9f);
        w.fitToSymbols();
        w.inkLeft = w.box.x;
        w.inkRight = w.box.right();
        return w;
    };
    // "3月14日 チムラ" on cells of 30 px: "月" and "日" are short, the kana set 30 px apart.
    // "1" stands 6 px after "月", the margins of their cells.
    const auto kanaLine = hanGlyphsAt({{1, 12}, {18, 24}, {48, 8}, {61, 12}, {80, 20}, {115, 26}, {145, 26}, {175, 26}});
    const auto at = [&](std::size_t first, std::size_t count) {
        return std::vector<PixelRect>(kanaLine.begin() + static_cast<std::ptrdiff_t>(first),
                                      kanaLine.begin() + static_cast<std::ptrdiff_t>(first + count));
    };
    std::vector<RecognizedWord> date{wordOver("3", at(0, 1)), wordOver("月", at(1, 1)), wordOver("14", at(2, 2)),
                                     wordOver("日", at(4, 1)), wordOver("チムラ", at(5, 3))};
    HanWordSpaces::mark(date, kanaLine);
    EXPECT_EQ(joined(date), "3月14日 チムラ");

    // "订单号 48213" in small type: the ink of "订单" makes one column 46 px wide, 23 px a glyph,
    // and the figures stand 4 px after "号": a space on cells of 23 px, none on cells of 25.
    const std::vector<PixelRect> order{{0, 100, 46, 23}, {47, 100, 23, 23}, {74, 103, 11, 17}, {86, 103, 11, 17}};
    std::vector<RecognizedWord> number{wordOver("订单", {{0, 100, 23, 23}, {23, 100, 23, 23}}), wordOver("号", {order[1]}),
                                       wordOver("48", {order[2], order[3]})};
    HanWordSpaces::mark(number, order);
    EXPECT_EQ(joined(number), "订单号 48");
}

TEST(HanWordSpacesTest, GlyphsSetTouchingLeaveTheMarginsOfAllTheirCellsAtTheEndsOfTheirInk) {
    // Two glyphs whose ink runs into one column 49 px wide, 3 px before two more that fill 46 px
    // of their two cells: no space, the last glyph's cell a pixel after them. Or 7 px apart.
    const auto tight = hanGlyphsAt({{0, 25}, {24, 25}, {52, 23}, {74, 24}, {99, 24}});
    const auto spaced = hanGlyphsAt({{0, 25}, {24, 25}, {56, 25}, {80, 25}});
    expectSpaced({
        {"set solid", {hanWordOver({"轻", "点", "以", "重", "试"}, tight, 0)}, tight, {"轻点以重试"}},
        {"a space apart", {hanWordOver({"今", "天", "上", "午"}, spaced, 0)}, spaced, {"今天 ", "上午"}},
    });
}

TEST(HanWordSpacesTest, ASpaceBesideFiguresInSmallTypeIsAFewPixelsLessItsSoftEdges) {
    // "第" filling its em but for a pixel, then "48": the figures' gap takes its share of the em
    // less the pixels that soft edges take off it, which tell in small type alone.
    const auto line = [](int height, int hanWidth, int gap) {
        const int figureHeight = height * 3 / 4, figureWidth = height / 2;
        return std::vector<PixelRect>{{0, 100, hanWidth, height},
                                      {hanWidth + gap, 100 + height - figureHeight, figureWidth, figureHeight},
                                      {hanWidth + gap + figureWidth + 1, 100 + height - figureHeight, figureWidth, figureHeight}};
    };
    const auto small = line(23, 24, 4), smallClose = line(23, 24, 3), large = line(57, 57, 11);
    const auto words = [](const std::vector<PixelRect>& glyphs) {
        RecognizedWord figures = hanWordOver({"4", "8"}, glyphs, 1);
        return std::vector<RecognizedWord>{hanWordOver({"第"}, glyphs, 0), figures};
    };
    expectSpaced({
        {"a space 4 px wide on an em of 25 px", words(small), small, {"第", " 48"}},
        {"3 px on the same em", words(smallClose), smallClose, {"第", "48"}},
        {"the same share of an em of 62 px", words(large), large, {"第", "48"}},
    });
}

TEST(HanWordSpacesTest, ALongSoundMarkOrAWaveDashFillsItsCellAsAGlyphDoes) {
    // "12月12日〜14日の" on an em of 29 px, its figures run in pairs into one column; the engine
    // boxed "日" over the dash and "2" over the "日" before it. The dash's ink spans its whole em:
    // taken for a narrow sign, it would push every glyph before it onto its neighbour's ink.
    const std::vector<std::pair<int, int>> columns{{0, 28}, {29, 23}, {57, 28}, {89, 21}, {113, 28},
                                                    {142, 12}, {154, 16}, {174, 21}, {200, 24}};
    std::vector<PixelRect> ink;
    for (const auto& [x, width] : columns) ink.push_back({x, 100, width, 27});
    const auto wordOf = [](const std::vector<std::pair<std::string, std::pair<int, int>>>& symbols) {
        RecognizedWord w;
        for (const auto& [text, span] : symbols)
            w.symbols.emplace_back(text, PixelRect{span.first, 100, span.second - span.first, 27}, 0.9f);
        w.fitToSymbols();
        w.confidence = 0.9f;
        return w;
    };
    struct Case {
        const char* name;
        const char* stroke;
    };
    for (const Case& c : {Case{"wave dash", "\u301C"}, Case{"full-width tilde", "\uFF5E"}, Case{"long sound mark", "\u30FC"}}) {
        std::vector<RecognizedWord> words{wordOf({{"1", {1, 10}}, {"2", {13, 50}}}), wordOf({{"月", {33, 59}}}),
                                          wordOf({{"1", {58, 68}}, {"2", {70, 100}}}),
                                          wordOf({{"日", {114, 134}}, {c.stroke, {115, 139}}}),
                                          wordOf({{"1", {143, 152}}, {"4", {154, 189}}}),
                                          wordOf({{"日", {201, 220}}, {"の", {219, 233}}})};
        HanWordSpaces::mark(words, ink);
        std::vector<std::pair<int, int>> inks;
        for (const auto& w : words) inks.emplace_back(w.inkLeft, w.inkRight);
        EXPECT_EQ(inks, (std::vector<std::pair<int, int>>{{0, 28}, {29, 52}, {57, 85}, {89, 141}, {142, 170}, {174, 224}}))
            << c.name;
    }
}

// The ink found for each word, [left, right).
std::vector<std::pair<int, int>> inksOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::pair<int, int>> inks;
    for (const auto& w : words) inks.emplace_back(w.inkLeft, w.inkRight);
    return inks;
}

// A word of `glyphs` whose boxes share [from, to) evenly, as the engine boxes glyphs run together.
RecognizedWord evenWordOver(const std::vector<std::string>& glyphs, int from, int to, int height = 23) {
    RecognizedWord w;
    const int step = (to - from) / static_cast<int>(glyphs.size());
    for (std::size_t k = 0; k < glyphs.size(); ++k)
        w.symbols.emplace_back(glyphs[k], PixelRect{from + static_cast<int>(k) * step, 100, step, height}, 0.9f);
    w.fitToSymbols();
    w.confidence = 0.9f;
    return w;
}

TEST(HanWordSpacesTest, SmallJapaneseGlyphsTouchingOverAPartedStrokeKeepTheirSpaceBeforeAFigure) {
    // "平均心拍数 142" on an em of 25 px, "142" 7 px after "数". Laid over the ink a glyph a column,
    // "1" would take the last column of Han and leave "42" no gap from it.
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        int hanEnd;  // the right edge of "数"
        std::pair<int, int> figures;
    };
    const std::vector<Case> cases{
        // The left stroke of "心" stands apart from "均", the rest of it touches "拍" and "数".
        {"a stroke parted", hanGlyphsAt({{0, 48}, {49, 4}, {54, 58}, {119, 33}}), 112, {119, 152}},
        // "平均心拍" touch in one column, the figures part after "1".
        {"four glyphs touching", hanGlyphsAt({{0, 94}, {95, 23}, {125, 10}, {136, 22}}), 118, {125, 158}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{evenWordOver({"平", "均"}, 0, 48), evenWordOver({"心", "拍"}, 50, c.hanEnd - 23),
                                          evenWordOver({"数"}, c.hanEnd - 23, c.hanEnd),
                                          evenWordOver({"1", "4", "2"}, c.figures.first, c.figures.second)};
        HanWordSpaces::mark(words, c.ink, true);
        EXPECT_EQ(hanTextsOf(words), (std::vector<std::string>{"平均", "心拍", "数", " 142"})) << c.name;
    }
}

TEST(HanWordSpacesTest, AClosingBracketTouchingFiguresInAJapaneseLineKeepsTheGlyphAfterItOnItsOwnInk) {
    // "夏 2024」と 212" on an em of 40 px, "4」" run into one column. Laid apart from the figures,
    // the bracket would take the ink of "と", and "と" that of "2": the gap after "と" is lost.
    const auto ink = hanGlyphsAt({{0, 38}, {47, 22}, {69, 22}, {91, 59}, {179, 28}, {220, 22}, {244, 19}, {264, 22}}, 37);
    // The engine boxes the bracket over its whole em.
    auto year = evenWordOver({"2", "0", "2", "4"}, 49, 129, 37);
    year.symbols.emplace_back("」", PixelRect{129, 100, 45, 37}, 0.9f);
    year.fitToSymbols();
    std::vector<RecognizedWord> words{evenWordOver({"夏"}, 1, 49, 37), year, evenWordOver({"と"}, 182, 210, 37),
                                      evenWordOver({"2", "1", "2"}, 222, 288, 37)};
    HanWordSpaces::mark(words, ink, true);
    EXPECT_EQ(inksOf(words), (std::vector<std::pair<int, int>>{{0, 38}, {47, 150}, {179, 207}, {220, 286}}));
}

TEST(HanWordSpacesTest, LatinWordsOfAJapaneseLineWhoseInkStandsCloserThanALettersSpacingAreOne) {
    // "駐 B2" on an em of 48 px, the engine reading "B" and "2" as two words.
    struct Case {
        const char* name;
        std::vector<std::string> before;  // over the ink from x 60 up to the last column
        const char* after;                // over the last column
        std::vector<std::pair<int, int>> latin;  // the columns of both words' ink
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases{
        {"set as one word", {"B"}, "2", {{60, 24}, {86, 22}}, {"駐", " B2"}},
        // A space apart: the line's separator tells it.
        {"a space apart", {"B"}, "2", {{60, 24}, {98, 22}}, {"駐", " B", "2"}},
        // A gap inside the word before wider than a letter's spacing: its ink may be laid a glyph
        // off.
        {"a wide gap inside a word", {"3", ".", "2"}, "k", {{60, 20}, {86, 5}, {97, 20}, {118, 22}}, {"駐", " 3.2", "k"}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> columns{{0, 44}};
        columns.insert(columns.end(), c.latin.begin(), c.latin.end());
        const auto ink = hanGlyphsAt(columns, 44);
        const PixelRect& last = ink.back();
        const int beforeEnd = ink[ink.size() - 2].right();
        std::vector<RecognizedWord> words{evenWordOver({"駐"}, 0, 44, 44), evenWordOver(c.before, 60, beforeEnd, 44),
                                          evenWordOver({c.after}, last.x, last.right(), 44)};
        HanWordSpaces::mark(words, ink, true);
        EXPECT_EQ(hanTextsOf(words), c.texts) << c.name;
    }
}
} // namespace
} // namespace kelvora
