#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicYehDots.h"

namespace kelvora {
namespace {

// "دوراتي" read "دورات": the yeh's two dots under the teh's bowl give it back, in display and
// text sizes, Naskh and heavy Sans. A word drawn bare, a kasratan under a teh (two strokes one
// over the other) or a reh's tail, and a word the dictionary does not know stay as read.
TEST(ArabicYehDotsTest, TakesBackAYehRunIntoTheLetterBefore) {
    const std::u32string dawrati = U"\u062F\u0648\u0631\u0627\u062A\u064A", dawrat = U"\u062F\u0648\u0631\u0627\u062A";
    const std::u32string hujuzati = U"\u062D\u062C\u0648\u0632\u0627\u062A\u064A", hujuzat = U"\u062D\u062C\u0648\u0632\u0627\u062A";
    const std::u32string saatin = U"\u0633\u0627\u0639\u0627\u062A\u064D", saat = U"\u0633\u0627\u0639\u0627\u062A";
    const std::u32string jarin = U"\u062C\u0627\u0631\u064D", jar = U"\u062C\u0627\u0631";
    struct Case {
        std::u32string drawn, read;
        const char* face;
        int size, weight;
        std::set<std::u32string> known;
        std::u32string expected;
    };
    const std::set<std::u32string> known{dawrat, hujuzat, saat, jar};
    for (const auto& c : {Case{dawrati, dawrat, "noto-naskh-arabic", 60, 400, known, dawrati},
                          Case{dawrati, dawrat, "noto-sans-arabic", 60, 700, known, dawrati},
                          Case{hujuzati, hujuzat, "noto-naskh-arabic", 34, 400, known, hujuzati},
                          Case{dawrati, dawrat, "noto-naskh-arabic", 60, 400, {}, dawrat},
                          Case{dawrat, dawrat, "noto-naskh-arabic", 60, 400, known, dawrat},
                          Case{dawrat, dawrat, "noto-sans-arabic", 60, 700, known, dawrat},
                          Case{saatin, saat, "noto-naskh-arabic", 60, 400, known, saat},
                          Case{jarin, jar, "noto-naskh-arabic", 60, 400, known, jar}}) {
        SCOPED_TRACE(text::fromCodePoints(c.drawn) + " in " + c.face + " " + std::to_string(c.size));
        EXPECT_EQ(testing::mendedArabicReading("final-yeh", c.drawn, c.read, c.face, c.size, c.weight, c.known,
                                               [](auto& label, const auto& d, const auto& isWord) {
                                                   ArabicYehDots::restoreFinal(label, 0.6 * d.box.height, d.gray.get(), isWord);
                                               }),
                  text::fromCodePoints(c.expected));
    }
}

// "يونيو" read "ونيو" in small Kufi type: the yeh's tooth joins the waw, its dots side by side
// under the word's right end. A word drawn without the yeh, and a reading the dictionary knows,
// stay as read.
TEST(ArabicYehDotsTest, TakesBackAnInitialYehLeftOut) {
    const std::u32string yunyu = U"\u064A\u0648\u0646\u064A\u0648", wunyu = U"\u0648\u0646\u064A\u0648";
    struct Case {
        std::u32string drawn;
        int size;
        std::set<std::u32string> known;
        std::u32string expected;
    };
    for (const auto& c : {Case{yunyu, 20, {yunyu}, yunyu}, Case{yunyu, 28, {yunyu}, yunyu}, Case{wunyu, 20, {yunyu}, wunyu},
                          Case{yunyu, 20, {yunyu, wunyu}, wunyu}}) {
        SCOPED_TRACE(text::fromCodePoints(c.drawn) + " at " + std::to_string(c.size));
        EXPECT_EQ(testing::mendedArabicReading("initial-yeh", c.drawn, wunyu, "noto-kufi-arabic", c.size, 400, c.known,
                                               [](auto& label, const auto& d, const auto& isWord) {
                                                   ArabicYehDots::restoreInitial(label, 0.6 * d.box.height, d.gray.get(), isWord);
                                               }),
                  text::fromCodePoints(c.expected));
    }
}

} // namespace
} // namespace kelvora
