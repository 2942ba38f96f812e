#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/ReadingRefinement.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScreenTextFinder.h"
#include "vision/text/TesseractTextRecognizer.h"
#include "EngineWords.h"

namespace kelvora {
namespace {

using testing::fixtureCrop;
using testing::fixtureScreen;

struct Block {
    std::string text;
    PixelRect box;  // screenshot pixels
};

// Reads one part of a fixture screen; block boxes in the full screenshot's pixels.
std::vector<Block> readPart(const std::string& file, const PixelRect& part) {
    TextRecognitionRequest request;
    request.recognitionLanguages = fixtureScreen(file).languages;
    const auto observations = TesseractTextRecognizer::shared()->recognize(fixtureCrop(file, part), request);
    std::vector<Block> blocks;
    for (const auto& o : observations) {
        const auto& r = o.boundingBox;
        const double W = part.width, H = part.height;
        const int x = part.x + static_cast<int>(std::lround(r.x * W));
        const int y = part.y + static_cast<int>(std::lround((1 - r.y - r.height) * H));
        blocks.push_back({o.candidates.front().string(), {x, y, static_cast<int>(std::lround(r.width * W)),
                                                          static_cast<int>(std::lround(r.height * H))}});
    }
    return blocks;
}

bool near(const PixelRect& a, const PixelRect& b, int tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

struct ClassCase {
    const char* name;
    const char* file;
    PixelRect part;
    std::vector<std::string> kinds;
};

class ScreenTextClassesTest : public ::testing::TestWithParam<ClassCase> {};

// Every label of the case's kinds inside the part comes back as a block of its own, read as
// drawn (typographic punctuation included), its box on the label's ink.
TEST_P(ScreenTextClassesTest, ReadsEveryLabelAsDrawn) {
    const auto& c = GetParam();
    const auto blocks = readPart(c.file, c.part);
    int checked = 0;
    for (const auto& label : fixtureScreen(c.file).labels) {
        if (std::find(c.kinds.begin(), c.kinds.end(), label.kind) == c.kinds.end() || !c.part.contains(label.box))
            continue;
        ++checked;
        const bool read = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) {
            return b.text == label.text && near(b.box, label.box, 8);
        });
        std::string seen;
        for (const auto& b : blocks)
            if (b.box.overlapOfSmaller(label.box) > 0) seen += " '" + b.text + "'";
        EXPECT_TRUE(read) << label.kind << " '" << label.text << "' read as:" << seen;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ScreenTextClassesTest,
    ::testing::Values(
        // Titles, a balance and a clock of 90 to 250 px, light on black.
        ClassCase{"display", "check_display_dark.png", {0, 140, 1080, 1700}, {"display"}},
        // Thin code digits one per box, thin keys in rings with the dial pad's "*" and "#", and
        // a time picker's lone ":".
        ClassCase{"keypad", "check_pin_light.png", {0, 300, 1080, 1500}, {"keypad"}},
        ClassCase{"keypadDark", "check_pin_dark.png", {0, 1050, 1080, 750}, {"keypad"}},
        ClassCase{"pronounAndPunctuation", "chat_dark_de.png", {0, 360, 1080, 880}, {"pronoun", "punct"}},
        // Curly apostrophes that touch their letter ("t’s", "I’ll"), a number a space from its
        // unit ("5 km").
        ClassCase{"touchingApostrophes", "check_chat_light.png", {0, 360, 1080, 720}, {"pronoun", "punct"}},
        ClassCase{"numbers", "wallet_dark_de.png", {0, 300, 1080, 900}, {"number"}},
        // A minus touching the euro sign; a percentage beside the battery icon.
        ClassCase{"signedAmounts", "check_numbers_es.png", {0, 280, 1080, 920}, {"number"}},
        ClassCase{"shortCaptions", "check_tiles_light.png", {0, 340, 1080, 800}, {"short"}},
        // "Sí" with its accent under a tile's label; "7 h" in a line beside an icon.
        ClassCase{"accentedShortCaptions", "check_tiles_es.png", {0, 340, 1080, 800}, {"short"}}),
    [](const auto& info) { return std::string(info.param.name); });

PixelRect labelBox(const std::string& file, const std::string& text) {
    for (const auto& label : fixtureScreen(file).labels)
        if (label.text == text) return label.box;
    ADD_FAILURE() << "no label '" << text << "' on " << file;
    return {};
}

struct ScriptCase {
    const char* name;
    const char* file;
    PixelRect part;
    std::vector<std::string> labels;
};

class ScreenTextScriptsTest : public ::testing::TestWithParam<ScriptCase> {};

// Each label comes back as one block read character for character as drawn (no spaces
// inserted into scripts written without them, right-to-left text in its logical order, no
// direction marks), its box on the label's ink.
TEST_P(ScreenTextScriptsTest, ReadsTheLabelsAsDrawn) {
    const auto& c = GetParam();
    const auto blocks = readPart(c.file, c.part);
    for (const auto& text : c.labels) {
        const PixelRect box = labelBox(c.file, text);
        const bool read = std::any_of(blocks.begin(), blocks.end(), [&](const Block& b) {
            return b.text == text && near(b.box, box, 8);
        });
        std::string seen;
        for (const auto& b : blocks)
            seen += " '" + b.text + "' at (" + std::to_string(b.box.x) + "," + std::to_string(b.box.y) + " " +
                    std::to_string(b.box.width) + "x" + std::to_string(b.box.height) + ")";
        EXPECT_TRUE(read) << "'" << text << "' at (" << box.x << "," << box.y << " " << box.width << "x" << box.height
                          << ") read as:" << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScreenTextScriptsTest,
    ::testing::Values(
        ScriptCase{"japanese", "ja_permission.png", {0, 1380, 1080, 100}, {"\u8A31\u53EF\u3057\u306A\u3044", "OK"}},
        ScriptCase{"simplifiedChinese", "zh_hans_permission.png", {0, 1300, 1080, 110},
                   {"\u4EC5\u9650\u8FD9\u4E00\u6B21"}},
        ScriptCase{"traditionalChinese", "zh_hant_settings.png", {0, 400, 1080, 110},
                   {"\u98DB\u822A\u6A21\u5F0F"}},
        // Corner brackets, a Latin word and a full stop inside Han lines.
        ScriptCase{"traditionalChineseMixed", "zh_hant_permission.png", {0, 940, 1080, 170},
                   {"\u300C\u76F8\u6A5F\u300D\u60F3\u8981\u53D6\u7528\u4F60\u7684\u76F8\u6A5F",
                    "\u6B64App\u9700\u8981\u4F7F\u7528\u76F8\u6A5F\u4F86\u62CD\u7167\u3002"}},
        // Korean keeps its word space.
        ScriptCase{"korean", "ko_permission.png", {0, 1300, 1080, 110}, {"\uD5C8\uC6A9 \uC548\uD568"}},
        // Thai marks above and below the line; a price with the baht sign.
        ScriptCase{"thai", "th_cart.png", {0, 700, 1080, 280},
                   {"\u0E02\u0E19\u0E21\u0E1B\u0E31\u0E07\u0E1B\u0E34\u0E49\u0E07", "\u0E3F0"}},
        // The baht sign the engine reads as an 8 before the amount.
        ScriptCase{"thaiPrices", "th_cart.png", {0, 540, 1080, 280}, {"\u0E3F45", "\u0E3F39.50"}},
        // A tone mark over a stacked vowel at the end of a caption.
        ScriptCase{"thaiMarks", "th_permission.png", {0, 1290, 1080, 120},
                   {"\u0E40\u0E09\u0E1E\u0E32\u0E30\u0E04\u0E23\u0E31\u0E49\u0E07\u0E19\u0E35\u0E49"}},
        // ก read as ค, mended against the dictionary.
        ScriptCase{"thaiLookAlike", "th_permission.png", {0, 320, 1080, 110},
                   {"\u0E23\u0E49\u0E32\u0E19\u0E2D\u0E32\u0E2B\u0E32\u0E23\u0E43\u0E01\u0E25\u0E49\u0E09\u0E31\u0E19"}},
        // A stray consonant dropped; the amount set apart from the words before it.
        ScriptCase{"thaiAmount", "th_cart.png", {0, 1150, 1080, 170},
                   {"\u0E0A\u0E33\u0E23\u0E30\u0E40\u0E07\u0E34\u0E19 \u0E3F149.50"}},
        // A serif face; a caption on a filled button.
        ScriptCase{"thaiSerif", "th_settings.png", {0, 1190, 1080, 120},
                   {"\u0E04\u0E49\u0E19\u0E2B\u0E32\u0E2D\u0E38\u0E1B\u0E01\u0E23\u0E13\u0E4C",
                    "\u0E04\u0E49\u0E19\u0E2B\u0E32"}},
        // A vowel under a bold consonant that the region finder set apart from its line.
        ScriptCase{"thaiMarkBelow", "th_signin.png", {0, 170, 1080, 150},
                   {"\u0E40\u0E02\u0E49\u0E32\u0E2A\u0E39\u0E48\u0E23\u0E30\u0E1A\u0E1A"}},
        // Sara ai maimalai, not sara o, light on dark.
        ScriptCase{"thaiTallVowel", "th_notify.png", {0, 1022, 1080, 80},
                   {"\u0E16\u0E36\u0E07\u0E04\u0E38\u0E13\u0E44\u0E2B\u0E21"}},
        // The status bar's icons beside the battery level, on right-to-left and Thai screens.
        ScriptCase{"thaiStatusBar", "th_cart.png", {0, 0, 1080, 110}, {"85%", "12:30"}},
        ScriptCase{"arabicStatusBar", "ar_cart.png", {0, 0, 1080, 110}, {"85%", "12:30"}},
        // Right to left, with a Latin row.
        ScriptCase{"hebrew", "he_settings.png", {0, 400, 1080, 260},
                   {"\u05DE\u05E6\u05D1 \u05D8\u05D9\u05E1\u05D4", "Wi-Fi"}},
        ScriptCase{"arabic", "ar_permission.png", {0, 1300, 1080, 240},
                   {"\u0647\u0630\u0647 \u0627\u0644\u0645\u0631\u0629 \u0641\u0642\u0637",
                    "\u0639\u062F\u0645 \u0627\u0644\u0633\u0645\u0627\u062D"}},
        // Short words, read only from small glyphs; a caption on a filled button.
        ScriptCase{"arabicShortWord", "ar_cart.png", {0, 560, 1080, 100}, {"\u0634\u0627\u064A"}},
        ScriptCase{"arabicButton", "ar_cart.png", {0, 1150, 1080, 170}, {"\u0627\u062F\u0641\u0639 \u0627\u0644\u0622\u0646"}},
        // Kufi: a dot the engine missed, mended against the dictionary; a short caption.
        ScriptCase{"arabicKufi", "ar_settings.png", {0, 720, 1080, 100},
                   {"\u0627\u0644\u0644\u063A\u0629", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629"}},
        ScriptCase{"arabicKufiButton", "ar_settings.png", {0, 1030, 1080, 120}, {"\u062A\u0639\u062F\u064A\u0644"}},
        // A bare alif the engine gave a hamza; a real hamza under an alif inside a word.
        ScriptCase{"arabicBareAlif", "ar_signin.png", {0, 390, 1080, 110},
                   {"\u0627\u0633\u0645 \u0627\u0644\u0645\u0633\u062A\u062E\u062F\u0645"}},
        ScriptCase{"arabicHamzaBelow", "ar_notify.png", {0, 1000, 1080, 110},
                   {"\u0628\u0625\u0631\u0633\u0627\u0644 \u0627\u0644\u0625\u0634\u0639\u0627\u0631\u0627\u062A\u061F"}},
        // A short grey value the engine reads as Latin letters.
        ScriptCase{"arabicGreyValue", "ar_signin.png", {0, 1030, 1080, 110},
                   {"\u0627\u0644\u0644\u063A\u0629", "\u0639\u0631\u0628\u064A"}},
        // A currency abbreviation beside its amount; a month between a day and a year.
        ScriptCase{"arabicCurrency", "ar_cart.png", {0, 400, 1080, 100}, {"\u0661\u0662 \u0631.\u0633"}},
        ScriptCase{"arabicMonth", "ar_order_kufi.png", {0, 540, 1080, 110},
                   {"\u0661\u0667 \u0645\u0627\u0631\u0633 \u0662\u0660\u0662\u0665"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A switch's round knob, or the whole switch, is a control, not a glyph: nothing is read over
// it, on any script, whether the switch is on or off; the row's label beside it still is. So too
// a tile's check box, whose upright edges read as "ll" at two sizes.
TEST(ScreenTextSwitchesTest, ReadsNothingOverASwitch) {
    struct Case {
        const char* file;
        PixelRect part;
        PixelRect switchBox;
    };
    const std::vector<Case> cases = {
        {"th_settings.png", {0, 380, 1080, 140}, {900, 410, 130, 70}},  // off
        {"th_settings.png", {0, 700, 1080, 140}, {900, 730, 130, 80}},  // on
        {"ar_signin.png", {0, 700, 1080, 140}, {50, 730, 140, 80}},
        {"settings_list.png", {0, 500, 1080, 140}, {880, 520, 150, 90}},
        {"check_tiles_fr.png", {0, 0, 1080, 1400}, {600, 655, 60, 60}},
    };
    for (const auto& c : cases) {
        const auto blocks = readPart(c.file, c.part);
        EXPECT_FALSE(blocks.empty()) << c.file;
        for (const auto& b : blocks)
            EXPECT_EQ(b.box.overlapOfSmaller(c.switchBox), 0.0) << c.file << ": '" << b.text << "'";
    }
}

struct SearchCase {
    const char* name;
    const char* file;
    PixelRect part;
    std::string query;
};

class ScriptSearchTest : public ::testing::TestWithParam<SearchCase> {};

// A tester's search for a button text in the app's own language finds the button and taps its
// middle.
TEST_P(ScriptSearchTest, FindsTheButton) {
    const auto& c = GetParam();
    const auto s = fixtureScreen(c.file);
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages(s.languages));
    const auto result = finder.findAndAnalyze(c.query, fixtureCrop(c.file, c.part), false, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(result.match) << c.query;
    EXPECT_EQ(result.match->text, c.query);
    EXPECT_EQ(result.matchCount, 1);
    const PixelRect box = labelBox(c.file, c.query);
    EXPECT_NEAR(static_cast<double>(result.match->centerX + c.part.x), box.centerX(), 8);
    EXPECT_NEAR(static_cast<double>(result.match->centerY + c.part.y), box.centerY(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptSearchTest,
    ::testing::Values(SearchCase{"japanese", "ja_permission.png", {0, 1380, 1080, 100}, "\u8A31\u53EF\u3057\u306A\u3044"},
                      SearchCase{"arabic", "ar_permission.png", {0, 1420, 1080, 120},
                                 "\u0639\u062F\u0645 \u0627\u0644\u0633\u0645\u0627\u062D"}),
    [](const auto& info) { return std::string(info.param.name); });

RecognizedWord word(const std::string& text, const PixelRect& box, std::vector<PixelRect> symbols = {}) {
    RecognizedWord w;
    w.text = text;
    w.box = box;
    w.confidence = 0.9f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); i = at) {
        at = i + 1;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        const PixelRect b = symbols.empty() ? box : symbols[w.symbols.size()];
        w.symbols.push_back({text.substr(i, at - i), b, 0.9f});
    }
    return w;
}

// `n` glyph boxes 14 px wide, 16 px apart from `x`.
std::vector<PixelRect> pitch(int x, int n, int y = 10, int height = 20) {
    std::vector<PixelRect> boxes;
    for (int i = 0; i < n; ++i) boxes.push_back({x + 16 * i, y, 14, height});
    return boxes;
}

std::vector<PixelRect> joinedBoxes(std::vector<PixelRect> a, const std::vector<PixelRect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "vu ily a an", x-height 20, words 10 px apart and letters 2 or 3, but "l" and "y" `gap` apart.
std::vector<RecognizedWord> shortWords(int gap) {
    const int y = 53 + gap, a = y + 24;
    return {word("vu", {0, 10, 30, 20}, {{0, 10, 14, 20}, {16, 10, 14, 20}}),
            word("ily", {42, 0, y + 14 - 42, 38}, {{42, 10, 4, 20}, {49, 0, 4, 30}, {y, 10, 14, 28}}),
            word("a", {a, 10, 14, 20}), word("an", {a + 24, 10, 30, 20}, {{a + 24, 10, 14, 20}, {a + 40, 10, 14, 20}})};
}

std::vector<PixelRect> symbolBoxes(const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        for (const auto& s : w.symbols) boxes.push_back(s.box);
    return boxes;
}

// "4--" read over one dash 36 px long starting at `dashX`, 18 px after the figure, and a word of
// a capital and a small letter 7 px after the dash.
std::vector<RecognizedWord> hyphensAfterFour(int dashX, const std::string& after) {
    const int next = dashX + 43;
    return {word("4--", {0, 0, dashX + 36, 30}, {{0, 0, 18, 30}, {dashX, 14, 18, 3}, {dashX + 18, 14, 18, 3}}),
            word(after, {next, 0, 40, 30}, {{next, 0, 18, 30}, {next + 22, 10, 18, 20}})};
}

std::vector<PixelRect> hyphenInkAfterFour(int dashX) {
    const int next = dashX + 43;
    return {{0, 0, 18, 30}, {dashX, 13, 36, 4}, {next, 0, 18, 30}, {next + 22, 10, 18, 20}};
}

// A word of a capital and a small letter, a figure, a dash `length` px long read as `dash`, and
// another such word, each 10 px apart.
std::vector<RecognizedWord> dashAfterFour(const std::string& first, const std::string& dash, int length,
                                          const std::string& last) {
    const int next = 90 + length;
    return {word(first, {0, 0, 40, 30}, {{0, 0, 18, 30}, {22, 10, 18, 20}}), word("4", {52, 0, 18, 30}),
            word(dash, {80, 14, length, 3}), word(last, {next, 0, 40, 30}, {{next, 0, 18, 30}, {next + 22, 10, 18, 20}})};
}

// A word of three small letters, one of two, and an amount of two figures 30 px tall with a
// sign and a mark after it, the sign `signGap` px off the figures.
std::vector<RecognizedWord> amountLine(const std::string& first, const std::string& second, const std::string& amount,
                                       int signGap) {
    const int sign = 138 + signGap;
    return {word(first, {0, 10, 46, 20}, pitch(0, 3)), word(second, {58, 10, 30, 20}, pitch(58, 2)),
            word(amount, {100, 0, sign + 32 - 100, 30}, {{100, 0, 18, 30}, {120, 0, 18, 30}, {sign, 0, 18, 30}, {sign + 20, 0, 12, 30}})};
}

TEST(ReadingRefinementTest, PutsBackWhatTheScreenDraws) {
    // x-height 20 from "can" and "see".
    const PixelRect x{0, 10, 18, 20};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"lone bar among words", {word("can", x), word("|", {40, 0, 4, 30}), word("see", x)}, {}, "can I see"},
        {"bar alone stays", {word("|", {40, 0, 4, 30})}, {}, "|"},
        {"short dash", {word("can", x), word("-", {40, 18, 10, 3}), word("see", x)}, {}, "can - see"},
        {"en dash", {word("can", x), word("-", {40, 18, 18, 3}), word("see", x)}, {}, "can \u2013 see"},
        {"em dash", {word("can", x), word("\u2013", {40, 18, 30, 3}), word("see", x)}, {}, "can \u2014 see"},
        {"dash length from the glyph", {word("can", x), word("\u2014", {40, 18, 30, 3}), word("see", x)},
         {{41, 18, 17, 4}}, "can \u2013 see"},
        // A dash the detector joined to the mark after it has no length of its own.
        {"long dash run into the sign of an amount",
         {word("\u2014\u20A935", {0, 0, 80, 30}, {{0, 14, 20, 3}, {0, 0, 40, 30}, {42, 0, 18, 30}, {62, 0, 18, 30}})},
         {{0, 0, 40, 30}, {42, 0, 18, 30}, {62, 0, 18, 30}}, "\u2212\u20A935"},
        {"long dash run into a letter stays", {word("\u2014a", {0, 0, 40, 30}, {{0, 14, 20, 3}, {0, 0, 40, 30}})},
         {{0, 0, 40, 30}}, "\u2014a"},
        // Digits and capitals 30 px tall; a dash a word space off both neighbours is a word of
        // its own, one dash however many were read over its mark.
        {"em dash read as two hyphens",
         {word("4", {0, 0, 18, 30}), word("--", {30, 14, 36, 3}, {{30, 14, 18, 3}, {48, 14, 18, 3}}), word("B", {76, 0, 18, 30})},
         {{0, 0, 18, 30}, {30, 13, 36, 4}, {76, 0, 18, 30}}, "4 \u2014 B"},
        {"en dash read as two hyphens joined to the number",
         {word("4--", {0, 0, 48, 30}, {{0, 0, 18, 30}, {26, 0, 10, 30}, {38, 14, 10, 3}}), word("B", {58, 0, 18, 30})},
         {{0, 0, 18, 30}, {28, 13, 20, 4}, {58, 0, 18, 30}}, "4 \u2013 B"},
        {"spaced en dash joined to both words",
         {word("4-B", {0, 0, 76, 30}, {{0, 0, 18, 30}, {28, 14, 20, 3}, {58, 0, 18, 30}})},
         {{0, 0, 18, 30}, {28, 13, 20, 4}, {58, 0, 18, 30}}, "4 \u2013 B"},
        {"en dash the capital after reaches toward",
         {word("4", {0, 0, 18, 30}), word("--", {28, 14, 20, 3}, {{28, 14, 10, 3}, {38, 14, 10, 3}}), word("A", {54, 0, 18, 30})},
         {{0, 0, 18, 30}, {28, 13, 20, 4}, {54, 0, 18, 30}}, "4 \u2013 A"},
        // Read as a word of its own, the dash is one mark however close a face sets it.
        {"en dash read as two hyphens of its own set close",
         {word("4", {0, 0, 18, 30}), word("--", {22, 14, 20, 3}, {{22, 14, 10, 3}, {32, 14, 10, 3}}), word("A", {46, 0, 18, 30})},
         {{0, 0, 18, 30}, {22, 13, 20, 4}, {46, 0, 18, 30}}, "4 \u2013 A"},
        {"dash near the number stays with it",
         {word("4-", {0, 0, 43, 30}, {{0, 0, 18, 30}, {23, 14, 20, 3}}), word("A", {53, 0, 18, 30})},
         {{0, 0, 18, 30}, {23, 13, 20, 4}, {53, 0, 18, 30}}, "4- A"},
        {"dash set tight stays in its word", {word("A-B", {0, 0, 60, 30}, {{0, 0, 18, 30}, {20, 14, 20, 3}, {42, 0, 18, 30}})},
         {{0, 0, 18, 30}, {20, 13, 20, 4}, {42, 0, 18, 30}}, "A\u2013B"},
        {"two hyphens of two marks stay",
         {word("4", {0, 0, 18, 30}), word("--", {28, 14, 24, 3}, {{28, 14, 10, 3}, {42, 14, 10, 3}}), word("B", {62, 0, 18, 30})},
         {{0, 0, 18, 30}, {28, 13, 10, 4}, {42, 13, 10, 4}, {62, 0, 18, 30}}, "4 -- B"},
        // The Greek and Cyrillic models read a long dash a narrow space off the figure before
        // (5 px, a word space being 7.5) as two hyphens run into it; set tighter, or on a Latin
        // line, it stays with the number, one mark.
        {"em dash read as two hyphens run into the number on a Cyrillic line", hyphensAfterFour(23, "\u0411\u0430"),
         hyphenInkAfterFour(23), "4 \u2014 \u0411\u0430"},
        {"two hyphens set tight after the number on a Cyrillic line stay", hyphensAfterFour(21, "\u0411\u0430"),
         hyphenInkAfterFour(21), "4- \u0411\u0430"},
        {"em dash read as two hyphens run into the number on a Latin line", hyphensAfterFour(23, "Ba"), hyphenInkAfterFour(23),
         "4- Ba"},
        // Against Greek capitals and figures 30 px tall an en dash runs up to 25 px, an em dash
        // from about 32; a Latin line takes 25 px for an em dash.
        {"long en dash on a Greek line", dashAfterFour("\u039C\u03B1", "\u2014", 25, "\u0391\u03CC"), {},
         "\u039C\u03B1 4 \u2013 \u0391\u03CC"},
        {"em dash on a Greek line", dashAfterFour("\u039C\u03B1", "\u2013", 34, "\u0391\u03CC"), {},
         "\u039C\u03B1 4 \u2014 \u0391\u03CC"},
        {"dash as long on a Latin line is an em dash", dashAfterFour("Ma", "\u2013", 25, "Ao"), {}, "Ma 4 \u2014 Ao"},
        // A Cyrillic capital 30 px tall measures a dash as a Latin one does ("\u0411\u0430 \u2014 \u0446\u0435").
        {"em dash read as two hyphens between Cyrillic words",
         {word("\u0411\u0430", {0, 0, 40, 30}, {{0, 0, 18, 30}, {22, 10, 18, 20}}),
          word("--", {52, 14, 36, 3}, {{52, 14, 18, 3}, {70, 14, 18, 3}}),
          word("\u0446\u0435", {98, 10, 38, 24}, {{98, 10, 18, 24}, {118, 10, 18, 20}})},
         {{0, 0, 18, 30}, {22, 10, 18, 20}, {52, 13, 36, 4}, {98, 10, 18, 24}, {118, 10, 18, 20}},
         "\u0411\u0430 \u2014 \u0446\u0435"},
        {"hyphen between Cyrillic words",
         {word("\u0411\u0430", {0, 0, 40, 30}, {{0, 0, 18, 30}, {22, 10, 18, 20}}), word("-", {52, 14, 12, 3}),
          word("\u0446\u0435", {74, 10, 38, 24}, {{74, 10, 18, 24}, {94, 10, 18, 20}})},
         {{0, 0, 18, 30}, {22, 10, 18, 20}, {52, 13, 12, 4}, {74, 10, 18, 24}, {94, 10, 18, 20}}, "\u0411\u0430 - \u0446\u0435"},
        // A small letter read as a capital, 20 px tall, would make the dash long against it: the figure measures.
        {"hyphen beside a small Cyrillic letter read as a capital",
         {word("4", {0, 0, 18, 30}), word("-", {30, 14, 14, 3}),
          word("\u0419\u0430", {54, 10, 36, 20}, {{54, 10, 18, 20}, {74, 10, 16, 20}})},
         {{0, 0, 18, 30}, {30, 13, 14, 4}, {54, 10, 18, 20}, {74, 10, 16, 20}}, "4 - \u0419\u0430"},
        {"ellipsis", {word("can", x), word("see...", {30, 0, 80, 30})}, {}, "can see\u2026"},
        {"two stops stay", {word("can", x), word("see..", {30, 0, 80, 30})}, {}, "can see.."},
        {"dollar", {word("\u00a712", {0, 0, 40, 30}), word("can", x)}, {}, "$12 can"},
        {"section sign before a letter stays", {word("\u00a7a", {0, 0, 40, 30}), word("can", x)}, {}, "\u00a7a can"},
        {"curly apostrophe",
         {word("can", x), word("it's", {30, 0, 60, 30}, {{30, 0, 4, 30}, {36, 2, 10, 28}, {48, 0, 12, 14}, {60, 10, 14, 20}})},
         {{48, 0, 7, 11}}, "can it\u2019s"},
        // Words 20 px apart; inside "9h." the digit and the letter stand 17 px apart (a word
        // space) or 2 px apart (no space).
        {"number and its unit apart",
         {word("can", x), word("9h.", {38, 0, 56, 30}, {{38, 0, 16, 30}, {71, 0, 18, 30}, {90, 26, 4, 4}})},
         {{38, 0, 16, 30}, {71, 0, 18, 30}, {90, 26, 4, 4}}, "can 9 h."},
        {"number and its unit together",
         {word("can", x), word("9h.", {38, 0, 41, 30}, {{38, 0, 16, 30}, {56, 0, 18, 30}, {75, 26, 4, 4}})},
         {{38, 0, 16, 30}, {56, 0, 18, 30}, {75, 26, 4, 4}}, "can 9h."},
        // Small letters 20 px tall set 2 px apart, words 12 px apart; the currency sign 8 px
        // after the figures is set a space off them, which the Greek and Cyrillic models read
        // into the amount; 3 px after them, or on a Latin line, it stays.
        {"currency sign a space after the amount on a Cyrillic line", amountLine("\u043C\u0438\u043D", "\u0437\u0430", "60\u20BD?", 8),
         symbolBoxes(amountLine("\u043C\u0438\u043D", "\u0437\u0430", "60\u20BD?", 8)), "\u043C\u0438\u043D \u0437\u0430 60 \u20BD?"},
        {"currency sign set tight after the amount on a Cyrillic line", amountLine("\u043C\u0438\u043D", "\u0437\u0430", "60\u20BD?", 3),
         symbolBoxes(amountLine("\u043C\u0438\u043D", "\u0437\u0430", "60\u20BD?", 3)), "\u043C\u0438\u043D \u0437\u0430 60\u20BD?"},
        {"currency sign a space after the amount on a Latin line", amountLine("min", "za", "60\u20AC?", 8),
         symbolBoxes(amountLine("min", "za", "60\u20AC?", 8)), "min za 60\u20AC?"},
        // The unit before its number ("7 h 15"), and a code's letter against its figures.
        {"unit and the number after it apart",
         {word("can", x), word("h15", {38, 0, 69, 30}, {{38, 0, 18, 30}, {73, 0, 16, 30}, {91, 0, 16, 30}})},
         {{38, 0, 18, 30}, {73, 0, 16, 30}, {91, 0, 16, 30}}, "can h 15"},
        {"letter and the figures after it together",
         {word("can", x), word("B12", {38, 0, 54, 30}, {{38, 0, 18, 30}, {58, 0, 16, 30}, {76, 0, 16, 30}})},
         {{38, 0, 18, 30}, {58, 0, 16, 30}, {76, 0, 16, 30}}, "can B12"},
        // Figures 30 px tall and no letter to give the x-height: they give it.
        {"unit apart from figures alone",
         {word("2.4km", {0, 0, 104, 30}, {{0, 0, 18, 30}, {20, 26, 4, 4}, {26, 0, 18, 30}, {62, 0, 16, 30}, {80, 10, 24, 20}})},
         {{0, 0, 18, 30}, {20, 26, 4, 4}, {26, 0, 18, 30}, {62, 0, 16, 30}, {80, 10, 24, 20}}, "2.4 km"},
        {"straight apostrophe",
         {word("can", x), word("it's", {30, 0, 60, 30}, {{30, 0, 4, 30}, {36, 2, 10, 28}, {48, 0, 12, 14}, {60, 10, 14, 20}})},
         {{49, 0, 4, 11}}, "can it's"},
        // Short words run together: "l" and "y" stand as far apart (10 px) as the words do,
        // three times wider than letters; 4 px apart they are one word.
        {"short words run together", shortWords(10), symbolBoxes(shortWords(10)), "vu il y a an"},
        {"letters of one word stay", shortWords(4), symbolBoxes(shortWords(4)), "vu ily a an"},
        // Cyrillic read as capitals at the x-height (20 px, capitals 30): lower-case, and the
        // end of the word before it when set as close as its letters.
        {"small capitals end a word",
         {word("\u0433\u0435\u043E\u043B\u043E\u043A\u0430", {0, 10, 110, 20}, pitch(0, 7)),
          word("\u0426\u0418\u042E", {118, 10, 46, 20}, pitch(118, 3))},
         joinedBoxes(pitch(0, 7), pitch(118, 3)), "\u0433\u0435\u043E\u043B\u043E\u043A\u0430\u0446\u0438\u044E"},
        {"capitals stay",
         {word("\u0433\u0435\u043E\u043B\u043E\u043A\u0430", {0, 10, 110, 20}, pitch(0, 7)),
          word("\u0426\u0418\u042E", {118, 0, 46, 30}, pitch(118, 3, 0, 30))},
         joinedBoxes(pitch(0, 7), pitch(118, 3, 0, 30)), "\u0433\u0435\u043E\u043B\u043E\u043A\u0430 \u0426\u0418\u042E"},
        // Hebrew marks read as quotes: after a letter only.
        {"geresh", {word("ג'ינס", {0, 0, 90, 30})}, {}, "ג׳ינס"},
        {"gershayim", {word("סה\"כ", {0, 0, 70, 30})}, {}, "סה״כ"},
        {"gershayim of two marks", {word("סה’’כ", {0, 0, 70, 30})}, {}, "סה״כ"},
        {"quotes around a Hebrew word stay", {word("\"כן\"", {0, 0, 50, 30})}, {}, "\"כן\""},
        // Greek screens draw only the tonos; a polytonic mark read in its place is one.
        {"polytonic accent", {word("\u03B1\u03C0\u1F40", {0, 0, 45, 21})}, {}, "\u03B1\u03C0\u03CC"},
        {"breathing on a capital", {word("\u1F0C\u03BB\u03BB\u03BF", {0, 0, 60, 30})}, {}, "\u0386\u03BB\u03BB\u03BF"},
        // A word bears one tonos: a breathing alone on a word stressed elsewhere goes.
        {"breathing alone, stressed elsewhere", {word("\u1F39\u03C3\u03C4\u03BF\u03C1\u03B9\u03BA\u03CC", {0, 0, 120, 30})}, {},
         "\u0399\u03C3\u03C4\u03BF\u03C1\u03B9\u03BA\u03CC"},
        {"breathing alone, no other stress", {word("\u1F21", {0, 0, 15, 21})}, {}, "\u03AE"},
        // A breathing after the same vowel is that letter read twice, its accent kept from either.
        {"vowel read twice before an ellipsis", {word("\u03B3\u03B5\u03AF\u1F30\u2026", {0, 0, 75, 30})}, {},
         "\u03B3\u03B5\u03AF\u2026"},
        {"vowel read twice, the accent on the second", {word("\u03B3\u03B5\u03B9\u1F34", {0, 0, 60, 30})}, {},
         "\u03B3\u03B5\u03AF"},
        {"breathing after another vowel stays a letter", {word("\u03B3\u03B5\u1F30", {0, 0, 45, 30})}, {},
         "\u03B3\u03B5\u03AF"},
        // Capitals and digits 30 px tall; a round dot halfway up, set apart, is a middle dot; a
        // colon's dots stand one over the other.
        {"middle dot read as a colon",
         {word("4G:", {0, 0, 63, 30}, {{0, 0, 20, 30}, {22, 0, 20, 30}, {56, 12, 6, 6}}),
          word("78%", {75, 0, 60, 30}, {{75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}})},
         {{0, 0, 20, 30}, {22, 0, 20, 30}, {55, 11, 8, 8}, {75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}},
         "4G \u00B7 78%"},
        {"middle dot read as a hyphen",
         {word("4G", {0, 0, 42, 30}, {{0, 0, 20, 30}, {22, 0, 20, 30}}), word("-", {56, 12, 6, 6}),
          word("78%", {75, 0, 60, 30}, {{75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}})},
         {{0, 0, 20, 30}, {22, 0, 20, 30}, {55, 11, 8, 8}, {75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}},
         "4G \u00B7 78%"},
        {"middle dot left out",
         {word("4G", {0, 0, 42, 30}, {{0, 0, 20, 30}, {22, 0, 20, 30}}),
          word("78%", {75, 0, 60, 30}, {{75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}})},
         {{0, 0, 20, 30}, {22, 0, 20, 30}, {55, 11, 8, 8}, {75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}},
         "4G \u00B7 78%"},
        {"middle dot left out close after a word",
         {word("4G", {0, 0, 42, 30}, {{0, 0, 20, 30}, {22, 0, 20, 30}}),
          word("78%", {66, 0, 60, 30}, {{66, 0, 18, 30}, {86, 0, 18, 30}, {106, 0, 20, 30}})},
         {{0, 0, 20, 30}, {22, 0, 20, 30}, {44, 11, 8, 8}, {66, 0, 18, 30}, {86, 0, 18, 30}, {106, 0, 20, 30}},
         "4G \u00B7 78%"},
        {"middle dot left out inside a word",
         {word("AB", {0, 0, 42, 30}, {{0, 0, 20, 30}, {22, 0, 20, 30}}), word("C", {56, 0, 18, 30})},
         {{0, 0, 20, 30}, {22, 0, 20, 30}, {45, 11, 8, 8}, {56, 0, 18, 30}}, "AB\u00B7C"},
        {"stop left out between words stays out",
         {word("4G", {0, 0, 42, 30}, {{0, 0, 20, 30}, {22, 0, 20, 30}}),
          word("78%", {75, 0, 60, 30}, {{75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}})},
         {{0, 0, 20, 30}, {22, 0, 20, 30}, {55, 24, 6, 6}, {75, 0, 18, 30}, {95, 0, 18, 30}, {115, 0, 20, 30}}, "4G 78%"},
        {"colon stays",
         {word("10:42", {0, 0, 90, 30}, {{0, 0, 12, 30}, {16, 0, 18, 30}, {38, 4, 6, 22}, {48, 0, 18, 30}, {70, 0, 18, 30}})},
         {{0, 0, 12, 30}, {16, 0, 18, 30}, {38, 6, 6, 6}, {38, 22, 6, 6}, {48, 0, 18, 30}, {70, 0, 18, 30}},
         "10:42"},
        // Digits 30 px tall: a range dash 16 px long after a figure's unit ("8h–20h") tells the
        // letters' dash of 15 px, short of an en dash by its length alone, to be one too.
        {"day range matched to an hour range",
         {word("ter-s\u00E1b", {0, 10, 111, 20}, {{0, 10, 14, 20}, {16, 10, 14, 20}, {32, 10, 14, 20}, {48, 20, 15, 3},
                                                  {65, 10, 14, 20}, {81, 10, 14, 20}, {97, 10, 14, 20}}),
          word("8h\u201320h", {130, 0, 112, 30},
               {{130, 0, 18, 30}, {150, 0, 16, 30}, {168, 16, 16, 3}, {186, 0, 18, 30}, {206, 0, 18, 30}, {226, 0, 16, 30}})},
         {{0, 10, 14, 20}, {16, 10, 14, 20}, {32, 10, 14, 20}, {48, 20, 15, 3}, {65, 10, 14, 20}, {81, 10, 14, 20},
          {97, 10, 14, 20}, {130, 0, 18, 30}, {150, 0, 16, 30}, {168, 16, 16, 3}, {186, 0, 18, 30}, {206, 0, 18, 30},
          {226, 0, 16, 30}},
         "ter\u2013s\u00E1b 8h\u201320h"},
        // Guillemets set a word space off their word, or tight against it; x-height 20.
        {"spaced guillemets",
         {word("can", x), word("\u00ABsee\u00BB", {30, 0, 100, 30}, {{30, 8, 14, 14}, {56, 10, 16, 20}, {74, 10, 16, 20}, {92, 10, 16, 20}, {118, 8, 14, 14}})},
         {{30, 8, 14, 14}, {56, 10, 16, 20}, {74, 10, 16, 20}, {92, 10, 16, 20}, {118, 8, 14, 14}},
         "can \u00AB see \u00BB"},
        {"tight guillemets",
         {word("can", x), word("\u00ABsee\u00BB", {30, 0, 90, 30}, {{30, 8, 14, 14}, {46, 10, 16, 20}, {64, 10, 16, 20}, {82, 10, 16, 20}, {100, 8, 14, 14}})},
         {{30, 8, 14, 14}, {46, 10, 16, 20}, {64, 10, 16, 20}, {82, 10, 16, 20}, {100, 8, 14, 14}},
         "can \u00ABsee\u00BB"},
    };
    for (auto c : cases) {
        refineReadings(c.words, c.glyphs);
        EXPECT_EQ(testing::labelText(c.words), c.expected) << c.name;
    }
}

// A dash the detector joined to the digit before it is measured on the screenshot, whose ink
// edges stand a pixel inside the detector's marks: "9–17" with digits 30 px tall, the dash
// 15 px long (an en dash) or 9 px (a hyphen).
TEST(ReadingRefinementTest, TellsADashMeasuredOnTheScreenshotByItsLength) {
    for (const auto& [length, expected] : std::vector<std::pair<int, std::string>>{{15, "\u2013"}, {9, "-"}}) {
        const PixelRect nine{10, 10, 18, 30}, dash{32, 24, length, 3}, one{dash.right() + 4, 10, 10, 30},
            seven{one.right() + 4, 10, 18, 30};
        const PixPtr gray = testing::inkBlocks(seven.right() + 20, 50, {nine, dash, one, seven});
        auto words = std::vector<RecognizedWord>{
            word("9-17", nine.united(seven), {nine, {dash.x - 1, 20, length + 2, 10}, one, seven})};
        refineReadings(words, {nine.united(dash), one, seven}, gray.get());
        EXPECT_EQ(testing::labelText(words), "9" + expected + "17") << length;
    }
}

// "Lezione 4 – il" with capitals and digits 30 px tall: a face whose en dash runs long against its
// capitals (26 px) sets its small letters wide too (20 px apart), and a dash is weighed against
// them; with no small letters to step by, the capitals alone decide.
TEST(ReadingRefinementTest, TellsAnEnDashFromAnEmDashByTheLinesSmallLetters) {
    struct Case {
        const char* name;
        int length;
        bool smallLetters;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"en dash a small letter long", 26, true, "\u2013"},
        {"em dash two small letters long", 44, true, "\u2014"},
        {"no small letters to step by", 26, false, "\u2014"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> first = {{0, 0, 18, 30}};
        for (int i = 0; i < 6; ++i) first.push_back({20 + 20 * i, c.smallLetters ? 10 : 0, 14, c.smallLetters ? 20 : 30});
        const PixelRect four{150, 0, 18, 30}, dash{180, 18, c.length, 3};
        const std::vector<PixelRect> last = {{dash.right() + 14, 10, 14, 20}, {dash.right() + 34, 10, 14, 20}};
        std::vector<RecognizedWord> words = {
            word(c.smallLetters ? "Lezione" : "LEZIONE", {0, 0, 134, 30}, first), word("4", four), word("-", dash),
            word("il", last.front().united(last.back()), last)};
        std::vector<PixelRect> glyphs = first;
        glyphs.insert(glyphs.end(), {four, dash, last.front(), last.back()});
        refineReadings(words, glyphs);
        EXPECT_EQ(words[2].text, c.expected) << c.name;
    }
}

// "שיעור 4 – זמן" with letters and a figure 30 px tall, right to left: Hebrew letters stand
// lower than capitals, and a serif face's en dash runs longer against them (25 px) than against
// capitals; an em dash is about twice as long.
TEST(ReadingRefinementTest, TellsAnEnDashFromAnEmDashAmongHebrewLetters) {
    for (const auto& [length, expected] : std::vector<std::pair<int, std::string>>{{9, "-"}, {25, "\u2013"}, {48, "\u2014"}}) {
        const std::vector<PixelRect> zman = pitch(0, 3, 0, 30);
        const PixelRect dash{60, 16, length, 3}, four{dash.right() + 12, 0, 18, 30};
        const std::vector<PixelRect> shiur = pitch(four.right() + 12, 5, 0, 30);
        std::vector<RecognizedWord> words = {
            word("\u05E9\u05D9\u05E2\u05D5\u05E8", shiur.front().united(shiur.back()), {shiur.rbegin(), shiur.rend()}),
            word("4", four), word("-", dash), word("\u05D6\u05DE\u05DF", zman.front().united(zman.back()), {zman.rbegin(), zman.rend()})};
        std::vector<PixelRect> glyphs = zman;
        glyphs.insert(glyphs.end(), {dash, four});
        glyphs.insert(glyphs.end(), shiur.begin(), shiur.end());
        refineReadings(words, glyphs);
        EXPECT_EQ(words[2].text, expected) << length;
    }
}

// "F열 7–8번" in a bold face, figures 24 px tall and syllables 32: "F" touches "열" and the box
// of "8" stretches over "번", so their marks are the syllables' height; the dash, joined to the
// "8" by the detector, is measured against the "7" alone.
TEST(ReadingRefinementTest, TellsARangeDashByTheFiguresMarksOfTheirOwn) {
    for (const auto& [length, expected] : std::vector<std::pair<int, std::string>>{{12, "\u2013"}, {7, "-"}}) {
        const PixelRect yeol{0, 0, 44, 32}, seven{54, 8, 16, 24}, dashAndEight{73, 8, 36, 24}, beon{110, 0, 26, 32};
        const PixPtr gray = testing::inkBlocks(
            160, 40, {{1, 9, 12, 22}, {13, 1, 30, 30}, {55, 9, 14, 22}, {74, 19, length, 3}, {93, 9, 14, 22}, {111, 1, 24, 30}});
        std::vector<RecognizedWord> words = {
            word("F\uC5F4", yeol, {{0, 8, 14, 24}, {18, 0, 26, 32}}),
            word("7-8", {54, 0, 78, 32}, {seven, {74, 17, length, 7}, {92, 0, 40, 32}}), word("\uBC88", beon)};
        refineReadings(words, {yeol, seven, dashAndEight, beon}, gray.get());
        EXPECT_EQ(words[1].text, "7" + expected + "8") << length;
    }
}

// "Leçon 4 – le" with capitals and figures 30 px tall: "L" touches "eç", whose cedilla hangs 9 px
// under the line, so their mark stands taller than any capital; a dash set apart is weighed
// against the "4" alone, where against the joined mark too an en dash would pass for a hyphen.
TEST(ReadingRefinementTest, TellsADashByTheCapitalsMarksOfTheirOwn) {
    for (const auto& [length, expected] : std::vector<std::pair<int, std::string>>{{17, "\u2013"}, {10, "-"}}) {
        const PixelRect lec{0, 0, 50, 39};
        const std::vector<PixelRect> on = pitch(52, 2), le = pitch(150, 2);
        const PixelRect four{90, 0, 18, 30}, dash{120, 18, length, 3};
        std::vector<RecognizedWord> words = {
            word("Le\u00E7on", {0, 0, 82, 39}, {{0, 0, 16, 30}, {18, 10, 14, 20}, {34, 10, 14, 29}, on[0], on[1]}),
            word("4", four), word("-", dash), word("le", le.front().united(le.back()), le)};
        std::vector<PixelRect> glyphs = {lec, on[0], on[1], four, dash, le[0], le[1]};
        refineReadings(words, glyphs);
        EXPECT_EQ(words[2].text, expected) << length;
    }
}

// "4강 – 과거" with syllables 40 px tall, a face whose figure stands as tall: a dash set apart
// among Hangul is weighed against the syllables, an en dash half their height, where against the
// figure alone it would pass for a hyphen. "과" and "거" are two marks each, the lead's shorter.
TEST(ReadingRefinementTest, TellsADashAmongHangulByTheSyllablesHeight) {
    struct Case {
        int length;
        const char* expected;
    };
    for (const auto& c : std::vector<Case>{{10, "-"}, {20, "\u2013"}, {34, "\u2014"}}) {
        const PixelRect four{0, 0, 22, 40}, gang{24, 0, 40, 40}, dash{76, 19, c.length, 3};
        const PixelRect gwa{dash.right() + 12, 0, 40, 40}, geo{gwa.right() + 2, 0, 40, 40};
        std::vector<RecognizedWord> words = {word("4\uAC15", four.united(gang), {four, gang}), word("-", dash),
                                             word("\uACFC\uAC70", gwa.united(geo), {gwa, geo})};
        std::vector<PixelRect> glyphs = {four, gang, dash};
        for (const auto& syllable : {gwa, geo})
            glyphs.insert(glyphs.end(), {{syllable.x, 0, 26, 26}, {syllable.x + 30, 0, 10, 40}});
        refineReadings(words, glyphs);
        EXPECT_EQ(words[1].text, c.expected) << c.length;
    }
}

// An apostrophe the detector joined to its letters is told on the screenshot by its slant: "L'im"
// with letters from y = 10, the mark starting a few rows under their top (its faint top row left
// out), an "i" after it whose dot stands higher. The engine's boxes stray a glyph to the right.
TEST(ReadingRefinementTest, TellsACurlyApostropheTouchingItsLettersByItsSlant) {
    struct Case {
        const char* name;
        std::vector<PixelRect> mark;  // the apostrophe's rows
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"leaning, under the letters' top",
         {{20, 14, 4, 2}, {19, 16, 4, 2}, {18, 18, 4, 2}, {17, 20, 4, 2}}, "L\u2019im"},
        {"five rows tall, leaning a pixel", {{19, 14, 3, 2}, {18, 16, 3, 3}}, "L\u2019im"},
        {"upright stays", {{18, 14, 3, 5}}, "L'im"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> ink = {{0, 10, 4, 30}, {0, 36, 14, 4}, {28, 10, 4, 4}, {28, 20, 4, 20}, {36, 20, 20, 20}};
        ink.insert(ink.end(), c.mark.begin(), c.mark.end());
        const PixPtr gray = testing::inkBlocks(80, 50, ink);
        auto words = std::vector<RecognizedWord>{
            word("L'im", {0, 10, 56, 30}, {{0, 10, 15, 30}, {17, 10, 8, 12}, {27, 10, 6, 30}, {36, 20, 20, 20}})};
        refineReadings(words, {}, gray.get());
        EXPECT_EQ(testing::labelText(words), c.expected) << c.name;
    }
}

TEST(ReadingRefinementTest, AGreekMuReadUnderBothItsCodesOverOneGlyphIsOneLetter) {
    // "ιμέ", the mu's glyph 30 px wide from x = 20.
    struct Case {
        const char* name;
        const char* read;
        std::vector<PixelRect> symbols;
        const char* expected;
    };
    const PixelRect iota{0, 10, 8, 20}, mu{20, 10, 30, 28}, epsilon{56, 2, 20, 28};
    const std::vector<Case> cases = {
        {"a sliver of its stem and the glyph", "\u03B9\u03BC\u00B5\u03AD", {iota, {14, 2, 14, 36}, mu, epsilon},
         "\u03B9\u03BC\u03AD"},
        {"the micro sign first", "\u03B9\u00B5\u03BC\u03AD", {iota, mu, {40, 10, 16, 28}, epsilon}, "\u03B9\u03BC\u03AD"},
        {"two glyphs side by side", "\u03B9\u03BC\u00B5\u03AD", {iota, mu, {52, 10, 30, 28}, {86, 2, 20, 28}},
         "\u03B9\u03BC\u03BC\u03AD"},
        {"one code twice stays", "\u03B9\u03BC\u03BC\u03AD", {iota, {14, 2, 14, 36}, mu, epsilon}, "\u03B9\u03BC\u03BC\u03AD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord w = word(c.read, {0, 2, 110, 36}, c.symbols);
        toGreekScreenLetters(w);
        EXPECT_EQ(w.text, c.expected);
        EXPECT_EQ(w.symbols.size(), text::codePoints(c.expected).size());
    }
}

} // namespace
} // namespace kelvora
