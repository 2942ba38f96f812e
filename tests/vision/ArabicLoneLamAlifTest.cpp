#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/ArabicLoneLamAlif.h"

namespace kelvora {
namespace {

const std::string ligatureLam = "\u0644", ligatureAlif = "\u0627", ligature = "\u0644\u0627", lamHeh = "\u0644\u0647";

struct LamAlifCase {
    const char* name;
    std::string read;                                         // the first reading, one word
    std::map<double, std::pair<std::string, float>> barred;   // by factor: one word and its confidence
    std::string expected;                                     // empty: none
    std::size_t sizesAsked;
};

// Two sizes that read a word opening with lam make the figure a lam-alif; a figure that reads as
// nothing, or an alif once, stays, and so does a reading that is no lone figure.
TEST(ArabicLoneLamAlif, TakesTheLigatureWhereTwoSizesReadALam) {
    const std::vector<LamAlifCase> cases{
        {"lamAtEverySize", "3", {{1.0, {ligatureLam, 0.98f}}, {0.8, {ligatureLam, 0.98f}}, {0.6, {ligatureLam, 0.98f}}}, ligature, 2},
        {"lamsAmongOthers", "3", {{1.0, {lamHeh, 0.58f}}, {0.8, {ligatureAlif, 0.9f}}, {0.5, {ligature, 0.79f}}}, ligature, 4},
        {"aFigureReadsNothing", "3", {}, "", 3},
        {"anAlifOnce", "3", {{0.6, {ligatureAlif, 0.89f}}}, "", 3},
        {"oneLam", "3", {{0.5, {ligatureLam, 0.97f}}}, "", 3},
        {"doubtedLams", "3", {{1.0, {ligatureLam, 0.4f}}, {0.8, {ligatureLam, 0.45f}}}, "", 3},
        {"twoFigures", "31", {{1.0, {ligatureLam, 0.98f}}, {0.8, {ligatureLam, 0.98f}}}, "", 0},
        {"aLetter", "\u0628", {{1.0, {ligatureLam, 0.98f}}, {0.8, {ligatureLam, 0.98f}}}, "", 0},
    };
    for (const auto& c : cases) {
        std::vector<double> asked;
        const auto lamAlifRead = ArabicLoneLamAlif::readAsFigure({testing::cellWord({c.read})}, [&](double factor) {
            asked.push_back(factor);
            std::vector<RecognizedWord> words;
            if (auto it = c.barred.find(factor); it != c.barred.end()) {
                words.push_back(testing::cellWord({it->second.first}));
                words.back().confidence = it->second.second;
            }
            return words;
        });
        EXPECT_EQ(lamAlifRead ? lamAlifRead->text : "", c.expected) << c.name;
        EXPECT_EQ(asked.size(), c.sizesAsked) << c.name;
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), 1.0) << c.name;
        }
    }
}

// The ligature keeps the figure's box and line, one symbol over the mark.
TEST(ArabicLoneLamAlif, KeepsTheFiguresPlace) {
    auto figure = testing::cellWord({"3"}, 60);
    figure.line = 4;
    const auto read = ArabicLoneLamAlif::readAsFigure({figure}, [](double) {
        auto word = testing::cellWord({"\u0644"});
        word.confidence = 0.98f;
        return std::vector<RecognizedWord>{word};
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->box, figure.box);
    EXPECT_EQ(read->line, 4);
    ASSERT_EQ(read->symbols.size(), 1u);
    EXPECT_EQ(read->symbols[0].text, ligature);
    EXPECT_EQ(read->symbols[0].box, figure.box);
}

// The ligature's strokes close a loop at its foot, or stand apart in small type; a figure of open
// strokes is one piece without a counter and is not read again. A box with no ink to tell stays
// in doubt.
TEST(ArabicLoneLamAlif, TellsTheLigaturesInkFromAnOpenFigure) {
    struct InkCase {
        const char* name;
        std::vector<PixelRect> marks;
        bool mayBeLigature;
    };
    const std::vector<InkCase> cases{
        {"strokes closing a loop",
         {{15, 10, 4, 50}, {31, 10, 4, 50}, {15, 40, 20, 4}, {15, 56, 20, 4}}, true},
        {"two strokes apart", {{15, 10, 4, 50}, {30, 20, 4, 40}}, true},
        {"an open three", {{15, 10, 20, 4}, {20, 33, 15, 4}, {15, 56, 20, 4}, {31, 10, 4, 50}}, false},
        {"an open seven", {{15, 10, 20, 4}, {31, 10, 4, 50}}, false},
        {"no ink", {}, true},
    };
    for (const auto& c : cases) {
        const PixPtr pix = testing::inkBlocks(60, 70, c.marks);
        EXPECT_EQ(ArabicLoneLamAlif::inkMayBeLigature(pix.get(), {5, 5, 50, 60}), c.mayBeLigature) << c.name;
    }
}

} // namespace
} // namespace kelvora
