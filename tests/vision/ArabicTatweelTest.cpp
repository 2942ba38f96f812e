#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/DrawnScreens.h"
#include "vision/text/ArabicTatweel.h"

namespace kelvora {
namespace arabicTatweelTest {

// A word of the engine's reading: one symbol per character, each boxed on the whole word.
RecognizedWord readAs(const std::string& text, const PixelRect& box) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (char32_t c : text::codePoints(text)) w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), box, 0.9f);
    w.rejoinText();
    w.box = box;
    return w;
}

// The label's ink columns cut at their widest gap: the word space between its two words.
std::pair<PixelRect, PixelRect> twoWords(Pix* gray, const PixelRect& box) {
    std::vector<bool> ink(static_cast<std::size_t>(box.width), false);
    for (int x = box.x; x < box.right(); ++x)
        for (int y = box.y; y < box.bottom(); ++y) {
            l_uint32 v = 0;
            pixGetPixel(gray, x, y, &v);
            if (v < 128) ink[static_cast<std::size_t>(x - box.x)] = true;
        }
    int left = 0, right = box.width - 1;
    while (left < box.width && !ink[static_cast<std::size_t>(left)]) ++left;
    while (right > left && !ink[static_cast<std::size_t>(right)]) --right;
    int gapStart = left, gapEnd = left, runStart = -1;
    for (int x = left; x <= right; ++x) {
        if (!ink[static_cast<std::size_t>(x)] && runStart < 0) runStart = x;
        if (ink[static_cast<std::size_t>(x)] && runStart >= 0) {
            if (x - runStart > gapEnd - gapStart) gapStart = runStart, gapEnd = x;
            runStart = -1;
        }
    }
    return {PixelRect{box.x + left, box.y, gapStart - left, box.height},
            PixelRect{box.x + gapEnd, box.y, right + 1 - gapEnd, box.height}};
}

struct TatweelCase {
    const char* name;
    const char* face;
    int size;
    int weight;
    std::string drawn;  // the lone word drawn after "فيلم"
    std::string read;
    std::string expected;
};

void PrintTo(const TatweelCase& c, std::ostream* os) { *os << c.name; }

class ArabicTatweelTest : public ::testing::TestWithParam<TatweelCase> {};

const std::string film = "\u0641\u064A\u0644\u0645";
const std::string lamTatweel = "\u0644\u0640", lam = "\u0644", behTatweel = "\u0628\u0640", beh = "\u0628";
const std::string six = "\u0666", meem = "\u0645";

// The flat stroke after a lone joining letter comes back as its tatweel in every face, whether
// the engine read the letter bare or its stem and foot as "٦"; a letter standing alone (a lam's
// bowl, a meem's tail) and a real six stay as read.
TEST_P(ArabicTatweelTest, RestoresTheStrokeTheInkShows) {
    const auto& c = GetParam();
    const auto d = testing::drawnArabicLabel("tatweel", film + " " + c.drawn, c.face, c.size, c.weight);
    ASSERT_TRUE(d.gray);
    const auto [lone, word] = twoWords(d.gray.get(), d.box);
    ASSERT_GT(lone.width, 0);
    std::vector<RecognizedWord> label{readAs(film, word), readAs(c.read, lone)};
    ArabicTatweel::restore(label, 0.8 * d.box.height, d.gray.get());
    EXPECT_EQ(label[0].text, film);
    EXPECT_EQ(label[1].text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tatweel, ArabicTatweelTest,
    ::testing::Values(
        TatweelCase{"lamSans", "noto-sans-arabic", 40, 400, lamTatweel, lam, lamTatweel},
        TatweelCase{"lamSansBold", "noto-sans-arabic", 48, 700, lamTatweel, lam, lamTatweel},
        TatweelCase{"lamNaskh", "noto-naskh-arabic", 40, 400, lamTatweel, lam, lamTatweel},
        TatweelCase{"lamKufi", "noto-kufi-arabic", 36, 700, lamTatweel, lam, lamTatweel},
        TatweelCase{"lamReadAsSix", "noto-sans-arabic", 40, 400, lamTatweel, six, lamTatweel},
        TatweelCase{"lamReadAsLatinJ", "noto-naskh-arabic", 40, 400, lamTatweel, "J", lamTatweel},
        TatweelCase{"latinJ", "noto-sans-arabic", 40, 400, "J", "J", "J"},
        // Kufi's regular weight runs the foot barely longer than the tail's measure.
        TatweelCase{"lamKufiRegular", "noto-kufi-arabic", 40, 400, lamTatweel, lam, lamTatweel},
        TatweelCase{"lamKufiRegularReadAsSix", "noto-kufi-arabic", 30, 400, lamTatweel, six, lamTatweel},
        TatweelCase{"lamAloneKufi", "noto-kufi-arabic", 40, 400, lam, lam, lam},
        TatweelCase{"realSixKufiRegular", "noto-kufi-arabic", 40, 400, six, six, six},
        TatweelCase{"behSans", "noto-sans-arabic", 40, 400, behTatweel, beh, behTatweel},
        TatweelCase{"lamAloneSans", "noto-sans-arabic", 40, 400, lam, lam, lam},
        TatweelCase{"lamAloneNaskh", "noto-naskh-arabic", 40, 400, lam, lam, lam},
        TatweelCase{"meemAlone", "noto-sans-arabic", 40, 400, meem, meem, meem},
        TatweelCase{"realSix", "noto-sans-arabic", 40, 400, six, six, six},
        TatweelCase{"realSixKufi", "noto-kufi-arabic", 36, 700, six, six, six}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace arabicTatweelTest
} // namespace kelvora
