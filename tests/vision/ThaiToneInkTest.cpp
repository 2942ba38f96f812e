#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiToneInk.h"

namespace kelvora {
namespace {
namespace toneInk {

const std::string khoKhai = "\u0E02", saraAa = "\u0E32", wo = "\u0E27", kho = "\u0E04", ro = "\u0E23", saraUu = "\u0E39",
                  saraI = "\u0E34", maiEk = "\u0E48", soSo = "\u0E0B", maiHanAkat = "\u0E31", maiTho = "\u0E49",
                  no = "\u0E19";
const std::string white = khoKhai + saraAa + wo, news = khoKhai + maiEk + saraAa + wo;
const std::string teacher = kho + ro + saraUu, moment = kho + ro + saraUu + maiEk;
const std::string season = soSo + maiHanAkat + no, stair = soSo + maiHanAkat + maiTho + no;

// Letters 30 px tall from y = 40; over the first an upright stroke (mai ek), a hook, or a
// button's edge.
const PixelRect first{10, 40, 20, 30}, second{40, 40, 20, 30}, third{70, 40, 20, 30};
const PixelRect stroke{22, 24, 4, 10}, overSecond{52, 24, 4, 10}, hook{14, 26, 12, 7}, tall{22, 10, 4, 25};
// A heavy face's mai ek, its stroke thickened; a mark as wide as tall (thanthakhat's, nikhahit's).
const PixelRect thickStroke{20, 24, 7, 10}, square{19, 25, 9, 9};
// Mai han-akat alone, flat over the first letter; a tone stacked over it; the two run together.
const PixelRect flat{12, 31, 16, 6}, overFlat{20, 20, 4, 9}, joined{12, 20, 14, 17};

using testing::knowing;

RecognizedWord wordOf(const std::vector<std::string>& symbols) {
    std::vector<std::pair<std::string, PixelRect>> boxed;
    const std::vector<PixelRect> places{first, second, third};
    std::size_t at = 0;
    for (const auto& s : symbols) {
        const bool onLine = s != saraUu && s != saraI && s != maiEk && s != maiHanAkat && s != maiTho;
        boxed.emplace_back(s, places[std::min(onLine ? at++ : at - 1, places.size() - 1)]);
    }
    return testing::engineWord(boxed, 0.9f);
}

TEST(ThaiToneInkTest, PutsMaiEkUnderAnUprightStrokeOverALetterReadBare) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::vector<PixelRect> letters;
        std::vector<PixelRect> marks;
        std::set<std::string> words;
        std::string expected;
    };
    const std::vector<PixelRect> three{first, second, third}, two{first, second};
    const std::vector<Case> cases = {
        // Both readings are words: the ink tells.
        {"over a bare letter", {khoKhai, saraAa, wo}, three, {stroke}, {white, news}, news},
        {"after the vowel under the letter", {kho, ro, saraUu}, two, {overSecond}, {teacher, moment}, moment},
        {"no word without it", {khoKhai, saraAa, wo}, three, {stroke}, {news}, news},
        {"the words then read worse", {khoKhai, saraAa, wo}, three, {stroke}, {white}, white},
        // A hook is mai tho's, mai han-akat's or a vowel's alike; a tall stroke is no tone.
        {"a hook", {khoKhai, saraAa, wo}, three, {hook}, {white, news}, white},
        {"a stroke taller than a mark", {khoKhai, saraAa, wo}, three, {tall}, {white, news}, white},
        {"a heavy face's thick stroke", {khoKhai, saraAa, wo}, three, {thickStroke}, {white, news}, news},
        {"a mark as wide as tall", {khoKhai, saraAa, wo}, three, {square}, {white, news}, white},
        // The marks read and drawn must agree elsewhere: the stroke may be one read at another letter.
        {"a mark read over the letter", {khoKhai, saraI, saraAa, wo}, three, {stroke}, {white, news}, khoKhai + saraI + saraAa + wo},
        {"a mark read over another letter", {kho, ro, saraI}, two, {stroke}, {teacher, moment, kho + ro + saraI}, kho + ro + saraI},
        {"two letters bare under strokes", {khoKhai, saraAa, wo}, three, {stroke, {82, 24, 4, 10}}, {white, news}, white},
        {"a letter more than the ink shows", {khoKhai, saraAa, wo}, two, {stroke}, {white, news}, white},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{wordOf(c.read)};
        ThaiToneInk::mend(label, c.letters, c.marks, knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ThaiToneInkTest, DropsAToneReadOverAVowelWhereTheInkHoldsOneMark) {
    struct Case {
        const char* name;
        std::vector<PixelRect> marks;
        std::set<std::string> words;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one flat mark", {flat}, {season, stair}, season},
        {"the words then read worse", {flat}, {stair}, stair},
        {"a tone stacked over the vowel", {flat, overFlat}, {season, stair}, stair},
        // Run together, the two marks stand about as tall as wide.
        {"vowel and tone run together", {joined}, {season, stair}, stair},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{wordOf({soSo, maiHanAkat, maiTho, no})};
        ThaiToneInk::mend(label, {first, second}, c.marks, knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ThaiToneInkTest, FindsTheMarksInTheInk) {
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<std::string> read;
        std::vector<std::string> expected;  // the symbols after
    };
    const std::vector<Case> cases = {
        {"an upright stroke over a bare letter", {first, second, third, stroke}, {khoKhai, saraAa, wo}, {khoKhai, maiEk, saraAa, wo}},
        {"no stroke", {first, second, third}, {khoKhai, saraAa, wo}, {khoKhai, saraAa, wo}},
        // The tone stands high, past the line's marks; the screenshot shows it.
        {"a tone high over the flat mark", {first, second, flat, {20, 14, 4, 9}}, {soSo, maiHanAkat, maiTho, no}, {soSo, maiHanAkat, maiTho, no}},
        {"one flat mark", {first, second, flat}, {soSo, maiHanAkat, maiTho, no}, {soSo, maiHanAkat, no}},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(120, 90, c.ink);
        std::vector<RecognizedWord> label{wordOf(c.read)};
        ThaiToneInk::mend(label, gray.get(), knowing({white, news, season, stair}));
        std::vector<std::string> symbols;
        for (const auto& s : label[0].symbols) symbols.push_back(s.text);
        EXPECT_EQ(symbols, c.expected) << c.name;
    }
}

// A button's edge runs over the line where the marks stand, as wide as many letters: no mark of
// the letter under its middle, which would leave two letters' marks at odds with the reading.
TEST(ThaiToneInkTest, TakesNoEdgeOverTheLineForAMark) {
    const PixelRect markRead{12, 16, 16, 6};  // the engine's box of the marks, over the letter's
    for (const bool edge : {false, true}) {
        std::vector<PixelRect> ink{first, second, flat};
        if (edge) ink.push_back({0, 2, 110, 3});
        const PixPtr gray = testing::inkBlocks(120, 90, ink);
        std::vector<RecognizedWord> label{
            testing::engineWord({{soSo, first}, {maiHanAkat, markRead}, {maiTho, markRead}, {no, second}}, 0.9f)};
        ThaiToneInk::mend(label, gray.get(), knowing({season, stair}));
        EXPECT_EQ(label[0].text, season) << (edge ? "under an edge" : "alone");
    }
}

} // namespace toneInk
} // namespace
} // namespace kelvora
