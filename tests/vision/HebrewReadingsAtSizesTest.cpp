/*
 * Feeds readings of one word, taken at several sizes, to HebrewReadingsAtSizes::agreed and checks
 * which reading comes back, or that none does. The first reading goes in through a callback rather
 * than as a plain argument. Spelling and confidence are all that the cases vary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewReadingsAtSizes.h"

namespace kelvora {
namespace {

using Reading = std::vector<RecognizedWord>;

Reading read(const std::string& text, float confidence) { return {testing::spelledWord(text, 10, confidence)}; }

// "צ׳ק-אין" as the line model spells it at one size or another: its geresh as a yod or a
// straight quote, its last yod as a vav.
const std::string withYod = "\u05E6\u05D9\u05E7-\u05D0\u05D9\u05DF", withQuote = "\u05E6'\u05E7-\u05D0\u05D9\u05DF",
                  withGeresh = "\u05E6\u05F3\u05E7-\u05D0\u05D9\u05DF", withVav = "\u05E6\u05D9\u05E7-\u05D0\u05D5\u05DF";

TEST(HebrewReadingsAtSizesTest, TakesTheReadingTheSizesAgreeOnOrTheOneSureHebrewReading) {
    struct Case {
        const char* name;
        std::vector<Reading> atSizes;
        Reading first;
        std::string taken;  // empty: none
        // The taken reading's own confidence; not compared where none is expected.
        float confidence;
    };
    // In the first case the sizes spell three ways and the first reading sides with the yod, so
    // that size's 0.73 comes back, not the first reading's 0.42. Latin gets no such support:
    // "PRPS" agrees with the first reading, yet the Hebrew at 0.85 wins. At 0.7 a lone Hebrew
    // reading is not enough.
    const std::vector<Case> cases{
        {"a size spelling as the first reading does", {read(withYod, 0.73f), read(withQuote, 0.5f), read(withVav, 0.6f)},
         read(withYod, 0.42f), withYod, 0.73f},
        {"a straight quote spelling a geresh", {read(withQuote, 0.6f), read(withGeresh, 0.55f)}, {}, withQuote, 0.6f},
        {"one sure size among Latin capitals", {read("PRPS", 0.68f), read(withQuote, 0.85f)}, read("PRPS", 0.25f),
         withQuote, 0.85f},
        {"one doubted size among Latin capitals", {read("PRPS", 0.68f), read(withQuote, 0.7f)}, {}, "", 0},
        {"sizes spelling unlike", {read(withYod, 0.73f), read(withVav, 0.6f)}, {}, "", 0},
        {"two sure sizes spelling unlike", {read(withYod, 0.85f), read(withVav, 0.9f)}, {}, "", 0},
        {"two letters alike", {read("\u05D0\u05D1", 0.6f), read("\u05D0\u05D1", 0.7f)}, {}, "", 0},
        {"figures alike", {read("12.5", 0.6f), read("12.5", 0.7f)}, {}, "", 0},
        {"nothing at other sizes", {{}, {}}, read(withYod, 0.9f), "", 0},
    };
    for (const auto& c : cases) {
        const auto taken = HebrewReadingsAtSizes::agreed(c.atSizes, [&] { return c.first; });
        if (c.taken.empty()) {
            EXPECT_FALSE(taken) << c.name;
            continue;
        }
        // The optional is tested before it is dereferenced. A failure here ends the whole test, so
        // later cases do not run.
        ASSERT_TRUE(taken && taken->size() == 1u) << c.name;
        EXPECT_EQ(taken->front().text, c.taken) << c.name;
        EXPECT_FLOAT_EQ(taken->front().confidence, c.confidence) << c.name;
    }
}

} // namespace
} // namespace kelvora
