#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/CurrencySigns.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// One word per space-separated part, one symbol per UTF-8 character; "_" widens the gap
// between two symbols of a word to a third of their height; "^" lets the next symbol's box reach
// a sixth of it above the others (a sign's stroke over the digits).
std::vector<RecognizedWord> signTestWords(const std::string& text) {
    std::vector<RecognizedWord> words;
    int x = 0;
    std::size_t start = 0;
    bool tall = false;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        RecognizedWord w;
        for (std::size_t i = start; i < end;) {
            if (text[i] == '_') {
                x += 10;
                ++i;
                continue;
            }
            if (text[i] == '^') {
                tall = true;
                ++i;
                continue;
            }
            std::size_t n = 1;
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0xF0) n = 4;
            else if (c >= 0xE0) n = 3;
            else if (c >= 0xC0) n = 2;
            w.symbols.push_back({text.substr(i, n), tall ? PixelRect{x, -5, 20, 35} : PixelRect{x, 0, 20, 30}, 0.9f});
            tall = false;
            x += 22;
            i += n;
        }
        w.fitToSymbols();
        if (!w.symbols.empty()) words.push_back(std::move(w));
        x += 20;
        start = end + 1;
    }
    return words;
}

std::string signTestReading(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

TEST(CurrencySignsTest, LookAlikesBesideAnAmountBecomeTheLanguagesSign) {
    struct Case {
        const char* reading;
        const char* languages;
        const char* expected;
    };
    const Case cases[] = {
        {"1 249,99 \u0420", "rus+eng", "1 249,99 \u20BD"},
        {"\u2014350P", "rus+eng", "\u2014350\u20BD"},
        {"1 249,99 \u0454", "ukr+eng", "1 249,99 \u20B4"},
        {"1 249,99 \u0435", "ukr+eng", "1 249,99 \u20B4"},
        {"\u2014350_e", "ukr+eng", "\u2014350 \u20B4"},
        {"\\12,480", "jpn+eng", "\u00A512,480"},
        {"-\\350", "chi_sim+eng", "-\u00A5350"},
        {"W12,480", "kor+eng", "\u20A912,480"},
        {"-W3,500", "kor+eng", "-\u20A93,500"},
        {"w4,500", "kor+eng", "\u20A94,500"},
        {"^B1,249.00", "tha+eng", "\u0E3F1,249.00"},
        {"B4", "tha+eng", "B4"},  // a Latin B, as tall as the digit: a seat or a zone
        {"\u2014W4.75", "heb+eng", "\u2014\u20AA4.75"},
        {"\u21221,049.99", "heb+eng", "\u20AA1,049.99"},
        {"W4 \u05E9\u05E2\u05E8", "heb+eng", "W4 \u05E9\u05E2\u05E8"},  // a gate's code amid words
        {"\u05DE\u05D7\u05D9\u05E8 \u2122350", "heb+eng", "\u05DE\u05D7\u05D9\u05E8 \u20AA350"},
        // Not an amount, not beside its digits, or not the screen's language: left as read.
        {"\u0420\u0435\u0439\u0441 12", "rus+eng", "\u0420\u0435\u0439\u0441 12"},
        {"\u0420 12", "rus+eng", "\u0420 12"},
        {"12 P", "eng", "12 P"},
        {"350e", "eng", "350e"},
        {"W", "kor+eng", "W"},
        {"12W", "kor+eng", "12W"},
        // Run into the amount by the engine: split off where its ink stands a space apart.
        {"350_\u0420", "rus+eng", "350 \u20BD"},
        {"B2B", "tha+eng", "B2B"},
        // After a caption, the amount closing the label.
        {"\u043E\u0442 3 000 \u0420", "rus+eng", "\u043E\u0442 3 000 \u20BD"},
        {"\uD569\uACC4 \\8,900", "kor+eng", "\uD569\uACC4 \u20A98,900"},
        {"\uD569\uACC4 -W1,820", "kor+eng", "\uD569\uACC4 -\u20A91,820"},
        {"Wi-Fi 5", "kor+eng", "Wi-Fi 5"},
        {"3\uAC1C W 8,900", "kor+eng", "3\uAC1C W 8,900"},
        // A backslash or full-width look-alike opens an amount amid words too; a letter there
        // may be a word's own.
        {"\\2,000\uC5D0 B2 \uAD6C\uC5ED", "kor+eng", "\u20A92,000\uC5D0 B2 \uAD6C\uC5ED"},
        {"\u8981\u4EE5 \\3.00 \u5C06 B2", "chi_sim+eng", "\u8981\u4EE5 \u00A53.00 \u5C06 B2"},
        {"\uFFE6500\uC744 \uCDA9\uC804", "kor+eng", "\u20A9500\uC744 \uCDA9\uC804"},
        {"W2 \uAD6C\uC5ED 12", "kor+eng", "W2 \uAD6C\uC5ED 12"},
        {"3\\2 \uAD6C\uC5ED", "kor+eng", "3\\2 \uAD6C\uC5ED"},
        // In a line of Han or kana, a Latin look-alike too, after a glyph or bracket; a code keeps
        // its letters, and a screen of another currency its reading.
        {"\u8981\u4EE5 Y3.00 \u5C06", "chi_sim+eng", "\u8981\u4EE5 \u00A53.00 \u5C06"},
        {"30 \u5206\uFF08\\300\uFF09\u5EF6\u9577", "jpn+eng", "30 \u5206\uFF08\u00A5300\uFF09\u5EF6\u9577"},
        {"\u5408\u8BA1 \\1,820", "jpn+eng", "\u5408\u8BA1 \u00A51,820"},
        {"\u578B\u53F7 Y2K \u6B3E", "chi_sim+eng", "\u578B\u53F7 Y2K \u6B3E"},
        {"\u578B\u53F7 AY3 \u6B3E", "chi_sim+eng", "\u578B\u53F7 AY3 \u6B3E"},
        {"\u91D1\u984D \\300 \u5206", "chi_tra+eng", "\u91D1\u984D \\300 \u5206"},
        {"\uD734\\2 \uAD6C\uC5ED", "kor+eng", "\uD734\\2 \uAD6C\uC5ED"},
        // A "2" a space after a whole amount is the sign; one that may be a digit of it stays.
        {"3 000 2", "rus+eng", "3 000 \u20BD"},
        {"\u2212820,00 2", "ukr+eng", "\u2212820,00 \u20B4"},
        {"\u043E\u0442 12 480,50 2", "rus+eng", "\u043E\u0442 12 480,50 \u20BD"},
        {"12 2", "rus+eng", "12 2"},
        {"1 20 2", "rus+eng", "1 20 2"},
        {"2,5 2", "ukr+eng", "2,5 2"},
        {"3 0002", "rus+eng", "3 0002"},
        {"3 000 2", "jpn+eng", "3 000 2"},
        // "г" after an amount is told from its ink, not from its reading: the gram stays.
        {"350 \u0433", "ukr+eng", "350 \u0433"},
        // The real's "R" is a dollar's code on a Portuguese screen: the "S" after it before an
        // amount is the sign; another screen's, or one after a letter or before no digits, stays.
        {"RS 612,00", "por", "R$ 612,00"},
        {"-RS 64,99", "por", "-R$ 64,99"},
        {"RS1,29/kWh", "por", "R$1,29/kWh"},
        {"RS 612,00", "eng", "RS 612,00"},
        {"ARS 5", "por", "ARS 5"},
        {"RSA 5", "por", "RSA 5"},
        {"RS", "por", "RS"},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        restoreCurrencySigns(words, c.languages);
        EXPECT_EQ(signTestReading(words), c.expected) << c.reading << " in " << c.languages;
    }
}

// Glyphs 30 px tall from y = 20, 16 wide, drawn as blocks: a "2" (top arm, a stroke slanting
// down to the left, a foot), a hryvnia sign (the "2" crossed by two bars), an "8" (a ring with
// a waist), a "г" (a stem and its top arm) and a ring for other digits.
std::vector<PixelRect> barredSignGlyph(const std::string& glyph, int x) {
    if (glyph == "gram") return {{x, 20, 16, 4}, {x, 20, 4, 30}};
    if (glyph == "8") return {{x, 20, 16, 4}, {x, 33, 16, 4}, {x, 46, 16, 4}, {x, 20, 4, 30}, {x + 12, 20, 4, 30}};
    if (glyph != "2" && glyph != "barred") return {{x, 20, 16, 4}, {x, 46, 16, 4}, {x, 20, 4, 30}, {x + 12, 20, 4, 30}};
    std::vector<PixelRect> m = {{x, 20, 16, 4}, {x + 12, 20, 4, 12}, {x, 46, 16, 4}};
    for (int i = 0; i <= 6; ++i) m.push_back({x + 12 - 2 * i, 30 + 2 * i, 4, 4});
    if (glyph == "barred") m.insert(m.end(), {{x - 2, 31, 20, 3}, {x - 2, 37, 20, 3}});
    return m;
}

// Signs 30 px tall from y = 20, 22 wide, drawn as blocks: a euro sign (a C whose back bulges
// out left between its arcs, two bars across it), a rouble sign (a stem, a bowl, a bar across
// the stem) and a Cyrillic Ye (a C with one bar).
std::vector<PixelRect> signAfterAmountGlyph(const std::string& glyph, int x) {
    if (glyph == "rouble")
        return {{x + 3, 20, 4, 30}, {x + 3, 20, 16, 4}, {x + 15, 20, 4, 16}, {x + 3, 33, 16, 3}, {x, 41, 16, 3}};
    std::vector<PixelRect> m = {{x + 8, 20, 14, 4}, {x + 5, 24, 5, 4}, {x + 3, 28, 4, 14}, {x + 5, 42, 5, 4}, {x + 8, 46, 14, 4}};
    if (glyph == "euro") m.insert(m.end(), {{x, 30, 16, 3}, {x, 37, 16, 3}});
    else m.push_back({x + 3, 34, 14, 3});
    return m;
}

TEST(CurrencySignsTest, AnSAfterADollarsCodeBeforeDigitsIsTheSign) {
    struct Case {
        const char* reading;
        const char* expected;
    };
    const Case cases[] = {
        {"NTS4,690", "NT$4,690"},
        {"-NTS182", "-NT$182"},
        {"HKS 35", "HK$ 35"},  // the amount a word of its own
        {"\u5171 USS12", "\u5171 US$12"},
        // No digits after it, a letter before the code, or no dollar's code: left as read.
        {"NTS", "NTS"},
        {"NTSC 4", "NTSC 4"},
        {"ANTS5", "ANTS5"},
        {"GBS5", "GBS5"},
        // An "S" and a sign boxed side by side are two glyphs: left as read.
        {"NTS$30", "NTS$30"},
    };
    for (const auto& c : cases)
        for (const char* languages : {"chi_tra+eng", "eng"}) {
            auto words = signTestWords(c.reading);
            restoreCurrencySigns(words, languages);
            EXPECT_EQ(signTestReading(words), c.expected) << c.reading << " " << languages;
        }

    // The sign read both ways: the "S" boxed over the sign after it ("NTS$30").
    for (const char* code : {"NT", "HK", "US"}) {
        auto words = signTestWords(std::string(code) + "S$30");
        auto& symbols = words.front().symbols;
        symbols[2].box = {44, 0, 16, 30};
        symbols[3].box = {52, 0, 12, 30};
        restoreCurrencySigns(words, "chi_tra+eng");
        EXPECT_EQ(signTestReading(words), std::string(code) + "$30") << code;
        EXPECT_EQ(words.front().symbols.size(), 5u) << code;
    }
}

TEST(CurrencySignsTest, AEuroSignBesideAnAmountIsToldFromItsInk) {
    struct Case {
        const char* name;
        const char* glyph;
        const char* read;  // the sign as read
        bool apart;        // a word of its own after the digits
        const char* expected;
    };
    const Case cases[] = {
        {"the local sign for a euro's ink", "euro", "\u20B4", true, "36 \u20AC"},
        {"run into the digits", "euro", "\u20B4", false, "36\u20AC"},
        {"a Latin look-alike", "euro", "C", false, "36\u20AC"},
        {"a rouble sign stays", "rouble", "\u20BD", true, "36 \u20BD"},
        {"a one-barred Ye is no euro", "ye", "\u20B4", false, "36\u20B4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = barredSignGlyph("3", 10);
        for (const auto& m : barredSignGlyph("6", 30)) marks.push_back(m);
        for (const auto& m : signAfterAmountGlyph(c.glyph, 60)) marks.push_back(m);
        const PixPtr pix = testing::inkBlocks(120, 70, marks);
        RecognizedWord amount;
        amount.symbols = {{"3", {10, 20, 16, 30}, 0.9f}, {"6", {30, 20, 16, 30}, 0.9f}};
        const RecognizedSymbol sign{c.read, {60, 20, 22, 30}, 0.9f};
        std::vector<RecognizedWord> words;
        if (!c.apart) amount.symbols.push_back(sign);
        amount.fitToSymbols();
        words.push_back(amount);
        if (c.apart) {
            RecognizedWord w;
            w.symbols = {sign};
            w.fitToSymbols();
            words.push_back(w);
        }
        readEuroSignsFromInk(words, pix.get());
        EXPECT_EQ(signTestReading(words), c.expected);
    }
}

TEST(CurrencySignsTest, ATwoBesideAnAmountThatABarCrossesIsTheSign) {
    struct Case {
        const char* name;
        // Words of glyphs: "barred" draws the crossed "2" (read as "2", or as what follows it:
        // "barred8"), "gram" a "г" read as one; "_" widens the gap before a glyph.
        std::vector<std::vector<std::string>> drawn;
        const char* languages;
        const char* expected;
    };
    const Case cases[] = {
        {"after a short amount", {{"9", "7"}, {"barred"}}, "ukr+eng", "97 \u20B4"},
        {"run into the digits", {{"9", "7", "_barred"}}, "ukr+eng", "97 \u20B4"},
        {"set close after the digits", {{"9", "7", "barred"}}, "ukr+eng", "97\u20B4"},
        {"words after it", {{"9", "9"}, {"barred"}, {"\u043D\u0430"}}, "ukr+eng", "99 \u20B4 \u043D\u0430"},
        {"before the digits", {{"barred", "5", "4", "0"}}, "ukr+eng", "\u20B4540"},
        {"a rouble screen", {{"9", "7"}, {"barred"}}, "rus+eng", "97 \u20BD"},
        {"read as an eight", {{"9", "7"}, {"barred8"}}, "ukr+eng", "97 \u20B4"},
        {"an eight's waist", {{"9", "7"}, {"8"}}, "ukr+eng", "97 8"},
        {"an eight closing the digits", {{"9", "7", "8"}}, "ukr+eng", "978"},
        {"a plain two", {{"9", "7", "_2"}, {"2"}}, "ukr+eng", "972 2"},
        {"inside the digits", {{"9", "barred", "7"}}, "ukr+eng", "927"},
        {"no sign after amounts", {{"9", "7"}, {"barred"}}, "eng", "97 2"},
        {"read as ge", {{"3", "5", "0"}, {"barred\u0433"}}, "ukr+eng", "350 \u20B4"},
        {"a gram", {{"3", "5", "0"}, {"gram"}}, "ukr+eng", "350 \u0433"},
        {"a gram before digits", {{"gram", "5", "0"}}, "ukr+eng", "\u043350"},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> marks;
        std::vector<RecognizedWord> words;
        int x = 10;
        for (const auto& drawnWord : c.drawn) {
            RecognizedWord w;
            for (std::string glyph : drawnWord) {
                if (glyph.rfind('_', 0) == 0) glyph.erase(0, 1), x += 8;
                std::string text = glyph == "barred" ? "2" : glyph == "gram" ? "\u0433" : glyph;
                if (glyph.starts_with("barred") && glyph != "barred") text = glyph.substr(6), glyph = "barred";
                const auto m = barredSignGlyph(glyph, x);
                if (text.size() == 1 || glyph == "barred" || glyph == "gram") marks.insert(marks.end(), m.begin(), m.end());
                w.symbols.push_back({text, {x, 20, 16, 30}, 0.9f});
                x += 20;
            }
            w.fitToSymbols();
            words.push_back(std::move(w));
            x += 12;
        }
        const PixPtr pix = testing::inkBlocks(x + 10, 70, marks);
        restoreBarredSignsReadAsTwo(words, pix.get(), c.languages);
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
    }
}

TEST(CurrencySignsTest, ALetterBeforeAnAmountThatBarsCrossIsTheSign) {
    struct Case {
        const char* name;
        const char* before;  // a symbol read before the letter, if any
        const char* letter;
        bool barred;
        const char* languages;
        const char* expected;
    };
    const Case cases[] = {
        {"a won sign", "", "W", true, "kor+eng", "\u20A935"},
        {"a yen sign", "", "Y", true, "jpn+eng", "\u00A535"},
        {"after a sign of the number", "-", "W", true, "kor+eng", "-\u20A935"},
        // A plain letter, one inside a code, or a screen without such a sign: left as read.
        {"a plain letter", "", "W", false, "kor+eng", "W35"},
        {"inside a code", "A", "W", true, "kor+eng", "AW35"},
        {"a baht screen", "", "B", true, "tha+eng", "B35"},
        {"no leading sign", "", "W", true, "eng", "W35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A "W" of three stems meeting at its foot, 20 px wide and 30 tall, then "35".
        std::vector<PixelRect> marks = {{30, 20, 3, 30}, {38, 30, 3, 20}, {47, 20, 3, 30}, {30, 46, 20, 4}};
        if (c.barred) marks.insert(marks.end(), {{28, 31, 24, 3}, {28, 37, 24, 3}});
        for (const auto& m : barredSignGlyph("3", 60)) marks.push_back(m);
        for (const auto& m : barredSignGlyph("5", 80)) marks.push_back(m);
        RecognizedWord w;
        if (*c.before) w.symbols.push_back({c.before, {8, 20, 16, 30}, 0.9f});
        w.symbols.push_back({c.letter, {30, 20, 20, 30}, 0.9f});
        w.symbols.push_back({"3", {60, 20, 16, 30}, 0.9f});
        w.symbols.push_back({"5", {80, 20, 16, 30}, 0.9f});
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        const PixPtr pix = testing::inkBlocks(110, 70, marks);
        restoreBarredSignsReadAsTwo(words, pix.get(), c.languages);
        EXPECT_EQ(signTestReading(words), c.expected);
    }
}

TEST(CurrencySignsTest, ASignAfterTheAmountKeepsTheSpaceItsInkLeaves) {
    const std::pair<const char*, const char*> cases[] = {
        {"+12,5_%", "+12,5 %"},
        {"\u221235,00_\u20AC", "\u221235,00 \u20AC"},
        // Set close, before the amount, or after no digit: one word as read.
        {"+12,5%", "+12,5%"},
        {"$_35", "$_35"},
        {"A_%", "A_%"},
        {"12_%_x", "12_%_x"},
    };
    for (const auto& [reading, expected] : cases) {
        auto words = signTestWords(reading);
        separateSignsAfterAmounts(words, {});
        auto wanted = signTestWords(expected);
        EXPECT_EQ(signTestReading(words), signTestReading(wanted)) << reading;
    }
}

// A narrow "1" stands amid a digit's full advance: the side bearing it leaves before the sign
// is no word space, a space beyond it still is.
TEST(CurrencySignsTest, ANarrowFigureBeforeASignLeavesNoSpace) {
    struct Case {
        const char* name;
        int lastX, lastWidth, signX;
        const char* expected;
    };
    const Case cases[] = {
        {"a narrow one set close", 20, 10, 39, "71%"},
        {"a narrow one a space off", 20, 10, 48, "71 %"},
        {"a full figure as far off", 20, 16, 45, "70 %"},
        {"a figure a little narrower than the others, a space off", 20, 13, 41, "70 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord w;
        w.symbols.push_back({"7", {0, 0, 16, 30}, 0.9f});
        w.symbols.push_back({c.lastWidth == 10 ? "1" : "0", {c.lastX, 0, c.lastWidth, 30}, 0.9f});
        w.symbols.push_back({"%", {c.signX, 0, 20, 30}, 0.9f});
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        separateSignsAfterAmounts(words, {});
        EXPECT_EQ(signTestReading(words), c.expected);
    }
}

TEST(CurrencySignsTest, ASignBeforeTheAmountKeepsTheSpaceItsInkLeaves) {
    const std::pair<const char*, const char*> cases[] = {
        {"R$_4,75", "R$ 4,75"},
        {"\u2212R$_4,75", "\u2212R$ 4,75"},
        {"$_35", "$ 35"},
        // Set close, apart from no digit, or no sign before the gap: one word as read.
        {"\u2212$4.75", "\u2212$4.75"},
        {"$_A", "$_A"},
        {"R_$4", "R_$4"},
        {"+_12", "+_12"},
    };
    for (const auto& [reading, expected] : cases) {
        auto words = signTestWords(reading);
        separateSignsBeforeAmounts(words, {});
        auto wanted = signTestWords(expected);
        EXPECT_EQ(signTestReading(words), signTestReading(wanted)) << reading;
    }
}

// After the sign a narrow "1" leaves its side bearing too: only a space beyond it parts them.
TEST(CurrencySignsTest, ANarrowFigureAfterASignLeavesNoSpace) {
    struct Case {
        const char* name;
        int firstX, firstWidth;
        const char* expected;
    };
    const Case cases[] = {
        {"a narrow one set close", 29, 10, "$10"},
        {"a narrow one a space off", 34, 10, "$ 10"},
        {"a full figure as far off", 29, 16, "$ 00"},
        {"a full figure set close", 24, 16, "$00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord w;
        w.symbols.push_back({"$", {0, 0, 20, 30}, 0.9f});
        w.symbols.push_back({c.firstWidth == 10 ? "1" : "0", {c.firstX, 0, c.firstWidth, 30}, 0.9f});
        w.symbols.push_back({"0", {c.firstX + c.firstWidth + 2, 0, 16, 30}, 0.9f});
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        separateSignsBeforeAmounts(words, {});
        EXPECT_EQ(signTestReading(words), c.expected);
    }
}

TEST(CurrencySignsTest, AStopReadFromTheEdgeOfASignAfterAnAmountIsDropped) {
    struct Case {
        const char* reading;
        bool ownMark;  // the stop has ink of its own
        const char* expected;
    };
    const Case cases[] = {
        {"12,5%.", false, "12,5%"},
        {"350 \u20B4.", false, "350 \u20B4"},
        {"350 \u20B4.", true, "350 \u20B4."},  // a full stop closing the label
        {"A%.", false, "A%."},                   // no amount before the sign
        {"12,5.", false, "12,5."},               // no sign
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        std::vector<PixelRect> marks;
        for (const auto& w : words)
            for (const auto& sym : w.symbols)
                if (sym.text != "." || c.ownMark) marks.push_back(sym.box);
        dropStopsInsideSigns(words, marks);
        EXPECT_EQ(signTestReading(words), c.expected) << c.reading;
    }
}

TEST(CurrencySignsTest, AMinusBarReadWithTheFirstDigitBecomesASignOfItsOwn) {
    // The engine's "3" covers the bar at 0..24 and the digit at 28..52 (digits 40 px tall).
    auto amount = [](const char* first, PixelRect firstBox) {
        RecognizedWord w;
        w.symbols.push_back({first, firstBox, 0.9f});
        w.symbols.push_back({"5", {56, 0, 24, 40}, 0.9f});
        w.fitToSymbols();
        return std::vector<RecognizedWord>{w};
    };
    const PixelRect digitInk{28, 0, 24, 40}, fiveInk{56, 0, 24, 40};
    struct Case {
        const char* name;
        PixelRect bar;
        const char* first;
        const char* expected;
    };
    const Case cases[] = {
        {"bar across the middle", {0, 17, 24, 5}, "3", "-35"},
        // A bar at the baseline (an underscore) or at the top, or a tall mark, is no minus.
        {"bar at the baseline", {0, 36, 24, 4}, "3", "35"},
        {"bar at the top", {0, 0, 24, 4}, "3", "35"},
        {"tall mark", {0, 5, 24, 30}, "3", "35"},
        {"not a digit", {0, 17, 24, 5}, "A", "A5"},
    };
    for (const auto& c : cases) {
        auto words = amount(c.first, {0, 0, 52, 40});
        separateLeadingMinus(words, {c.bar, digitInk, fiveInk});
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
        if (std::string(c.expected) == "-35") {
            EXPECT_EQ(words[0].symbols[0].box, c.bar);
            EXPECT_EQ(words[0].symbols[1].box, digitInk);
        }
    }
}

TEST(CurrencySignsTest, AFullStopWhoseTailReachesBelowTheDigitsIsAComma) {
    struct Case {
        const char* name;
        PixelRect mark;
        const char* reading;
        const char* expected;
    };
    // Digits 40 px tall standing on y = 40.
    const Case cases[] = {
        {"comma's tail", {48, 32, 6, 14}, "3.5", "3,5"},
        {"a bold comma's tail", {47, 32, 10, 13}, "3.5", "3,5"},
        {"round full stop", {48, 34, 6, 6}, "3.5", "3.5"},
        {"tall mark on the baseline", {48, 26, 6, 14}, "3.5", "3.5"},
        {"between letters", {48, 32, 6, 14}, "a.b", "a.b"},
        {"amount glued to a word", {48, 32, 6, 14}, "3.5\uC5D0", "3,5\uC5D0"},
        {"full stop before a word", {48, 34, 6, 6}, "3.5\uC5D0", "3.5\uC5D0"},
    };
    for (const auto& c : cases) {
        const std::string text = c.reading;
        RecognizedWord w;
        w.symbols.push_back({text.substr(0, 1), {20, 0, 24, 40}, 0.9f});
        w.symbols.push_back({".", {46, 30, 10, 12}, 0.9f});
        w.symbols.push_back({text.substr(2, 1), {58, 0, 24, 40}, 0.9f});
        std::vector<PixelRect> glyphs{{20, 0, 24, 40}, c.mark, {58, 0, 24, 40}};
        if (text.size() > 3) {
            w.symbols.push_back({text.substr(3), {86, 0, 40, 40}, 0.9f});
            glyphs.push_back({86, 0, 40, 40});
        }
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        mendCommasInAmounts(words, glyphs);
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
    }
}

TEST(CurrencySignsTest, ACommaReadAgainAsAStopOverNoInkIsOneComma) {
    // Digits 24 wide, 40 tall on y = 40; a comma's mark at 46..52, its stop boxed after it.
    struct Case {
        const char* name;
        bool stopInk;  // a mark of the stop's own under its box
        const char* reading;
        const char* expected;
    };
    const Case cases[] = {
        {"a stop over no ink", false, "2,.0", "2,0"},
        {"a stop of its own ink", true, "2,.0", "2,.0"},
        {"between letters", false, "a,.b", "a,.b"},
    };
    for (const auto& c : cases) {
        const std::string text = c.reading;
        RecognizedWord w;
        w.symbols = {{text.substr(0, 1), {20, 0, 24, 40}, 0.9f},
                     {",", {46, 30, 6, 14}, 0.9f},
                     {".", {53, 0, 6, 40}, 0.9f},
                     {text.substr(3, 1), {62, 0, 24, 40}, 0.9f}};
        std::vector<PixelRect> glyphs{{20, 0, 24, 40}, {46, 32, 6, 14}, {62, 0, 24, 40}};
        if (c.stopInk) glyphs.push_back({54, 34, 4, 4});
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        mendCommasInAmounts(words, glyphs);
        EXPECT_EQ(words.front().text, c.expected) << c.name;
    }
}

TEST(CurrencySignsTest, AStopReadWithTheDigitAfterItBecomesASymbolOfItsOwn) {
    // Digits 40 px tall on y = 40; the engine's last "9" covers a mark and the digit at 62..86.
    const PixelRect first{20, 0, 24, 40}, digit{62, 0, 24, 40};
    auto mended = [&](const char* before, const PixelRect& mark) {
        RecognizedWord w;
        w.symbols.push_back({before, first, 0.9f});
        w.symbols.push_back({"9", {48, 0, 40, 48}, 0.9f});
        w.fitToSymbols();
        std::vector<RecognizedWord> words{w};
        separateDecimalMarks(words, {first, mark, digit});
        return words;
    };
    for (const PixelRect& stop : {PixelRect{50, 34, 6, 12}, PixelRect{50, 34, 6, 6}}) {
        const auto words = mended("4", stop);
        ASSERT_EQ(signTestReading(words), "4.9");
        EXPECT_EQ(words[0].symbols[1].box, stop);
        EXPECT_EQ(words[0].symbols[2].box, digit);
    }
    // High in the band, as tall as the digits, under the digit's own ink, or after no digit.
    EXPECT_EQ(signTestReading(mended("4", {50, 2, 6, 12})), "49");
    EXPECT_EQ(signTestReading(mended("4", {50, 0, 8, 40})), "49");
    EXPECT_EQ(signTestReading(mended("4", {64, 34, 6, 6})), "49");
    EXPECT_EQ(signTestReading(mended("A", {50, 34, 6, 12})), "A9");
}

// A label of one symbol at `x` (the sign) and a label of `amount`'s words `gap` pixels after it.
std::vector<std::vector<RecognizedWord>> loneSignLabels(const std::string& sign, const std::string& amount, int gap) {
    RecognizedWord lone;
    lone.symbols.push_back({sign, {0, 0, 20, 30}, 0.9f});
    lone.fitToSymbols();
    auto words = signTestWords(amount);
    for (auto& w : words) {
        for (auto& s : w.symbols) s.box.x += 20 + gap;
        w.fitToSymbols();
    }
    return {{lone}, words};
}

TEST(CurrencySignsTest, ALoneLookAlikeJustBeforeAnAmountJoinsIt) {
    struct Case {
        const char* sign;
        const char* amount;
        int gap;
        const char* languages;
        std::vector<std::string> expected;  // the labels' readings
    };
    const Case cases[] = {
        {"B", "1,249.00", 8, "tha+eng", {"\u0E3F1,249.00"}},
        {"\u0E3F", "35.00", 4, "tha+eng", {"\u0E3F35.00"}},
        // Too far, before words, in another language or a sign that follows its amount: apart.
        {"B", "1,249.00", 40, "tha+eng", {"B", "1,249.00"}},
        {"B", "Baht 12", 8, "tha+eng", {"B", "Baht 12"}},
        {"B", "1,249.00", 8, "eng", {"B", "1,249.00"}},
        {"P", "350", 8, "rus+eng", {"P", "350"}},
    };
    for (const auto& c : cases) {
        auto labels = loneSignLabels(c.sign, c.amount, c.gap);
        joinLoneCurrencySigns(labels, c.languages);
        std::vector<std::string> read;
        for (const auto& l : labels) read.push_back(signTestReading(l));
        EXPECT_EQ(read, c.expected) << c.sign << " " << c.amount << " in " << c.languages;
    }
}

// The digits' symbols are 20x30 from x 0; the mark of the sign the model could not read
// stands to their left.
TEST(CurrencySignsTest, ASignsMarkJustBeforeAnAmountJoinsItAsTheSign) {
    const std::string shekel = "\u20AA";
    struct Case {
        const char* reading;
        PixelRect mark;
        const char* expected;  // nullptr: declined, the reading unchanged
    } cases[] = {
        {"35.00", {-32, 0, 30, 30}, "\u20AA35.00"},
        {"1,249.90", {-34, 2, 32, 26}, "\u20AA1,249.90"},
        {"35.00", {-60, 0, 30, 30}, nullptr},    // a space away: another label's ink
        {"35.00", {-12, 20, 10, 10}, nullptr},   // a dot, not a sign
        {"35.00", {-32, 40, 30, 30}, nullptr},   // below the digits
        {"\u05D0-\u05D4", {-32, 0, 30, 30}, nullptr},  // letters, not an amount
        {".50", {-32, 0, 30, 30}, nullptr},       // the amount must open with a digit
        {"", {-32, 0, 30, 30}, nullptr},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        const bool joined = joinSignMarkToAmount(words, c.mark, shekel);
        std::string text;
        for (const auto& w : words) text += w.text;
        EXPECT_EQ(joined, c.expected != nullptr) << c.reading;
        EXPECT_EQ(text, c.expected ? c.expected : c.reading) << c.reading;
        if (joined) {
            EXPECT_EQ(words.front().box.x, c.mark.x) << c.reading;
        }
    }
}

TEST(CurrencySignsTest, MinusBarJoinsTheAmountReadWithoutIt) {
    // A bar across the middle of digits 30 tall, just before the first symbol at x 0.
    const PixelRect bar{-26, 12, 20, 4};
    struct Case {
        const char* reading;  // the line read again without the bar
        PixelRect mark;
        bool joined;
        const char* expected;
    };
    const Case cases[] = {
        {"35,00 \u20AC", bar, true, "-35,00 \u20AC"},
        {"\u00A535.00", bar, true, "-\u00A535.00"},
        {"\\35.00", bar, true, "-\\35.00"},     // a look-alike of a sign the model lacks
        {"35,00 \u20AC", {-26, 2, 20, 4}, false, ""},  // a bar at the digits' top
        {"35,00", {-80, 12, 20, 4}, false, ""},     // a bar far off
        {"-35,00", bar, false, ""},                  // a sign read already
        {"Saldo", bar, false, ""},
        {"7", bar, false, ""},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        EXPECT_EQ(joinMinusBarToAmount(words, c.mark), c.joined) << c.reading;
        if (c.joined) {
            EXPECT_EQ(signTestReading(words), c.expected);
            EXPECT_EQ(words.front().box.x, c.mark.x) << c.reading;
        }
    }
}

TEST(CurrencySignsTest, LineOpensWithMinusBarBesideItsNextMark) {
    const PixelRect digit{30, 0, 20, 30};
    EXPECT_TRUE(opensWithMinusBar({{4, 13, 20, 4}, digit, {52, 0, 20, 30}}));
    EXPECT_FALSE(opensWithMinusBar({{4, 13, 20, 4}, digit}));                  // a bar and one mark
    EXPECT_FALSE(opensWithMinusBar({{4, 0, 20, 30}, digit, {52, 0, 20, 30}}));  // a digit first
    EXPECT_FALSE(opensWithMinusBar({{4, 28, 20, 4}, digit, {52, 0, 20, 30}}));  // an underline
}

// The symbols' boxes as the line's marks.
std::vector<PixelRect> marksOf(const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> marks;
    for (const auto& w : words)
        for (const auto& s : w.symbols) marks.push_back(s.box);
    return marks;
}

// Digits 20x30 from x 0, one every 22 px.
TEST(CurrencySignsTest, TheLocalesSignIsTakenFromTheInkBesideAnAmount) {
    struct Case {
        const char* name;
        const char* reading;
        const char* languages;
        std::vector<PixelRect> extra;  // marks besides the symbols' own
        const char* expected;
    };
    const Case cases[] = {
        {"unread before, set close", "35.00", "heb+eng", {{-24, 0, 20, 30}}, "\u20AA35.00"},
        {"unread after, a space away", "350", "ukr+eng", {{76, 0, 20, 30}}, "350 \u20B4"},
        {"after a caption", "\u043E\u0442 350", "ukr+eng", {{140, 0, 20, 30}}, "\u043E\u0442 350 \u20B4"},
        {"dollar on an English screen", "1,249.99", "eng", {{-22, -1, 18, 32}}, "$1,249.99"},
        // Hebrew screens set the shekel after the amount too, a space off it.
        {"a shekel after the amount", "64.90", "heb+eng", {{124, 0, 20, 30}}, "64.90 \u20AA"},
        // Too far, too small, above the digits, not an amount, a sign read, no known sign.
        {"far off", "35.00", "heb+eng", {{-60, 0, 20, 30}}, "35.00"},
        {"a dot", "35.00", "heb+eng", {{-10, 20, 6, 6}}, "35.00"},
        {"above", "35.00", "heb+eng", {{-24, -40, 20, 30}}, "35.00"},
        {"letters", "Tel 35", "heb+eng", {{-24, 0, 20, 30}}, "Tel 35"},
        {"sign read", "\u20AA35.00", "heb+eng", {{-24, 0, 20, 30}}, "\u20AA35.00"},
        {"on the other side", "35.00", "ukr+eng", {{-24, 0, 20, 30}}, "35.00"},
        {"no locale sign", "35.00", "ara+eng", {{-24, 0, 20, 30}}, "35.00"},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        auto marks = marksOf(words);
        marks.insert(marks.end(), c.extra.begin(), c.extra.end());
        restoreUnreadCurrencySign(words, marks, c.languages);
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
    }
}

TEST(CurrencySignsTest, ASignReadAsADigitOrUnderADigitsBoxIsTold) {
    // A baht sign read as "8": its stroke reaches 4 px past the digits above and below.
    auto baht = signTestWords("81,249.00");
    auto marks = marksOf(baht);
    marks.front() = {0, -4, 20, 38};
    restoreUnreadCurrencySign(baht, marks, "tha+eng");
    EXPECT_EQ(signTestReading(baht), "\u0E3F1,249.00");
    // A real 8 stands in the band.
    auto eight = signTestWords("81,249.00");
    restoreUnreadCurrencySign(eight, marksOf(eight), "tha+eng");
    EXPECT_EQ(signTestReading(eight), "81,249.00");
    // The engine's "3" stretched over the shekel's ink before it: the digit keeps its own mark.
    auto shekel = signTestWords("35.00");
    marks = marksOf(shekel);
    marks.push_back({-24, 2, 20, 28});
    shekel[0].symbols[0].box = {-24, 0, 44, 30};
    restoreUnreadCurrencySign(shekel, marks, "heb+eng");
    EXPECT_EQ(signTestReading(shekel), "\u20AA35.00");
    EXPECT_EQ(shekel[0].symbols[1].box, (PixelRect{0, 0, 20, 30}));
    // So after the amount: the "0" stretched over the shekel a space after it.
    auto after = signTestWords("64.90");
    marks = marksOf(after);
    marks.push_back({124, 2, 20, 28});
    after[0].symbols.back().box = {88, 0, 56, 30};
    restoreUnreadCurrencySign(after, marks, "heb+eng");
    EXPECT_EQ(signTestReading(after), "64.90 \u20AA");
}

// The shekel read as a "7" before an amount's figures 20 wide: its mark is half as wide again as
// theirs. A "7" of the figures' width is a figure, and so is a wide mark where the locale's sign
// is no wider than a figure. Set tight before a "1", the sign runs into it, and the "1" is read
// alone, its box stretched over the mark of both.
TEST(CurrencySignsTest, ASignWiderThanAnyFigureReadAsADigitIsTheSign) {
    struct Case {
        const char* name;
        PixelRect first;  // the mark under the first figure read
        const char* languages;
        const char* expected;
        const char* reading = "71,049.99";
        bool boxOverMark = false;  // the engine's box of the figure is the mark's
    };
    const Case cases[] = {
        {"wide mark", {-10, 0, 32, 30}, "heb+eng", "\u20AA1,049.99"},
        {"figure's width", {0, 0, 20, 30}, "heb+eng", "71,049.99"},
        {"short wide mark", {-10, 10, 32, 14}, "heb+eng", "71,049.99"},
        // The sign and the "1" after it run into one mark, wider than the sign alone.
        {"sign and figure as one", {-22, 0, 44, 30}, "heb+eng", "71,049.99"},
        {"narrow sign's locale", {-10, 0, 32, 30}, "eng", "71,049.99"},
        {"sign run into the figure", {-26, 0, 46, 30}, "heb+eng", "\u20AA1,049.99", "1,049.99", true},
        {"figure's width, box over it", {0, 0, 20, 30}, "heb+eng", "1,049.99", "1,049.99", true},
        {"short mark run into the figure", {-26, 10, 46, 14}, "heb+eng", "1,049.99", "1,049.99", true},
        {"run into the figure, narrow sign's locale", {-26, 0, 46, 30}, "eng", "1,049.99", "1,049.99", true},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        if (c.boxOverMark) {
            words.front().symbols.front().box = c.first;
            words.front().fitToSymbols();
        }
        auto marks = marksOf(words);
        marks.front() = c.first;
        restoreUnreadCurrencySign(words, marks, c.languages);
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
    }
}

// A won sign 24 px wide drawn as blocks from `x`: a "W" of three stems meeting at its foot, and
// two bars across its middle where `barred`.
std::vector<PixelRect> amidWordsWonInk(int x, bool barred) {
    std::vector<PixelRect> ink = {{x + 2, 0, 3, 30}, {x + 10, 10, 3, 20}, {x + 19, 0, 3, 30}, {x + 2, 26, 20, 4}};
    if (barred) ink.insert(ink.end(), {{x, 11, 24, 3}, {x, 17, 24, 3}});
    return ink;
}

// Symbols as signTestWords sets them: the second word's amount starts at x 64.
TEST(CurrencySignsTest, ABarredSignUnreadBeforeAnAmountAmidWordsIsTakenFromItsInk) {
    enum class Sign { none, apart, underTheDigit, readAsOne, plainOne };
    struct Case {
        const char* name;
        const char* reading;
        Sign sign;
        bool barred;  // bars across the sign's ink
        const char* languages;
        const char* expected;
    };
    const Case cases[] = {
        {"with its particle", "\uCDE8\uC18C 92,000\uC744", Sign::apart, true, "kor+eng", "\uCDE8\uC18C \u20A992,000\uC744"},
        {"words after it", "\uCDE8\uC18C 92,000 \uD658\uBD88", Sign::apart, true, "kor+eng", "\uCDE8\uC18C \u20A992,000 \uD658\uBD88"},
        {"under the first digit's box", "\uCDE8\uC18C 92,000\uC744", Sign::underTheDigit, true, "kor+eng",
         "\uCDE8\uC18C \u20A992,000\uC744"},
        {"read as a one", "\uCDE8\uC18C 192,000\uC744", Sign::readAsOne, true, "kor+eng", "\uCDE8\uC18C \u20A992,000\uC744"},
        // Its bars make a "#" too, read for it or beside it.
        {"read as a hash", "\uCDE8\uC18C #92,000\uC744", Sign::readAsOne, true, "kor+eng", "\uCDE8\uC18C \u20A992,000\uC744"},
        {"a hash beside it", "\uCDE8\uC18C #\u20A992,000\uC744", Sign::none, false, "kor+eng", "\uCDE8\uC18C \u20A992,000\uC744"},
        {"a hash without bars", "\uCDE8\uC18C #92,000\uC744", Sign::readAsOne, false, "kor+eng", "\uCDE8\uC18C #92,000\uC744"},
        {"a hash before a number", "\uCDE8\uC18C #4821", Sign::readAsOne, true, "kor+eng", "\uCDE8\uC18C #4821"},
        // No sign's ink, a letter's without bars, a plain one, no digit groups, a code, or a
        // screen whose language keeps amounts apart: left as read.
        {"no ink", "\uCDE8\uC18C 92,000\uC744", Sign::none, false, "kor+eng", "\uCDE8\uC18C 92,000\uC744"},
        {"no bars", "\uCDE8\uC18C 92,000\uC744", Sign::apart, false, "kor+eng", "\uCDE8\uC18C 92,000\uC744"},
        {"no bars under the digit", "\uCDE8\uC18C 92,000\uC744", Sign::underTheDigit, false, "kor+eng", "\uCDE8\uC18C 92,000\uC744"},
        {"a plain one", "\uCDE8\uC18C 192,000\uC744", Sign::plainOne, false, "kor+eng", "\uCDE8\uC18C 192,000\uC744"},
        {"a count", "\uCDE8\uC18C 920\uAC1C", Sign::apart, true, "kor+eng", "\uCDE8\uC18C 920\uAC1C"},
        {"short group", "\uCDE8\uC18C 92,00\uC744", Sign::apart, true, "kor+eng", "\uCDE8\uC18C 92,00\uC744"},
        {"a code", "\uCDE8\uC18C 92,000MB", Sign::apart, true, "kor+eng", "\uCDE8\uC18C 92,000MB"},
        {"a yen screen", "\u53D6\u6D88 92,000", Sign::apart, true, "jpn+eng", "\u53D6\u6D88 92,000"},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        auto marks = marksOf(words);
        RecognizedSymbol& first = words[1].symbols[0];
        std::vector<PixelRect> ink;
        if (c.sign == Sign::apart || c.sign == Sign::underTheDigit) ink = amidWordsWonInk(38, c.barred);
        if (c.sign == Sign::readAsOne) ink = amidWordsWonInk(first.box.x, c.barred);
        if (c.sign == Sign::plainOne) ink = {{first.box.x + 8, 0, 4, 30}};
        PixelRect mark;
        for (const auto& m : ink) mark = mark.united(m);
        if (c.sign == Sign::apart) marks.push_back(mark);
        if (c.sign == Sign::underTheDigit) {
            // The sign's mark and the digit's are one; the digit's box spans both.
            marks[2] = mark.united(marks[2]);
            first.box = marks[2];
        }
        if (c.sign == Sign::readAsOne || c.sign == Sign::plainOne) marks[2] = mark;
        const PixPtr pix = testing::inkBlocks(300, 40, ink);
        restoreBarredSignsAmidWords(words, marks, pix.get(), c.languages);
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
        if (c.sign == Sign::underTheDigit && c.barred) {
            EXPECT_EQ(words[1].symbols[1].box, (PixelRect{64, 0, 20, 30}));
        }
    }
}

// Digits 20 px wide drawn as blocks from `x`, by their shapes; anything else a solid block.
std::vector<PixelRect> amountDigitInk(const std::string& digit, int x) {
    if (digit == "0") return {{x + 2, 0, 3, 30}, {x + 15, 0, 3, 30}, {x + 2, 0, 16, 3}, {x + 2, 27, 16, 3}};
    if (digit == "9") return {{x + 2, 0, 16, 3}, {x + 2, 0, 3, 15}, {x + 2, 12, 16, 3}, {x + 15, 0, 3, 30}};
    if (digit == "2") return {{x + 2, 0, 16, 3}, {x + 15, 0, 3, 15}, {x + 2, 13, 16, 3}, {x + 2, 13, 3, 17}, {x + 2, 27, 16, 3}};
    if (digit == ",") return {{x + 8, 24, 4, 9}};
    return {{x + 2, 0, 16, 30}};
}

TEST(CurrencySignsTest, ADigitRunIntoTheParticleAfterAnAmountIsReadFromItsInk) {
    struct Case {
        const char* name;
        const char* reading;
        const char* unread;  // the ink a digit's pitch after the last digit, if any
        int particleShift;   // moves the particle's box left of where the words put it
        const char* expected;
    };
    const Case cases[] = {
        {"a zero", "\uCDE8\uC18C \u20A992,00 \uC744", "0", 0, "\uCDE8\uC18C \u20A992,000 \uC744"},
        {"a nine, no sign", "\uCDE8\uC18C 92,00 \uC744", "9", 0, "\uCDE8\uC18C 92,009 \uC744"},
        // No ink, ink like no digit of the amount, no room before the particle, a whole group,
        // no digit groups, or Latin letters after it: left as read.
        {"no ink", "\uCDE8\uC18C \u20A992,00 \uC744", "", 0, "\uCDE8\uC18C \u20A992,00 \uC744"},
        {"unlike a digit", "\uCDE8\uC18C \u20A992,00 \uC744", "x", 0, "\uCDE8\uC18C \u20A992,00 \uC744"},
        {"no room", "\uCDE8\uC18C \u20A992,00 \uC744", "0", 12, "\uCDE8\uC18C \u20A992,00 \uC744"},
        {"a whole group", "\uCDE8\uC18C \u20A992,000 \uC744", "0", 0, "\uCDE8\uC18C \u20A992,000 \uC744"},
        {"no groups", "\uCDE8\uC18C 9200 \uC744", "0", 0, "\uCDE8\uC18C 9200 \uC744"},
        {"a unit", "\uCDE8\uC18C 92,00 MB", "0", 0, "\uCDE8\uC18C 92,00 MB"},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.reading);
        std::vector<PixelRect> ink;
        for (const auto& s : words[1].symbols) {
            const auto shape = amountDigitInk(s.text, s.box.x);
            if (s.text != "\u20A9") ink.insert(ink.end(), shape.begin(), shape.end());
        }
        if (*c.unread) {
            const auto shape = amountDigitInk(c.unread, words[1].symbols.back().box.x + 22);
            ink.insert(ink.end(), shape.begin(), shape.end());
        }
        words[2].symbols.front().box.x -= c.particleShift;
        const PixPtr pix = testing::inkBlocks(400, 40, ink);
        restoreBarredSignsAmidWords(words, marksOf(words), pix.get(), "kor+eng");
        EXPECT_EQ(signTestReading(words), c.expected) << c.name;
    }
}

TEST(CurrencySignsTest, DigitGroupsSetASpaceApartBecomeWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"1_249,99", "1 249,99"},
        {"1_249_999", "1 249 999"},
        {"12_480 \u20BD", "12 480 \u20BD"},
        // Set on the pitch, too few digits to tell it, or not a figure.
        {"1249,99", "1249,99"},
        {"12_5", "12_5"},
        {"A1_234", "A1_234"},
    };
    for (const auto& [reading, expected] : cases) {
        auto words = signTestWords(reading);
        spaceDigitGroups(words);
        EXPECT_EQ(signTestReading(words), signTestReading(signTestWords(expected))) << reading;
    }
}

TEST(CurrencySignsTest, DigitsReadOverOneGlyphSetNoPitch) {
    // "1_596": a narrow one set off, and a percent sign read as "96" where the last two boxes
    // overlap by `overlap` pixels; only where they stand apart are they a group of digits.
    const std::pair<int, const char*> cases[] = {{0, "1 596"}, {1, "1 596"}, {12, "1596"}};
    for (const auto& [overlap, expected] : cases) {
        auto words = signTestWords("1_596");
        words[0].symbols[3].box.x -= 2 + overlap;
        words[0].fitToSymbols();
        spaceDigitGroups(words);
        EXPECT_EQ(signTestReading(words), expected) << overlap;
    }
}

TEST(CurrencySignsTest, ADigitBoxedAcrossTheGlyphsAfterItSetsNoSpace) {
    // "19 h 40", the one boxed narrow on its stroke and the nine's box stretched over the words
    // after it: its middle lies far off the one's, though the two are set on the pitch.
    auto words = signTestWords("80 19 h 40");
    words[1].symbols[0].box.width = 6;
    words[1].symbols[1].box.width = 80;
    words[1].fitToSymbols();
    spaceDigitGroups(words);
    EXPECT_EQ(signTestReading(words), "80 19 h 40");
}

// Symbols 20x30, the second word's ink `gap` pixels after the first's.
TEST(CurrencySignsTest, ADigitGroupSetCloseAfterAThousandsCommaJoinsItsAmount) {
    struct Case {
        const char* head;
        const char* tail;
        int gap;
        const char* expected;
    };
    const Case cases[] = {
        {"\u20A923,", "100", 4, "\u20A923,100"},
        {"\u2212\u20A94,", "750", 2, "\u2212\u20A94,750"},
        {"1,234,", "567", 5, "1,234,567"},
        // A word space's room, no comma, a group of other than three digits, or no amount.
        {"\u20A923,", "100", 12, "\u20A923, 100"},
        {"23", "100", 4, "23 100"},
        {"23,", "10", 4, "23, 10"},
        {"23,", "1000", 4, "23, 1000"},
        {"Tel,", "100", 4, "Tel, 100"},
        {"23,", "100\uC6D0", 4, "23, 100\uC6D0"},
    };
    for (const auto& c : cases) {
        auto words = signTestWords(c.head);
        auto tail = signTestWords(c.tail).front();
        const int shift = words.front().box.right() + c.gap;
        for (auto& s : tail.symbols) s.box.x += shift;
        tail.fitToSymbols();
        words.push_back(tail);
        joinCommaGroups(words, marksOf(words));
        EXPECT_EQ(signTestReading(words), c.expected) << c.head << " " << c.tail << " " << c.gap;
    }
}

TEST(CurrencySignsTest, AMinusSetCloseJoinsItsAmount) {
    struct Case {
        const char* dash;
        const char* amount;
        int gap;  // between the bar's ink and the first digit's
        const char* expected;
    };
    const Case cases[] = {
        {"-", "350", 4, "-350"},
        {"\u2014", "35,00", 2, "\u201435,00"},
        {"-", "350", 12, "- 350"},
        {"\u2212", "$64.99", 3, "\u2212$64.99"},
        {"\u2212", "$64.99", 12, "\u2212 $64.99"},
        {"\u2212", "$ 64", 3, "\u2212 $ 64"},
        {"-", "Tel", 2, "- Tel"},
        {"+", "350", 2, "+ 350"},
    };
    for (const auto& c : cases) {
        RecognizedWord bar;
        bar.symbols.push_back({c.dash, {0, 13, 16, 4}, 0.9f});
        bar.fitToSymbols();
        auto words = signTestWords(c.amount);
        for (auto& w : words) {
            for (auto& s : w.symbols) s.box.x += 16 + c.gap;
            w.fitToSymbols();
        }
        words.insert(words.begin(), bar);
        joinCloseMinus(words, marksOf(words));
        EXPECT_EQ(signTestReading(words), c.expected) << c.dash << c.amount << " " << c.gap;
    }
}

// "−15%": a narrow "1" stands amid a digit's advance, and the room it leaves after the bar is
// its own side bearing, not a space.
TEST(CurrencySignsTest, AMinusBeforeANarrowFigureJoinsItsAmount) {
    struct Case {
        const char* name;
        const char* first;
        int width, gap;  // the first figure's ink, and its gap from the bar's
        const char* expected;
    };
    const Case cases[] = {
        {"a narrow one as far off as a space", "1", 8, 10, "\u221215"},
        {"a full figure as far off", "0", 16, 10, "\u2212 05"},
        {"a narrow one a space beyond its bearing", "1", 8, 14, "\u2212 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizedWord bar, amount;
        bar.symbols.push_back({"\u2212", {0, 13, 16, 4}, 0.9f});
        bar.fitToSymbols();
        const int x = 16 + c.gap;
        amount.symbols.push_back({c.first, {x, 0, c.width, 30}, 0.9f});
        amount.symbols.push_back({"5", {x + c.width + 4, 0, 16, 30}, 0.9f});
        amount.fitToSymbols();
        std::vector<RecognizedWord> words{bar, amount};
        joinCloseMinus(words, marksOf(words));
        EXPECT_EQ(signTestReading(words), c.expected);
    }
}

TEST(CurrencySignsTest, ASignOpeningAWrappedLineIsKeptWithWhatFollows) {
    struct Case {
        const char* name;
        const char* read;               // the line as the engine read it
        std::vector<std::size_t> kept;  // the words the junk filter kept
        float signConfidence;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"before kept words", "\u20AC verl\u00E4ngern?", {1}, 0.95f, "\u20AC verl\u00E4ngern?"},
        {"with its closing mark", "\u20AC?", {}, 0.95f, "\u20AC?"},
        {"before a spaced closing mark", "\u20AC ?", {}, 0.9f, "\u20AC ?"},
        {"alone", "\u20AC", {}, 0.95f, ""},
        {"read in doubt", "\u20AC verl\u00E4ngern?", {1}, 0.6f, "verl\u00E4ngern?"},
        {"before a word dropped too", "\u20AC de reembolso?", {2}, 0.95f, "reembolso?"},
        {"after a word", "de \u20AC", {0}, 0.95f, "de"},
        {"before a letter", "\u20ACa", {}, 0.95f, ""},
    };
    for (const auto& c : cases) {
        auto all = signTestWords(c.read);
        for (auto& w : all) w.confidence = 0.95f;
        all.front().confidence = c.signConfidence;
        std::vector<RecognizedWord> kept;
        for (std::size_t k : c.kept) kept.push_back(all[k]);
        keepLineOpeningSigns(all, kept);
        EXPECT_EQ(signTestReading(kept), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
