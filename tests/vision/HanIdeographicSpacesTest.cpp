#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanIdeographicSpaces.h"

namespace kelvora {
namespace {

// A word of one symbol per character from `x` on, each `pitch` px apart and `height` px tall
// about y = 25, its ink known.
RecognizedWord spacedWord(const std::string& reading, int x, int pitch, int height = 22) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const char32_t c : text::codePoints(reading)) {
        w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), PixelRect{x, 25 - height / 2, pitch - 2, height}, 0.9f);
        x += pitch;
    }
    w.fitToSymbols();
    w.inkLeft = w.box.x;
    w.inkRight = w.box.right();
    return w;
}

TEST(HanIdeographicSpacesTest, LabelsOfOneLineAnEmApartAreOne) {
    // Glyphs 22 px tall on a 24 px pitch; the engine's boxes leave 16 px or more of an
    // ideographic space or a middle dot's em blank, 8 px of a word space.
    const std::vector<PixelRect> dot{{96, 23, 4, 4}};
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        int gap;
        std::vector<PixelRect> between;  // ink in the gap
        bool japanese;
        std::vector<std::string> expected;
        int afterHeight = 22;  // the second label's glyphs
    };
    const std::vector<Case> cases{
        {"kana and a figure, then Han", "シーズン2", "第5話", 16, {}, true, {"シーズン2\u3000第5話"}},
        {"Han on both sides", "今日", "天気", 25, {}, false, {"今日\u3000天気"}},
        {"a word space", "今日", "天気", 8, {}, true, {"今日", "天気"}},
        {"two labels apart", "今日", "天気", 60, {}, true, {"今日", "天気"}},
        {"a middle dot", "搭乗口", "座席", 26, dot, true, {"搭乗口\u30FB座席"}},
        {"a middle dot after a code", "口2A", "座席", 26, dot, true, {"口2A\u30FB座席"}},
        {"a dot in a Chinese line", "搭乘口", "座位", 26, dot, false, {"搭乘口", "座位"}},
        {"a dot below the middle", "搭乗口", "座席", 26, {{96, 31, 4, 4}}, true, {"搭乗口", "座席"}},
        {"a mark wider than a dot", "搭乗口", "座席", 26, {{88, 23, 16, 4}}, true, {"搭乗口", "座席"}},
        {"figures on both sides", "2", "5", 26, {}, true, {"2", "5"}},
        {"a Latin word", "今日", "OK", 26, {}, true, {"今日", "OK"}},
        {"a blank after a Latin letter", "口C", "座席", 26, {}, true, {"口C", "座席"}},
        {"a label of smaller type", "今日", "天気", 25, {}, true, {"今日", "天気"}, 12},
        {"a lone glyph before a label", "へ", "天気", 16, {}, true, {"へ", "天気"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> left{spacedWord(c.before, 10, 24)};
        std::vector<RecognizedWord> right{spacedWord(c.after, left.back().box.right() + c.gap, 24, c.afterHeight)};
        // A label of the next line, starting nearer than the second label.
        std::vector<RecognizedWord> below{spacedWord("天気", left.back().box.right() + 4, 24)};
        for (auto& sym : below.front().symbols) sym.box.y += 40;
        below.front().fitToSymbols();
        std::vector<std::vector<RecognizedWord>> labels{right, below, left};
        std::vector<PixelRect> ink = c.between;
        for (const auto& label : labels)
            for (const auto& s : label.front().symbols) ink.push_back(s.box);
        const auto gray = testing::inkBlocks(320, 100, ink);
        HanIdeographicSpaces::join(labels, gray.get(), c.japanese);
        auto got = testing::labelTexts(labels);
        std::sort(got.begin(), got.end());
        auto expected = c.expected;
        expected.push_back("天気");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(HanIdeographicSpacesTest, LabelsOfOneLineAcrossAFullWidthCommaAreOne) {
    // "体感" then a figure's word 16 px tall ending at x 98, Han 22 px tall about y = 25 from x
    // 122 on: a comma's em and its bearings between. The comma's ink hangs below the middle at
    // the em's left; the region finder may take it for a label of its own.
    const PixelRect comma{102, 28, 4, 7};
    struct Case {
        const char* name;
        const char* after;
        std::vector<PixelRect> between;  // ink in the gap
        bool markReadAlone;              // the first mark of the gap read as a label ("3")
        bool japanese;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"a comma", "小雪", {comma}, false, false, {"体感 −3°\uFF0C小雪"}},
        {"its mark read as a label", "小雪", {comma}, true, false, {"体感 −3°\uFF0C小雪"}},
        {"a figure after it", "12", {comma}, false, false, {"体感 −3°", "12"}},
        {"a Japanese line", "小雪", {comma}, false, true, {"体感 −3°", "小雪"}},
        {"a round dot", "小雪", {{102, 30, 5, 5}}, false, false, {"体感 −3°", "小雪"}},
        {"a mark at the em's right", "小雪", {{114, 28, 4, 7}}, false, false, {"体感 −3°", "小雪"}},
        {"a mark above the middle", "小雪", {{102, 15, 4, 7}}, true, false, {"体感 −3°", "3", "小雪"}},
        {"two marks", "小雪", {comma, {110, 28, 4, 7}}, false, false, {"体感 −3°", "小雪"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> left{spacedWord("体感", 10, 24), spacedWord("−3°", 64, 12, 16)};
        std::vector<std::vector<RecognizedWord>> labels{{spacedWord(c.after, 122, 24)}, left};
        std::vector<PixelRect> ink = c.between;
        for (const auto& label : labels)
            for (const auto& w : label)
                for (const auto& s : w.symbols) ink.push_back(s.box);
        if (c.markReadAlone) {
            RecognizedWord mark = spacedWord("3", 0, 1);
            mark.symbols.front().box = c.between.front();
            mark.fitToSymbols();
            mark.inkLeft = mark.box.x, mark.inkRight = mark.box.right();
            labels.push_back({mark});
        }
        const auto gray = testing::inkBlocks(320, 100, ink);
        HanIdeographicSpaces::join(labels, gray.get(), c.japanese);
        auto got = testing::labelTexts(labels);
        std::sort(got.begin(), got.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
