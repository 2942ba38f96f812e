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

// The words read on an amount drawn with its sign, starting from the number the digit reader
// finds alone (the engine having dropped the sign). Empty where it finds no one number.
std::vector<std::string> readAfterNumber(const std::string& text, const char* face, int size, std::string* number) {
    const auto screen =
        testing::generateScreen({"riyal", {"ar-SA"}, "light", {{text, "number", face, 400, size, 12, false}}});
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image || screen.labels.size() != 1) return {};
    const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
    const auto& b = screen.labels.front().box;
    const int pad = b.height / 3;
    const PixelRect area{b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    const auto numbers = ArabicIndicDigits::numbers(gray.get(), area);
    if (numbers.size() != 1) return {};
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
TEST(RiyalSignTest, ReadsTheSignAfterACharge) {
    const std::string amount = "\u2212\u0666\u0664\u066B\u0669\u0669";
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic"}) {
        std::string number;
        EXPECT_EQ(readAfterNumber(amount + " \u0631.\u0633", face, 48, &number),
                  (std::vector<std::string>{"\u0631.\u0633", amount}))
            << face;
        EXPECT_EQ(number, amount) << face;
    }
}

} // namespace
} // namespace kelvora
