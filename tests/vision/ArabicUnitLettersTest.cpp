/*
 * Draws single Arabic letters as synthetic screens and checks which of them the reader takes for a
 * unit. Each case goes through drawing, PNG decoding and conversion to gray before the reader sees
 * the label's box. The expected value is either the letter itself or no reading at all, so
 * refusals are tested as strictly as matches. A last test calls the reader directly with a null
 * image, an empty area and a blank one.
 */
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <optional>
#include <string>
#include <vector>

#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicUnitLetters.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

// What the reader makes of `text` drawn alone on a light Arabic screen, read over its label's box.
std::optional<std::string> readDrawn(const std::string& text, const char* face, int size, int weight) {
    const auto screen =
        testing::generateScreen({"unit", {"ar-SA", "en-US"}, "light", {{text, "number", face, weight, size, 12, false}}});
    // Exactly one label is required, as front() below needs one and a second would leave the box
    // in doubt.
    if (screen.labels.size() != 1u) {
        ADD_FAILURE() << "no single label drawn for " << text;
        return std::nullopt;
    }
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image) {
        // The failure is recorded as well as nullopt returned; otherwise a case that expects
        // nullopt would pass on a broken screen.
        ADD_FAILURE() << "the drawn screen does not decode";
        return std::nullopt;
    }
    const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
    const auto& box = screen.labels.front().box;
    return ArabicUnitLetters::read(gray.get(), {box.x, box.y, box.width, box.height});
}

struct UnitLetterCase {
    const char* name;
    const char* text;
    // nullopt means the reader must give nothing.
    std::optional<std::string> expected;
};

void PrintTo(const UnitLetterCase& c, std::ostream* os) { *os << c.name; }

class ArabicUnitLettersTest : public ::testing::TestWithParam<UnitLetterCase> {};

TEST_P(ArabicUnitLettersTest, ReadsALoneUnitLetterInEveryFace) {
    const auto& c = GetParam();
    // Three faces, two sizes and two weights make 12 readings a letter, and EXPECT_EQ lets the
    // rest run after one fails.
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic", "noto-kufi-arabic"})
        for (int size : {34, 72})
            for (int weight : {400, 700})
                EXPECT_EQ(readDrawn(c.text, face, size, weight), c.expected) << face << " " << size << " px, weight " << weight;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, ArabicUnitLettersTest,
    ::testing::Values(
        // The letters a unit is written with alone.
        UnitLetterCase{"ghain", "\u063A", "\u063A"}, UnitLetterCase{"meem", "\u0645", "\u0645"},
        UnitLetterCase{"dal", "\u062F", "\u062F"}, UnitLetterCase{"seen", "\u0633", "\u0633"},
        UnitLetterCase{"sad", "\u0635", "\u0635"},
        // A unit letter's body with other dots, or none where the unit wants one, is another letter.
        UnitLetterCase{"ainWithoutItsDot", "\u0639", std::nullopt}, UnitLetterCase{"sheen", "\u0634", std::nullopt},
        UnitLetterCase{"dad", "\u0636", std::nullopt}, UnitLetterCase{"thal", "\u0630", std::nullopt},
        // Other letters, and two letters joined, are no unit.
        UnitLetterCase{"noon", "\u0646", std::nullopt}, UnitLetterCase{"qaf", "\u0642", std::nullopt},
        UnitLetterCase{"waw", "\u0648", std::nullopt}, UnitLetterCase{"heh", "\u0647", std::nullopt},
        UnitLetterCase{"twoLetters", "\u0645\u0646", std::nullopt}, UnitLetterCase{"latin", "e", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArabicUnitLettersTest, NoImageOrAreaReadsNothing) {
    EXPECT_EQ(ArabicUnitLetters::read(nullptr, {0, 0, 20, 20}), std::nullopt);
    const PixPtr blank(pixCreate(40, 40, 8));
    // A new 8-bit image is all zeros, which is black; setting every bit makes it white.
    pixSetAll(blank.get());
    EXPECT_EQ(ArabicUnitLetters::read(blank.get(), {}), std::nullopt);
    // The area spans 5 to 35 within 40 pixels, so it is refused for want of ink, not for its
    // bounds.
    EXPECT_EQ(ArabicUnitLetters::read(blank.get(), {5, 5, 30, 30}), std::nullopt);
}

} // namespace
} // namespace kelvora
