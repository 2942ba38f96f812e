#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixPtr.h"
#include "vision/text/RiyalSign.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {
namespace {

// The words read on an amount drawn with its sign, starting from the number the digit reader
// finds alone (the engine having dropped the sign). Empty where it finds no one number.
std::vector<std::string> readAfterNumber(const std::string& text, const char* face, int size, std::string* number,
                                         int weight = 400, int rehCut = 0) {
    const auto screen =
        testing::generateScreen({"riyal", {"ar-SA"}, "light", {{text, "number", face, weight, size, 12, false}}});
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image || screen.labels.size() != 1) return {};
    const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
    const auto& b = screen.labels.front().box;
    const int pad = b.height / 3;
    const PixelRect area{b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    const auto numbers = ArabicIndicDigits::numbers(gray.get(), area);
    if (numbers.size() != 1) return {};
    // `rehCut` rows of background across the reh's middle break its stroke in two.
    if (rehCut > 0) {
        const auto marks = ArabicIndicDigits::marks(gray.get(), area);
        const auto reh = std::find_if(marks.rbegin(), marks.rend(), [&](const auto& m) { return m.box.right() <= numbers.front().box.x; });
        if (reh == marks.rend()) return {};
        const int y = reh->box.y + reh->box.height / 2;
        pixRasterop(gray.get(), reh->box.x, y, reh->box.width, rehCut, PIX_SET, nullptr, 0, 0);
    }
    *number = numbers.front().text;
    RecognizedWord read;
    read.text = numbers.front().text, read.box = numbers.front().box, read.symbols = numbers.front().glyphs;
    read.confidence = 0.9f;
    std::vector<RecognizedWord> words{read};
    readRiyalSigns(gray.get(), area, words);
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    return texts;
}

// An amount drawn with its sign, the engine having read the number and dropped the sign: the
// sign is read from its ink, whichever digits the amount holds (a Naskh five stops short of
// the other digits' top, and the sign's letters are measured against those). A question mark
// set tight after the sign ends the sentence with it and is read with it.
TEST(RiyalSignTest, ReadsTheSignAfterAnAmount) {
    for (const std::string sign : {"\u0631.\u0633", "\u0631.\u0633\u061F"})
        for (const std::string amount : {"\u0664\u0665\u066B\u0665\u0660", "\u0666\u0664\u066B\u0669\u0669"})
            for (int size : {48, 64}) {
                std::string number;
                EXPECT_EQ(readAfterNumber(amount + " " + sign, "noto-naskh-arabic", size, &number),
                          (std::vector<std::string>{sign, amount}))
                    << size << " px: " << amount;
                EXPECT_EQ(number, amount) << size << " px";
            }
}

// A charge: the digit reader takes in its minus sign, and the sign after it is read all the same.
// Heavy type sets the reh's foot back over the dot's last column: the sign all the same.
TEST(RiyalSignTest, ReadsTheSignAfterAChargeOrInHeavyType) {
    struct Case {
        std::string amount;
        const char* face;
        int size;
        int weight;
    };
    const std::string charge = "\u2212\u0666\u0664\u066B\u0669\u0669", plain = "\u0662\u066B\u0665\u0660";
    const Case cases[] = {{charge, "noto-sans-arabic", 48, 400},
                          {charge, "noto-naskh-arabic", 48, 400},
                          {plain, "noto-naskh-arabic", 50, 700},
                          {plain, "noto-naskh-arabic", 54, 600},
                          {charge, "noto-naskh-arabic", 58, 600}};
    for (const auto& c : cases) {
        std::string number;
        EXPECT_EQ(readAfterNumber(c.amount + " \u0631.\u0633", c.face, c.size, &number, c.weight),
                  (std::vector<std::string>{"\u0631.\u0633", c.amount}))
            << c.face << ", " << c.size << " px, weight " << c.weight;
        EXPECT_EQ(number, c.amount) << c.face << ", " << c.size << " px, weight " << c.weight;
    }
}

// Light Naskh at caption sizes may break the reh's thin stroke where it tapers: two pieces a
// pixel apart are still the sign; a reh cut wider apart is not read as one.
TEST(RiyalSignTest, ReadsTheSignWhoseRehStrokeBreaks) {
    const std::string amount = "\u0666\u0664\u066B\u0669\u0669", sign = "\u0631.\u0633";
    for (const auto& [cut, expected] : {std::pair{1, std::vector<std::string>{sign, amount}}, std::pair{4, std::vector<std::string>{amount}}}) {
        std::string number;
        EXPECT_EQ(readAfterNumber(amount + " " + sign, "noto-naskh-arabic", 40, &number, 400, cut), expected) << cut << " rows cut";
    }
}

struct CutAmount {
    PixPtr gray;
    PixelRect label;
    std::vector<TextRegion> regions;  // what stands left of the number, then the number
};

// A large amount drawn with a word after it, cut in two regions at the space before the number,
// as the region finder cuts a display amount's sign off where its letters reach below the digits.
CutAmount cutBeforeNumber(const std::string& text, const char* face) {
    const auto screen = testing::generateScreen({"riyalRegions", {"ar-SA"}, "light", {{text, "number", face, 700, 72, 12, false}}});
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    CutAmount cut;
    if (!image || screen.labels.size() != 1) return cut;
    cut.gray = PixPtr(pixConvertRGBToLuminance(image->pix()));
    const auto& b = screen.labels.front().box;
    cut.label = {b.x, b.y, b.width, b.height};
    const int pad = b.height / 3;
    const PixelRect area{b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    const auto numbers = ArabicIndicDigits::numbers(cut.gray.get(), area);
    if (numbers.size() != 1) return cut;
    std::vector<PixelRect> before, number;
    for (const auto& m : ArabicIndicDigits::marks(cut.gray.get(), area))
        for (const auto& p : m.pieces) (m.box.right() <= numbers.front().box.x ? before : number).push_back(p);
    if (before.empty() || number.empty()) return cut;
    cut.regions = {testing::regionOfGlyphs(before, testing::GlyphHeight::median), testing::regionOfGlyphs(number, testing::GlyphHeight::median)};
    return cut;
}

// The sign cut off its amount joins it again, in every face, and the joined region holds the
// glyphs of both; another word a space before an amount stays a label of its own.
TEST(RiyalSignTest, JoinsTheSignCutOffALargeAmount) {
    const std::string amount = "\u0661\u066C\u0660\u0664\u0669\u066B\u0669\u0669";
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic", "noto-kufi-arabic"}) {
        auto cut = cutBeforeNumber(amount + " \u0631.\u0633", face);
        ASSERT_EQ(cut.regions.size(), 2u) << face;
        const std::size_t glyphs = cut.regions[0].glyphs.size() + cut.regions[1].glyphs.size();
        const auto joined = joinRiyalSignRegions(cut.gray.get(), cut.regions);
        ASSERT_EQ(joined.size(), 1u) << face;
        EXPECT_EQ(joined[0].glyphs.size(), glyphs) << face;
        EXPECT_TRUE(joined[0].box.contains(cut.regions[0].box) && joined[0].box.contains(cut.regions[1].box)) << face;

        auto word = cutBeforeNumber(amount + " \u0646\u0639\u0645", face);
        ASSERT_EQ(word.regions.size(), 2u) << face;
        EXPECT_EQ(joinRiyalSignRegions(word.gray.get(), word.regions).size(), 2u) << face;
    }
}

} // namespace
} // namespace kelvora
