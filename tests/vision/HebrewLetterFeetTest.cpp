#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HebrewLetterFeet.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

using testing::wordOnInk;

TEST(HebrewLetterFeetTest, ANunWhoseFootStandsApartFromItsStemOnTheLineIsAGimel) {
    // Letters 40 px tall from y = 20 on a line at y = 60: a resh, then a stem at x 110..117 with
    // a stroke leftwards at its foot, then an ayin.
    const PixelRect resh{140, 20, 24, 40}, stem{110, 20, 8, 40}, ayin{60, 20, 24, 40};
    // Gimel's foot joins the stem above the line and reaches the line apart from it; nun's base
    // runs along the line from the stem.
    const PixelRect join{96, 48, 22, 5}, foot{96, 53, 8, 7}, base{96, 53, 22, 7};
    const std::string r = "\u05E8", nun = "\u05E0", gimel = "\u05D2", ayinT = "\u05E2";
    const std::vector<testing::ReadOverInk> cases = {
        {"foot apart", {resh, stem, join, foot, ayin}, {{r, resh}, {nun, {96, 20, 22, 40}}, {ayinT, ayin}}, r + gimel + ayinT},
        {"base along the line", {resh, stem, base, ayin}, {{r, resh}, {nun, {96, 20, 22, 40}}, {ayinT, ayin}}, r + nun + ayinT},
        {"a bare stem", {resh, stem, ayin}, {{r, resh}, {nun, {96, 20, 22, 40}}, {ayinT, ayin}}, r + nun + ayinT},
        // A word known with a nun and a gimel alike: the ink decides.
        {"known both ways", {resh, stem, join, foot, ayin}, {{ayinT, resh}, {nun, {96, 20, 22, 40}}, {ayinT, ayin}},
         ayinT + gimel + ayinT},
    };
    const auto isWord = testing::knowing({r + gimel + ayinT, r + nun + ayinT, ayinT + gimel + ayinT, ayinT + nun + ayinT});
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(200, 100, c.drawn);
        std::vector<RecognizedWord> label{wordOnInk(c.read)};
        HebrewLetterFeet::mend(label, gray.get(), isWord);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
    // The dictionary must know the word with a gimel.
    const PixPtr gray = testing::inkBlocks(200, 100, {resh, stem, join, foot, ayin});
    std::vector<RecognizedWord> label{wordOnInk({{r, resh}, {nun, {96, 20, 22, 40}}, {ayinT, ayin}})};
    HebrewLetterFeet::mend(label, gray.get(), testing::knowing({r + nun + ayinT}));
    EXPECT_EQ(label[0].text, r + nun + ayinT) << "unknown with a gimel";
    HebrewLetterFeet::mend(label, nullptr, isWord);
    EXPECT_EQ(label[0].text, r + nun + ayinT) << "no screenshot";
}

TEST(HebrewLetterFeetTest, ATavWhoseLeftLegStandsStraightOnTheLineIsAHet) {
    // Letters 40 px tall from y = 20 on a line at y = 60: a shin, then a roof at x 96..119 on two
    // legs, the left one at x 98..103.
    const PixelRect shin{140, 20, 24, 40}, roof{96, 20, 24, 6}, right{114, 20, 6, 40}, left{98, 20, 6, 40};
    // Tav's left leg turns out leftwards on the line.
    const PixelRect foot{93, 54, 7, 6};
    const PixelRect read{93, 20, 27, 40};
    const std::string sh = "\u05E9", tav = "\u05EA", het = "\u05D7";
    const std::vector<testing::ReadOverInk> cases = {
        {"a straight leg", {shin, roof, right, left}, {{sh, shin}, {tav, read}}, sh + het},
        {"a foot on the line", {shin, roof, right, left, foot}, {{sh, shin}, {tav, read}}, sh + tav},
        // Known with a tav and a het alike: the ink decides.
        {"known both ways, a straight leg", {shin, roof, right, left}, {{tav, shin}, {tav, read}}, tav + het},
        {"known both ways, a foot", {shin, roof, right, left, foot}, {{tav, shin}, {tav, read}}, tav + tav},
        {"unknown with a het", {shin, roof, right, left}, {{het, shin}, {tav, read}}, het + tav},
    };
    const auto isWord = testing::knowing({sh + het, tav + het, tav + tav});
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(200, 100, c.drawn);
        std::vector<RecognizedWord> label{wordOnInk(c.read)};
        HebrewLetterFeet::mend(label, gray.get(), isWord);
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

// A reading is worth the ink's test where one of its nuns as a gimel makes a known word.
TEST(HebrewLetterFeetTest, KnowsAWordReadWithANunForItsGimel) {
    const std::string y = "\u05D9", nun = "\u05E0", gimel = "\u05D2", ayin = "\u05E2", r = "\u05E8";
    struct Case {
        const char* name;
        std::vector<std::string> read;
        bool known;
    };
    const Case cases[] = {
        {"one nun", {y, nun, y, ayin}, true},
        {"the second nun", {nun, y, nun, ayin}, true},
        {"known only as read", {r, nun, ayin}, false},
        {"no nun", {y, gimel, y, ayin}, false},
    };
    const auto isWord = testing::knowing({y + gimel + y + ayin, nun + y + gimel + ayin, r + nun + ayin});
    for (const auto& c : cases) EXPECT_EQ(HebrewLetterFeet::knownWithGimel(testing::cellWord(c.read), isWord), c.known) << c.name;
}

} // namespace
} // namespace kelvora
