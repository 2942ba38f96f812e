#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicInklessWords.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

// "٧ و٨" drawn in `face` on a light Arabic screen: the gray and the boxes of its two words as
// the engine reads them, left to right ("و٨", then "٧").
struct DrawnSeats {
    PixPtr gray;
    PixelRect digitAndWaw, seven;
};

DrawnSeats drawnSeats(const char* face) {
    const auto screen = testing::generateScreen({"inkless", {"ar-SA"}, "light", {{"\u0667 \u0648\u0668", "text", face, 400, 40, 12, false}}});
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image || screen.labels.size() != 1) return {};
    const auto& b = screen.labels.front().box;
    DrawnSeats d{PixPtr(pixConvertRGBToLuminance(image->pix())), {}, {}};
    auto marks = ArabicIndicDigits::marks(d.gray.get(), {b.x - 8, b.y - 8, b.width + 16, b.height + 16});
    std::sort(marks.begin(), marks.end(), [](const auto& p, const auto& q) { return p.box.x < q.box.x; });
    if (marks.size() != 3) return {};
    d.digitAndWaw = marks[0].box.united(marks[1].box);
    d.seven = marks[2].box;
    return d;
}

struct InklessCase {
    const char* name;
    const char* face;
    std::string text;                                       // the extra word's reading
    PixelRect (*place)(const PixelRect& left, const PixelRect& right);  // its box
    bool dropped;
};

void PrintTo(const InklessCase& c, std::ostream* os) { *os << c.name; }

class ArabicInklessWordsTest : public ::testing::TestWithParam<InklessCase> {};

PixelRect inTheGap(const PixelRect& left, const PixelRect& right) {
    return {left.right() + 1, std::min(left.y, right.y) - 10, std::max(1, right.x - left.right() - 2), left.height + 20};
}
PixelRect overTheSevensEdge(const PixelRect&, const PixelRect& right) { return {right.right() - 2, right.y, 12, right.height}; }
PixelRect overTheSeven(const PixelRect&, const PixelRect& right) { return right; }

// A glyph read over blank background or over the edge of a glyph another word holds goes; one
// over ink of its own, or a longer reading, stays.
TEST_P(ArabicInklessWordsTest, DropsGlyphsReadWithoutInk) {
    const auto& c = GetParam();
    const auto d = drawnSeats(c.face);
    ASSERT_TRUE(d.gray);
    const PixelRect box = c.place(d.digitAndWaw, d.seven);
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0648", d.digitAndWaw}, {"\u0668", d.digitAndWaw}}),
                                      testing::engineWord({{c.text, box}})};
    const bool overSeven = box.x == d.seven.x;
    if (!overSeven) label.push_back(testing::engineWord({{"\u0667", d.seven}}));
    label[0].box = d.digitAndWaw;
    ArabicInklessWords::drop(label, d.gray.get());
    std::vector<std::string> texts;
    for (const auto& w : label) texts.push_back(w.text);
    std::vector<std::string> expected{"\u0648\u0668"};
    if (!c.dropped) expected.push_back(c.text);
    if (!overSeven) expected.push_back("\u0667");
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Seats, ArabicInklessWordsTest,
    ::testing::Values(InklessCase{"alifInTheGapNaskh", "noto-naskh-arabic", "\u0627", inTheGap, true},
                      InklessCase{"lamInTheGapSans", "noto-sans-arabic", "\u0644", inTheGap, true},
                      InklessCase{"latinDigitOverTheEdgeKufi", "noto-kufi-arabic", "8", overTheSevensEdge, true},
                      InklessCase{"digitOnItsOwnInk", "noto-naskh-arabic", "\u0667", overTheSeven, false},
                      InklessCase{"twoGlyphsInTheGap", "noto-sans-arabic", "\u0627\u0644", inTheGap, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A glyph another word's box stretches over too was read twice: which reading is the stray one
// is for the later mends to tell, and both stay.
TEST(ArabicInklessWordsTwiceTest, KeepsAGlyphReadTwice) {
    const auto d = drawnSeats("noto-kufi-arabic");
    ASSERT_TRUE(d.gray);
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0627", d.digitAndWaw}, {"\u0643", d.seven}}),
                                      testing::engineWord({{"\u0667", d.seven}})};
    ArabicInklessWords::drop(label, d.gray.get());
    ASSERT_EQ(label.size(), 2u);
    EXPECT_EQ(label.back().text, "\u0667");
}

// The glyph at a word's end read twice, as a word of its own touching the word's letter
// ("رد: ا اجتماع"), boxed on it or standing apart from the word's box, an alif even read as the
// figure one: the lone reading goes. Another letter there, or the same letter a word's space
// away, stays.
TEST(ArabicInklessWordsTwiceTest, DropsALetterReadTwiceBesideItsWord) {
    struct Case {
        const char* name;
        std::string letter;
        PixelRect box;
        bool dropped;
    };
    // "اجتماع" as the engine boxed it, its first letter on the right, its last on the left.
    const auto word = testing::engineWord({{"\u0627", {901, 600, 18, 70}},
                                           {"\u062C", {873, 600, 29, 70}},
                                           {"\u062A", {845, 600, 29, 70}},
                                           {"\u0645", {818, 600, 28, 70}},
                                           {"\u0627", {790, 600, 28, 70}},
                                           {"\u0639", {762, 600, 29, 70}}});
    const std::vector<Case> cases = {
        {"alifTouchingTheFirstLetter", "\u0627", {919, 600, 9, 45}, true},
        {"ainOnTheLastLetter", "\u0639", {764, 640, 12, 20}, true},
        // A letter that joins no next one stands apart from the word's box ("ديسمبر د").
        {"alifApartFromTheWordsBox", "\u0627", {928, 600, 9, 45}, true},
        {"alifWithHamzaApart", "\u0623", {928, 600, 9, 45}, true},
        {"alifReadAsTheFigureOne", "\u0661", {928, 600, 9, 45}, true},
        {"anotherLetterBeside", "\u0628", {919, 600, 9, 45}, false},
        {"sameLetterAWordSpaceAway", "\u0627", {940, 600, 9, 45}, false},
        {"figureOneAWordSpaceAway", "\u0661", {940, 600, 9, 45}, false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{word, testing::engineWord({{c.letter, c.box}})};
        ArabicInklessWords::dropLettersReadTwice(label, 47);
        EXPECT_EQ(label.size(), c.dropped ? 1u : 2u) << c.name;
        EXPECT_EQ(label.front().text, word.text) << c.name;
    }
}

// One glyph read twice, a word over each side of its mark, neither holding half of it: the
// same reading side by side stands once over both boxes; two readings, or the same one twice
// over blank background, go.
TEST(ArabicInklessWordsTwiceTest, KeepsOneGlyphReadOverItsHalves) {
    const auto d = drawnSeats("noto-kufi-arabic");
    ASSERT_TRUE(d.gray);
    const auto halves = [](const PixelRect& mark) {
        const int part = mark.width * 2 / 5;
        return std::pair{PixelRect{mark.x - 1, mark.y, part, mark.height}, PixelRect{mark.x - 1 + part, mark.y, part, mark.height}};
    };
    const PixelRect gap{d.digitAndWaw.right() + 2, d.seven.y, std::max(4, d.seven.x - d.digitAndWaw.right() - 4), d.seven.height};
    struct Case {
        const char* name;
        PixelRect mark;
        std::string left, right;
        std::vector<std::string> kept;  // after the digit and waw
    };
    const std::vector<Case> cases = {
        {"sameReadingOverTheSeven", d.seven, "\u0667", "\u0667", {"\u0667"}},
        {"twoReadingsOverTheSeven", d.seven, "\u0667", "\u0668", {}},
        {"sameReadingTwiceInTheGap", gap, "\u0627", "\u0627", {}},
    };
    for (const auto& c : cases) {
        const auto [left, right] = halves(c.mark);
        std::vector<RecognizedWord> label{testing::engineWord({{"\u0648", d.digitAndWaw}, {"\u0668", d.digitAndWaw}}),
                                          testing::engineWord({{c.left, left}}), testing::engineWord({{c.right, right}})};
        label[0].box = d.digitAndWaw;
        ArabicInklessWords::drop(label, d.gray.get());
        std::vector<std::string> texts;
        for (const auto& w : label) texts.push_back(w.text);
        std::vector<std::string> expected{"\u0648\u0668"};
        expected.insert(expected.end(), c.kept.begin(), c.kept.end());
        EXPECT_EQ(texts, expected) << c.name;
        if (c.kept.size() == 1 && label.size() == 2) {
            EXPECT_EQ(label.back().box, left.united(right)) << c.name;
        }
    }
}

// A label's only word stays, ink or none.
TEST(ArabicInklessWordsLoneTest, KeepsALonelyWord) {
    const auto d = drawnSeats("noto-sans-arabic");
    ASSERT_TRUE(d.gray);
    std::vector<RecognizedWord> label{testing::engineWord({{"\u0627", {d.seven.right() + 20, d.seven.y, 6, d.seven.height}}})};
    ArabicInklessWords::drop(label, d.gray.get());
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label.front().text, "\u0627");
}

} // namespace
} // namespace kelvora
