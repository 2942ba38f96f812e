#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicMinusSign.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

// One short label drawn in `face` on a light Arabic screen: the screenshot's gray (null when
// the drawing failed) and a window a little wider than the label's ink.
std::pair<PixPtr, PixelRect> drawnLabel(const std::string& text, const char* face, int size = 40, int weight = 400) {
    const auto screen = testing::generateScreen({"minus", {"ar-SA"}, "light", {{text, "short", face, weight, size, 12, false}}});
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image || screen.labels.size() != 1) return {};
    const auto& b = screen.labels.front().box;
    return {PixPtr(pixConvertRGBToLuminance(image->pix())), PixelRect{b.x - 8, b.y - 8, b.width + 16, b.height + 16}};
}

struct MinusCase {
    const char* name;
    const char* face;
    std::string drawnText;
    // What the engine read on the drawn pieces, left to right (a flat piece: the bar).
    std::vector<std::string> read;
    std::vector<std::string> expected;
};

void PrintTo(const MinusCase& c, std::ostream* os) { *os << c.name; }

class ArabicMinusSignTest : public ::testing::TestWithParam<MinusCase> {};

// A flat bar read as a letter beside a number becomes its minus sign, whichever face draws it;
// a dash between two numbers and a letter beside a number stay as read.
TEST_P(ArabicMinusSignTest, JoinsTheBarToTheNumber) {
    const auto& c = GetParam();
    const auto [gray, window] = drawnLabel(c.drawnText, c.face);
    ASSERT_TRUE(gray);
    std::vector<PixelRect> pieces;
    for (const auto& m : ArabicIndicDigits::marks(gray.get(), window))
        pieces.push_back(m.box);
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; });
    ASSERT_EQ(pieces.size(), c.read.size());
    std::vector<RecognizedWord> label;
    // A piece read as two letters gets a symbol on each half.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto letters = text::codePoints(c.read[i]);
        const PixelRect& p = pieces[i];
        std::vector<std::pair<std::string, PixelRect>> symbols;
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const int x = p.x + static_cast<int>(k) * p.width / static_cast<int>(letters.size());
            symbols.push_back({text::fromCodePoints(std::u32string(1, letters[k])), {x, p.y, p.width / static_cast<int>(letters.size()), p.height}});
        }
        label.push_back(testing::engineWord(symbols));
        label.back().box = pieces[i];
    }
    restoreMinusBeforeArabicDigits(label, gray.get());
    std::vector<std::string> texts;
    for (const auto& w : label) texts.push_back(w.text);
    EXPECT_EQ(texts, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Minus, ArabicMinusSignTest,
    ::testing::Values(
        MinusCase{"naskh", "noto-naskh-arabic", "\u2212\u0662", {"\u0627", "\u0662"}, {"\u2212\u0662"}},
        MinusCase{"kufi", "noto-kufi-arabic", "\u2212\u0662", {"\u0643", "\u0662"}, {"\u2212\u0662"}},
        MinusCase{"sans", "noto-sans-arabic", "\u2212\u0663", {"\u0627", "\u0663"}, {"\u2212\u0663"}},
        MinusCase{"barReadAsTwoLetters", "noto-kufi-arabic", "\u2212\u0662", {"\u0627\u0643", "\u0662"}, {"\u2212\u0662"}},
        MinusCase{"barReadAsThreeLetters", "noto-naskh-arabic", "\u2212\u0662", {"\u0627\u0633\u0645", "\u0662"}, {"\u2212\u0662"}},
        MinusCase{"barReadAsLatinFigures", "noto-sans-arabic", "\u2212\u0662", {"03", "\u0662"}, {"\u2212\u0662"}},
        // A Latin figure beside the number is its own ink, not a bar.
        MinusCase{"latinFigureBeside", "noto-sans-arabic", "7\u0663", {"7", "\u0663"}, {"7", "\u0663"}},
        // Among Arabic words a minus stands on the number's right: a bar on its left is a dash.
        MinusCase{"dashAfterANumber", "noto-sans-arabic", "\u062F \u0664 \u2013 \u0631", {"\u0631", "-", "\u0664", "\u062F"},
                  {"\u0631", "-", "\u0664", "\u062F"}},
        MinusCase{"rangeBetweenNumbers", "noto-naskh-arabic", "\u0663\u2013\u0667", {"\u0667", "\u0627", "\u0663"},
                  {"\u0667", "\u0627", "\u0663"}},
        MinusCase{"letterBesideANumber", "noto-naskh-arabic", "\u0665 \u062F", {"\u062F", "\u0665"}, {"\u062F", "\u0665"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bar the engine read as two letters stretched over the digit beside it.
TEST(ArabicMinusSignWordTest, TakesTheBarOutOfAWordOverTheDigits) {
    const auto [gray, window] = drawnLabel("\u2212\u0662", "noto-kufi-arabic");
    ASSERT_TRUE(gray);
    std::vector<PixelRect> pieces;
    for (const auto& m : ArabicIndicDigits::marks(gray.get(), window)) pieces.push_back(m.box);
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; });
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0627", pieces[0]}, {"\u0643", pieces[1]}}),
                                      testing::engineWord({{"\u0662", pieces[1]}})};
    restoreMinusBeforeArabicDigits(label, gray.get());
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label.front().text, "\u2212\u0662");
}

struct InkMinusCase {
    const char* name;
    const char* face;
    std::string drawnText;
    std::string numberText;  // what the digits' marks read as
    std::string expected;
};

void PrintTo(const InkMinusCase& c, std::ostream* os) { *os << c.name; }

class ArabicMinusInkTest : public ::testing::TestWithParam<InkMinusCase> {};

// A bar the engine read as nothing, right of the number where the line sets its sign, is the
// number's minus; a dash going on to a word is not.
TEST_P(ArabicMinusInkTest, FindsTheUnreadBar) {
    const auto& c = GetParam();
    const auto [gray, window] = drawnLabel(c.drawnText, c.face);
    ASSERT_TRUE(gray);
    PixelRect number;
    for (const auto& m : ArabicIndicDigits::marks(gray.get(), window))
        if (const auto glyph = ArabicIndicDigits::classify(m); glyph && c.numberText.find(*glyph) != std::string::npos)
            number = number.united(m.box);
    ASSERT_GT(number.width, 0);
    std::vector<RecognizedWord> label{testing::engineWord({{c.numberText, number}})};
    restoreMinusBeforeArabicDigits(label, gray.get());
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label.front().text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ink, ArabicMinusInkTest,
    // Before a riyal sign the line runs right to left and the minus stands on the number's right.
    ::testing::Values(InkMinusCase{"naskh", "noto-naskh-arabic", "\u2212\u0664\u0665 \u0631.\u0633", "\u0664\u0665",
                                   "\u2212\u0664\u0665"},
                      InkMinusCase{"sans", "noto-sans-arabic", "\u2212\u0666\u0663 \u0631.\u0633", "\u0666\u0663",
                                   "\u2212\u0666\u0663"},
                      // A number alone runs left to right, its minus on its left.
                      InkMinusCase{"aloneOnTheLeft", "noto-sans-arabic", "\u2212\u0663", "\u0663", "\u2212\u0663"},
                      // Naskh's bar runs longer than its digit is tall, half a digit off it.
                      InkMinusCase{"longBarAloneNaskh", "noto-naskh-arabic", "\u2212\u0662", "\u0662", "\u2212\u0662"},
                      InkMinusCase{"dashToAWord", "noto-naskh-arabic", "\u0628 \u2013 \u0667", "\u0667", "\u0667"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SliverCase {
    const char* name;
    const char* face;
    std::string drawnText;
    // Where the engine boxed its reading of the other piece: a sliver at the piece's far end,
    // on the number's far side, or stretched over the line.
    enum class Box { sliver, otherSide, stretched } box;
    std::vector<std::string> expected;
};

void PrintTo(const SliverCase& c, std::ostream* os) { *os << c.name; }

class ArabicMinusSliverTest : public ::testing::TestWithParam<SliverCase> {};

// A large number alone with one word the engine boxed off its ink: the bar beside the number
// is its minus, the sign boxed on the bar's ink; a letter there stays as read.
TEST_P(ArabicMinusSliverTest, TakesTheBarFromTheInk) {
    const auto& c = GetParam();
    const auto [gray, window] = drawnLabel(c.drawnText, c.face, 88, 700);
    ASSERT_TRUE(gray);
    PixelRect digit, other;
    const auto marks = ArabicIndicDigits::marks(gray.get(), window);
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& m : marks) (ArabicIndicDigits::classify(m) == "\u0662" ? digit : other) = m.box;
    ASSERT_GT(digit.width, 0);
    ASSERT_GT(other.width, 0);
    const bool otherOnTheLeft = other.x < digit.x;
    PixelRect box;
    switch (c.box) {
    case SliverCase::Box::sliver:
        box = {otherOnTheLeft ? other.x : other.right() - std::max(2, other.width / 4), digit.y + digit.height / 3,
               std::max(2, other.width / 4), digit.height / 4};
        break;
    case SliverCase::Box::otherSide: box = {otherOnTheLeft ? digit.right() : digit.x - 2, digit.y, 2, digit.height}; break;
    case SliverCase::Box::stretched: box = {other.x, digit.y - digit.height / 2, other.width, 2 * digit.height}; break;
    }
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0627", {box.x, box.y, box.width / 2, box.height}},
                                                           {"\u0643", {box.x + box.width / 2, box.y, box.width - box.width / 2, box.height}}}),
                                      testing::engineWord({{"\u0662", digit}})};
    restoreMinusBeforeArabicDigits(label, gray.get());
    std::vector<std::string> texts;
    for (const auto& w : label) texts.push_back(w.text);
    EXPECT_EQ(texts, c.expected);
    if (texts.size() == 1) {
        EXPECT_LE(std::abs(label.front().box.x - std::min(other.x, digit.x)), 2);
        EXPECT_LE(std::abs(label.front().box.y - digit.y), 2);
        EXPECT_LE(label.front().box.bottom(), digit.bottom() + 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sliver, ArabicMinusSliverTest,
    ::testing::Values(SliverCase{"sliverNaskh", "noto-naskh-arabic", "\u2212\u0662", SliverCase::Box::sliver, {"\u2212\u0662"}},
                      SliverCase{"otherSideKufi", "noto-kufi-arabic", "\u2212\u0662", SliverCase::Box::otherSide, {"\u2212\u0662"}},
                      SliverCase{"stretchedSans", "noto-sans-arabic", "\u2212\u0662", SliverCase::Box::stretched, {"\u2212\u0662"}},
                      SliverCase{"letterStays", "noto-naskh-arabic", "\u062F \u0662", SliverCase::Box::otherSide,
                                 {"\u0627\u0643", "\u0662"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A price's long thin minus, a space off its digits, is too little ink to show the line's
// contrast in the window beside the number alone; with the digits in view it is found.
TEST(ArabicMinusSignPriceTest, FindsTheThinBarOfAPrice) {
    const auto specs = testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 45);
    for (const char* screen : {"fifth-ar-SA-18-noto-sans-arabic-light-rows", "fifth-ar-SA-45-noto-kufi-arabic-light-rows"}) {
        const auto drawn = testing::developmentLabel(specs, screen, "−٤٥٫٥٠ ر.س");
        ASSERT_TRUE(drawn.gray) << screen;
        const PixelRect window{drawn.box.x - 8, drawn.box.y - 8, drawn.box.width + 16, drawn.box.height + 16};
        const auto numbers = ArabicIndicDigits::numbers(drawn.gray.get(), window);
        ASSERT_EQ(numbers.size(), 1u) << screen;
        // The digits' reader may take the bar itself: the stage is given the digits alone.
        auto digits = numbers.front();
        if (digits.text.starts_with("\u2212")) {
            digits.text.erase(0, std::string("\u2212").size());
            digits.glyphs.erase(digits.glyphs.begin());
            digits.box = {};
            for (const auto& g : digits.glyphs) digits.box = digits.box.united(g.box);
        }
        ASSERT_EQ(digits.text, "٤٥٫٥٠") << screen;
        std::vector<RecognizedWord> label{testing::engineWord({{digits.text, digits.box}})};
        restoreMinusBeforeArabicDigits(label, drawn.gray.get());
        ASSERT_EQ(label.size(), 1u) << screen;
        EXPECT_EQ(label.front().text, "−٤٥٫٥٠") << screen;
    }
}

} // namespace
} // namespace kelvora
