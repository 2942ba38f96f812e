#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>
#include <vector>

#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixPtr.h"
#include "vision/text/RiyalSign.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

// An amount drawn with its sign, the engine having read the number and dropped the sign: the
// sign is read from its ink, whichever digits the amount holds (a Naskh five stops short of
// the other digits' top, and the sign's letters are measured against those). A question mark
// set tight after the sign ends the sentence with it and is read with it.
TEST(RiyalSignTest, ReadsTheSignAfterAnAmount) {
    for (const std::string sign : {"\u0631.\u0633", "\u0631.\u0633\u061F"})
        for (const std::string amount : {"\u0664\u0665\u066B\u0665\u0660", "\u0666\u0664\u066B\u0669\u0669"})
            for (int size : {48, 64}) {
                const auto screen = testing::generateScreen(
                    {"riyal", {"ar-SA"}, "light", {{amount + " " + sign, "number", "noto-naskh-arabic", 400, size, 12, false}}});
                const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
                ASSERT_TRUE(image);
                ASSERT_EQ(screen.labels.size(), 1u);
                const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
                const auto& b = screen.labels.front().box;
                const int pad = b.height / 3;
                const PixelRect area{b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
                const auto numbers = ArabicIndicDigits::numbers(gray.get(), area);
                ASSERT_EQ(numbers.size(), 1u) << size << " px: " << amount;
                RecognizedWord number;
                number.text = numbers.front().text, number.box = numbers.front().box, number.symbols = numbers.front().glyphs;
                number.confidence = 0.9f;
                std::vector<RecognizedWord> words{number};
                readRiyalSigns(gray.get(), area, words);
                std::vector<std::string> texts;
                for (const auto& w : words) texts.push_back(w.text);
                EXPECT_EQ(texts, (std::vector<std::string>{sign, amount})) << size << " px: " << amount;
            }
}

// A charge: the digit reader takes in its minus sign, and the sign after it is read all the same.
TEST(RiyalSignTest, ReadsTheSignAfterACharge) {
    const std::string amount = "\u2212\u0666\u0664\u066B\u0669\u0669";
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic"}) {
        const auto screen = testing::generateScreen(
            {"riyal", {"ar-SA"}, "light", {{amount + " \u0631.\u0633", "number", face, 400, 48, 12, false}}});
        const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
        ASSERT_TRUE(image);
        ASSERT_EQ(screen.labels.size(), 1u);
        const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
        const auto& b = screen.labels.front().box;
        const int pad = b.height / 3;
        const PixelRect area{b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
        const auto numbers = ArabicIndicDigits::numbers(gray.get(), area);
        ASSERT_EQ(numbers.size(), 1u) << face;
        ASSERT_EQ(numbers.front().text, amount) << face;
        RecognizedWord number;
        number.text = numbers.front().text, number.box = numbers.front().box, number.symbols = numbers.front().glyphs;
        number.confidence = 0.9f;
        std::vector<RecognizedWord> words{number};
        readRiyalSigns(gray.get(), area, words);
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"\u0631.\u0633", amount})) << face;
    }
}

} // namespace
} // namespace kelvora
