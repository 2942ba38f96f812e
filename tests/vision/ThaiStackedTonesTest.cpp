#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiStackedTones.h"

namespace kelvora {
namespace {
namespace stackedTones {

const std::string kho = "\u0E04", ro = "\u0E23", ngo = "\u0E07", maiHanAkat = "\u0E31", saraI = "\u0E34", saraUe = "\u0E36",
                  maiEk = "\u0E48", maiTho = "\u0E49", maiTri = "\u0E4A";
const std::string again = kho + ro + maiHanAkat + maiTho + ngo, half = kho + ro + saraUe + maiEk + ngo;

// Letters 30 px tall from y = 40; a vowel over the second, and a tone over that: mai ek's
// upright stroke or mai tho's hook.
const PixelRect first{10, 40, 20, 30}, second{40, 40, 20, 30}, third{70, 40, 20, 30};
const PixelRect vowel{42, 30, 16, 8}, stroke{48, 18, 4, 10}, hook{44, 20, 12, 7};

using testing::knowing;

RecognizedWord wordOf(const std::vector<std::string>& symbols) {
    std::vector<std::pair<std::string, PixelRect>> boxed;
    for (const auto& s : symbols) boxed.emplace_back(s, s == kho ? first : s == ro ? second : s == ngo ? third : vowel);
    return testing::engineWord(boxed, 0.9f);
}

TEST(ThaiStackedTonesTest, TakesTheToneTheStackedStrokeShows) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::vector<PixelRect> letters;
        PixelRect upper;
        std::set<std::string> words;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Both readings are words: the ink tells.
        {"mai ek read under a hook", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, hook, {again, half}, again},
        {"mai tho read over an upright stroke", {kho, ro, maiHanAkat, maiTho, ngo}, {first, second, third}, stroke, {again, half}, half},
        // The tone read as drawn, its vowel no word: the vowel the words take with that tone.
        {"the vowel under mai tho misread", {kho, ro, saraUe, maiTho, ngo}, {first, second, third}, hook, {again, half}, again},
        {"a word as drawn", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, stroke, {again, half}, half},
        {"no word with the tone drawn", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, hook, {half}, half},
        {"two vowels fit alike", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, hook, {again, half, kho + ro + saraI + maiTho + ngo}, half},
        // A wide stroke is mai tho's, mai tri's or mai chattawa's alike.
        {"mai tho read under a hook, mai tri a word", {kho, ro, maiHanAkat, maiTho, ngo}, {first, second, third}, hook,
         {kho + ro + maiHanAkat + maiTri + ngo}, again},
        {"a mark as wide as tall tells nothing", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, {46, 19, 8, 8}, {again, half}, half},
        // A button's edge over the line is no tone mark.
        {"a long edge over the vowel", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, {0, 10, 200, 3}, {again, half}, half},
        {"a mark wider than the vowel under it", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, {38, 20, 24, 7}, {again, half}, half},
        {"a flat stroke over the vowel", {kho, ro, saraUe, maiEk, ngo}, {first, second, third}, {44, 22, 12, 4}, {again, half}, half},
        {"a letter more than the ink shows", {kho, ro, saraUe, maiEk, ngo}, {first, second}, hook, {again, half}, half},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{wordOf(c.read)};
        ThaiStackedTones::mend(label, c.letters, {{vowel, c.upper}}, knowing(c.words));
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ThaiStackedTonesTest, FindsTheStackedMarksInTheInk) {
    const PixPtr gray = testing::inkBlocks(120, 90, {first, second, third, vowel, hook});
    std::vector<RecognizedWord> label{wordOf({kho, ro, saraUe, maiEk, ngo})};
    ThaiStackedTones::mend(label, gray.get(), knowing({again, half}));
    EXPECT_EQ(label[0].text, again);
    // One mark over the letter: no tone to tell from.
    const PixPtr single = testing::inkBlocks(120, 90, {first, second, third, vowel});
    std::vector<RecognizedWord> read{wordOf({kho, ro, saraUe, maiEk, ngo})};
    ThaiStackedTones::mend(read, single.get(), knowing({again, half}));
    EXPECT_EQ(read[0].text, half);
}

} // namespace stackedTones
} // namespace
} // namespace kelvora
