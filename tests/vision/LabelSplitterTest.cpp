#include <gtest/gtest.h>

#include "vision/text/LabelSplitter.h"

namespace kelvora {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

TEST(LabelSplitterTest, WordsOfOneLabelStayTogether) {
    // "Forgot password?" at 30 px: a 12 px space.
    EXPECT_EQ(LabelSplitter::split({{100, 10, 120, 30}, {232, 10, 180, 30}}, 1.2), (Groups{{0, 1}}));
}

TEST(LabelSplitterTest, WideGapsSeparateLabelsThatShareARow) {
    // "Cancel   OK", three keypad digits, and a row given right to left.
    EXPECT_EQ(LabelSplitter::split({{600, 10, 130, 30}, {850, 10, 50, 30}}, 1.2), (Groups{{0}, {1}}));
    EXPECT_EQ(LabelSplitter::split({{250, 500, 20, 56}, {520, 500, 36, 57}, {790, 500, 36, 57}}, 1.2),
              (Groups{{0}, {1}, {2}}));
    EXPECT_EQ(LabelSplitter::split({{850, 10, 50, 30}, {600, 10, 130, 30}, {740, 10, 40, 30}}, 1.2),
              (Groups{{1, 2}, {0}}));
}

TEST(LabelSplitterTest, TheLimitIsTheFactorTimesTheReferenceHeight) {
    const std::vector<PixelRect> boxes{{0, 0, 100, 20}, {136, 0, 100, 20}};  // gap 36
    EXPECT_EQ(LabelSplitter::split(boxes, 1.8).size(), 1u);   // limit 36: not wider
    EXPECT_EQ(LabelSplitter::split(boxes, 1.75).size(), 2u);  // limit 35
    EXPECT_EQ(LabelSplitter::split(boxes, 1.2, 40).size(), 1u);
}

TEST(LabelSplitterTest, OverlappingBoxesAndEmptyInput) {
    EXPECT_TRUE(LabelSplitter::split({}, 1.2).empty());
    // A wide first word reaching past the second one's start: no gap at all.
    EXPECT_EQ(LabelSplitter::split({{0, 0, 300, 20}, {100, 0, 20, 20}, {310, 0, 20, 20}}, 1.2), (Groups{{0, 1, 2}}));
    EXPECT_DOUBLE_EQ(LabelSplitter::medianHeight({{0, 0, 1, 10}, {0, 0, 1, 30}}), 20.0);
    EXPECT_DOUBLE_EQ(LabelSplitter::medianHeight({}), 0.0);
}

TEST(LabelSplitterTest, WordRunsOfAWideFaceJoinAcrossTheirSpace) {
    // Two words of five 40 px glyphs, 8 px apart inside, 36 px between them; a label cut at
    // 0.8 glyph heights (32 px) is joined back under one glyph height.
    std::vector<PixelRect> words;
    for (int x : {0, 38, 76, 114, 152, 218, 256, 294, 332, 370}) words.push_back({x, 0, 30, 40});
    const Groups cut = LabelSplitter::split(words, 0.8, 40);
    ASSERT_EQ(cut, (Groups{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}));
    EXPECT_EQ(LabelSplitter::joinWordRuns(words, cut, 40, 40, 4), (Groups{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    EXPECT_EQ(LabelSplitter::joinWordRuns(words, cut, 35, 40, 4), cut);  // the gap is wider

    struct Case {
        const char* name;
        std::vector<PixelRect> boxes;
    };
    // Parts that stay apart at the same gap: an icon beside a word, a short value, and a run
    // whose marks are dots and accents rather than glyphs.
    const std::vector<Case> apart = {
        {"icon", {{0, 0, 40, 40}, {76, 0, 30, 40}, {114, 0, 30, 40}, {152, 0, 30, 40}, {190, 0, 30, 40}}},
        {"short value", {{0, 0, 30, 40}, {38, 0, 30, 40}, {104, 0, 30, 40}, {142, 0, 30, 40}, {180, 0, 30, 40}, {218, 0, 30, 40}}},
        {"marks",
         {{0, 0, 8, 8}, {12, 0, 8, 8}, {24, 0, 8, 8}, {36, 0, 30, 40}, {102, 0, 30, 40}, {140, 0, 30, 40}, {178, 0, 30, 40},
          {216, 0, 30, 40}}},
    };
    for (const auto& c : apart) {
        const Groups parts = LabelSplitter::split(c.boxes, 0.8, 40);
        EXPECT_EQ(parts.size(), 2u) << c.name;
        EXPECT_EQ(LabelSplitter::joinWordRuns(c.boxes, parts, 40, 40, 4), parts) << c.name;
    }
    EXPECT_TRUE(LabelSplitter::joinWordRuns({}, {}, 40, 40, 4).empty());
}

TEST(LabelSplitterTest, JoinedWordsOfOneMarkAndItsDotsJoinAcrossTheirSpace) {
    // Two joined Arabic words, each one 40 px mark with its dots, 36 px apart; one glyph-sized
    // mark and two marks in all make a word, while a lone mark (an icon) stays apart.
    const std::vector<PixelRect> words{{0, 0, 120, 40}, {30, 44, 8, 8}, {156, 0, 90, 40}, {190, -12, 8, 8}};
    const Groups cut = LabelSplitter::split(words, 0.8, 40);
    ASSERT_EQ(cut, (Groups{{0, 1}, {2, 3}}));
    EXPECT_EQ(LabelSplitter::joinWordRuns(words, cut, 40, 40, 1, 2), (Groups{{0, 1, 2, 3}}));
    EXPECT_EQ(LabelSplitter::joinWordRuns(words, cut, 40, 40, 2), cut);  // one glyph each
    const std::vector<PixelRect> icon{{0, 0, 40, 40}, {76, 0, 90, 40}, {110, -12, 8, 8}};
    const Groups beside = LabelSplitter::split(icon, 0.8, 40);
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_EQ(LabelSplitter::joinWordRuns(icon, beside, 40, 40, 1, 2), beside);
}

TEST(LabelSplitterTest, ALoneStemJoinsTheWordAfterIt) {
    // Small letters 40 px tall from y 20 (baseline 60), a word 36 px after the stem: past the
    // split's 0.8 heights, within a word space of one height.
    auto line = [](const PixelRect& first) {
        return std::vector<PixelRect>{first, {first.right() + 36, 20, 30, 40}, {first.right() + 70, 20, 30, 40}};
    };
    struct Case {
        const char* name;
        PixelRect first;
        bool joined;
    };
    const std::vector<Case> cases = {
        {"a capital's stem", {0, 8, 14, 52}, true},
        {"a stem the small letters' height", {0, 20, 12, 40}, true},
        {"a wide glyph", {0, 8, 40, 52}, false},
        {"a stem above the baseline", {0, 0, 14, 52}, false},
        {"a bar reaching far below", {0, 0, 14, 76}, false},
        {"a short bar", {0, 40, 6, 20}, false},
    };
    for (const auto& c : cases) {
        const auto boxes = line(c.first);
        const Groups cut = LabelSplitter::split(boxes, 0.8, 40);
        ASSERT_EQ(cut.size(), 2u) << c.name;
        EXPECT_EQ(LabelSplitter::joinLoneStems(boxes, cut, 40, 40).size(), c.joined ? 1u : 2u) << c.name;
    }
    // Further off than a word space, the stem stays apart.
    const std::vector<PixelRect> far{{0, 8, 14, 52}, {60, 20, 30, 40}, {94, 20, 30, 40}};
    EXPECT_EQ(LabelSplitter::joinLoneStems(far, LabelSplitter::split(far, 0.8, 40), 40, 40).size(), 2u);
}

TEST(LabelSplitterTest, CornerBracketsJoinTheWordsBesideThem) {
    // Glyphs 40 px tall on a line from y 0; a bracket keeps its ink to one corner of its em,
    // so 44 px stand between its ink and the next word ("「설정」 열기"), more than 0.8 heights.
    const PixelRect glyph{0, 0, 36, 40}, closing{40, 16, 12, 24}, next{96, 0, 36, 40};
    const PixelRect opening{0, 0, 12, 24}, word{16, 0, 36, 40}, high{40, 0, 12, 24}, full{40, 0, 12, 40}, dot{40, 32, 8, 8};
    struct Case {
        const char* name;
        std::vector<PixelRect> boxes;
        bool joined;
    };
    const std::vector<Case> cases = {
        {"closing bracket before a word", {glyph, closing, next}, true},
        {"opening bracket after a word", {{-80, 0, 36, 40}, opening, word}, true},
        {"mark at the top ends no word", {glyph, high, next}, false},
        {"stroke of full height", {glyph, full, next}, false},
        {"full stop", {glyph, dot, next}, false},
        {"bracket beside a label further off", {glyph, closing, {130, 0, 36, 40}}, false},
    };
    for (const auto& c : cases) {
        const Groups parts = LabelSplitter::split(c.boxes, 0.8, 40);
        ASSERT_EQ(parts.size(), 2u) << c.name;
        EXPECT_EQ(LabelSplitter::joinAtCornerBrackets(c.boxes, parts, 1.4 * 40, 40).size(), c.joined ? 1u : 2u) << c.name;
    }
    EXPECT_TRUE(LabelSplitter::joinAtCornerBrackets({}, {}, 56, 40).empty());
}

TEST(LabelSplitterTest, QuoteMarksJoinTheWordsBesideThem) {
    // Thai letters 40 px tall on a line from y 0; a Latin quote stands high, its two marks over
    // the letters' top, and keeps its ink to one side: the gap on its open side passes 0.8
    // heights (32 px).
    const PixelRect before{-80, 0, 36, 40}, letter{20, 0, 30, 40}, glyph{0, 0, 36, 40}, next{100, 0, 36, 40};
    const PixelRect open1{0, -10, 6, 14}, open2{9, -10, 6, 14}, close1{40, -10, 6, 14}, close2{49, -10, 6, 14};
    struct Case {
        const char* name;
        std::vector<PixelRect> boxes;
        bool joined;
    };
    const std::vector<Case> cases = {
        {"opening quote after a word", {before, open1, open2, letter}, true},
        {"closing quote before a word", {glyph, close1, close2, next}, true},
        {"straight single quote", {glyph, close1, next}, true},
        {"tone mark over the last letter", {glyph, {20, -14, 10, 10}, {80, 0, 36, 40}}, false},
        {"full stop", {glyph, {40, 32, 8, 8}, next}, false},
        {"mark floating over the line", {glyph, {40, -30, 6, 14}, next}, false},
        {"three marks", {glyph, close1, close2, {58, -10, 6, 14}, {110, 0, 36, 40}}, false},
        {"quote beside a label further off", {glyph, close1, close2, {120, 0, 36, 40}}, false},
    };
    for (const auto& c : cases) {
        const Groups parts = LabelSplitter::split(c.boxes, 0.8, 40);
        ASSERT_EQ(parts.size(), 2u) << c.name;
        EXPECT_EQ(LabelSplitter::joinAtQuoteMarks(c.boxes, parts, 1.4 * 40, 40).size(), c.joined ? 1u : 2u) << c.name;
    }
    EXPECT_TRUE(LabelSplitter::joinAtQuoteMarks({}, {}, 56, 40).empty());
}

} // namespace
} // namespace kelvora
