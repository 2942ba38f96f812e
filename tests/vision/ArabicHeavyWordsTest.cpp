#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "vision/DrawnScreens.h"
#include "vision/text/ArabicHeavyWords.h"
#include "vision/text/StrokeWeight.h"

namespace kelvora {
namespace arabicHeavyWordsTest {

RecognizedWord word(const std::string& text) {
    RecognizedWord w;
    w.text = text;
    w.confidence = 0.9f;
    return w;
}

const std::string wallet = "\u0627\u0644\u0645\u062D\u0641\u0638\u0629", cutWallet = "\u0638\u0629";
const std::string health = "\u0627\u0644\u0635\u062D\u0629";

struct HeavyCase {
    const char* name;
    const char* face;
    int size;
    int weight;
    std::string drawn;
    std::string first;           // the engine's first reading
    double firstCoverage;
    std::string thinnedReading;  // what the reader gives for the thinned crop
    double thinnedCoverage;
    bool thinned;                // whether the crop is read thinned
    std::string expected;
};

void PrintTo(const HeavyCase& c, std::ostream* os) { *os << c.name; }

class ArabicHeavyWordsTest : public ::testing::TestWithParam<HeavyCase> {};

// A title of heavy type the engine cut ("ظة") or read as a figure is read with its strokes
// thinned, and that reading stands where it is all known words covering the line; a regular
// weight, a first reading of the whole line and a figure read over all of its ink are not read
// again, and a thinned reading of unknown words or of less of the line leaves the first.
TEST_P(ArabicHeavyWordsTest, ReadsHeavyTypeThinned) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("heavy", c.drawn, c.face, c.size, c.weight);
    ASSERT_TRUE(d.gray);
    BOX* box = boxCreate(d.box.x, d.box.y, d.box.width, d.box.height);
    PixPtr crop(pixClipRectangle(d.gray.get(), box, nullptr));
    boxDestroy(&box);
    ASSERT_TRUE(crop);
    std::vector<RecognizedWord> words{word(c.first)};
    const std::set<std::string> known{wallet, health};
    bool read = false;
    const bool replaced = ArabicHeavyWords::readThinned(
        words, crop.get(), 0.8 * d.box.height, [&](const std::string& w) { return known.count(w) > 0; },
        [&](const std::vector<RecognizedWord>& ws) { return ws.front().text == c.first ? c.firstCoverage : c.thinnedCoverage; },
        [&](PixPtr thin) {
            read = true;
            // The reader gets the crop's strokes narrowed.
            EXPECT_LT(StrokeWeight::strokeWidth(thin.get()), StrokeWeight::strokeWidth(crop.get()));
            return std::vector<RecognizedWord>{word(c.thinnedReading)};
        });
    EXPECT_EQ(read, c.thinned);
    EXPECT_EQ(replaced, c.expected != c.first);
    EXPECT_EQ(words.front().text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    HeavyWords, ArabicHeavyWordsTest,
    ::testing::Values(HeavyCase{"blackSans", "noto-sans-arabic", 96, 900, wallet, cutWallet, 0.3, wallet, 1.0, true, wallet},
                      HeavyCase{"blackNaskh", "noto-naskh-arabic", 96, 700, wallet, cutWallet, 0.3, wallet, 1.0, true, wallet},
                      HeavyCase{"blackKufiReadAsAFigure", "noto-kufi-arabic", 90, 900, health, "8", 0.9, health, 1.0, true, health},
                      HeavyCase{"figureOverTheWholeLine", "noto-kufi-arabic", 90, 900, health, "8", 1.0, health, 1.0, false, "8"},
                      HeavyCase{"regularWeight", "noto-sans-arabic", 96, 400, wallet, cutWallet, 0.3, wallet, 1.0, false, cutWallet},
                      HeavyCase{"wholeLineRead", "noto-sans-arabic", 96, 900, health, health, 0.9, wallet, 1.0, false, health},
                      HeavyCase{"thinnedReadsAnUnknownWord", "noto-sans-arabic", 96, 900, wallet, cutWallet, 0.3,
                                cutWallet + "\u0644", 1.0, true, cutWallet},
                      HeavyCase{"thinnedCoversLess", "noto-sans-arabic", 96, 900, wallet, cutWallet, 0.3, health, 0.2, true,
                                cutWallet}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string lamAlif = "\u0644\u0627", lamHeh = "\u0644\u0647";

struct LoneMarkCase {
    const char* name;
    int weight;
    std::map<double, std::string> read;  // by factor, read at `confidence`
    float confidence;
    std::string expected;  // empty: none
};

// A lone heavy lam-alif is read thinned at several sizes, and the known word most of them read
// stands; one size alone, sizes torn between two words, a lone letter or a doubted word give
// none, and a regular weight is not read again.
TEST(ArabicHeavyWords, ReadsALoneHeavyMarkThinnedAtSizes) {
    const std::vector<LoneMarkCase> cases{
        {"sizesAgree", 900, {{1.0, lamAlif}, {1.5, lamAlif}, {2.0, lamHeh}}, 0.6f, lamAlif},
        {"oneSizeAlone", 900, {{0.7, lamAlif}}, 0.7f, ""},
        {"tornBetweenTwo", 900, {{1.0, lamAlif}, {0.7, lamHeh}, {1.5, lamAlif}, {2.0, lamHeh}}, 0.6f, ""},
        {"loneLetter", 900, {{1.0, "\u0644"}, {0.7, "\u0644"}, {1.5, "\u0644"}}, 0.9f, ""},
        {"doubted", 900, {{1.0, lamAlif}, {1.5, lamAlif}}, 0.4f, ""},
        {"regularWeight", 400, {{1.0, lamAlif}, {1.5, lamAlif}}, 0.9f, ""},
    };
    for (const auto& c : cases) {
        const auto d = testing::drawnArabicLabel("lone", lamAlif, "noto-sans-arabic", 64, c.weight);
        ASSERT_TRUE(d.gray) << c.name;
        BOX* box = boxCreate(d.box.x, d.box.y, d.box.width, d.box.height);
        PixPtr crop(pixClipRectangle(d.gray.get(), box, nullptr));
        boxDestroy(&box);
        ASSERT_TRUE(crop) << c.name;
        bool read = false;
        const auto lone = ArabicHeavyWords::loneMarkThinned(
            crop.get(), d.box.height, [](const std::string& w) { return w == lamAlif || w == lamHeh || w == "\u0644"; },
            [&](Pix* thin, double factor) {
                read = true;
                EXPECT_LT(StrokeWeight::strokeWidth(thin), StrokeWeight::strokeWidth(crop.get())) << c.name;
                std::vector<RecognizedWord> words;
                if (auto it = c.read.find(factor); it != c.read.end()) {
                    words.push_back(word(it->second));
                    words.back().confidence = c.confidence;
                }
                return words;
            });
        EXPECT_EQ(lone ? lone->text : "", c.expected) << c.name;
        EXPECT_EQ(read, c.weight > 400) << c.name;
    }
}

} // namespace arabicHeavyWordsTest
} // namespace kelvora
