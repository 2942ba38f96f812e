/*
 * Draws a kana as blocks with a small mark at its upper right, passes the word and the picture to
 * KanaSoundMarks::mend, and checks the text it leaves. A lone ring turns a voiced reading into the
 * semi-voiced one; the other cases must keep their text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/KanaSoundMarks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::kana_sound_marks_test {
namespace {

using testing::operator+;

// A kana boxed at x 20, 30 px wide, rows 10 to 40: a stem and a bar through its middle, and the
// mark drawn at its upper right.
const std::vector<PixelRect> kBody = {{22, 12, 4, 26}, {22, 26, 20, 4}};
// Four 2 px strokes enclose a 4 px square of light, x 46 to 49 and y 10 to 13. The ring ends at x
// 52, 2 px past the kana's box.
const std::vector<PixelRect> kRing = {{44, 8, 8, 2}, {44, 14, 8, 2}, {44, 8, 2, 8}, {50, 8, 2, 8}};
// The 3 px of light between the strokes stays open above and below.
const std::vector<PixelRect> kTicks = {{44, 6, 2, 7}, {49, 6, 2, 7}};

TEST(KanaSoundMarksTest, TellsTheSemiVoicedMarkByItsRing) {
    struct Case {
        const char* name;
        const char* read;
        std::vector<PixelRect> mark;
        const char* expected;
        // False passes a null picture, so even a ring changes nothing.
        bool screenshot = true;
    };
    const std::vector<Case> cases = {
        {"a ring read as the voiced mark", "\u30D3", kRing, "\u30D4"},              // ビ to ピ
        {"in hiragana", "\u3079", kRing, "\u307A"},                                 // べ to ぺ
        {"the voiced mark's ticks", "\u30D3", kTicks, "\u30D3"},
        {"a ring beside the ticks", "\u30D3", kRing + std::vector<PixelRect>{{40, 4, 2, 3}}, "\u30D3"},
        {"no mark", "\u30D3", {}, "\u30D3"},
        {"a kana of another row", "\u30B6", kRing, "\u30B6"},                       // ザ
        {"the semi-voiced mark read", "\u30D4", kRing, "\u30D4"},
        {"a label without the screenshot", "\u30D3", kRing, "\u30D3", false},
    };
    for (const auto& c : cases) {
        // Built anew for each case, as mend rewrites the words in place.
        std::vector<RecognizedWord> words{testing::engineWord({{c.read, 20, 30}})};
        const PixPtr gray = testing::inkBlocks(80, 50, kBody + c.mark);
        KanaSoundMarks::mend(words, c.screenshot ? gray.get() : nullptr);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora::kana_sound_marks_test
