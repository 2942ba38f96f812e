#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiSaraAm.h"

namespace kelvora {
namespace {
namespace ringing {

const std::string cho = "\u0E0A", ro = "\u0E23", saraI = "\u0E34", maiEk = "\u0E48", saraAa = "\u0E32", saraAm = "\u0E33";

// Letters 30 px tall from y = 40: a consonant and sara aa's stroke after it.
const PixelRect letter{10, 40, 20, 30}, stroke{40, 40, 8, 30}, tone{17, 14, 4, 10};

// The outline of `box`, 2 px thick: one piece of ink with a hole.
std::vector<PixelRect> outline(const PixelRect& box) {
    return {{box.x, box.y, box.width, 2}, {box.x, box.bottom() - 2, box.width, 2}, {box.x, box.y, 2, box.height},
            {box.right() - 2, box.y, 2, box.height}};
}

// The marks of `a`, then those of `b`.
std::vector<PixelRect> joined(std::vector<PixelRect> a, const std::vector<PixelRect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ThaiSaraAmTest, ReadsSaraAmWhereARingStandsOverTheLetter) {
    const PixelRect circle{14, 28, 10, 10};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::vector<PixelRect> marks;  // the ink above the letters
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the circle alone over the letter", {{cho, letter}, {saraAa, stroke}}, outline(circle), cho + saraAm},
        {"the circle under the tone mark read", {{cho, letter}, {maiEk, tone}, {saraAa, stroke}}, joined(outline(circle), {tone}),
         cho + maiEk + saraAm},
        // A dot, not a circle: a tone mark the engine left out.
        {"a solid mark", {{cho, letter}, {saraAa, stroke}}, {circle}, cho + saraAa},
        // A hook with a loop (mai tho in a looped face) is wider than a circle.
        {"a wide loop", {{cho, letter}, {saraAa, stroke}}, outline({12, 30, 20, 8}), cho + saraAa},
        // No vowel above comes before sara aa: a circle read as sara i is sara am's.
        {"the circle read as sara i", {{cho, letter}, {saraI, circle}, {saraAa, stroke}}, outline(circle), cho + saraAm},
        // A ring drawn wider than tall passes for sara i's ring, never for a ring left unread.
        {"a squashed circle read as sara i", {{cho, letter}, {saraI, {12, 29, 15, 10}}, {saraAa, stroke}}, outline({12, 29, 15, 10}),
         cho + saraAm},
        {"a squashed circle unread", {{cho, letter}, {saraAa, stroke}}, outline({12, 29, 15, 10}), cho + saraAa},
        {"sara i's wide arc", {{cho, letter}, {saraI, {12, 30, 20, 8}}, {saraAa, stroke}}, outline({12, 30, 20, 8}),
         cho + saraI + saraAa},
        {"sara i read beside a circle", {{cho, letter}, {saraI, {12, 16, 20, 8}}, {saraAa, stroke}}, joined(outline(circle), outline({12, 16, 20, 8})),
         cho + saraI + saraAa},
        {"the ring is the tone mark read", {{cho, letter}, {maiEk, circle}, {saraAa, stroke}}, outline(circle), cho + maiEk + saraAa},
        // The letters read do not match the ink: which letter the ring stands over is unknown.
        {"a letter more than the ink shows", {{cho, letter}, {ro, {30, 40, 8, 30}}, {saraAa, stroke}}, outline(circle),
         cho + ro + saraAa},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink{letter, stroke};
        ink.insert(ink.end(), c.marks.begin(), c.marks.end());
        const PixPtr gray = testing::inkBlocks(120, 90, ink);
        std::vector<RecognizedWord> label{testing::engineWord(c.read, 0.9f)};
        ThaiSaraAm::restore(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace ringing
} // namespace
} // namespace kelvora
