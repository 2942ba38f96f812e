#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/text/ArabicUnreadInk.h"

namespace kelvora {
namespace {

RecognizedWord unreadInkWord(int x, int width) { return testing::engineWord({{"ab", PixelRect{x, 10, width, 40}}}); }

struct UnreadInkCase {
    const char* name;
    std::vector<PixelRect> glyphs;
    std::vector<RecognizedWord> words;
    double read;
    bool mostlyUnread;
};

// A joined word is one wide glyph: a reading over its middle that spans a third of it leaves it
// mostly unread, words over the same columns count once, and ink between glyphs is no glyph.
TEST(ArabicUnreadInk, MeasuresTheGlyphsColumnsTheWordsSpan) {
    const PixelRect joined{100, 10, 200, 40}, alif{310, 10, 10, 40};
    const std::vector<UnreadInkCase> cases{
        {"endOfAJoinedWord", {joined, alif}, {unreadInkWord(100, 70)}, 70.0 / 210, true},
        {"dotReadInTheMiddle", {joined}, {unreadInkWord(100, 60), unreadInkWord(190, 10)}, 70.0 / 200, true},
        {"wholeLine", {joined, alif}, {unreadInkWord(95, 230)}, 1.0, false},
        {"overlappingWords", {joined}, {unreadInkWord(100, 120), unreadInkWord(150, 70)}, 120.0 / 200, false},
        {"gapBetweenGlyphs", {joined, alif}, {unreadInkWord(300, 10)}, 0.0, true},
        {"nothingRead", {joined}, {}, 0.0, true},
        {"noGlyphs", {}, {unreadInkWord(100, 50)}, 0.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ArabicUnreadInk::columnsRead(c.words, c.glyphs), c.read, 1e-9) << c.name;
        EXPECT_EQ(ArabicUnreadInk::mostlyUnread(c.words, c.glyphs), c.mostlyUnread) << c.name;
    }
}

// "استئناف" on a faint key: a joined glyph, an alif and the final fa; the line read only the fa,
// and another height the whole word.
TEST(ArabicUnreadInk, TakesAKnownWordReadOverInkTheFirstReadingLeft) {
    const std::vector<PixelRect> glyphs{{100, 10, 40, 30}, {145, 10, 90, 40}, {240, 10, 8, 40}};
    const std::string resume = "\u0627\u0633\u062A\u0626\u0646\u0627\u0641";
    const auto known = [&](const std::string& w) { return w == resume || w == "\u0641\u0627"; };
    // Letters spread evenly over columns `x` to `x + width`, read with doubt.
    const auto lettersOver = [](const std::string& letters, int x, int width) {
        return testing::lettersAcross(letters, {x, 10, width, 40}, 0.55f);
    };
    const auto fa = lettersOver("\u0641", 100, 40);
    struct Case {
        const char* name;
        std::vector<RecognizedWord> first, again;
        bool takes;
    };
    const std::vector<Case> cases{
        {"the whole word", {fa}, {lettersOver(resume, 100, 148)}, true},
        {"first read most", {lettersOver(resume, 100, 148)}, {lettersOver(resume, 100, 148)}, false},
        {"unknown word", {fa}, {lettersOver("\u0627\u0633\u062A\u0641", 100, 148)}, false},
        {"two letters", {fa}, {lettersOver("\u0641\u0627", 100, 148)}, false},
        {"known word over little ink", {fa}, {lettersOver(resume, 100, 50)}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ArabicUnreadInk::readsUnreadWord(c.first, c.again, glyphs, known), c.takes) << c.name;
}

} // namespace
} // namespace kelvora
