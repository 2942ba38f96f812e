#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicLetterLoops.h"

namespace kelvora {
namespace {

// "تم" read "قم": no counter closes at the teh's tooth, so the word holds one loop fewer than
// read; a qaf drawn so keeps its counter, a feh read on a noon gives way alike, and a word the
// dictionary does not know, or one in strokes too thin to show a small counter, stays as read.
TEST(ArabicLetterLoopsTest, TakesAToothLetterForALoopedOneWhoseCounterIsNotInTheInk) {
    const std::u32string tamma = U"\u062A\u0645", qum = U"\u0642\u0645";
    const std::u32string nam = U"\u0646\u0645", fam = U"\u0641\u0645";
    const std::u32string tabat = U"\u062A\u0628\u062A", qabat = U"\u0642\u0628\u062A";
    struct Case {
        std::u32string drawn, read;
        const char* face;
        int weight;
        std::set<std::u32string> known;
        std::u32string expected;
    };
    for (const auto& c : {Case{tamma, qum, "noto-kufi-arabic", 700, {tamma, qum}, tamma},
                          // Strokes too thin to tell a counter blurred shut from none.
                          Case{tamma, qum, "noto-kufi-arabic", 400, {tamma, qum}, qum},
                          Case{qum, qum, "noto-kufi-arabic", 700, {tamma, qum}, qum},
                          Case{qum, qum, "noto-naskh-arabic", 400, {tamma, qum}, qum},
                          Case{nam, fam, "noto-sans-arabic", 700, {nam, fam}, nam},
                          Case{tamma, qum, "noto-kufi-arabic", 700, {qum}, qum},
                          // No loop at all under "تبت": the qaf's would be its one counter.
                          Case{tabat, qabat, "noto-kufi-arabic", 700, {tabat, qabat}, tabat},
                          Case{qabat, qabat, "noto-sans-arabic", 700, {tabat, qabat}, qabat}}) {
        SCOPED_TRACE(text::fromCodePoints(c.drawn) + " in " + c.face + " " + std::to_string(c.weight));
        EXPECT_EQ(testing::mendedArabicReading("letter-loops", c.drawn, c.read, c.face, 44, c.weight, c.known,
                                               [](auto& label, const auto& d, const auto& isWord) {
                                                   ArabicLetterLoops::mend(label, d.gray.get(), isWord);
                                               }),
                  text::fromCodePoints(c.expected));
    }
}

} // namespace
} // namespace kelvora
