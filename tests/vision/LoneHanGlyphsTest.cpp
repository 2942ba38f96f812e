#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DrawnScreens.h"
#include "vision/text/LoneHanGlyphs.h"

namespace kelvora {
namespace {

// A reading of one word, a symbol per entry, each 40 px wide.
std::vector<RecognizedWord> loneMarkReading(const std::vector<std::pair<std::string, float>>& symbols) {
    if (symbols.empty()) return {};
    RecognizedWord w;
    int x = 0;
    for (const auto& [text, confidence] : symbols) {
        w.symbols.emplace_back(text, PixelRect{x, 0, 40, 40}, confidence);
        x += 40;
    }
    w.fitToSymbols();
    w.confidence = symbols.front().second;
    w.line = 3;
    return {w};
}

TEST(LoneHanGlyphsTest, AMarkReadSurelyAsOneHanOrKanaGlyphIsThatGlyph) {
    const PixelRect box{100, 200, 64, 64};
    struct Case {
        std::vector<std::pair<std::string, float>> read;
        const char* expected;  // "" for nothing
    };
    const Case cases[] = {
        {{{"\u571F", 0.96f}}, "\u571F"},
        {{{"\u30A2", 0.9f}}, "\u30A2"},
        // Doubted: as likely a part of an icon.
        {{{"\u5341", 0.6f}}, ""},
        // Two glyphs on one mark, a sign, a kana bar and a letter are no lone glyph.
        {{{"\u65E5", 0.95f}, {"\u6708", 0.95f}}, ""},
        {{{"\u3002", 0.97f}}, ""},
        {{{"\u30FC", 0.97f}}, ""},
        {{{"\u00E9", 0.97f}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const auto glyph = LoneHanGlyphs::glyphOf(loneMarkReading(c.read), box);
        const std::string reading = glyph ? glyph->text : "";
        EXPECT_EQ(reading, c.expected) << (c.read.empty() ? "nothing" : c.read.front().first);
        if (!glyph) continue;
        EXPECT_EQ(glyph->box, box);
        ASSERT_EQ(glyph->symbols.size(), 1u);
        EXPECT_EQ(glyph->symbols.front().box, box);
        EXPECT_EQ(glyph->line, 3);
    }
}

// "日" comes back from the line model as "A" or "H", sure of it: a lone capital is read again.
TEST(LoneHanGlyphsTest, ALoneLatinLetterMayBeAGlyphOfItsLikeness) {
    struct Case {
        std::vector<std::pair<std::string, float>> read;
        bool expected;
    };
    const Case cases[] = {
        {{{"A", 0.98f}}, true},
        {{{"H", 0.97f}}, true},
        // A digit alone is a key or a counter; two letters, a glyph or a sign are none.
        {{{"7", 0.97f}}, false},
        {{{"O", 0.9f}, {"K", 0.9f}}, false},
        {{{"\u65E5", 0.95f}}, false},
        {{{"+", 0.9f}}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoneHanGlyphs::isLatinLetter(loneMarkReading(c.read)), c.expected) << (c.read.empty() ? "nothing" : c.read.front().first);
}

// "日" comes back from the line model as "ョ" in small bold type: a small kana alone, which only
// ever follows another kana, is read again with the small kana barred.
TEST(LoneHanGlyphsTest, ALoneSmallKanaIsAGlyphOfItsLikeness) {
    struct Case {
        std::vector<std::pair<std::string, float>> read;
        bool expected;
    };
    const Case cases[] = {
        {{{"ョ", 0.96f}}, true},
        {{{"っ", 0.9f}}, true},
        {{{"ヶ", 0.9f}}, true},
        // The full-size kana, a glyph, a small kana in a word and nothing are none.
        {{{"ヨ", 0.96f}}, false},
        {{{"日", 0.95f}}, false},
        {{{"ー", 0.95f}}, false},
        {{{"チ", 0.9f}, {"ョ", 0.9f}}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoneHanGlyphs::isSmallKana(loneMarkReading(c.read)), c.expected) << (c.read.empty() ? "nothing" : c.read.front().first);
    const std::string barred = LoneHanGlyphs::smallKana();
    for (const char* kana : {"ョ", "ッ", "ぁ"}) EXPECT_NE(barred.find(kana), std::string::npos) << kana;
    EXPECT_EQ(barred.find("ヨ"), std::string::npos);
}

TEST(LoneHanGlyphsTest, ASmallKanaIsTheFullSizeOneOutOfItsWord) {
    struct Case {
        char32_t kana, full;
    };
    const Case cases[] = {
        {U'ぁ', U'あ'}, {U'ぉ', U'お'}, {U'っ', U'つ'}, {U'ゃ', U'や'}, {U'ょ', U'よ'}, {U'ゎ', U'わ'},
        {U'ァ', U'ア'}, {U'ッ', U'ツ'}, {U'ュ', U'ユ'}, {U'ヮ', U'ワ'}, {U'ヵ', U'カ'}, {U'ヶ', U'ケ'},
        // Full-size kana, their neighbours in the rows and Han stay.
        {U'あ', U'あ'}, {U'つ', U'つ'}, {U'ア', U'ア'}, {U'ヨ', U'ヨ'}, {U'ー', U'ー'}, {U'日', U'日'},
    };
    for (const auto& c : cases) EXPECT_EQ(LoneHanGlyphs::fullSizeKana(c.kana), c.full) << static_cast<unsigned>(c.kana);
}

// A lone glyph of display size is read again at the size of small text; one of small text
// already is not.
TEST(LoneHanGlyphsTest, OnlyALargeGlyphIsReadAgainAtTheSizeOfSmallText) {
    struct Case {
        double glyphHeight;
        double factor;  // 0 for none
    };
    for (const Case c : {Case{48, 0.5}, Case{72, 1.0 / 3}, Case{36, 2.0 / 3}, Case{30, 0}, Case{20, 0}}) {
        const auto factor = LoneHanGlyphs::smallTextFactor(c.glyphHeight);
        EXPECT_NEAR(factor.value_or(0), c.factor, 1e-9) << c.glyphHeight;
    }
}

// "木" read surely as "本" at its size: the glyph other sizes read alike is the glyph.
TEST(LoneHanGlyphsTest, AGlyphTwoOtherSizesReadAlikeOverturnsTheFirstReading) {
    const PixelRect box{100, 200, 64, 64};
    using Reading = std::vector<std::pair<std::string, float>>;
    struct Case {
        const char* name;
        std::string first;
        std::map<double, Reading> atSize;  // a size missing reads nothing
        const char* expected;              // "" for the first reading standing
        std::vector<double> asked;
    };
    const Reading tree{{"\u6728", 0.92f}}, book{{"\u672C", 0.94f}}, faintTree{{"\u6728", 0.62f}};
    const std::vector<Case> cases = {
        {"two sizes read another glyph", "\u672C", {{0.7, {{"x", 0.44f}}}, {1.4, tree}, {2.0, tree}}, "\u6728", {0.7, 1.4, 2.0}},
        {"a sure and a doubted witness", "\u672C", {{0.7, tree}, {2.0, faintTree}}, "\u6728", {0.7, 1.4, 2.0}},
        {"the next size bears the first out", "\u672C", {{0.7, book}, {1.4, tree}, {2.0, tree}}, "", {0.7}},
        {"a size bears the first out before a second witness", "\u672C", {{0.7, tree}, {1.4, book}, {2.0, tree}}, "", {0.7, 1.4}},
        {"one witness only", "\u672C", {{1.4, tree}}, "", {0.7, 1.4, 2.0, 0.5}},
        {"both witnesses doubted", "\u672C", {{0.7, faintTree}, {1.4, faintTree}}, "", {0.7, 1.4, 2.0, 0.5}},
        {"two sizes agree on a sign", "\u672C", {{0.7, {{"+", 0.95f}}}, {1.4, {{"+", 0.95f}}}}, "", {0.7, 1.4, 2.0, 0.5}},
        {"a first reading of no glyph", "A", {{0.7, tree}, {1.4, tree}}, "", {}},
    };
    for (const auto& c : cases) {
        std::vector<double> asked;
        RecognizedWord first = loneMarkReading({{c.first, 0.95f}}).front();
        const auto glyph = LoneHanGlyphs::agreedAtOtherSizes(first, box, [&](double factor) {
            asked.push_back(factor);
            const auto at = c.atSize.find(factor);
            return at == c.atSize.end() ? std::vector<RecognizedWord>{} : loneMarkReading(at->second);
        });
        EXPECT_EQ(glyph ? glyph->text : "", c.expected) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        if (!glyph) continue;
        EXPECT_EQ(glyph->box, box) << c.name;
        EXPECT_EQ(glyph->line, 3) << c.name;
    }
}

TEST(LoneHanGlyphsTest, OnlyOneGlyphReadSurelyIsNoKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> read;
        bool sure;
    };
    const Case cases[] = {
        {"a Han glyph read surely", {{"\u91D1", 0.99f}}, true},
        {"a kana read surely", {{"\u30AB", 0.98f}}, true},
        {"a Han glyph doubted", {{"\u91D1", 0.9f}}, false},
        {"a figure", {{"2", 0.99f}}, false},
        {"a sign", {{"#", 0.99f}}, false},
        {"two glyphs", {{"\u91D1", 0.99f}, {"\u66DC", 0.99f}}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LoneHanGlyphs::isSureGlyph(loneMarkReading(c.read)), c.sure) << c.name;
}

// A weekday's glyph under two lone figures at the row ends, in line with them as a keypad's keys
// stand: it is no key, and no figure.
TEST(LoneHanGlyphsTest, ReadsALoneGlyphInLineWithFiguresAsItself) {
    using Place = testing::LabelSpec::Place;
    testing::ScreenSpec spec{"lone-han-glyph-keys", {"ja-JP", "en-US"}, "dark", {}};
    for (const char* text : {"23", "3", "\u91D1"}) {
        testing::LabelSpec label{text, "short", "noto-sans-cjk-jp", 400, 64, 7, false};
        label.place = Place::end;
        spec.labels.push_back(label);
    }
    EXPECT_EQ(testing::linesRead(spec), "'23' '3' '\u91D1' ");
}

TEST(LoneHanGlyphsTest, TheSignsAndLettersOfItsLikenessAreBarred) {
    const std::string barred = LoneHanGlyphs::barredCharacters();
    for (const char c : std::string("+=-A7z|")) EXPECT_NE(barred.find(c), std::string::npos) << c;
}

} // namespace
} // namespace kelvora
