#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/DrawnScreens.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

using testing::engineWord;
using testing::fixtureGray;

ArabicWords::Dictionary dictionary(std::set<std::string> words) {
    return [words = std::move(words)](const std::string& w) { return words.count(w) > 0; };
}

// Words as the engine read them on the fixtures, their symbols' boxes as it gave them.
RecognizedWord hamzaOverBareAlif() {
    return engineWord({{"\u0623", {1013, 429, 4, 31}}, {"\u0633", {958, 444, 49, 30}}, {"\u0645", {954, 425, 24, 53}}});
}
const std::string bareAlifWord = "\u0627\u0633\u0645";
const std::string hamzaAlifWord = "\u0623\u0633\u0645";

struct HamzaCase {
    const char* name;
    const char* file;
    RecognizedWord read;
    std::set<std::string> known;
    std::string expected;
};

void PrintTo(const HamzaCase& c, std::ostream* os) { *os << c.name; }

class ArabicHamzaTest : public ::testing::TestWithParam<HamzaCase> {};

// A hamza stays on an alif where the ink shows it over or under the stroke, whatever the
// dictionary says; where the ink shows none it goes, unless the dictionary knows the word only
// with it.
TEST_P(ArabicHamzaTest, KeepsTheHamzaTheInkShows) {
    const auto& c = GetParam();
    const auto gray = fixtureGray(c.file);
    std::vector<RecognizedWord> label{c.read};
    ArabicWords::dropUnseenHamzas(label, gray.get(), dictionary(c.known));
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hamzas, ArabicHamzaTest,
    ::testing::Values(
        HamzaCase{"noInkOverTheAlif", "ar_signin.png", hamzaOverBareAlif(), {bareAlifWord, hamzaAlifWord}, bareAlifWord},
        HamzaCase{"onlyTheHamzaFormKnown", "ar_signin.png", hamzaOverBareAlif(), {hamzaAlifWord}, hamzaAlifWord},
        // Hamza under the first alif of a caption on a filled button.
        HamzaCase{"hamzaUnderAnAlifAlone", "ar_signin.png",
                  engineWord({{"\u0625", {157, 913, 5, 33}}, {"\u0639", {128, 913, 25, 25}}, {"\u0627", {122, 913, 17, 33}},
                        {"\u062F", {111, 923, 13, 15}}, {"\u0629", {96, 916, 12, 22}}}),
                  {"\u0627\u0639\u0627\u062F\u0629"}, "\u0625\u0639\u0627\u062F\u0629"},
        // Under an alif joined to the beh before it, light text on a dark screen.
        HamzaCase{"hamzaUnderAJoinedAlif", "ar_notify.png",
                  engineWord({{"\u0628", {677, 1035, 21, 41}}, {"\u0625", {655, 1048, 16, 27}}, {"\u0631", {647, 1035, 17, 43}},
                        {"\u0633", {615, 1035, 39, 31}}, {"\u0627", {613, 1035, 18, 43}}, {"\u0644", {585, 1035, 22, 43}}}),
                  {"\u0628\u0627\u0631\u0633\u0627\u0644"}, "\u0628\u0625\u0631\u0633\u0627\u0644"}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawn label's gray screen and the connected pieces of its ink.
struct ArabicDrawnLabel {
    PixPtr gray;
    PixelRect box;
    std::vector<PixelRect> pieces;
};

ArabicDrawnLabel drawn(const std::string& text, const char* face, int weight, int size) {
    auto label = testing::drawnArabicLabel("hamza", text, face, size, weight);
    ArabicDrawnLabel d{std::move(label.gray), label.box, {}};
    if (!d.gray) return d;
    const auto& b = d.box;
    const int pad = b.height / 2;
    for (const auto& m : ArabicIndicDigits::marks(d.gray.get(), {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad}))
        d.pieces.insert(d.pieces.end(), m.pieces.begin(), m.pieces.end());
    return d;
}

// Hamzas under an alif that the line's densest row does not place: under a Naskh "إلى", whose
// yeh's tail is that row, or joined under a small Kufi one, a fifth of the line deep; and joined
// to a heavy Kufi lam-alif, with the engine's box for the alif standing just beside the joined
// ink, as it reads such a title.
TEST(ArabicWordsTest, SeesAHamzaUnderTheAlifsFoot) {
    for (const auto& [face, size] : std::vector<std::pair<const char*, int>>{{"noto-naskh-arabic", 40}, {"noto-kufi-arabic", 24}}) {
        const auto d = drawn("\u0625\u0644\u0649", face, 400, size);
        // The alif: the rightmost piece as tall as the letters and narrow.
        const PixelRect* alif = nullptr;
        for (const auto& p : d.pieces)
            if (p.height >= d.box.height / 2 && 3 * p.width <= p.height && (!alif || p.x > alif->x)) alif = &p;
        ASSERT_TRUE(alif);
        const PixelRect rest{d.box.x, alif->y, alif->x - d.box.x, alif->height};
        std::vector<RecognizedWord> label{engineWord({{"\u0625", *alif}, {"\u0644", rest}, {"\u0649", rest}})};
        ArabicWords::dropUnseenHamzas(label, d.gray.get(), dictionary({"\u0625\u0644\u0649", "\u0627\u0644\u0649"}));
        EXPECT_EQ(label[0].text, "\u0625\u0644\u0649") << face << " " << size;
    }
}

TEST(ArabicWordsTest, SeesAHamzaJoinedUnderALamAlif) {
    const std::string title = "\u0627\u0644\u0625\u0639\u062F\u0627\u062F\u0627\u062A";
    const auto d = drawn(title, "noto-kufi-arabic", 800, 96);
    ASSERT_FALSE(d.pieces.empty());
    // The lam-alif: the piece reaching lowest, its hamza joined under it.
    const auto lamAlif = *std::max_element(d.pieces.begin(), d.pieces.end(),
                                           [](const PixelRect& a, const PixelRect& b) { return a.bottom() < b.bottom(); });
    const int h = d.box.height;
    ASSERT_GT(lamAlif.height, 0.9 * h);
    // The engine's box for the alif a few pixels or a stroke's width off the joined mark.
    for (const int gap : {6, h / 5}) {
        const PixelRect alif{lamAlif.x - gap - h / 3, d.box.y, h / 3, h};
        std::vector<RecognizedWord> label{engineWord({{"\u0627", {d.box.right() - h / 4, d.box.y, h / 4, h}},
                                                      {"\u0644", {lamAlif.x, d.box.y, lamAlif.width, h}},
                                                      {"\u0625", alif},
                                                      {"\u0639\u062F\u0627\u062F\u0627\u062A", {d.box.x, d.box.y, alif.x - d.box.x, h}}})};
        ArabicWords::dropUnseenHamzas(label, d.gray.get(),
                                      dictionary({title, "\u0627\u0644\u0627\u0639\u062F\u0627\u062F\u0627\u062A"}));
        EXPECT_EQ(label[0].text, title) << "gap " << gap;
    }
}

// Hamzas over an alif the engine read right: apart over a Naskh and a heavy Sans lam-alif
// whose alif the engine boxes beside the ligature, and drawn onto the top of a bold Kufi alif,
// joined by a neck; and bare alifs the engine gave a hamza, which lose it. `alifPiece`: the tall piece holding the alif, counted from the line's right (0:
// its first letter, 1: a lam-alif after "ال", whose alif the engine boxes on its left).
struct HamzaOverCase {
    const char* name;
    const char* drawnText;
    const char* face;
    int weight;
    int size;
    std::size_t alifPiece;
    const char* expected;
};

void PrintTo(const HamzaOverCase& c, std::ostream* os) { *os << c.name; }

class ArabicHamzaOverTest : public ::testing::TestWithParam<HamzaOverCase> {};

TEST_P(ArabicHamzaOverTest, KeepsTheHamzaTheStrokeShows) {
    const auto& c = GetParam();
    const auto d = drawn(c.drawnText, c.face, c.weight, c.size);
    ASSERT_TRUE(d.gray);
    std::vector<PixelRect> tall;
    for (const auto& p : d.pieces)
        if (2 * p.height >= d.box.height) tall.push_back(p);
    std::sort(tall.begin(), tall.end(), [](const PixelRect& a, const PixelRect& b) { return a.right() > b.right(); });
    ASSERT_GT(tall.size(), c.alifPiece);
    const PixelRect& piece = tall[c.alifPiece];
    const int y = d.box.y, h = d.box.height;
    const PixelRect alif = c.alifPiece == 0 ? PixelRect{piece.x, y, piece.width, h}
                                            : PixelRect{piece.x - 2 - 3 * piece.width / 4, y, 3 * piece.width / 4, h};
    // The word as read: a hamza on its alif, whatever the ink.
    std::u32string read = text::codePoints(c.drawnText);
    const std::size_t at = c.alifPiece == 0 ? 0 : 2;
    read[at] = 0x0623;
    std::vector<std::pair<std::string, PixelRect>> symbols;
    if (at == 2) symbols = {{"\u0627", {tall[0].x, y, tall[0].width, h}}, {"\u0644", {piece.x, y, piece.width, h}}};
    symbols.push_back({"\u0623", alif});
    symbols.push_back({text::fromCodePoints(read.substr(at + 1)), {d.box.x, y, alif.x - d.box.x, h}});
    std::vector<RecognizedWord> label{engineWord(symbols)};
    std::u32string bare = read;
    bare[at] = 0x0627;
    ArabicWords::dropUnseenHamzas(label, d.gray.get(), dictionary({text::fromCodePoints(read), text::fromCodePoints(bare)}));
    EXPECT_EQ(label[0].text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hamzas, ArabicHamzaOverTest,
    ::testing::Values(
        HamzaOverCase{"apartOverANaskhLamAlif", "\u0627\u0644\u0623\u062E\u0628\u0627\u0631", "noto-naskh-arabic", 400, 60, 1,
                      "\u0627\u0644\u0623\u062E\u0628\u0627\u0631"},
        HamzaOverCase{"joinedToAKufiAlif", "\u0623\u062E\u0631\u0649", "noto-kufi-arabic", 700, 30, 0,
                      "\u0623\u062E\u0631\u0649"},
        HamzaOverCase{"apartOverAHeavySansLamAlif", "\u0627\u0644\u0623\u062D\u062F", "noto-sans-arabic", 700, 64, 1,
                      "\u0627\u0644\u0623\u062D\u062F"},
        HamzaOverCase{"bareKufiAlif", "\u0627\u062E\u0631\u0649", "noto-kufi-arabic", 700, 30, 0, "\u0627\u062E\u0631\u0649"},
        HamzaOverCase{"bareHeavySansLamAlif", "\u0627\u0644\u0627\u062D\u062F", "noto-sans-arabic", 700, 64, 1,
                      "\u0627\u0644\u0627\u062D\u062F"}));

// Ink drawn as dark boxes on a white 8-bit screen, the fixture of shapes a face draws.
PixPtr boxesDrawn(int width, int height, const std::vector<PixelRect>& boxes) {
    PixPtr gray(pixCreate(width, height, 8));
    pixSetAll(gray.get());
    for (const auto& b : boxes) {
        BOX* box = boxCreate(b.x, b.y, b.width, b.height);
        pixClearInRect(gray.get(), box);
        boxDestroy(&box);
    }
    return gray;
}

// A lam-alif whose hamza sits in the notch between its arms, lower than the lam's top (bold
// Naskh titles): the engine's hamza stays. A dot as low as a letter's after the ligature is none.
TEST(ArabicWordsTest, SeesAHamzaInALamAlifsNotch) {
    const PixelRect alif{90, 10, 5, 40}, lamArm{70, 10, 6, 40}, alifArm{55, 20, 6, 30}, joint{55, 45, 21, 5};
    const std::string read = "\u0627\u0644\u0623", bare = "\u0627\u0644\u0627";
    for (const auto& [dot, expected] : std::vector<std::pair<PixelRect, std::string>>{
             {{62, 24, 6, 6}, read},   // in the notch, well over the baseline
             {{46, 36, 6, 6}, bare}})  // beside the alif's arm, near the baseline
    {
        const auto gray = boxesDrawn(120, 60, {alif, lamArm, alifArm, joint, dot});
        std::vector<RecognizedWord> label{engineWord({{"\u0627", alif}, {"\u0644", lamArm}, {"\u0623", {55, 10, 6, 40}}})};
        ArabicWords::dropUnseenHamzas(label, gray.get(), dictionary({read, bare}));
        EXPECT_EQ(label[0].text, expected) << dot.x;
    }
}

// A Kufi teh's pair set wide, its outer dot past the letters' body: both dots count, and the
// unknown word mends to the known one whose dots over the line the ink shows. A dot far off is
// a mark of its own, and no known word has the dots left.
TEST(ArabicWordsTest, CountsADotSetWideOfItsTwin) {
    const PixelRect body{20, 30, 41, 10}, twin{54, 12, 3, 3}, other{30, 12, 3, 3};
    const std::string read = "\u0646\u0646", known = "\u062A\u0646";
    for (const auto& [outer, expected] : std::vector<std::pair<PixelRect, std::string>>{
             {{61, 12, 3, 3}, known},   // four pixels off its twin
             {{70, 12, 3, 3}, read}})   // a mark of its own, far off
    {
        const auto gray = boxesDrawn(100, 60, {body, twin, other, outer});
        const auto ink = ArabicIndicDigits::marks(gray.get(), {0, 0, 100, 60});
        const auto mended = ArabicWords::mendedByDots({engineWord({{"\u0646", body}, {"\u0646", body}})}, ink, 30,
                                                      dictionary({known}));
        EXPECT_EQ(mended ? (*mended)[0].text : read, expected) << outer.x;
    }
}

// A yeh's pair under the line run into one piece in small type: thrice as wide as tall, or
// parting in two on either side of the bridge that joins the dots. Counted as two, the known
// word read with the yeh ("قيل") stays; a hamza's open curve, which parts so without a bridge
// across it, and a lone dot count as one, and the word takes the beh ("قبل").
TEST(ArabicWordsTest, CountsAYehsPairRunIntoOne) {
    const PixelRect body{20, 30, 41, 10};
    // And a letter with a dot over it off the word, which the word's dots leave out of the line's.
    const std::vector<PixelRect> qafDots{{45, 22, 3, 3}, {50, 22, 3, 3}}, beside{{75, 30, 8, 10}, {77, 22, 3, 3}};
    const std::string qila = "\u0642\u064A\u0644", qabla = "\u0642\u0628\u0644";
    struct Case {
        const char* name;
        std::vector<PixelRect> under;  // the ink under the line
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"pairThriceAsWideAsTall", {{32, 44, 6, 2}}, qila},
        {"pairJoinedByABridge",
         {{38, 44, 1, 1}, {33, 45, 2, 1}, {37, 45, 3, 1}, {32, 46, 8, 1}, {32, 47, 3, 1}, {37, 47, 2, 1}, {33, 48, 1, 1}},
         qila},
        {"hamzaCurve", {{34, 44, 3, 1}, {33, 45, 1, 1}, {36, 45, 1, 1}, {32, 46, 1, 1}}, qabla},
        {"loneDot", {{33, 44, 3, 3}}, qabla},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> boxes{body};
        boxes.insert(boxes.end(), qafDots.begin(), qafDots.end());
        boxes.insert(boxes.end(), beside.begin(), beside.end());
        boxes.insert(boxes.end(), c.under.begin(), c.under.end());
        const auto gray = boxesDrawn(100, 60, boxes);
        const auto ink = ArabicIndicDigits::marks(gray.get(), {0, 0, 100, 60});
        const auto mended = ArabicWords::mendedByDots({engineWord({{"\u0642", body}, {"\u064A", body}, {"\u0644", body}})}, ink,
                                                      30, dictionary({qila, qabla}));
        EXPECT_EQ(mended ? (*mended)[0].text : qila, c.expected) << c.name;
    }
}

// The grey value "عربي" of the sign-in screen: its ink, and the engine's reading with Latin
// barred, where both dots of a letter and the letters' dots are taken for others.
const PixelRect greyValue{51, 1073, 94, 55};
RecognizedWord greyValueRead(float confidence = 0.17f) {
    return engineWord({{"\u0639", {112, 1084, 22, 25}}, {"\u0632", {100, 1090, 14, 25}}, {"\u0646", {83, 1090, 18, 20}},
                 {"\u064A", {63, 1090, 22, 27}}},
                confidence);
}
const std::string greyValueText = "\u0639\u0631\u0628\u064A";
const std::string otherMend = "\u0639\u0632\u062A\u064A";  // one dot change away, other dots

struct DotsCase {
    const char* name;
    std::vector<RecognizedWord> read;
    std::set<std::string> known;
    std::optional<std::vector<std::string>> expected;
};

void PrintTo(const DotsCase& c, std::ostream* os) { *os << c.name; }

class ArabicDotsTest : public ::testing::TestWithParam<DotsCase> {};

// An unknown word is mended to a dictionary word only where the dots the ink shows over and
// under the line agree with the mended letters.
TEST_P(ArabicDotsTest, MendsToTheWordTheDotsShow) {
    const auto& c = GetParam();
    const auto gray = fixtureGray("ar_signin.png");
    const auto ink = ArabicIndicDigits::marks(gray.get(), greyValue);
    const auto mended = ArabicWords::mendedByDots(c.read, ink, 30, dictionary(c.known));
    if (!c.expected) {
        EXPECT_FALSE(mended) << mended->front().text;
        return;
    }
    ASSERT_TRUE(mended);
    std::vector<std::string> texts;
    for (const auto& w : *mended) texts.push_back(w.text);
    EXPECT_EQ(texts, *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dots, ArabicDotsTest,
    ::testing::Values(
        // Two changes that match the ink win over one change that does not.
        DotsCase{"twoChangesTheInkShows", {greyValueRead()}, {greyValueText, otherMend},
                 std::vector<std::string>{greyValueText}},
        DotsCase{"onlyAMendTheInkDenies", {greyValueRead()}, {otherMend}, std::nullopt},
        DotsCase{"nothingKnown", {greyValueRead()}, {}, std::nullopt},
        // The line's dots check one mend only.
        DotsCase{"twoUnknownWords", {greyValueRead(), greyValueRead()}, {greyValueText}, std::nullopt},
        DotsCase{"noArabicLetter", {engineWord({{"w", {63, 1084, 33, 32}}, {"e", {97, 1084, 37, 23}}})}, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct InkCase {
    const char* name;
    const char* file;
    PixelRect area;
    double glyphHeight;
    bool arabic;
};

void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class ArabicInkTest : public ::testing::TestWithParam<InkCase> {};

// Arabic ink has dots wholly under its baseline; Latin lines, with descenders and dots over
// their letters, have none.
TEST_P(ArabicInkTest, TellsArabicInkByItsDots) {
    const auto& c = GetParam();
    const auto gray = fixtureGray(c.file);
    EXPECT_EQ(ArabicWords::looksArabic(ArabicIndicDigits::marks(gray.get(), c.area), c.glyphHeight), c.arabic);
}

INSTANTIATE_TEST_SUITE_P(
    Ink, ArabicInkTest,
    ::testing::Values(InkCase{"greyArabicValue", "ar_signin.png", greyValue, 30, true},
                      InkCase{"arabicLabel", "ar_signin.png", {896, 739, 136, 72}, 42, true},
                      InkCase{"latinWithDescenders", "status_bar_battery.png", {50, 960, 360, 66}, 33, false},
                      InkCase{"latinWithDotsOver", "status_bar_battery.png", {50, 1132, 410, 64}, 27, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct MisreadCase {
    const char* name;
    std::vector<RecognizedWord> read;
    bool mayBeArabic;
};

void PrintTo(const MisreadCase& c, std::ostream* os) { *os << c.name; }

class ArabicMisreadTest : public ::testing::TestWithParam<MisreadCase> {};

TEST_P(ArabicMisreadTest, FlagsDoubtedLatinLetters) {
    const auto& c = GetParam();
    EXPECT_EQ(ArabicWords::mayBeMisreadArabic(c.read), c.mayBeArabic);
}

INSTANTIATE_TEST_SUITE_P(
    Misread, ArabicMisreadTest,
    ::testing::Values(MisreadCase{"doubtedLatin", {engineWord({{"w", {0, 0, 10, 10}}, {"e", {10, 0, 10, 10}}}, 0.57f)}, true},
                      MisreadCase{"sureLatin", {engineWord({{"O", {0, 0, 10, 10}}, {"K", {10, 0, 10, 10}}}, 0.93f)}, false},
                      MisreadCase{"withArabic",
                                  {engineWord({{"w", {0, 0, 10, 10}}}, 0.5f), engineWord({{"\u0645", {20, 0, 10, 10}}}, 0.9f)},
                                  false},
                      MisreadCase{"withDigits", {engineWord({{"I", {0, 0, 10, 10}}, {"7", {10, 0, 10, 10}}}, 0.5f)}, false},
                      MisreadCase{"nothing", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ArabicReadAsFiguresTest : public ::testing::TestWithParam<MisreadCase> {};

TEST_P(ArabicReadAsFiguresTest, FlagsDoubtedFiguresWithoutArabicWords) {
    const auto& c = GetParam();
    EXPECT_EQ(ArabicWords::mayBeArabicReadAsFigures(c.read), c.mayBeArabic);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ArabicReadAsFiguresTest,
    ::testing::Values(MisreadCase{"doubtedFigure", {engineWord({{"3", {0, 0, 10, 10}}}, 0.6f)}, true},
                      MisreadCase{"loneLetterAndFigure",
                                  {engineWord({{"\u0644", {20, 0, 10, 10}}}, 0.7f), engineWord({{"4", {0, 0, 10, 10}}}, 0.6f)},
                                  true},
                      MisreadCase{"sureFigures", {engineWord({{"2", {0, 0, 10, 10}}, {"4", {10, 0, 10, 10}}}, 0.95f)}, false},
                      MisreadCase{"arabicWordBeside",
                                  {engineWord({{"\u0635", {30, 0, 10, 10}}, {"\u064A", {20, 0, 10, 10}}}, 0.9f),
                                   engineWord({{"2", {0, 0, 10, 10}}}, 0.5f)},
                                  false},
                      MisreadCase{"lettersWithoutFigures", {engineWord({{"J", {0, 0, 10, 10}}, {"u", {10, 0, 10, 10}}}, 0.6f)}, false},
                      MisreadCase{"arabicIndicOnly", {engineWord({{"\u0664", {0, 0, 10, 10}}}, 0.5f)}, false},
                      MisreadCase{"nothing", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SurerCase {
    const char* name;
    std::vector<RecognizedWord> arabic;
    float firstConfidence;
    bool surer;
};

void PrintTo(const SurerCase& c, std::ostream* os) { *os << c.name; }

class ArabicSurerTest : public ::testing::TestWithParam<SurerCase> {};

// A figure read first gives way only to known Arabic words read more surely.
TEST_P(ArabicSurerTest, TakesOnlySurerKnownWords) {
    const auto& c = GetParam();
    const std::vector<RecognizedWord> first{engineWord({{"3", {0, 0, 20, 10}}}, c.firstConfidence)};
    EXPECT_EQ(ArabicWords::surerArabic(c.arabic, first, dictionary({"\u0644\u0627"})), c.surer);
}

const RecognizedWord la = engineWord({{"\u0644", {10, 0, 10, 10}}, {"\u0627", {0, 0, 10, 10}}}, 0.8f);

INSTANTIATE_TEST_SUITE_P(
    Surer, ArabicSurerTest,
    ::testing::Values(SurerCase{"knownAndSurer", {la}, 0.6f, true},
                      SurerCase{"knownButLessSure", {la}, 0.9f, false},
                      SurerCase{"unknown", {engineWord({{"\u0644", {10, 0, 10, 10}}, {"\u0645", {0, 0, 10, 10}}}, 0.9f)}, 0.5f, false},
                      SurerCase{"loneLetter", {engineWord({{"\u0639", {0, 0, 20, 10}}}, 0.9f)}, 0.5f, false},
                      SurerCase{"nothing", {}, 0.5f, false}),
    [](const auto& info) { return std::string(info.param.name); });

RecognizedWord number(const std::string& digits, const PixelRect& box) { return engineWord({{digits, box}}); }

struct BesideCase {
    const char* name;
    std::vector<PixelRect> glyphs;
    std::vector<RecognizedWord> words;
    std::vector<PixelRect> expected;  // the regions' boxes
};

void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.name; }

class ArabicBesideWordsTest : public ::testing::TestWithParam<BesideCase> {};

TEST_P(ArabicBesideWordsTest, FindsTheLettersLeftOut) {
    const auto& c = GetParam();
    TextRegion region;
    region.glyphs = c.glyphs;
    for (const auto& g : c.glyphs) region.box = region.box.united(g);
    region.glyphHeight = 30;
    std::vector<PixelRect> boxes;
    for (const auto& r : ArabicWords::unreadBesideWords(region, c.words)) {
        boxes.push_back(r.box);
        EXPECT_EQ(r.glyphHeight, 30);
    }
    EXPECT_EQ(boxes, c.expected);
}

// A year, a month and a day as the Kufi order screen draws them, right to left.
const std::vector<PixelRect> dateGlyphs{{61, 577, 70, 30},  {150, 580, 20, 30}, {172, 585, 30, 25},
                                        {205, 578, 40, 32}, {265, 577, 4, 27},  {273, 577, 19, 27}};
const RecognizedWord year = number("\u0662\u0660\u0662\u0665", {61, 577, 70, 30});
const RecognizedWord day = number("\u0661\u0667", {265, 577, 27, 27});

INSTANTIATE_TEST_SUITE_P(
    Beside, ArabicBesideWordsTest,
    ::testing::Values(
        BesideCase{"monthBetweenNumbers", dateGlyphs, {year, day}, {{150, 578, 95, 32}}},
        BesideCase{"monthAfterANumber", dateGlyphs, {day}, {{61, 577, 184, 33}}},
        BesideCase{"allRead", dateGlyphs, {year, engineWord({{"\u0645\u0627\u0631\u0633", {150, 578, 95, 32}}}), day}, {}},
        // The engine drops a whole word beside other letters too.
        BesideCase{"besideLetters", dateGlyphs, {engineWord({{"\u0644", {265, 577, 27, 27}}})}, {{61, 577, 184, 33}}},
        // A line read as nothing was read whole already.
        BesideCase{"nothingRead", dateGlyphs, {}, {}},
        // A dot or a comma is no word.
        BesideCase{"narrowMark", {{61, 577, 70, 30}, {140, 600, 6, 6}}, {year}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PunctuationCase {
    const char* name;
    std::vector<std::pair<std::string, PixelRect>> read;  // one word's symbols, in reading order
    std::string expected;
};

void PrintTo(const PunctuationCase& c, std::ostream* os) { *os << c.name; }

class ArabicPunctuationTest : public ::testing::TestWithParam<PunctuationCase> {};

TEST_P(ArabicPunctuationTest, GivesArabicWordsTheirOwnMarks) {
    const auto& c = GetParam();
    std::vector<RecognizedWord> words{engineWord(c.read)};
    ArabicWords::restorePunctuation(words);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words.front().text, c.expected);
}

// "نعم," after an Arabic word is the Arabic comma; beside digits or Latin letters the mark stays.
// Guillemets take the form of their side of the word.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, ArabicPunctuationTest,
    ::testing::Values(
        PunctuationCase{"commaAfterArabic",
                        {{"\u0646", {60, 0, 10, 20}}, {"\u0639", {45, 0, 12, 20}}, {"\u0645", {30, 0, 12, 20}}, {",", {22, 10, 5, 10}}},
                        "\u0646\u0639\u0645\u060C"},
        PunctuationCase{"semicolonAndQuestion",
                        {{"\u0644", {40, 0, 8, 20}}, {"\u0645", {28, 0, 10, 20}}, {";", {20, 5, 5, 15}}, {"?", {10, 0, 8, 20}}},
                        "\u0644\u0645\u061B?"},
        PunctuationCase{"betweenDigits", {{"1", {0, 0, 8, 20}}, {",", {9, 12, 4, 10}}, {"2", {14, 0, 8, 20}}}, "1,2"},
        PunctuationCase{"afterLatin", {{"O", {0, 0, 10, 20}}, {"K", {10, 0, 10, 20}}, {"?", {20, 0, 8, 20}}}, "OK?"},
        // Guillemets by their side of the word: the closing one after Latin figures read as the
        // opening one, and a quote of one word read with two closing ones.
        PunctuationCase{"closingAfterFigures",
                        {{"2", {0, 0, 10, 20}}, {"0", {10, 0, 10, 20}}, {"2", {20, 0, 10, 20}}, {"4", {30, 0, 10, 20}},
                         {"\u00AB", {42, 5, 10, 10}}},
                        "2024\u00BB"},
        PunctuationCase{"quotedWord",
                        {{"\u00BB", {60, 5, 10, 10}}, {"\u0635", {40, 0, 18, 20}}, {"\u064A", {30, 0, 10, 20}},
                         {"\u0641", {18, 0, 12, 20}}, {"\u00BB", {5, 5, 10, 10}}},
                        "\u00AB\u0635\u064A\u0641\u00BB"},
        PunctuationCase{"guillemetAlone", {{"\u00AB", {0, 5, 10, 10}}, {"\u00AB", {12, 5, 10, 10}}}, "\u00AB\u00AB"}),
    [](const auto& info) { return std::string(info.param.name); });

// A caption as the engine read it at a small size: its first letter of "تحديث" stretched over
// "آخر", and a dot read beyond the line's ink.
const std::vector<PixelRect> captionGlyphs{{916, 445, 28, 18}, {945, 443, 37, 15}, {987, 443, 25, 20}, {1014, 437, 6, 21}};
std::vector<RecognizedWord> captionRead() {
    return {engineWord({{".", {1025, 418, 13, 66}}}),
            engineWord({{"\u0622", {1008, 436, 9, 28}}, {"\u062E", {996, 436, 13, 28}}, {"\u0631", {988, 436, 9, 28}}}),
            engineWord({{"\u062A", {975, 437, 44, 27}}, {"\u062D", {945, 437, 36, 27}}, {"\u062F", {946, 437, 14, 27}},
                        {"\u064A", {937, 437, 7, 27}}, {"\u062B", {916, 437, 28, 27}}})};
}

TEST(ArabicWordsTest, KeepsTheWordsToTheirInk) {
    TextRegion region;
    region.glyphs = captionGlyphs;
    for (const auto& g : captionGlyphs) region.box = region.box.united(g);
    auto words = captionRead();
    ArabicWords::keepToInk(region, words);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "\u0622\u062E\u0631");
    EXPECT_EQ(words[1].text, "\u062A\u062D\u062F\u064A\u062B");
    // The stretched letter keeps its own word's side: the words no longer share columns.
    EXPECT_LE(words[1].box.right(), words[0].box.x);
    EXPECT_EQ(words[0].box, (PixelRect{988, 436, 29, 28}));
}

// A word the engine doubts in Latin letters among Arabic ones is read again on the glyphs under
// it; a Latin word of a line without Arabic, a sure one, or figures are not.
TEST(ArabicWordsTest, FindsDoubtedLatinWordsOfArabicLines) {
    TextRegion region;
    region.glyphs = {{764, 1025, 20, 24}, {786, 1025, 19, 24}, {851, 1024, 28, 24}, {895, 1029, 57, 19}};
    region.glyphHeight = 20;
    const RecognizedWord latin = engineWord({{"B", {764, 1025, 22, 24}}, {"i", {783, 1025, 4, 24}}, {"L", {791, 1025, 14, 24}}}, 0.5f);
    const RecognizedWord arabic = engineWord({{"\u0642\u064A\u0644", {851, 1024, 28, 24}}}, 0.9f);
    const auto found = ArabicWords::doubtedLatinWords(region, {arabic, latin});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, 1u);
    EXPECT_EQ(found[0].second.box, (PixelRect{764, 1025, 41, 24}));
    EXPECT_EQ(found[0].second.glyphHeight, 20);
    auto sure = latin;
    sure.confidence = 0.93f;
    const RecognizedWord figures = engineWord({{"9", {764, 1025, 20, 24}}, {"5", {786, 1025, 19, 24}}}, 0.5f);
    for (const auto& words : {std::vector<RecognizedWord>{latin}, std::vector<RecognizedWord>{arabic, sure},
                              std::vector<RecognizedWord>{arabic, figures}})
        EXPECT_TRUE(ArabicWords::doubtedLatinWords(region, words).empty());
}

// Small Latin letters among Arabic words are Arabic ink however sure the engine ("جاهز" as "jal"
// at 0.89, "يومًا" as "Logs", "هل" as "Jo", "تبقى" as "a3"); a unit of small letters, one letter
// alone, and a capital alone or before another, are not.
TEST(ArabicWordsTest, FindsSmallLatinLettersOfArabicLinesHoweverSure) {
    TextRegion region;
    region.glyphs = {{764, 1025, 20, 24}, {786, 1025, 19, 24}, {851, 1024, 28, 24}};
    region.glyphHeight = 20;
    const RecognizedWord arabic = engineWord({{"\u0642\u064A\u0644", {851, 1024, 28, 24}}}, 0.9f);
    struct Case {
        const char* name;
        RecognizedWord word;
        bool found;
    };
    const std::vector<Case> cases = {
        {"small letters", engineWord({{"j", {764, 1025, 12, 24}}, {"a", {777, 1025, 12, 24}}, {"l", {791, 1025, 14, 24}}}, 0.89f), true},
        {"small letters and a sign", engineWord({{"i", {764, 1025, 12, 24}}, {">", {786, 1025, 19, 24}}, {"s", {791, 1025, 14, 24}}}, 0.93f), true},
        {"a unit", engineWord({{"k", {764, 1025, 20, 24}}, {"m", {786, 1025, 19, 24}}}, 0.93f), false},
        {"one letter", engineWord({{"i", {764, 1025, 20, 24}}}, 0.93f), false},
        {"a capital and two small letters",
         engineWord({{"B", {764, 1025, 22, 24}}, {"i", {783, 1025, 4, 24}}, {"l", {791, 1025, 14, 24}}}, 0.93f), true},
        {"a capital and one small letter", engineWord({{"J", {764, 1025, 16, 24}}, {"o", {786, 1025, 19, 24}}}, 0.95f), true},
        {"a capital and one small letter before a comma",
         engineWord({{"J", {764, 1025, 16, 24}}, {"a", {781, 1025, 14, 24}}, {",", {796, 1025, 4, 24}}}, 0.95f), true},
        {"a capital alone", engineWord({{"B", {764, 1025, 22, 24}}}, 0.93f), false},
        {"a capital and three small letters",
         engineWord({{"L", {764, 1025, 10, 24}}, {"o", {775, 1025, 10, 24}}, {"g", {786, 1025, 9, 24}}, {"s", {796, 1025, 9, 24}}}, 0.91f), true},
        {"two capitals", engineWord({{"L", {764, 1025, 10, 24}}, {"O", {775, 1025, 10, 24}}, {"g", {786, 1025, 9, 24}}, {"s", {796, 1025, 9, 24}}}, 0.91f), false},
        // Codes write capitals and figures, units follow their figures.
        {"a small letter before a figure", engineWord({{"a", {764, 1025, 20, 24}}, {"3", {786, 1025, 19, 24}}}, 0.93f), true},
        {"a figure and its unit", engineWord({{"5", {764, 1025, 12, 24}}, {"k", {777, 1025, 12, 24}}, {"m", {791, 1025, 14, 24}}}, 0.93f), false},
        {"a capital before a figure", engineWord({{"B", {764, 1025, 20, 24}}, {"2", {786, 1025, 19, 24}}}, 0.93f), false},
    };
    for (const auto& c : cases) {
        const auto found = ArabicWords::doubtedLatinWords(region, {arabic, c.word});
        ASSERT_EQ(found.size(), c.found ? 1u : 0u) << c.name;
        if (c.found) {
            EXPECT_EQ(found[0].first, 1u) << c.name;
        }
    }
}

// A label that is one word of small Latin letters alone is an Arabic word the engine took for
// Latin however sure ("غفوة" as "beni" or "Saad"); a unit alone, a code's capitals, a capital
// before two small letters and a line of Latin words are not.
TEST(ArabicWordsTest, FindsALoneWordOfSmallLatinLettersHoweverSure) {
    TextRegion region;
    region.glyphs = {{764, 1025, 20, 24}, {786, 1025, 19, 24}};
    region.glyphHeight = 20;
    const auto letters = [](const std::string& text) {
        std::vector<std::pair<std::string, PixelRect>> symbols;
        int x = 764;
        for (char c : text) symbols.push_back({std::string(1, c), {x, 1025, 10, 24}}), x += 10;
        return engineWord(symbols, 0.93f);
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        bool found;
    };
    const std::vector<Case> cases = {
        {"small letters", {letters("beni")}, true},
        {"a capital and three small letters", {letters("Saad")}, true},
        {"a unit", {letters("kWh")}, false},
        {"capitals", {letters("LTE")}, false},
        {"a capital and two small letters", {letters("Bil")}, false},
        {"two words", {letters("be"), letters("ni")}, false},
    };
    for (const auto& c : cases) {
        const auto found = ArabicWords::doubtedLatinWords(region, c.words);
        ASSERT_EQ(found.size(), c.found ? 1u : 0u) << c.name;
        if (c.found) {
            EXPECT_EQ(found[0].first, 0u) << c.name;
        }
    }
}

// A word cut into pieces read as small Latin letters ("الغرفة" as "yall" and "a9") is left whole
// to the reading of the run: the piece before a figure is no word alone.
TEST(ArabicWordsTest, LeavesASmallLetterBeforeAFigureBesideAnotherPiece) {
    TextRegion region;
    region.glyphs = {{700, 1025, 20, 24}, {730, 1025, 40, 24}, {851, 1024, 28, 24}};
    region.glyphHeight = 20;
    const RecognizedWord arabic = engineWord({{"\u0627\u062D\u062C\u0632", {851, 1024, 28, 24}}}, 0.9f);
    const RecognizedWord piece = engineWord({{"a", {700, 1025, 10, 24}}, {"9", {710, 1025, 10, 24}}}, 0.9f);
    const RecognizedWord other = engineWord({{"y", {730, 1025, 10, 24}}, {"a", {740, 1025, 10, 24}}, {"l", {750, 1025, 10, 24}},
                                             {"l", {760, 1025, 10, 24}}}, 0.49f);
    const auto found = ArabicWords::doubtedLatinWords(region, {arabic, other, piece});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, 1u);
    // Beside a code of capitals and figures it is doubted all the same ("بدقة" as "a8" by "4K").
    const RecognizedWord code = engineWord({{"4", {730, 1025, 10, 24}}, {"K", {740, 1025, 10, 24}}}, 0.9f);
    const auto beside = ArabicWords::doubtedLatinWords(region, {arabic, code, piece});
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(beside[0].first, 2u);
}

// A run of unread glyphs read into a known word takes the place of the scraps the line read over
// its columns ("جمعة" first read as "ds" and "جم", Latin letters and an unknown pair); a known
// word there, a figure and a word beside the run stay.
TEST(ArabicWordsTest, DropsTheScrapsOverARunReadWhole) {
    TextRegion run;
    run.box = {60, 1344, 114, 32};
    const RecognizedWord latin = engineWord({{"d", {67, 1334, 13, 40}}, {"s", {80, 1334, 13, 40}}}, 0.87f);
    const RecognizedWord pair = engineWord({{"\u062C", {130, 1351, 31, 25}}, {"\u0645", {106, 1351, 24, 25}}}, 0.5f);
    const RecognizedWord known = engineWord({{"\u0644", {150, 1350, 10, 26}}, {"\u0627", {140, 1350, 10, 26}}}, 0.6f);
    const RecognizedWord figure = engineWord({{"3", {100, 1350, 12, 26}}}, 0.6f);
    const RecognizedWord beside = engineWord({{"\u0645", {200, 1350, 20, 26}}, {"\u0646", {180, 1350, 20, 26}}}, 0.6f);
    std::vector<RecognizedWord> words{latin, pair, known, figure, beside};
    ArabicWords::dropScrapsOverRun(run, words, dictionary({"\u0644\u0627"}));
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].text, "\u0644\u0627");
    EXPECT_EQ(words[1].text, "3");
    EXPECT_EQ(words[2].text, "\u0645\u0646");
}

// "تتبع الشحنة" as the engine read it: "الشحنة" boxed over a sliver of its ink, and the rest of
// that ink, read alone, as "شحنة"; a word it left out stays apart from the words read.
TEST(ArabicWordsTest, TellsARunReadAgainFromAWordLeftOut) {
    struct Case {
        const char* name;
        std::string read;
        bool again;
    };
    TextRegion run;
    run.box = {744, 1542, 151, 46};
    const std::string shipment = "\u0634\u062D\u0646\u0629";
    const RecognizedWord squeezed = engineWord({{"\u0627", {783, 1544, 2, 20}}, {"\u0644", {783, 1544, 2, 20}},
                                                {"\u0634", {783, 1544, 2, 20}}, {"\u062D", {783, 1544, 2, 20}},
                                                {"\u0646", {779, 1558, 6, 6}}, {"\u0629", {752, 1544, 14, 6}}}, 0.92f);
    const RecognizedWord follow = engineWord({{"\u062A", {986, 1545, 32, 65}}, {"\u0639", {900, 1545, 57, 43}}}, 0.91f);
    const std::vector<Case> cases = {
        {"end of the word over the run", shipment, true},
        {"the word over the run", "\u0627\u0644" + shipment, true},
        {"another word", "\u0645\u0627\u0631\u0633", false},
        {"the word beside the run", "\u062A\u0639", false},
    };
    for (const auto& c : cases) {
        const RecognizedWord read = engineWord({{c.read, {760, 1544, 130, 40}}}, 0.9f);
        EXPECT_EQ(ArabicWords::readAgain(run, {follow, squeezed}, {read}), c.again) << c.name;
    }
    EXPECT_FALSE(ArabicWords::readAgain(run, {follow, squeezed}, {}));
}

// "قراءة في ٨ دقائق" with the engine's "BBA" boxed over the whole line: read alone, its ink gives
// back the two words read beside it, which go, and only what else it reads stays.
TEST(ArabicWordsTest, DropsTheWordsAStretchedBoxReadsAgain) {
    const std::string qiraa = "\u0642\u0631\u0627\u0621\u0629", fi = "\u0641\u064A", daqaiq = "\u062F\u0642\u0627\u0626\u0642";
    const std::vector<RecognizedWord> line{engineWord({{qiraa, {960, 1144, 58, 28}}}, 0.8f),
                                           engineWord({{fi, {929, 1143, 23, 35}}}, 0.93f),
                                           engineWord({{"BBA", {837, 1144, 181, 33}}}, 0.56f)};
    std::vector<RecognizedWord> read{engineWord({{qiraa, {961, 1144, 56, 28}}}, 0.8f),
                                     engineWord({{fi, {928, 1143, 25, 35}}}, 0.9f),
                                     engineWord({{fi, {850, 1143, 25, 35}}}, 0.9f),
                                     engineWord({{daqaiq, {837, 1144, 57, 28}}}, 0.9f)};
    ArabicWords::dropRepeatedWords(read, line, 2);
    // The same word elsewhere on the line is no repeat.
    EXPECT_EQ(testing::wordTexts(read), (std::vector<std::string>{fi, daqaiq}));
    // Nor is the word read again over its own stretched box.
    std::vector<RecognizedWord> own{engineWord({{"BBA", {837, 1144, 181, 33}}}, 0.9f)};
    ArabicWords::dropRepeatedWords(own, line, 2);
    EXPECT_EQ(own.size(), 1u);
}

struct CommaCase {
    const char* name;
    const char* face;
    std::string mark;  // drawn after the word, before " ٨"
    std::string read;  // what the engine read over it, empty: nothing
    std::string expected;
    int size = 40;
};

void PrintTo(const CommaCase& c, std::ostream* os) { *os << c.name; }

class ArabicCommaTest : public ::testing::TestWithParam<CommaCase> {};

// "الاثنين، ٨" drawn, read as the engine reads it: the number over the leftmost mark, the word
// over the marks right of the one after the number, and that one read as `read`.
TEST_P(ArabicCommaTest, TellsTheArabicCommaFromItsInk) {
    const auto& c = GetParam();
    const std::string day = "\u0627\u0644\u0627\u062B\u0646\u064A\u0646";
    const auto d = drawn(day + c.mark + " \u0668", c.face, 400, c.size);
    auto pieces = d.pieces;
    ASSERT_GE(pieces.size(), 3u);
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const PixelRect eight = pieces[0], mark = pieces[1];
    PixelRect letters;
    for (std::size_t i = 2; i < pieces.size(); ++i) letters = letters.united(pieces[i]);
    std::vector<std::pair<std::string, PixelRect>> symbols{{day, letters}};
    if (!c.read.empty()) symbols.emplace_back(c.read, mark);
    std::vector<RecognizedWord> words{engineWord({{"\u0668", eight}}), engineWord(symbols)};
    ArabicWords::restoreCommas(words, 0.75 * d.box.height, d.gray.get());
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "\u0668");
    EXPECT_EQ(words[1].text, day + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commas, ArabicCommaTest,
    ::testing::Values(CommaCase{"readAsAStop", "noto-sans-arabic", "\u060C", ".", "\u060C"},
                      CommaCase{"readAsALatinComma", "noto-kufi-arabic", "\u060C", ",", "\u060C"},
                      CommaCase{"leftOut", "noto-naskh-arabic", "\u060C", "", "\u060C"},
                      // A round stop, and a Latin comma whose head hangs its tail under the line.
                      CommaCase{"aStopStays", "noto-sans-arabic", ".", ".", "."},
                      CommaCase{"aLatinCommaReadAsAStop", "noto-naskh-arabic", ",", ".", "."},
                      // Kufi's comma at a size where it is a wedge of even ink, read as a stop or
                      // left out; its stop and a Latin comma there.
                      CommaCase{"aKufiWedgeReadAsAStop", "noto-kufi-arabic", "\u060C", ".", "\u060C", 36},
                      CommaCase{"aKufiWedgeLeftOut", "noto-kufi-arabic", "\u060C", "", "", 36},
                      CommaCase{"aKufiStopStays", "noto-kufi-arabic", ".", ".", ".", 36},
                      CommaCase{"aKufiLatinCommaReadAsAStop", "noto-kufi-arabic", ",", ".", ".", 36}),
    [](const auto& info) { return std::string(info.param.name); });

// A run read alone may take in the edge of the line's word beside it (the alif of "الشحنة",
// read as "١"): a lone figure whose box meets that word's goes; one a word space off it, a
// figure beside Latin only, and a letter there stay.
TEST(ArabicWordsTest, DropsFiguresReadOnAWordsEdge) {
    struct Case {
        const char* name;
        std::string read;
        PixelRect box;
        std::string neighbour;
        bool dropped;
    };
    const std::vector<Case> cases = {
        {"figureOverlappingTheWord", "\u0661", {894, 600, 9, 40}, "\u0627\u0644", true},
        {"figureTouchingTheWord", "\u0661", {896, 600, 9, 40}, "\u0627\u0644", true},
        {"figureAWordSpaceOff", "\u0663", {910, 600, 9, 40}, "\u0627\u0644", false},
        {"figureBesideLatin", "\u0661", {894, 600, 9, 40}, "SV", false},
        {"letterOnTheEdge", "\u0627", {894, 600, 9, 40}, "\u0627\u0644", false},
    };
    for (const auto& c : cases) {
        const auto cps = text::codePoints(c.neighbour);
        std::vector<std::pair<std::string, PixelRect>> symbols;
        for (std::size_t i = 0; i < cps.size(); ++i)
            symbols.emplace_back(text::fromCodePoints(std::u32string(1, cps[i])), PixelRect{846 - 50 * static_cast<int>(i), 600, 50, 40});
        const std::vector<RecognizedWord> line{engineWord(symbols)};
        std::vector<RecognizedWord> read{engineWord({{c.read, c.box}}), engineWord({{"\u062A\u062A\u0628\u0639", {927, 600, 89, 40}}})};
        ArabicWords::dropFiguresOnWordEdges(read, line);
        EXPECT_EQ(read.size(), c.dropped ? 1u : 2u) << c.name;
        EXPECT_EQ(read.back().text, "\u062A\u062A\u0628\u0639") << c.name;
    }
}

} // namespace
} // namespace kelvora
