#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "InkBlocks.h"
#include "vision/text/HangulTails.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::operator+;
using testing::wordTexts;

const std::string kGon = "\uACE4", kGol = "\uACE8", kGom = "\uACF0", kGop = "\uACF1", kGo = "\uACE0";

// A syllable from x = 22 to 46 and y = 10 to 40: its lead and vowel above, the tail's own mark
// under them, from y = 27. The second syllable of the word is a block from x = 62.
std::vector<PixelRect> syllableOver(const std::vector<PixelRect>& tail) {
    return std::vector<PixelRect>{{24, 10, 20, 12}, {62, 12, 24, 24}} + tail;
}
const std::vector<PixelRect> kMieum{{22, 27, 24, 3}, {22, 37, 24, 3}, {22, 27, 3, 13}, {43, 27, 3, 13}};
const std::vector<PixelRect> kBieup{{22, 27, 3, 13}, {43, 27, 3, 13}, {22, 31, 24, 3}, {22, 37, 24, 3}};
const std::vector<PixelRect> kNieun{{22, 27, 3, 13}, {22, 37, 24, 3}};
const std::vector<PixelRect> kRieul{{22, 27, 24, 2}, {44, 27, 2, 7}, {22, 32, 24, 2}, {22, 32, 2, 8}, {22, 38, 24, 2}};

TEST(HangulTailsTest, ReadsTheTailFromItsOwnMark) {
    struct Case {
        const char* name;
        std::vector<PixelRect> tail;
        std::string read, expected;
    };
    const Case cases[] = {
        {"mieumReadAsNieun", kMieum, kGon, kGom},
        {"mieumReadAsRieul", kMieum, kGol, kGom},
        {"mieumReadAsBieup", kMieum, kGop, kGom},
        {"bieupReadAsMieum", kBieup, kGom, kGop},
        // A small bold face's posts rise two rows over the middle bar, no higher than a serif
        // "ㅁ"'s corners; but both at once, on the counter's sides.
        {"shortPostsReadAsMieum", {{22, 27, 3, 13}, {43, 27, 3, 13}, {22, 29, 24, 3}, {22, 37, 24, 3}}, kGom, kGop},
        {"oneCornerRisingOverAMieum", kMieum + std::vector<PixelRect>{{41, 25, 5, 2}}, kGom, kGom},
        {"cornersWiderThanTheStrokes", kMieum + std::vector<PixelRect>{{22, 25, 6, 2}, {40, 25, 6, 2}}, kGop, kGom},
        // An open tail is not told: the tail stays as read.
        {"nieunReadAsMieum", kNieun, kGom, kGom},
        {"rieulReadAsNieun", kRieul, kGon, kGon},
        // A closed tail neither flat on top nor between posts ("ㅇ"-like, its top narrow).
        {"ring", {{30, 27, 8, 2}, {26, 29, 4, 2}, {38, 29, 4, 2}, {23, 31, 3, 5}, {42, 31, 3, 5}, {26, 36, 4, 2}, {38, 36, 4, 2}, {30, 38, 8, 2}}, kGon, kGon},
        // Only those four tails are looked at: a syllable read without one stays.
        {"noTailRead", kMieum, kGo, kGo},
    };
    for (const auto& c : cases) {
        const auto gray = testing::inkBlocks(120, 50, syllableOver(c.tail));
        std::vector<RecognizedWord> label{engineWord({{c.read.c_str(), 20, 28}, {kGo.c_str(), 60, 28}})};
        HangulTails::restore(label, gray.get());
        EXPECT_EQ(wordTexts(label), (std::vector<std::string>{c.expected + kGo})) << c.name;
    }
}

// A tail joined to the vowel's stem (one mark reaching up the syllable) is not told.
TEST(HangulTailsTest, ATailJoinedToTheStemIsNotTold) {
    const auto gray = testing::inkBlocks(120, 50, syllableOver(kMieum + std::vector<PixelRect>{{43, 10, 3, 20}}));
    EXPECT_EQ(HangulTails::tailShape(gray.get(), {22, 10, 24, 30}), HangulTails::Shape::unknown);
}

TEST(HangulTailsTest, NoScreenshotTellsNoTail) {
    EXPECT_EQ(HangulTails::tailShape(nullptr, {22, 10, 24, 30}), HangulTails::Shape::unknown);
}

} // namespace
} // namespace kelvora
