#include <gtest/gtest.h>

#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HangulLeadCaps.h"

namespace kelvora {
namespace {

using testing::operator+;

// A lone syllable at x = 18 to 50, y = 10 to 40: a ring (rows 18 to 27) over a flat vowel ("ㅜ":
// a long bar and a stem under it).
std::vector<PixelRect> ringOverFlatVowel() {
    return {{27, 18, 14, 2}, {27, 25, 14, 2}, {26, 19, 2, 7}, {40, 19, 2, 7}, {18, 30, 32, 3}, {33, 33, 3, 6}};
}

const std::vector<PixelRect> kCap{{33, 10, 3, 3}, {26, 13, 16, 3}};  // a tick on a bar

TEST(HangulLeadCapsTest, ReadsTheCapOverARing) {
    const std::vector<testing::DrawnSyllableCase> cases = {
        // "후" read as "우": a bar and a tick over the ring, ground between.
        {"capped", kCap, "\uC6B0", "\uD6C4"},
        {"bareRing", {}, "\uC6B0", "\uC6B0"},
        // A dot over the ring is no bar across it.
        {"dotOnly", {{33, 13, 3, 3}}, "\uC6B0", "\uC6B0"},
        // A cap that touches the ring leaves the ring the syllable's top.
        {"capOnRing", {{33, 12, 3, 3}, {26, 15, 16, 3}}, "\uC6B0", "\uC6B0"},
        // Bold small type that fills the ring closes no counter to tell it by.
        {"filledRing", {{33, 10, 3, 3}, {26, 13, 16, 3}, {28, 20, 12, 5}}, "\uC6B0", "\uC6B0"},
        // Another lead, or "ㅇ" read beside an upright vowel whose stem the ink does not show.
        {"otherLead", kCap, "\uAD6C", "\uAD6C"},
        {"uprightVowel", kCap, "\uC544", "\uC544"},
    };
    testing::expectDrawnSyllableMends(ringOverFlatVowel(), cases, HangulLeadCaps::restore);
}

// Beside an upright vowel ("ㅏ", "ㅘ") the lead's columns, left of the vowel's stem, hold the cap
// and the ring.
TEST(HangulLeadCapsTest, ReadsTheCapOverARingBesideAStem) {
    const std::vector<PixelRect> ringBesideStem{{20, 18, 14, 2}, {20, 25, 14, 2}, {19, 19, 2, 7}, {33, 19, 2, 7},
                                                {42, 10, 3, 30}, {45, 22, 5, 3}};
    const std::vector<PixelRect> cap{{26, 10, 3, 3}, {19, 13, 16, 3}};
    const std::vector<PixelRect> flatUnderRing{{26, 28, 3, 3}, {18, 31, 22, 3}};
    const std::vector<testing::DrawnSyllableCase> cases = {
        // "하" read as "아", "화" as "와".
        {"capped", cap, "\uC544", "\uD558"},
        {"cappedOverAFlatVowelToo", cap + flatUnderRing, "\uC640", "\uD654"},
        {"bareRing", {}, "\uC544", "\uC544"},
        {"bareRingOverAFlatVowelToo", flatUnderRing, "\uC640", "\uC640"},
    };
    testing::expectDrawnSyllableMends(ringBesideStem, cases, HangulLeadCaps::restore);
}

}  // namespace
}  // namespace kelvora
