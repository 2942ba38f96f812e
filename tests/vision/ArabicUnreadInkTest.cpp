#include <gtest/gtest.h>

#include <vector>

#include "testing/VisionFixtures.h"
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

} // namespace
} // namespace kelvora
