#include <gtest/gtest.h>

#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulLeadBars.h"

namespace kelvora {
namespace {

// A lone syllable at x = 18 to 50, y = 10 to 36: "ㄷ" (a top bar, its stem, a bottom bar) over a
// flat vowel ("ㅗ": a short stem on a long bar).
std::vector<PixelRect> digeutOverFlatVowel() {
    return {{24, 10, 20, 3}, {24, 10, 3, 18}, {24, 25, 20, 3}, {33, 28, 3, 5}, {18, 33, 32, 3}};
}

TEST(HangulLeadBarsTest, ReadsTheMiddleBarOfALeadOverAFlatVowel) {
    const std::vector<testing::DrawnSyllableCase> cases = {
        // "토" read as "도": a third bar between the lead's two.
        {"middleBar", {{24, 18, 20, 3}}, "\uB3C4", "\uD1A0"},
        {"noMiddleBar", {}, "\uB3C4", "\uB3C4"},
        // A short stroke off the stem is no bar across the lead's right part.
        {"shortStroke", {{24, 18, 8, 3}}, "\uB3C4", "\uB3C4"},
        // "동": a tail adds its own strokes, and the reading stays.
        {"withTail", {{24, 18, 20, 3}}, "\uB3D9", "\uB3D9"},
        // Another lead, or "ㄷ" beside an upright vowel: not looked at.
        {"otherLead", {{24, 18, 20, 3}}, "\uACE0", "\uACE0"},
        {"uprightVowel", {{24, 18, 20, 3}}, "\uB2E4", "\uB2E4"},
    };
    testing::expectDrawnSyllableMends(digeutOverFlatVowel(), cases, HangulLeadBars::restore);
}

}  // namespace
}  // namespace kelvora
