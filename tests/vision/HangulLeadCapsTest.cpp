#include <gtest/gtest.h>

#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HangulLeadCaps.h"

namespace kelvora {
namespace {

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
        // Another lead, or "ㅇ" beside an upright vowel: not looked at.
        {"otherLead", kCap, "\uAD6C", "\uAD6C"},
        {"uprightVowel", kCap, "\uC544", "\uC544"},
    };
    testing::expectDrawnSyllableMends(ringOverFlatVowel(), cases, HangulLeadCaps::restore);
}

}  // namespace
}  // namespace kelvora
