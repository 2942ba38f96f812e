#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::fixtureCrop;
using testing::fixtureGray;
using testing::fixtureScreen;

PixelRect grown(const PixelRect& r, int by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// The numbers found around one label drawn alone on a light Arabic screen.
std::vector<ArabicIndicDigits::Number> numbersFound(const std::string& text, const char* kind, const char* face, int size,
                                                    int weight = 400, double contrast = 12) {
    const auto screen =
        testing::generateScreen({"numbers", {"ar-SA", "en-US"}, "light", {{text, kind, face, weight, size, contrast, false}}});
    if (screen.labels.size() != 1u) {
        ADD_FAILURE() << "no single label drawn for " << text;
        return {};
    }
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image) {
        ADD_FAILURE() << "the drawn screen does not decode";
        return {};
    }
    const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
    const auto& label = screen.labels.front();
    const PixelRect box{label.box.x, label.box.y, label.box.width, label.box.height};
    return ArabicIndicDigits::numbers(gray.get(), grown(box, std::max(4, box.height / 3)));
}

std::vector<std::string> numbersDrawn(const std::string& text, const char* kind, const char* face, int size, int weight = 400,
                                      double contrast = 12) {
    std::vector<std::string> read;
    for (const auto& n : numbersFound(text, kind, face, size, weight, contrast)) read.push_back(n.text);
    return read;
}

struct GlyphCase {
    const char* name;
    const char* file;
    PixelRect glyph;  // the mark's ink on the screenshot
    std::optional<ArabicIndicDigits::Band> band;
    std::optional<std::string> expected;
};

class ArabicIndicGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

// The Naskh glyphs of the cart and the Kufi glyphs of the order screen; Latin digits and
// letters with dots decline.
TEST_P(ArabicIndicGlyphTest, ClassifiesTheMark) {
    const auto& c = GetParam();
    const auto gray = fixtureGray(c.file);
    const auto marks = ArabicIndicDigits::marks(gray.get(), grown(c.glyph, 2));
    const auto mark = std::max_element(marks.begin(), marks.end(), [&](const auto& a, const auto& b) {
        return a.box.intersected(c.glyph).area() < b.box.intersected(c.glyph).area();
    });
    ASSERT_NE(mark, marks.end());
    EXPECT_EQ(ArabicIndicDigits::classify(*mark, c.band), c.expected)
        << "mark at (" << mark->box.x << "," << mark->box.y << " " << mark->box.width << "x" << mark->box.height << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, ArabicIndicGlyphTest,
    ::testing::Values(GlyphCase{"naskhFour", "ar_cart.png", {63, 916, 12, 23}, std::nullopt, "\u0664"},
                      GlyphCase{"naskhThree", "ar_cart.png", {80, 917, 15, 22}, std::nullopt, "\u0663"},
                      GlyphCase{"naskhNine", "ar_cart.png", {98, 916, 13, 23}, std::nullopt, "\u0669"},
                      GlyphCase{"naskhOne", "ar_cart.png", {136, 437, 7, 22}, std::nullopt, "\u0661"},
                      GlyphCase{"naskhTwo", "ar_cart.png", {149, 437, 12, 22}, std::nullopt, "\u0662"},
                      GlyphCase{"naskhEight", "ar_cart.png", {134, 597, 16, 22}, std::nullopt, "\u0668"},
                      GlyphCase{"naskhFive", "ar_cart.png", {152, 759, 11, 18}, std::nullopt, "\u0665"},
                      GlyphCase{"kufiSeven", "ar_order_kufi.png", {61, 425, 21, 30}, std::nullopt, "\u0667"},
                      GlyphCase{"kufiZero", "ar_order_kufi.png", {87, 439, 6, 8}, std::nullopt, "\u0660"},
                      GlyphCase{"kufiSix", "ar_order_kufi.png", {165, 1027, 16, 27}, std::nullopt, "\u0666"},
                      // The two separators share a shape in this face; where they stand on the
                      // digits' band tells them apart.
                      GlyphCase{"kufiThousands", "ar_order_kufi.png", {156, 888, 6, 10},
                                ArabicIndicDigits::Band{877, 904}, "\u066C"},
                      GlyphCase{"kufiDecimal", "ar_order_kufi.png", {224, 899, 6, 10},
                                ArabicIndicDigits::Band{877, 904}, "\u066B"},
                      GlyphCase{"kufiFiveAlone", "ar_order_kufi.png", {124, 425, 20, 30}, std::nullopt, "\u0665"},
                      GlyphCase{"latinOne", "ar_order_kufi.png", {64, 43, 9, 27}, std::nullopt, std::nullopt},
                      GlyphCase{"latinTwo", "ar_order_kufi.png", {84, 43, 18, 27}, std::nullopt, std::nullopt},
                      GlyphCase{"latinEight", "ar_order_kufi.png", {964, 43, 17, 26}, std::nullopt, std::nullopt},
                      GlyphCase{"yehWithDots", "ar_order_kufi.png", {91, 1024, 21, 36}, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Kufi's five is an oval like a Latin zero, a little wider and lower: by shape alone the five
// reads as a five and the face's own zero as no Arabic-Indic glyph, small or large.
TEST(ArabicIndicDigitsTest, TellsKufiFiveFromTheFacesLatinZero) {
    for (int size : {26, 40, 72}) {
        const auto screen = testing::generateScreen(
            {"kufiOvals", {"ar-SA", "en-US"}, "light",
             {{"\u0665", "number", "noto-kufi-arabic", 400, size, 12, false},
              {"0", "number", "noto-kufi-arabic", 400, size, 12, false}}});
        ASSERT_EQ(screen.labels.size(), 2u);
        const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
        ASSERT_TRUE(image);
        const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
        for (const auto& label : screen.labels) {
            const PixelRect box{label.box.x, label.box.y, label.box.width, label.box.height};
            const auto marks = ArabicIndicDigits::marks(gray.get(), grown(box, 4));
            ASSERT_EQ(marks.size(), 1u) << label.text << " at " << size << " px";
            const auto expected = label.text == "0" ? std::nullopt : std::optional<std::string>(label.text);
            EXPECT_EQ(ArabicIndicDigits::classify(marks.front()), expected) << label.text << " at " << size << " px";
        }
    }
}

// The riyal's abbreviation before an amount: its dot reads as a zero and its letter as a
// separator, run into the number; the number is what follows them.
TEST(ArabicIndicDigitsTest, AnAbbreviationBesideAnAmountStaysOutOfIt) {
    const std::string amount = "\u0661\u066C\u0662\u0664\u0669\u066B\u0669\u0669";
    for (int size : {60, 72, 84})
        EXPECT_EQ(numbersDrawn(amount + " \u0631.\u0633", "number", "noto-sans-arabic", size), std::vector<std::string>{amount})
            << size << " px";
}

// A Latin code in an Arabic line ("B2"): the capital's two loops are no five's one, and the code
// is no number; an Arabic-Indic number beside it still is.
TEST(ArabicIndicDigitsTest, LatinCapitalsOfTwoLoopsAreNoDigits) {
    struct Case {
        const char* face;
        int size;
        int weight;
    };
    const std::string zone = "\u0645\u0648\u0642\u0641 \u0627\u0644\u0645\u0646\u0637\u0642\u0629 ";
    for (const auto& c : {Case{"noto-sans-arabic", 28, 700}, Case{"noto-sans-arabic", 44, 700}, Case{"noto-naskh-arabic", 32, 400},
                          Case{"noto-kufi-arabic", 32, 400}}) {
        EXPECT_EQ(numbersDrawn(zone + "B2", "text", c.face, c.size, c.weight), std::vector<std::string>{}) << c.face << " " << c.size;
        EXPECT_EQ(numbersDrawn(zone + "\u0665\u0664", "text", c.face, c.size, c.weight), std::vector<std::string>{"\u0665\u0664"})
            << c.face << " " << c.size;
    }
}

// A quoted title: the chevrons of a guillemet match a two in some faces, but stand at half the
// height of the line's alifs, which digits come near; beside a number they stay out of it, and
// beside the taller Latin figures of a quoted year they make no number of those.
TEST(ArabicIndicDigitsTest, GuillemetsBesideLettersAreNoNumber) {
    struct Case {
        const char* text;
        const char* number;  // the label's number; empty: none
    };
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (const Case& c : {Case{"\u00AB\u0627\u0644\u0645\u0644\u0641 \u0627\u0644\u0634\u062E\u0635\u064A\u00BB", ""},
                              Case{"\u00AB\u0627\u0644\u0623\u0644\u0639\u0627\u0628\u00BB \u0662\u0662", "\u0662\u0662"},
                              Case{"\u00AB\u0635\u064A\u0641 2024\u00BB", ""}})
            for (int size : {40, 56})
                EXPECT_EQ(numbersDrawn(c.text, "punct", face, size),
                          std::string(c.number).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.number})
                    << face << " " << size << " px: " << c.text;
}

// A range: the dash between its numbers, close to both, makes them one number.
TEST(ArabicIndicDigitsTest, ReadsARangeWithItsDash) {
    const std::string range = "\u0663\u2013\u0667";
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (int size : {40, 56})
            EXPECT_EQ(numbersDrawn(range + " \u064A\u0648\u0646\u064A\u0648", "punct", face, size), std::vector<std::string>{range})
                << face << " " << size << " px";
}

// A time: the colon's lower dot sits on the digits' baseline or a little under it (Naskh).
TEST(ArabicIndicDigitsTest, ReadsATimeWithItsColon) {
    const std::vector<std::string> time{"\u0661\u0660:\u0660\u0665"};
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic"})
        for (int size : {48, 64, 80}) EXPECT_EQ(numbersDrawn(time.front(), "number", face, size), time) << face << " " << size << " px";
}

// A middle dot between the words of a caption: at small light type its few pixels match a
// zero's template and a separator's about as well, and it is still the dot.
TEST(ArabicIndicDigitsTest, ReadsTheMiddleDotOfSmallType) {
    const std::string caption = "\u0664 \u062D\u0635\u0635 \u00B7 \u0663\u0665 \u062F\u0642\u064A\u0642\u0629";
    const std::vector<std::string> expected{"\u0663\u0665", "\u00B7", "\u0664"};
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (int size : {24, 26, 30})
            EXPECT_EQ(numbersDrawn(caption, "caption", face, size, 300, 3.7), expected) << face << " " << size << " px";
}

// Naskh's four stands taller than its five, and its bold colon's dots are larger: the digits'
// top is the other digits', and twin dots stacked between digits are the colon.
TEST(ArabicIndicDigitsTest, ReadsNaskhFiguresBesideAFive) {
    struct Case {
        const char* text;
        int weight;
        const char* number;
    };
    for (const Case& c : {Case{"٤٥:١٢", 900, "٤٥:١٢"},
                          Case{"٤٥٫٥٠ ر.س", 400, "٤٥٫٥٠"},
                          Case{"٥٤", 400, "٥٤"}})
        for (int size : {48, 64, 80})
            EXPECT_EQ(numbersDrawn(c.text, "number", "noto-naskh-arabic", size, c.weight), std::vector<std::string>{c.number})
                << size << " px: " << c.text;
}

// A percent sign beside a five: the five stops short of the other digits' top in Sans and Naskh,
// the sign reaches it, light or regular, at display sizes.
TEST(ArabicIndicDigitsTest, ReadsThePercentSignBesideAFive) {
    for (const char* face : {"noto-sans-arabic", "noto-naskh-arabic"})
        for (int weight : {300, 400})
            for (int size : {56, 72})
                EXPECT_EQ(numbersDrawn("\u0661\u0665\u066A", "number", face, size, weight), std::vector<std::string>{"\u0661\u0665\u066A"})
                    << face << " " << weight << " " << size << " px";
}

// Marks beside a number that are no digits: the Arabic comma after it, a word with its comma
// after a day, a middle dot between words or after a time, whose round dot a zero's shape
// matches, Latin letters of a code, and the signs of an amount. Numbers left to right as drawn.
TEST(ArabicIndicDigitsTest, TellsMarksBesideNumbersFromDigits) {
    struct Case {
        const char* text;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"الموسم ٢، الحلقة", {"٢،"}},
        {"الثلاثاء، ١٤ أكتوبر", {"١٤"}},
        {"٤ حصص · ٣٥ دقيقة", {"٣٥", "·", "٤"}},
        {"أكتوبر · ٨:٣٠ م", {"٨:٣٠", "·"}},
        {"سبتمبر · ٧:١٥", {"٧:١٥", "·"}},
        // Zeros of a number stay in it.
        {"٣٠٠ ريال", {"٣٠٠"}},
        {"١٥٠ غ", {"١٥٠"}},
        // Latin capitals beside Latin figures in a code: "V" and "A" have the shapes of seven and
        // eight, and the figures match Latin digits better.
        {"المقعد 22A", {}},
        {"الرحلة SV 1172", {}},
        // A Latin percent sign's rings and stroke are no five and one.
        {"64%", {}},
        // In a line of Arabic words the percent sign is drawn left of the digits and a minus
        // sign right of them: both are read where the text has them.
        {"الشحن حتى ٨٠٪ بحلول الليل", {"٨٠٪"}},
        {"−٦٤٫٩٩ ر.س", {"−٦٤٫٩٩"}},
        {"الرصيد −١٢٥ ريال", {"−١٢٥"}},
        // A zero is a dot amid a digit's advance: the minus sign beside it stands further off its ink.
        {"−٤٥٫٥٠ ر.س", {"−٤٥٫٥٠"}},
        // A degree sign and brackets stand tight beside the digits on either side, and the
        // percent sign of digits smaller than the line's letters is as tall as they are.
        {"الإحساس ١٨°", {"١٨°"}},
        {"٢١٫٥°", {"٢١٫٥°"}},
        {"الإحساس ٣٨°، غبار", {"٣٨°،"}},
        {"البطارية (٨٦٪) تقريبًا", {"٨٦٪"}},
    };
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (const auto& c : cases)
            for (int size : {32, 48}) EXPECT_EQ(numbersDrawn(c.text, "punct", face, size), c.numbers) << face << " " << size << " px: " << c.text;
}

// Naskh hangs the Arabic comma's tail under the digits' baseline, at some sizes by more than its
// other marks stray from it: the comma is the number's all the same.
TEST(ArabicIndicDigitsTest, TakesTheNaskhCommaHangingUnderTheBaseline) {
    struct Case {
        int weight;
        int size;
    };
    for (const auto c : {Case{400, 30}, Case{400, 44}, Case{500, 30}, Case{500, 44}, Case{700, 32}})
        EXPECT_EQ(numbersDrawn("الموسم ٢، الحلقة", "punct", "noto-naskh-arabic", c.size, c.weight), std::vector<std::string>{"٢،"})
            << c.weight << " " << c.size << " px";
}

// An order number whose four runs into the eight after it at caption sizes: the joined mark is
// the two digits, in Naskh and in Sans.
TEST(ArabicIndicDigitsTest, ReadsDigitsDrawnTouching) {
    const std::string order = "\u0664\u0668\u0662\u0661\u0663";
    for (const std::string name : {"third-ar-SA-38-noto-naskh-arabic-coloured-stack", "third-ar-SA-42-noto-sans-arabic-light-rows"}) {
        const auto specs = testing::thirdWordingDevelopmentSpecs(testing::kThirdWordingSeed, 42);
        const auto spec = std::find_if(specs.begin(), specs.end(), [&](const testing::ScreenSpec& s) { return s.name == name; });
        ASSERT_NE(spec, specs.end()) << name;
        const auto screen = testing::generateScreen(*spec);
        const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
        ASSERT_TRUE(image) << name;
        const PixPtr gray(pixConvertRGBToLuminance(image->pix()));
        const auto label = std::find_if(screen.labels.begin(), screen.labels.end(),
                                        [&](const testing::GeneratedLabel& l) { return l.text.ends_with(order); });
        ASSERT_NE(label, screen.labels.end()) << name;
        const PixelRect box{label->box.x, label->box.y, label->box.width, label->box.height};
        std::vector<std::string> read;
        for (const auto& n : ArabicIndicDigits::numbers(gray.get(), grown(box, std::max(4, box.height / 3)))) read.push_back(n.text);
        EXPECT_EQ(read, std::vector<std::string>{order}) << name;
    }
}

// The numbers read over a drawn label's box, grown as the recognizer grows it, the marks at
// `readAsLatin`, `readAsHeh` and `readAsQuestionMarks` read so by the engine; with `digitsOnly`, none
// that may be letters.
template <typename Drawn>
std::vector<std::string> numbersRead(const Drawn& drawn, const std::vector<PixelRect>& readAsLatin = {},
                                     const std::vector<PixelRect>& readAsHeh = {}, bool digitsOnly = false,
                                     const std::vector<PixelRect>& readAsQuestionMarks = {}) {
    std::vector<std::string> read;
    for (const auto& n : ArabicIndicDigits::numbers(drawn.gray.get(), grown(drawn.box, std::max(4, drawn.box.height / 3)),
                                                    readAsLatin, readAsHeh, readAsQuestionMarks))
        if (!digitsOnly || !ArabicIndicDigits::mayBeLetters(n)) read.push_back(n.text);
    return read;
}

// Figures of small status and caption type. Small Naskh draws a three and a four whose shapes
// come as near a two's, and sets the degree sign a little further off the digits: the three's teeth tell it,
// and the ring and comma are the number's. Its percent sign's lower dot stands past the stroke's
// columns, a mark of its own. Sans sets a time's colon as high as the eight, above the five.
TEST(ArabicIndicDigitsTest, ReadsFiguresOfSmallType) {
    struct Case {
        std::vector<testing::ScreenSpec> specs;
        const char* screen;
        const char* label;
        const char* number;
    };
    const Case cases[] = {
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 40), "fourth-ar-SA-40-noto-naskh-arabic-dark-card",
         "استهلاك اليوم: ٣٫٢ كيلوواط ساعة", "٣٫٢"},
        {testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 8), "sixth-ar-SA-8-noto-naskh-arabic-coloured-stack",
         "الإحساس ٣٨°، غبار", "٣٨°،"},
        {testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 20), "fifth-ar-SA-20-noto-naskh-arabic-coloured-stack",
         "٢٣٪", "٢٣٪"},
        {testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 82), "sixth-ar-SA-82-noto-naskh-arabic-dark-card", "٦٤٪",
         "٦٤٪"},
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 21), "fourth-ar-SA-21-noto-sans-arabic-light-rows",
         "٨:٠٥", "٨:٠٥"},
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 243), "fourth-ar-SA-243-noto-naskh-arabic-light-rows",
         "صالحة حتى ٦:٤٠ م", "٦:٤٠"},
        // The decimal separator as a stroke no template matches, and as its head and tail apart.
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 79), "fourth-ar-SA-79-noto-naskh-arabic-dark-card",
         "استهلاك اليوم: ٣٫٢ كيلوواط ساعة", "٣٫٢"},
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 80), "fourth-ar-SA-80-noto-naskh-arabic-coloured-stack",
         "استهلاك اليوم: ٣٫٢ كيلوواط ساعة", "٣٫٢"},
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 32), "fourth-ar-SA-32-noto-naskh-arabic-coloured-stack",
         "استهلاك اليوم: ٣٫٢ كيلوواط ساعة", "٣٫٢"},
        // A Sans five's oval, which where it stands a Latin zero's template nearly matches too.
        {testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 95), "fourth-ar-SA-95-noto-sans-arabic-coloured-stack",
         "٢٫٥٠ ر.س", "٢٫٥٠"},
        // The decimal separator's tail hanging further under the baseline than a colon's dot.
        {testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 78), "fifth-ar-SA-78-noto-naskh-arabic-light-rows",
         "−٤٥٫٥٠ ر.س", "−٤٥٫٥٠"},
    };
    for (const auto& c : cases) {
        const auto drawn = testing::developmentLabel(c.specs, c.screen, c.label);
        ASSERT_TRUE(drawn.gray) << c.screen;
        EXPECT_EQ(numbersRead(drawn), std::vector<std::string>{c.number}) << c.screen;
    }
}

// The numbers read on the charging caption of a development screen of the sixth wording.
std::vector<std::string> chargingCaptionNumbers(int index, const char* screen) {
    const auto drawn = testing::developmentLabel(testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, index), screen,
                                                 "الشحن حتى ٨٠٪ بحلول ٧:٤٠ م");
    if (!drawn.gray) {
        ADD_FAILURE() << "no charging caption drawn on " << screen;
        return {};
    }
    return numbersRead(drawn);
}

// A caption's time and percentage in small type. A small Kufi zero is a short upright dash, the
// shape of a separator: ending a number at the digits' middle height it is the zero, where no
// separator stands. A small Naskh seven's thin join may break, leaving its arms as two ones side
// by side, which its faint ink joins.
TEST(ArabicIndicDigitsTest, ReadsTheFiguresOfSmallCaptions) {
    for (const auto& [index, screen] : {std::pair{275, "sixth-ar-SA-275-noto-kufi-arabic-coloured-stack"},
                                        std::pair{283, "sixth-ar-SA-283-noto-naskh-arabic-dark-card"}})
        EXPECT_EQ(chargingCaptionNumbers(index, screen), (std::vector<std::string>{"٧:٤٠", "٨٠٪"})) << screen;
}

// The boxes of the marks about a drawn label's box, grown as the recognizer grows it, that
// `keep` holds.
template <typename Drawn, typename Keep>
std::vector<PixelRect> marksWhere(const Drawn& drawn, const Keep& keep) {
    std::vector<PixelRect> boxes;
    for (const auto& m : ArabicIndicDigits::marks(drawn.gray.get(), grown(drawn.box, std::max(4, drawn.box.height / 3))))
        if (keep(m)) boxes.push_back(m.box);
    return boxes;
}

// A lone Sans five after the words of a line: its oval, where it stands, a Latin zero's template
// matches better, so alone it is no number, but it is where the engine read over it the heh it
// looks like. A heh read over other ink makes no number of that.
TEST(ArabicIndicDigitsTest, ReadsALoneFiveTheEngineReadAsHeh) {
    const auto drawn = testing::developmentLabel(testing::fourthWordingDevelopmentSpecs(testing::kFourthWordingSeed, 54),
                                                 "fourth-ar-SA-54-noto-sans-arabic-light-rows", "الموسم ٢، الحلقة ٥");
    ASSERT_TRUE(drawn.gray);
    const PixelRect area = grown(drawn.box, std::max(4, drawn.box.height / 3));
    const auto marks = ArabicIndicDigits::marks(drawn.gray.get(), area);
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(numbersRead(drawn), std::vector<std::string>{"٢،"});
    EXPECT_EQ(numbersRead(drawn, {}, {marks[0].box}), (std::vector<std::string>{"٥", "٢،"}));
    EXPECT_EQ(numbersRead(drawn, {}, {marks[1].box}), std::vector<std::string>{"٢،"});
}

// A lone small Naskh four, whose rough shape alone is no sure digit, which the engine read as
// the question mark whose hook it has, a glyph of its own: it is the four. A question mark read
// elsewhere on the line makes no number of it.
TEST(ArabicIndicDigitsTest, ReadsALoneFourTheEngineReadAsAQuestionMark) {
    const auto drawn = testing::developmentLabel(testing::fifthWordingDevelopmentSpecs(testing::kFifthWordingSeed, 40),
                                                 "fifth-ar-SA-40-noto-naskh-arabic-dark-card", "يصل السائق خلال ٤ دقائق");
    ASSERT_TRUE(drawn.gray);
    const auto fours = marksWhere(drawn, [](const ArabicIndicDigits::Mark& m) { return ArabicIndicDigits::classify(m) == "\u0664"; });
    ASSERT_EQ(fours.size(), 1u);
    const PixelRect beside{fours[0].x - 3 * fours[0].width, fours[0].y, fours[0].width, fours[0].height};
    EXPECT_EQ(numbersRead(drawn), std::vector<std::string>{});
    EXPECT_EQ(numbersRead(drawn, {}, {}, false, {fours[0]}), std::vector<std::string>{"٤"});
    EXPECT_EQ(numbersRead(drawn, {}, {}, false, {beside}), std::vector<std::string>{});
}

// Where the engine read a glyph alone as a question mark: a word of that one symbol. Other signs
// read alone (a comma over a Latin capital's ink) and a mark ending a word tell nothing.
TEST(ArabicIndicDigitsTest, TellsWhereTheEngineReadAGlyphAsAQuestionMark) {
    const PixelRect at{808, 381, 9, 18};
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"arabicQuestionMark", engineWord({{"\u061F", at}}), {at}},
        {"latinQuestionMark", engineWord({{"?", at}}), {at}},
        {"comma", engineWord({{",", at}}), {}},
        {"letter", engineWord({{"\u0647", at}}), {}},
        {"markEndingAWord", engineWord({{"\u0635", {820, 381, 12, 18}}, {"\u061F", at}}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ArabicIndicDigits::readAsQuestionMarks({c.word}), c.expected) << c.name;
}

// Where a five may stand by what the engine read: a lone heh, or a Latin zero with Arabic words
// on both sides, or on one in a line of Arabic-Indic figures. A zero ending a line of words alone
// or among Latin figures may be Latin.
TEST(ArabicIndicDigitsTest, TellsWhereTheEngineReadAFivesLookAlike) {
    const auto word = [](const char* text, PixelRect box) { return engineWord({{text, box}}); };
    const RecognizedWord before = word("\u0642\u0628\u0644", {830, 378, 34, 26});
    const RecognizedWord after = word("\u062F\u0642\u0627\u0626\u0642", {732, 378, 60, 28});
    const PixelRect zero{808, 381, 9, 18};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        bool figuresFound;
        std::vector<PixelRect> expected;
    };
    const RecognizedWord figure = word("\u0662", {880, 380, 10, 18});
    const Case cases[] = {
        {"zeroBetweenArabicWords", {before, word("0", zero), after}, false, {zero}},
        {"zeroEndingTheLine", {before, word("0", zero)}, false, {}},
        {"zeroEndingALineOfFigures", {figure, before, word("0", zero)}, false, {zero}},
        {"zeroEndingALineOfFiguresFound", {before, word("0", zero)}, true, {zero}},
        {"zeroBesideLatin", {before, word("0", zero), word("B2", {732, 378, 60, 28})}, false, {}},
        {"latinFigures", {before, word("10", zero), after}, true, {}},
        {"loneHeh", {word("\u0647", zero)}, false, {zero}},
    };
    for (const auto& c : cases) EXPECT_EQ(ArabicIndicDigits::readAsFive(c.words, c.figuresFound), c.expected) << c.name;
}

// A lone Kufi five between words, the oval of a Latin zero, which the engine read there: it is
// the five.
TEST(ArabicIndicDigitsTest, ReadsALoneFiveTheEngineReadAsAZero) {
    const auto drawn = testing::developmentLabel(testing::thirdWordingDevelopmentSpecs(testing::kThirdWordingSeed, 291),
                                                 "third-ar-SA-291-noto-kufi-arabic-light-rows", "تمت المزامنة قبل ٥ دقائق");
    ASSERT_TRUE(drawn.gray);
    const auto ovals = marksWhere(drawn, [](const ArabicIndicDigits::Mark& m) {
        return !ArabicIndicDigits::classify(m) && m.pieces.size() == 1 && m.box.height > m.box.width;
    });
    ASSERT_EQ(ovals.size(), 1u);
    const PixelRect before{ovals[0].right() + 12, drawn.box.y, 34, drawn.box.height};
    const PixelRect after{drawn.box.x, drawn.box.y, 60, drawn.box.height};
    const std::vector<RecognizedWord> read{engineWord({{"\u0642\u0628\u0644", before}}), engineWord({{"0", ovals[0]}}),
                                           engineWord({{"\u062F\u0642\u0627\u0626\u0642", after}})};
    EXPECT_EQ(numbersRead(drawn), std::vector<std::string>{});
    EXPECT_EQ(numbersRead(drawn, {}, ArabicIndicDigits::readAsFive(read)), std::vector<std::string>{"٥"});
}

// A small Naskh percent sign whose lower dot ran into the eight on its right: cut off, the dot
// is the sign's and the rest the eight.
TEST(ArabicIndicDigitsTest, PartsAPercentSignsDotFromTheDigitItRanInto) {
    struct Case {
        int index;
        const char* screen;
    };
    const Case cases[] = {
        {123, "sixth-ar-SA-123-noto-naskh-arabic-light-rows"},
        {223, "sixth-ar-SA-223-noto-naskh-arabic-dark-card"},
    };
    for (const auto& c : cases) {
        const auto read = chargingCaptionNumbers(c.index, c.screen);
        EXPECT_NE(std::find(read.begin(), read.end(), "٨٠٪"), read.end()) << c.screen;
    }
}

// A Kufi line whose three runs into the six after it ("٣٦"), alone between words.
testing::DrawnLabel kufiLineWithTouchingThreeAndSix() {
    return testing::developmentLabel(testing::sixthWordingDevelopmentSpecs(testing::kSixthWordingSeed, 6),
                                     "sixth-ar-SA-6-noto-kufi-arabic-light-rows", "تبقى ٣٦ دقيقة من الحلقة ٤٨");
}

// A Kufi three run into the six after it, alone between words, is one mark no template matches:
// where the engine read Latin look-alikes on it, it is cut into its digits; where it read
// nothing there, the letters' marks are not cut. Every unmatched mark of the line counts as read
// as Latin here, so no letters of the line are cut into digits either.
TEST(ArabicIndicDigitsTest, CutsTouchingDigitsReadAsLatin) {
    const auto drawn = kufiLineWithTouchingThreeAndSix();
    ASSERT_TRUE(drawn.gray);
    const PixelRect area = grown(drawn.box, std::max(4, drawn.box.height / 3));
    std::vector<PixelRect> unmatched;
    for (const auto& m : ArabicIndicDigits::marks(drawn.gray.get(), area))
        if (!ArabicIndicDigits::classify(m)) unmatched.push_back(m.box);
    EXPECT_EQ(numbersRead(drawn, {}, {}, true), std::vector<std::string>{"٤٨"});
    EXPECT_EQ(numbersRead(drawn, unmatched, {}, true), (std::vector<std::string>{"٤٨", "٣٦"}));
}

// Marks kept while a screenshot is read are the marks found afresh, per area, and only for the
// screenshot they were kept for: another image of the same size (blank here) is searched anew.
TEST(ArabicIndicDigitsTest, KeptMarksAreTheMarksFoundAfresh) {
    const auto drawn = kufiLineWithTouchingThreeAndSix();
    ASSERT_TRUE(drawn.gray);
    const PixelRect line = grown(drawn.box, std::max(4, drawn.box.height / 3));
    const PixelRect half{line.x, line.y, line.width / 2, line.height};
    auto same = [](const std::vector<ArabicIndicDigits::Mark>& a, const std::vector<ArabicIndicDigits::Mark>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.box == y.box && x.ink == y.ink && x.pieces == y.pieces;
        });
    };
    const auto lineMarks = ArabicIndicDigits::marks(drawn.gray.get(), line);
    const auto halfMarks = ArabicIndicDigits::marks(drawn.gray.get(), half);
    ASSERT_GT(lineMarks.size(), halfMarks.size());
    const PixPtr blank(pixCreate(pixGetWidth(drawn.gray.get()), pixGetHeight(drawn.gray.get()), 8));
    ASSERT_TRUE(blank);
    pixSetAll(blank.get());
    {
        const ArabicIndicDigits::KeptMarks kept(drawn.gray.get());
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(same(ArabicIndicDigits::marks(drawn.gray.get(), line), lineMarks));
            EXPECT_TRUE(same(ArabicIndicDigits::marks(drawn.gray.get(), half), halfMarks));
            EXPECT_TRUE(ArabicIndicDigits::marks(blank.get(), line).empty());
        }
        {
            const ArabicIndicDigits::KeptMarks inner(blank.get());
            EXPECT_TRUE(ArabicIndicDigits::marks(blank.get(), line).empty());
            EXPECT_TRUE(same(ArabicIndicDigits::marks(drawn.gray.get(), line), lineMarks));
        }
        EXPECT_TRUE(same(ArabicIndicDigits::marks(drawn.gray.get(), line), lineMarks));
    }
    EXPECT_TRUE(same(ArabicIndicDigits::marks(drawn.gray.get(), line), lineMarks));
}

// Latin readings whose every character has the shape of an Arabic-Indic digit, and a lone
// zero; a Latin word ("HD") or one other glyph is none.
TEST(ArabicIndicDigitsTest, KnowsLatinReadingsOfTouchingDigits) {
    for (const char* word : {"VT", "EA", "tA", "YI", "YA", "V7", "0"}) EXPECT_TRUE(ArabicIndicDigits::mayBeDigitsReadAsLatin(word)) << word;
    for (const char* word : {"HD", "SV", "km", "V", "t", "o", "", "٣٦"})
        EXPECT_FALSE(ArabicIndicDigits::mayBeDigitsReadAsLatin(word)) << word;
}

// Brackets tight around a number are its own; a bracket on one side only is not.
TEST(ArabicIndicDigitsTest, KnowsTheBracketsAroundANumber) {
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"}) {
        const auto enclosed = numbersFound("\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629 (\u0668\u0666\u066A)", "punct", face, 32);
        ASSERT_EQ(enclosed.size(), 1u) << face;
        EXPECT_GT(enclosed.front().opening.width, 0) << face;
        EXPECT_GT(enclosed.front().closing.width, 0) << face;
        EXPECT_LT(enclosed.front().closing.right(), enclosed.front().opening.x) << face;
        const auto open = numbersFound("\u0627\u0644\u0628\u0637\u0627\u0631\u064A\u0629 (\u0668\u0666\u066A", "punct", face, 32);
        ASSERT_EQ(open.size(), 1u) << face;
        EXPECT_EQ(open.front().opening.width, 0) << face;
    }
}

// A conjunction written onto a number with no space ("و٨") leaves the number whole, and the
// number knows the letter's ink and, by its shape, the letter.
TEST(ArabicIndicDigitsTest, ReadsANumberWithALetterWrittenOntoIt) {
    struct Case {
        const char* text;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"المقعدان ٧ و٨", {"٨", "٧"}},
        {"حذف ٣ و٢١٢ صورة", {"٢١٢", "٣"}},
        {"الحلقتان ٣ و٢٦", {"٢٦", "٣"}},
    };
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (const auto& c : cases)
            for (int size : {32, 48}) {
                std::vector<std::string> read;
                std::vector<ArabicIndicDigits::Number> joined;
                for (const auto& n : numbersFound(c.text, "punct", face, size)) {
                    read.push_back(n.text);
                    if (n.joined.width > 0) joined.push_back(n);
                }
                const std::string at = std::string(face) + " " + std::to_string(size) + " px: " + c.text;
                EXPECT_EQ(read, c.numbers) << at;
                ASSERT_EQ(joined.size(), 1u) << at;
                EXPECT_GE(joined.front().joined.x, joined.front().box.right() - 2) << at;
                EXPECT_EQ(joined.front().joinedLetter, "\u0648") << at;
            }
}

// A unit letter written onto the degree sign ("°م") is the number's, read after it.
TEST(ArabicIndicDigitsTest, KnowsTheUnitWrittenOntoTheDegreeSign) {
    for (const char* face : {"noto-naskh-arabic", "noto-sans-arabic", "noto-kufi-arabic"})
        for (int size : {32, 48}) {
            const auto numbers = numbersFound("٣٨°م", "number", face, size);
            const std::string at = std::string(face) + " " + std::to_string(size) + " px";
            ASSERT_EQ(numbers.size(), 1u) << at;
            EXPECT_EQ(numbers.front().text, "٣٨°") << at;
            EXPECT_GT(numbers.front().unit.width, 0) << at;
            EXPECT_LE(numbers.front().unit.right(), numbers.front().box.x + 2) << at;
        }
}

// The Arabic-Indic runs of a label's text ("١٢ ر.س" -> "١٢"), separators inside numbers kept.
std::vector<std::string> digitRuns(const std::string& text) {
    std::vector<std::string> runs;
    std::string run;
    auto flush = [&] {
        if (!run.empty()) runs.push_back(run), run.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string c = text.substr(i, n);
        const bool digit = n == 2 && c >= "\u0660" && c <= "\u066C";
        if (digit) run += c;
        else flush();
        i += n;
    }
    flush();
    return runs;
}

// Every label of the Arabic screens, read alone as the recognizer's regions are: its numbers
// and no others. Letters that look like digits alone (alif, heh) stand inside words here, and
// the status bar's Latin clock and battery level are no Arabic-Indic numbers.
TEST(ArabicIndicDigitsTest, FindsTheNumbersOfEveryArabicLabel) {
    for (const char* file : {"ar_cart.png", "ar_permission.png", "ar_order_kufi.png"}) {
        const auto gray = fixtureGray(file);
        for (const auto& label : fixtureScreen(file).labels) {
            const PixelRect area = grown(label.box, std::max(4, label.box.height / 3));
            const auto numbers = ArabicIndicDigits::numbers(gray.get(), area);
            std::vector<std::string> read;
            for (const auto& n : numbers) read.push_back(n.text);
            auto wanted = digitRuns(label.text);
            std::sort(read.begin(), read.end());
            std::sort(wanted.begin(), wanted.end());
            EXPECT_EQ(read, wanted) << file << ": '" << label.text << "'";
        }
    }
}

ArabicIndicDigits::Number number(const std::vector<std::pair<std::string, PixelRect>>& glyphs, PixelRect joined = {},
                                 std::string joinedLetter = {}) {
    ArabicIndicDigits::Number n;
    n.joined = joined;
    n.joinedLetter = std::move(joinedLetter);
    for (const auto& [text, box] : glyphs) {
        n.glyphs.push_back({text, box, 0.9f});
        n.text += text;
        n.box = n.box.united(box);
    }
    return n;
}

ArabicIndicDigits::Number withUnit(ArabicIndicDigits::Number n, PixelRect unit) {
    n.unit = unit;
    return n;
}

ArabicIndicDigits::Number withBrackets(ArabicIndicDigits::Number n, PixelRect opening, PixelRect closing) {
    n.opening = opening;
    n.closing = closing;
    return n;
}

const auto percentInBrackets = withBrackets(
    number({{"\u0668", {280, 500, 16, 30}}, {"\u0666", {298, 500, 16, 30}}, {"\u066A", {260, 505, 16, 25}}}),
    {318, 494, 8, 42}, {250, 494, 8, 42});

// A status item's "VoLTE" as the engine read it, and as digits of like shapes.
RecognizedWord voLteRead(float confidence) {
    return engineWord({{"V", {900, 40, 18, 22}}, {"o", {919, 46, 14, 16}}, {"L", {935, 40, 13, 22}}, {"T", {949, 40, 15, 22}},
                       {"E", {966, 40, 13, 22}}},
                      confidence);
}

const auto voLteDigits = number({{"\u0667", {900, 40, 18, 22}}, {"\u0665", {919, 46, 14, 16}}, {"\u0662", {935, 40, 13, 22}},
                                 {"\u0661", {949, 40, 15, 22}}, {"\u0664", {966, 40, 13, 22}}});

struct WordsCase {
    const char* name;
    std::vector<RecognizedWord> engine;
    ArabicIndicDigits::Number number;
    std::vector<std::string> expected;  // the words' texts, left to right
};

class ArabicIndicWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ArabicIndicWordsTest, PutsTheNumberIntoTheWords) {
    const auto& c = GetParam();
    auto words = c.engine;
    ArabicIndicDigits::readInto({c.number}, words);
    std::vector<std::string> texts;
    for (const auto& w : words) texts.push_back(w.text);
    EXPECT_EQ(texts, c.expected);
    // Once in, the number's columns are its own: the other words stand beside it.
    if (std::find(texts.begin(), texts.end(), c.number.text) == texts.end()) return;
    for (const auto& w : words) {
        if (w.text == c.number.text) continue;
        EXPECT_TRUE(w.box.right() <= c.number.box.x || w.box.x >= c.number.box.right())
            << w.text << " reaches into the number";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, ArabicIndicWordsTest,
    ::testing::Values(
        // The engine's look-alike of the eight joined to the currency gives way; the rest stays.
        WordsCase{"misreadGlyphInAWord",
                  {engineWord({{"/", {134, 597, 16, 22}}, {"\u0631", {112, 605, 10, 18}}, {".", {108, 615, 4, 4}},
                               {"\u0633", {62, 600, 44, 20}}})},
                  number({{"\u0668", {134, 597, 16, 22}}}),
                  {"\u0631.\u0633", "\u0668"}},
        WordsCase{"droppedByTheEngine", {}, number({{"\u0664", {63, 916, 12, 23}}, {"\u0663", {80, 917, 15, 22}}}),
                  {"\u0664\u0663"}},
        WordsCase{"latinLookAlikes",
                  {engineWord({{"I", {265, 577, 4, 27}}, {"V", {273, 577, 19, 27}}})},
                  number({{"\u0661", {265, 577, 4, 27}}, {"\u0667", {273, 577, 19, 27}}}),
                  {"\u0661\u0667"}},
        // A letter the engine stretched over the number ("ر" of "ر.س" reaching into "١٢")
        // keeps its own columns, so the currency stays on its side of the amount.
        WordsCase{"letterStretchedOverTheNumber",
                  {engineWord({{"\u0633", {63, 445, 35, 24}}, {".", {103, 457, 5, 4}}, {"\u0631", {108, 437, 54, 30}}})},
                  number({{"\u0661", {136, 437, 7, 22}}, {"\u0662", {149, 437, 12, 22}}}),
                  {"\u0633.\u0631", "\u0661\u0662"}},
        // The engine's own reading of the figures ("١١" for "١٢") and a letter it stretched over
        // them and the next word keep to their word's side: the words stay in their order.
        WordsCase{"figuresAndAStretchedLetter",
                  {engineWord({{"\u064A", {803, 991, 111, 28}}, {"\u0648", {771, 991, 22, 28}}, {"\u0646", {763, 991, 11, 28}},
                               {"\u064A", {738, 991, 31, 28}}, {"\u0648", {738, 991, 13, 28}}}),
                   engineWord({{"\u0661", {808, 990, 9, 33}}, {"\u0661", {816, 990, 13, 33}}}),
                   engineWord({{"\u0627", {905, 991, 9, 28}}, {"\u0644", {893, 991, 13, 28}}, {"\u0633", {841, 991, 13, 28}}})},
                  number({{"\u0661", {803, 994, 8, 17}}, {"\u0662", {812, 994, 10, 17}}}),
                  {"\u064A\u0648\u0646\u064A\u0648", "\u0661\u0662", "\u0627\u0644\u0633"}},
        // Latin capitals of a status item with the shapes of seven, five, one and four: a word
        // the engine is sure of stays.
        WordsCase{"sureLatinWord",
                  {voLteRead(0.93f)},
                  voLteDigits,
                  {"VoLTE"}},
        // A shorter code the engine is sure of, with a capital no digit looks like, stays too.
        WordsCase{"sureLatinCode",
                  {engineWord({{"5", {979, 169, 16, 24}}, {"G", {997, 169, 20, 24}}}, 0.97f)},
                  number({{"\u0664", {980, 169, 16, 24}}, {"\u0665", {998, 169, 19, 24}}}),
                  {"5G"}},
        WordsCase{"latinWordPastTheNumber",
                  {engineWord({{"N", {524, 955, 24, 34}}, {"g", {550, 955, 21, 43}}}, 0.86f)},
                  number({{"\u0668", {523, 954, 29, 34}}}),
                  {"\u0668", "g"}},
        WordsCase{"latinWordWithACapitalNoDigitLooksLike",
                  {voLteRead(0.88f)},
                  voLteDigits,
                  {"VoLTE"}},
        WordsCase{"sureCapitalsWithoutAFigure",
                  {engineWord({{"P", {100, 10, 14, 24}}, {"E", {116, 10, 14, 24}}, {"o", {132, 16, 12, 18}}}, 0.9f)},
                  number({{"\u0663", {100, 10, 14, 24}}, {"\u0664", {116, 10, 14, 24}}, {"\u0665", {132, 16, 12, 18}}}),
                  {"\u0663\u0664\u0665"}},
        WordsCase{"unsureLatinCode",
                  {engineWord({{"5", {979, 169, 16, 24}}, {"G", {997, 169, 20, 24}}}, 0.6f)},
                  number({{"\u0664", {980, 169, 16, 24}}, {"\u0665", {998, 169, 19, 24}}}),
                  {"\u0664\u0665"}},
        // Latin figures and a percent sign the engine is sure of stay where the number found no
        // percent sign, its rings read as a degree; a percent sign the number holds takes the
        // engine's look-alikes.
        WordsCase{"sureLatinPercent",
                  {engineWord({{"1", {950, 164, 9, 22}}, {"0", {962, 164, 15, 22}}, {"0", {980, 164, 15, 22}}, {"%", {998, 164, 21, 22}}},
                              0.96f)},
                  number({{"\u0661", {950, 164, 9, 22}}, {"\u0665", {962, 164, 15, 22}}, {"\u0665", {980, 164, 15, 22}},
                          {"\u00B0", {998, 164, 10, 10}}}),
                  {"100%"}},
        WordsCase{"latinPercentOverArabicPercent",
                  {engineWord({{"0", {62, 1300, 20, 60}}, {"0", {90, 1300, 30, 60}}, {"%", {125, 1300, 30, 60}}}, 0.96f)},
                  number({{"\u0661", {62, 1300, 20, 60}}, {"\u0665", {90, 1300, 30, 60}}, {"\u066A", {125, 1300, 30, 60}}}),
                  {"\u0661\u0665\u066A"}},
        // A lone five the engine read as heh may well be one.
        WordsCase{"lettersTheDigitsLookLike",
                  {engineWord({{"\u0647", {43, 243, 11, 16}}})},
                  number({{"\u0665", {43, 243, 11, 16}}}),
                  {"\u0647"}},
        // So may a one inside the box the engine stretched from a word's first alif over the space
        // before it.
        WordsCase{"oneInsideAStretchedAlif",
                  {engineWord({{"\u0627", {989, 470, 30, 20}}, {"\u0644", {974, 472, 9, 18}}}),
                   engineWord({{"\u062A", {1007, 474, 13, 16}}, {"\u0645", {998, 476, 9, 14}}})},
                  number({{"\u0661", {989, 471, 2, 18}}}),
                  {"\u0627\u0644", "\u062A\u0645"}},
        // Inside the stretched box of a letter it does not look like, the glyph is the digit.
        WordsCase{"fourInsideAnotherLettersBox",
                  {engineWord({{"\u0631", {930, 470, 12, 20}}, {"\u0633", {900, 474, 29, 16}}})},
                  number({{"\u0664", {905, 470, 8, 18}}}),
                  {"\u0664", "\u0631\u0633"}},
        // One letter the engine read over two digits is none of them ("١٤" as "ل"); two letters
        // over them may be a word.
        WordsCase{"oneLetterOverTwoDigits",
                  {engineWord({{"\u0644", {651, 1150, 21, 19}}})},
                  number({{"\u0661", {651, 1151, 6, 18}}, {"\u0664", {662, 1150, 10, 19}}}),
                  {"\u0661\u0664"}},
        WordsCase{"twoLettersOverTwoDigits",
                  {engineWord({{"\u0644", {662, 1150, 10, 19}}, {"\u0639", {651, 1150, 10, 19}}})},
                  number({{"\u0661", {651, 1151, 6, 18}}, {"\u0664", {662, 1150, 10, 19}}}),
                  {"\u0644\u0639"}},
        // Nor are letters the engine read with Latin figures over them ("١٤" as "غ16"): no
        // Arabic word holds Latin figures.
        WordsCase{"letterAndLatinFiguresOverTwoDigits",
                  {engineWord({{"\u063A", {666, 1150, 6, 19}}, {"1", {660, 1150, 6, 19}}, {"6", {651, 1151, 8, 18}}})},
                  number({{"\u0661", {651, 1151, 6, 18}}, {"\u0664", {662, 1150, 10, 19}}}),
                  {"\u0661\u0664"}},
        // A colon the engine read off a time's last glyph goes with its figures; a mark a space
        // off the number stays.
        WordsCase{"punctuationTouchingTheNumber",
                  {engineWord({{"1", {864, 1075, 11, 17}}, {":", {878, 1078, 3, 14}}, {"6", {884, 1075, 16, 17}}, {":", {899, 1075, 1, 17}}}),
                   engineWord({{"\u0645", {846, 1083, 11, 19}}}), engineWord({{"(", {904, 1074, 5, 20}}})},
                  number({{"\u0666", {865, 1075, 10, 17}}, {":", {878, 1078, 3, 14}}, {"\u0664", {884, 1075, 10, 17}},
                          {"\u0660", {896, 1083, 3, 4}}}),
                  {"\u0645", "\u0666:\u0664\u0660", "("}},
        // A middle dot the engine read as a zero boxed a pixel off its ink is read once, as the dot.
        WordsCase{"middleDotReadAsAZeroBeside",
                  {engineWord({{"\u062D", {978, 950, 16, 20}}, {"\u0635", {949, 950, 45, 20}}}),
                   engineWord({{"\u0660", {925, 958, 1, 3}}})},
                  number({{"\u00B7", {921, 958, 3, 3}}}),
                  {"\u00B7", "\u062D\u0635"}},
        // The engine boxed a word's last letter on the middle dot beside it (Naskh's "سبتمبر ·"):
        // the letter stays its word's, on the word's side of the dot.
        WordsCase{"letterBoxedOnMiddleDot",
                  {engineWord({{"\u0633", {840, 950, 24, 20}}, {"\u0628", {822, 950, 18, 20}}, {"\u062A", {806, 950, 16, 20}},
                               {"\u0645", {788, 950, 18, 20}}, {"\u0628", {770, 950, 18, 20}}, {"\u0631", {741, 955, 7, 22}}})},
                  number({{"\u00B7", {741, 960, 6, 6}}}),
                  {"\u00B7", "\u0633\u0628\u062A\u0645\u0628\u0631"}},
        // A word of its own read as a zero beside a middle dot's ink (the tail of the next word's
        // last letter) is the dot's reading.
        WordsCase{"zeroWordBesideMiddleDot",
                  {engineWord({{"\u062D", {976, 1235, 16, 17}}, {"\u0635", {961, 1235, 16, 17}}, {"\u0635", {946, 1235, 16, 17}}}),
                   engineWord({{"\u0660", {921, 1235, 11, 17}}})},
                  number({{"\u00B7", {916, 1235, 3, 3}}}),
                  {"\u00B7", "\u062D\u0635\u0635"}},
        // Brackets the engine read around the number's ink stay, and the number takes its place
        // between them.
        WordsCase{"bracketsAroundTheNumber",
                  {engineWord({{"(", {897, 856, 11, 30}}, {"8", {864, 862, 15, 19}}, {"7", {881, 862, 13, 19}}, {":", {849, 864, 14, 19}},
                               {")", {836, 856, 10, 30}}})},
                  number({{"\u0668", {864, 862, 15, 19}}, {"\u0666", {881, 862, 13, 19}}, {"\u066A", {849, 864, 14, 19}}}),
                  {"(\u0668\u0666\u066A)"}},
        // The engine's letter stretched from the unit over the digits keeps the unit's columns
        // and is read after the degree sign.
        WordsCase{"unitWrittenOntoTheDegreeSign",
                  {engineWord({{"\u0645", {63, 861, 97, 55}}})},
                  withUnit(number({{"\u0663", {122, 861, 20, 39}}, {"\u0668", {144, 861, 16, 39}}, {"\u00B0", {88, 861, 25, 25}}}),
                           {63, 870, 24, 46}),
                  {"\u0663\u0668\u00B0\u0645"}},
        // A conjunction written onto the number opens its word, as the engine read it or, where
        // it read Latin letters or nothing there, as the letter's shape tells.
        WordsCase{"engineLetterOnTheNumber",
                  {engineWord({{"\u0648", {664, 870, 17, 25}}, {"\u0645", {642, 860, 20, 26}}}),
                   engineWord({{"\u0667", {694, 860, 20, 26}}})},
                  number({{"\u0668", {642, 860, 20, 26}}}, {664, 870, 17, 25}, "\u0648"),
                  {"\u0648\u0668", "\u0667"}},
        WordsCase{"latinOverTheJoinedLetter",
                  {engineWord({{"A", {640, 858, 22, 28}}, {"g", {663, 866, 20, 30}}}), engineWord({{"\u0667", {694, 860, 20, 26}}})},
                  number({{"\u0668", {642, 860, 20, 26}}}, {664, 870, 17, 25}, "\u0648"),
                  {"\u0648\u0668", "\u0667"}},
        // Two letters the engine read on the one letter's ink ("لو"): the one its shape tells.
        WordsCase{"twoLettersOverTheJoinedLetter",
                  {engineWord({{"\u0644", {661, 862, 7, 30}}, {"\u0648", {664, 870, 17, 25}}}), engineWord({{"\u0667", {694, 860, 20, 26}}})},
                  number({{"\u0668", {642, 860, 20, 26}}}, {664, 870, 17, 25}, "\u0648"),
                  {"\u0648\u0668", "\u0667"}},
        WordsCase{"joinedLetterUnread",
                  {engineWord({{"\u0635", {410, 1100, 30, 24}}})},
                  number({{"\u0662", {325, 1095, 17, 29}}, {"\u0661", {347, 1095, 4, 29}}, {"\u0662", {358, 1095, 17, 29}}},
                         {376, 1111, 19, 24}, "\u0648"),
                  {"\u0648\u0662\u0661\u0662", "\u0635"}},
        // A letter the shape does not tell stays out where the engine read none there.
        WordsCase{"unknownJoinedLetter", {}, number({{"\u0662", {325, 1095, 17, 29}}}, {344, 1100, 19, 24}),
                  {"\u0662"}},
        // Beside other words a heh alone is no word: the episode's five.
        WordsCase{"lettersAloneAmongWords",
                  {engineWord({{"\u0647", {569, 510, 25, 30}}}),
                   engineWord({{"\u0627", {731, 499, 9, 41}}, {"\u0644", {712, 493, 20, 47}}, {"\u062D", {680, 505, 30, 35}},
                               {"\u0644", {660, 493, 20, 47}}, {"\u0642", {640, 500, 20, 40}}, {"\u0629", {613, 505, 27, 35}}})},
                  number({{"\u0665", {569, 510, 25, 30}}}),
                  {"\u0665", "\u0627\u0644\u062D\u0644\u0642\u0629"}},
        // A four the engine read as the ain of its likeness, a word of its own on the digit or
        // beside it, is the digit among other words; the letter of the next word the engine set on
        // the same ink stays that word's.
        WordsCase{"fourReadAsAinOverTheNextWordsLetter",
                  {engineWord({{"\u0639", {1006, 461, 17, 43}}}),
                   engineWord({{"\u062D", {1009, 473, 11, 19}}, {"\u0635", {933, 481, 66, 16}}, {"\u0635", {941, 473, 17, 24}}})},
                  number({{"\u0664", {1009, 473, 11, 19}}}),
                  {"\u062D\u0635\u0635", "\u0664"}},
        WordsCase{"fourReadAsAinBesideIt",
                  {engineWord({{"\u0639", {855, 587, 29, 90}}}),
                   engineWord({{"\u0627", {990, 587, 29, 90}}, {"\u0644", {968, 587, 23, 90}}, {"\u062F", {945, 587, 24, 90}},
                               {"\u0631", {923, 587, 23, 90}}, {"\u0633", {900, 587, 24, 90}}})},
                  number({{"\u0664", {839, 611, 22, 38}}}),
                  {"\u0664", "\u0627\u0644\u062F\u0631\u0633"}},
        // A small four the engine read as a question mark alone, with the first letter of the
        // next word boxed on the same ink: the mark is the digit, the letter stays its word's.
        WordsCase{"fourReadAsAQuestionMark",
                  {engineWord({{"\u061F", {1006, 684, 14, 17}}}),
                   engineWord({{"\u062D", {1010, 685, 8, 15}}, {"\u0635", {950, 691, 52, 14}}, {"\u0635", {950, 685, 13, 20}}})},
                  number({{"\u0664", {1011, 685, 7, 15}}}),
                  {"\u062D\u0635\u0635", "\u0664"}},
        // The same where the engine read the figures alone as Latin look-alikes.
        WordsCase{"figuresReadAsLatinBesideAWord",
                  {engineWord({{"V", {871, 440, 8, 16}}, {"E", {878, 440, 10, 16}}, {"Y", {888, 440, 10, 16}}}),
                   engineWord({{"\u0646", {872, 438, 24, 20}}, {"\u0628", {847, 444, 10, 14}}, {"\u0636", {825, 440, 22, 18}}})},
                  number({{"\u0661", {872, 440, 5, 16}}, {"\u0664", {879, 440, 8, 16}}, {"\u0662", {889, 440, 7, 16}}}),
                  {"\u0646\u0628\u0636", "\u0661\u0664\u0662"}},
        WordsCase{"ainAloneOnItsLine", {engineWord({{"\u0639", {839, 611, 22, 38}}})}, number({{"\u0664", {839, 611, 22, 38}}}),
                  {"\u0639"}},
        // The engine boxes a bracket it read wide, over the digit beside it: the number still
        // takes its place between the brackets.
        WordsCase{"bracketBoxedOverTheDigit",
                  {engineWord({{"(", {745, 600, 12, 44}}, {"Z", {762, 602, 19, 35}}, {"A", {784, 602, 27, 34}}, {")", {812, 600, 38, 44}}})},
                  number({{"\u0668", {762, 602, 19, 35}}, {"\u0666", {784, 602, 27, 34}}, {"\u066A", {812, 602, 21, 35}}}),
                  {"(\u0668\u0666\u066A)"}},
        // A bracket alone the engine read over the digits is a reading of their ink.
        WordsCase{"loneBracketOverTheDigits",
                  {engineWord({{"Z", {762, 602, 19, 35}}, {"A", {784, 602, 27, 34}}, {")", {812, 600, 38, 44}}})},
                  number({{"\u0668", {762, 602, 19, 35}}, {"\u0666", {784, 602, 27, 34}}, {"\u066A", {812, 602, 21, 35}}}),
                  {"\u0668\u0666\u066A"}},
        // Brackets whose ink encloses the number, dropped by the engine or read as other marks.
        WordsCase{"bracketsDropped", {}, percentInBrackets, {"(\u0668\u0666\u066A)"}},
        WordsCase{"bracketsReadAsLetters",
                  {engineWord({{"l", {250, 494, 8, 42}}}), engineWord({{"I", {318, 494, 8, 42}}})},
                  percentInBrackets, {"(\u0668\u0666\u066A)"}},
        // One bracket read as such and the other as a Latin look-alike, in a word over the digits.
        WordsCase{"oneBracketReadAsALetter",
                  {engineWord({{"C", {250, 494, 8, 42}}, {"H", {260, 505, 16, 25}}, {"A", {280, 500, 16, 30}},
                               {"T", {298, 500, 16, 30}}, {")", {318, 494, 8, 42}}})},
                  percentInBrackets, {"(\u0668\u0666\u066A)"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    const char* file;
    PixelRect part;
    std::vector<std::string> languages;
    std::string label;  // read as drawn on its box; empty: no Arabic-Indic digit read at all
};

class ArabicIndicScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Arabic requests read the numbers in their label's block, in logical order; other requests
// never produce Arabic-Indic digits.
TEST_P(ArabicIndicScreenTest, ReadsTheNumbersOfArabicRequestsOnly) {
    const auto& c = GetParam();
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages(c.languages));
    const auto blocks = finder.recognizeTextIfReadable(fixtureCrop(c.file, c.part), false, std::nullopt);
    ASSERT_TRUE(blocks);
    std::string seen;
    for (const auto& b : *blocks) seen += " '" + b.text + "'";
    if (c.label.empty()) {
        for (const auto& b : *blocks) EXPECT_TRUE(digitRuns(b.text).empty()) << seen;
        return;
    }
    PixelRect box;
    for (const auto& label : fixtureScreen(c.file).labels)
        if (label.text == c.label) box = label.box;
    const auto read = std::find_if(blocks->begin(), blocks->end(), [&](const ScreenTextCandidateInfo& b) {
        const auto& r = b.boundingBox;
        return b.text == c.label && std::abs(c.part.x + r.x - box.x) <= 6 && std::abs(c.part.y + r.y - box.y) <= 6 &&
               std::abs(r.width - box.width) <= 6 && std::abs(r.height - box.height) <= 6;
    });
    EXPECT_NE(read, blocks->end()) << c.label << " read as:" << seen;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ArabicIndicScreenTest,
    ::testing::Values(ScreenCase{"orderNumber", "ar_cart.png", {0, 880, 1080, 100}, {"ar-SA", "en-US"},
                                 "\u0664\u0663\u0669"},
                      ScreenCase{"heldOutFaceTotal", "ar_order_kufi.png", {0, 1320, 1080, 120}, {"ar-SA", "en-US"},
                                 "\u0661\u066C\u0661\u0669\u0666\u066B\u0667\u0665 \u0631\u064A\u0627\u0644"},
                      ScreenCase{"englishRequest", "ar_cart.png", {0, 880, 1080, 100}, {"en-US"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora
