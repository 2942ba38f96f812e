#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/LatinCodes.h"
#include "vision/text/PixPtr.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {
namespace {

// An 8-bit screenshot with dark ink where `ink` holds, on a light ground.
PixPtr inkDrawn(int width, int height, const std::function<bool(int x, int y)>& ink) {
    PixPtr pix(pixCreate(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixSetPixel(pix.get(), x, y, ink(x, y) ? 30 : 235);
    return pix;
}

// A ring of an ellipse centred on (cx, cy), its stroke a quarter of its smaller radius.
bool ellipseRing(int x, int y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
    const double inner = 1 - 0.25 * std::min(rx, ry) / std::max(rx, ry);
    return d <= 1 && d >= inner * inner;
}

// Glyphs 40 px tall from y = 10, 24 px wide from x = 10.
bool stemInk(int x, int y) { return x >= 10 && x < 15 && y >= 10 && y < 50; }
bool bowlsInk(int x, int y) { return x >= 10 && (ellipseRing(x, y, 22, 19.5, 12, 9.5) || ellipseRing(x, y, 22, 40, 12, 10)); }
bool capitalB(int x, int y) { return stemInk(x, y) || (x >= 15 && bowlsInk(x, y)); }
bool eightInk(int x, int y) { return ellipseRing(x, y, 22, 20, 10, 10) || ellipseRing(x, y, 22, 40, 12, 10); }

TEST(LatinCodesTest, TellsACapitalsStemFromADigitsRoundSide) {
    const PixelRect glyph{6, 10, 29, 40};
    struct Case {
        const char* name;
        std::function<bool(int, int)> ink;
        bool stem;
    };
    const std::vector<Case> cases{
        {"B", capitalB, true},
        // Serifs stick out left of the stem at its ends.
        {"a serif B",
         [](int x, int y) { return capitalB(x, y) || (x >= 7 && x < 15 && (y < 13 || y >= 47) && y >= 10 && y < 50); }, true},
        {"D", [](int x, int y) { return stemInk(x, y) || (x >= 15 && ellipseRing(x, y, 15, 30, 19, 20)); }, true},
        {"8", eightInk, false},
        {"0", [](int x, int y) { return ellipseRing(x, y, 22, 30, 12, 20); }, false},
        {"6", [](int x, int y) { return ellipseRing(x, y, 22, 38, 12, 12) || (ellipseRing(x, y, 30, 30, 20, 20) && x < 24 && y < 38); },
         false},
    };
    for (const auto& c : cases) {
        const auto pix = inkDrawn(60, 60, c.ink);
        EXPECT_EQ(LatinCodes::standsOnStem(pix.get(), glyph), c.stem) << c.name;
    }
}

TEST(LatinCodesTest, FindsDigitsOfACodeReadOnStemmedInk) {
    using Shape = std::function<bool(int, int)>;
    const Shape round = [](int x, int y) { return ellipseRing(x, y, 22, 30, 12, 20); };
    const Shape comma = [](int x, int y) { return x >= 20 && x < 24 && y >= 44 && y < 52; };
    struct Case {
        const char* name;
        // Each symbol's text and the ink under it, a glyph 40 px apart from the one before.
        std::vector<std::pair<const char*, Shape>> symbols;
        std::vector<std::size_t> found;
    };
    const std::vector<Case> cases{
        {"B read as 8", {{"8", capitalB}, {"2", round}}, {0}},
        {"B read as 6 in an amount", {{"6", capitalB}, {",", comma}, {"0", round}, {"0", round}}, {0}},
        {"a real 8", {{"8", eightInk}, {"2", round}}, {}},
        {"a lone digit", {{"8", capitalB}}, {}},
        // A one stands on a stem of its own.
        {"a one", {{"1", capitalB}, {"2", round}}, {}},
        {"lower-case letters are no code", {{"8", capitalB}, {"x", round}}, {}},
        {"the line's own script", {{"8", capitalB}, {"\uAD6C", round}}, {}},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.symbols.size());
        const auto pix = inkDrawn(40 * n + 20, 60, [&](int x, int y) {
            const int k = std::min(x / 40, n - 1);
            return c.symbols[static_cast<std::size_t>(k)].second(x - 40 * k, y);
        });
        std::vector<std::pair<std::string, PixelRect>> symbols;
        std::vector<PixelRect> glyphs;
        for (int k = 0; k < n; ++k) {
            // The ink's own box, as the region finder gives it.
            PixelRect box;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 40; ++x)
                    if (c.symbols[static_cast<std::size_t>(k)].second(x, y)) box = box.united({40 * k + x, y, 1, 1});
            glyphs.push_back(box);
            symbols.emplace_back(c.symbols[static_cast<std::size_t>(k)].first, box);
        }
        const auto found = LatinCodes::digitsOnStems(pix.get(), {testing::engineWord(symbols)}, glyphs);
        if (c.found.empty()) {
            EXPECT_TRUE(found.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].word, 0u) << c.name;
        EXPECT_EQ(found[0].symbols, c.found) << c.name;
    }
}

// "12" set tight into one glyph and a stemmed glyph close after it ("日"), the engine's box of the
// word spanning the middles of both: two glyphs under two symbols, but not one under each.
TEST(LatinCodesTest, TakesNoGlyphAfterTwoFiguresRunTogetherForTheSecondOfThem) {
    const auto ring = [](int x, int y, double cx) { return ellipseRing(x, y, cx, 30, 12, 20); };
    // The figures at x 10 to 58, the stemmed glyph from x 64 as `capitalB` draws it from x 10.
    const auto pix = inkDrawn(110, 60, [&](int x, int y) { return ring(x, y, 22) || ring(x, y, 46) || capitalB(x - 54, y); });
    const std::vector<PixelRect> glyphs{{10, 10, 49, 41}, {64, 10, 29, 40}};
    const auto word = testing::engineWord({{"1", {10, 10, 24, 41}}, {"2", {34, 10, 46, 41}}});
    EXPECT_TRUE(LatinCodes::digitsOnStems(pix.get(), {word}, glyphs).empty());
}

TEST(LatinCodesTest, PlacesADriftedCodeAndItsNeighboursOnTheirColumns) {
    // "駐車場 B2 エリ": square glyphs 40 px wide, figures 20, a space before and after the code.
    const std::vector<PixelRect> glyphs{{10, 10, 40, 40},  {52, 10, 40, 40},  {94, 10, 40, 40}, {150, 10, 20, 40},
                                        {172, 10, 20, 40}, {208, 10, 40, 40}, {250, 10, 40, 40}};
    const auto at = [&](std::size_t k, int shift = 0) {
        PixelRect box = glyphs[k];
        box.x += shift;
        return box;
    };
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        bool moved;
    };
    const std::vector<Case> cases{
        // The engine boxed "場" on the "B", the code on the "2" and the space after it.
        {"drifted",
         {testing::engineWord({{"駐", at(0)}, {"車", at(1)}}), testing::engineWord({{"場", {148, 8, 30, 44}}}),
          testing::engineWord({{"8", {180, 8, 14, 44}}, {"2", {194, 8, 12, 44}}}), testing::engineWord({{"エ", at(5)}, {"リ", at(6)}})},
         true},
        {"in place",
         {testing::engineWord({{"駐", at(0)}, {"車", at(1)}, {"場", at(2)}}), testing::engineWord({{"8", at(3)}, {"2", at(4)}}),
          testing::engineWord({{"エ", at(5)}, {"リ", at(6)}})},
         false},
        // A glyph fewer than the columns: the order does not tell which symbol stands where.
        {"a glyph unread",
         {testing::engineWord({{"駐", at(0)}, {"車", at(1)}}), testing::engineWord({{"8", {148, 8, 30, 44}}, {"2", {180, 8, 14, 44}}}),
          testing::engineWord({{"エ", at(5)}, {"リ", at(6)}})},
         false},
        // Drifted words of Han or kana alone are the space mends' to settle.
        {"no code",
         {testing::engineWord({{"駐", at(0)}, {"車", at(1)}, {"場", at(2)}}), testing::engineWord({{"口", at(3, 10)}, {"日", at(4, 10)}}),
          testing::engineWord({{"エ", at(5)}, {"リ", at(6)}})},
         false},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        ASSERT_EQ(LatinCodes::placeCodesOnTheirColumns(words, glyphs), c.moved) << c.name;
        if (!c.moved) {
            for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i].box, c.words[i].box) << c.name;
            continue;
        }
        std::size_t k = 0;
        for (const auto& w : words)
            for (const auto& symbol : w.symbols) EXPECT_EQ(symbol.box, glyphs[k++]) << c.name << " " << symbol.text;
        EXPECT_EQ(words[2].box, glyphs[3].united(glyphs[4])) << c.name;
        EXPECT_EQ(words[2].text, "82") << c.name;
    }
}

TEST(LatinCodesTest, FindsAGlyphSetTightAfterACodeReadAsALetter) {
    // "F열": the capital 36 px tall, the syllable's ink taller and near square.
    const PixelRect f{110, 1004, 23, 36}, syllable{135, 999, 38, 45};
    struct Case {
        const char* name;
        RecognizedWord word;
        std::vector<PixelRect> glyphs;
        std::optional<std::size_t> firstSymbol;
    };
    const std::vector<Case> cases{
        {"a syllable read as S", testing::engineWord({{"F", {111, 1005, 20, 34}}, {"S", {136, 1000, 37, 43}}}), {f, syllable}, 1},
        {"capitals of one height", testing::engineWord({{"F", {111, 1005, 20, 34}}, {"S", {136, 1005, 22, 34}}}),
         {f, {135, 1004, 23, 36}}, std::nullopt},
        // A descender reaches below the capitals, but on narrow ink.
        {"a letter with a descender", testing::engineWord({{"F", {111, 1005, 20, 34}}, {"g", {136, 1012, 20, 36}}}),
         {f, {135, 1012, 22, 38}}, std::nullopt},
        {"a figure closes it", testing::engineWord({{"F", {111, 1005, 20, 34}}, {"8", {136, 1000, 37, 43}}}), {f, syllable},
         std::nullopt},
        {"one glyph", testing::engineWord({{"S", {136, 1000, 37, 43}}}), {syllable}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = LatinCodes::glyphsAfterLatin({c.word}, c.glyphs);
        if (!c.firstSymbol) {
            EXPECT_TRUE(found.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].firstSymbol, *c.firstSymbol) << c.name;
        EXPECT_EQ(found[0].ink, c.glyphs.back()) << c.name;
    }
}

} // namespace
} // namespace kelvora
