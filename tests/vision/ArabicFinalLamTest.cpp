#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicFinalLam.h"

namespace kelvora {
namespace {

// "التشغيل" read "التشغيا": the bowl of the lam under the line gives it back, in each face whose
// lam has one; "قبا" drawn so, its alif on the baseline, stays though the dictionary knows
// "قبل", and a reading the dictionary knows stays too.
TEST(ArabicFinalLamTest, TakesALamForAFinalAlifWithABowlUnderTheLine) {
    const std::u32string lamWord = U"\u0627\u0644\u062A\u0634\u063A\u064A\u0644", alifReading = U"\u0627\u0644\u062A\u0634\u063A\u064A\u0627";
    const std::u32string qabl = U"\u0642\u0628\u0644", qaba = U"\u0642\u0628\u0627";
    struct Case {
        std::u32string drawn, read;
        const char* face;
        int weight;
        std::set<std::u32string> known;
        std::u32string expected;
    };
    for (const auto& c : {Case{lamWord, alifReading, "noto-naskh-arabic", 400, {lamWord}, lamWord},
                          Case{lamWord, alifReading, "noto-naskh-arabic", 700, {lamWord}, lamWord},
                          Case{lamWord, alifReading, "noto-sans-arabic", 400, {lamWord}, lamWord},
                          Case{lamWord, alifReading, "noto-naskh-arabic", 400, {lamWord, alifReading}, alifReading},
                          Case{qaba, qaba, "noto-naskh-arabic", 400, {qabl}, qaba}, Case{qaba, qaba, "noto-sans-arabic", 700, {qabl}, qaba}}) {
        SCOPED_TRACE(text::fromCodePoints(c.drawn) + " in " + c.face + " " + std::to_string(c.weight));
        EXPECT_EQ(testing::mendedArabicReading("final-lam", c.drawn, c.read, c.face, 44, c.weight, c.known,
                                               [](auto& label, const auto& d, const auto& isWord) {
                                                   ArabicFinalLam::mend(label, d.gray.get(), isWord);
                                               }),
                  text::fromCodePoints(c.expected));
    }
}

} // namespace
} // namespace kelvora
