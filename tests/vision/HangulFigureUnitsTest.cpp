#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawnScreens.h"
#include "vision/EngineWords.h"
#include "vision/text/HangulFigureUnits.h"

namespace kelvora {
namespace {

using WonSymbol = testing::BoxedSymbol;
using testing::boxedWord;

// "39,800원" on a baseline at y = 80: digits 50 px tall and 30 wide, the comma below the baseline,
// the syllable a 56 px cell.
const std::vector<PixelRect> wonFigureInk = {{10, 30, 30, 50}, {44, 30, 30, 50}, {78, 70, 10, 18},
                                          {92, 30, 30, 50}, {126, 30, 30, 50}, {160, 30, 30, 50}};
std::vector<PixelRect> withWonCell(std::vector<PixelRect> ink, const PixelRect& cell) {
    ink.push_back(cell);
    return ink;
}
const std::vector<WonSymbol> wonFigureSymbols = {{"3", {10, 30, 30, 50}}, {"9", {44, 30, 30, 50}}, {",", {78, 70, 10, 18}},
                                           {"8", {92, 30, 30, 50}}, {"0", {126, 30, 30, 50}}, {"0", {160, 30, 30, 50}}};
std::vector<WonSymbol> withWonSymbols(std::vector<WonSymbol> s, const std::vector<WonSymbol>& more) {
    s.insert(s.end(), more.begin(), more.end());
    return s;
}

TEST(HangulFigureUnitsTest, FindsTheUnitCellAfterAGroupedFigure) {
    struct Case {
        const char* name;
        std::vector<WonSymbol> read;
        std::vector<PixelRect> ink;
        bool found;
        std::size_t firstSymbol;
        PixelRect cell;
    };
    const PixelRect cell{196, 26, 56, 56};
    // "에" after the figure: a round lead run into the first stem, then the second stem, both
    // rising over the digits and going under their baseline.
    const PixelRect leadAndStem{196, 24, 34, 60}, stem{236, 22, 8, 62};
    const PixelRect apart = leadAndStem.united(stem);
    const std::vector<WonSymbol> readApart = {{"0", {196, 24, 30, 60}}, {"l", {226, 24, 8, 60}}, {"]", {236, 22, 8, 62}}};
    const std::vector<PixelRect> inkApart = withWonCell(withWonCell(wonFigureInk, leadAndStem), stem);
    // "₩99,800에": the sign read as its look-alike, its ink run into the first digit's.
    const std::vector<WonSymbol> signed_ = withWonSymbols({{"W", {-30, 30, 36, 50}}, {"9", {10, 30, 30, 50}}},
                                                          std::vector<WonSymbol>(wonFigureSymbols.begin() + 1, wonFigureSymbols.end()));
    std::vector<PixelRect> signedInk = inkApart;
    signedInk.erase(signedInk.begin());
    signedInk.insert(signedInk.begin(), PixelRect{-30, 30, 70, 50});
    const Case cases[] = {
        // The syllable read as a digit and a sign.
        {"digitAndSign", withWonSymbols(wonFigureSymbols, {{"2", {196, 26, 30, 56}}, {"!", {232, 26, 12, 56}}}),
         withWonCell(wonFigureInk, cell), true, 6, cell},
        // The syllable read as one wide digit.
        {"oneDigit", withWonSymbols(wonFigureSymbols, {{"2", {196, 26, 56, 56}}}), withWonCell(wonFigureInk, cell), true, 6, cell},
        // The syllable read as such: nothing to mend.
        {"readAsSyllable", withWonSymbols(wonFigureSymbols, {{"\uC6D0", {196, 26, 56, 56}}}), withWonCell(wonFigureInk, cell), false, 0, {}},
        // The last digit is as narrow as the others: a figure without a unit.
        {"figureAlone", wonFigureSymbols, wonFigureInk, false, 0, {}},
        // A short mark after the digits ("%" of small type): no cell as tall as the digits.
        {"lowMark", withWonSymbols(wonFigureSymbols, {{"o", {196, 50, 50, 30}}}), withWonCell(wonFigureInk, {196, 50, 50, 30}), false, 0, {}},
        // Letters before the digits: a code, not a figure.
        {"codeLetters",
         {{"A", {10, 30, 30, 50}}, {"9", {44, 30, 30, 50}}, {"8", {92, 30, 30, 50}}, {"2", {196, 26, 56, 56}}},
         {{10, 30, 30, 50}, {44, 30, 30, 50}, {92, 30, 30, 50}, cell}, false, 0, {}},
        // The syllable's letters apart, read as a digit and signs, or as a syllable on the lead
        // alone and a bar on the last stem; after the amount's sign too.
        {"lettersApart", withWonSymbols(wonFigureSymbols, readApart), inkApart, true, 6, apart},
        {"syllableAndBar", withWonSymbols(wonFigureSymbols, {{"\uC758", {196, 24, 34, 60}}, {"|", {236, 22, 8, 62}}}), inkApart,
         true, 6, apart},
        {"afterWonSign", withWonSymbols(signed_, readApart), signedInk, true, 7, apart},
        // A digit and a unit letter whose tail goes under the baseline ("350g"): no stems.
        {"descender", withWonSymbols(wonFigureSymbols, {{"0", {196, 30, 30, 50}}, {"g", {230, 44, 28, 52}}}),
         withWonCell(withWonCell(wonFigureInk, {196, 30, 30, 50}), {230, 44, 28, 52}), false, 0, {}},
        // A sign and the closing bracket after it ("86%)"): one stem.
        {"bracket", withWonSymbols(wonFigureSymbols, {{"%", {196, 30, 40, 50}}, {")", {240, 22, 10, 62}}}),
         withWonCell(withWonCell(wonFigureInk, {196, 30, 40, 50}), {240, 22, 10, 62}), false, 0, {}},
    };
    for (const auto& c : cases) {
        const auto cells = HangulFigureUnits::unitCells({boxedWord(c.read)}, c.ink);
        ASSERT_EQ(cells.size(), c.found ? 1u : 0u) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(cells[0].firstSymbol, c.firstSymbol) << c.name;
        EXPECT_EQ(cells[0].ink, c.cell) << c.name;
    }
}

TEST(HangulFigureUnitsTest, CellTakesTheSyllableReadSurelyOnItsInk) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> cellRead;
        std::string expected;
    };
    auto syllable = [](const char* text, float confidence) {
        RecognizedWord w;
        w.symbols.emplace_back(text, PixelRect{196, 26, 56, 56}, confidence);
        w.fitToSymbols();
        w.confidence = confidence;
        return std::vector<RecognizedWord>{w};
    };
    const Case cases[] = {
        {"sure", syllable("\uC6D0", 0.93f), "39,800\uC6D0"},
        {"unsure", syllable("\uC6D0", 0.6f), "39,8002!"},
        {"notASyllable", syllable("\u5186", 0.95f), "39,8002!"},
        {"nothing", {}, "39,8002!"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {
            boxedWord(withWonSymbols(wonFigureSymbols, {{"2", {196, 26, 30, 56}}, {"!", {232, 26, 12, 56}}}))};
        int asked = 0;
        HangulFigureUnits::mend(words, withWonCell(wonFigureInk, {196, 26, 56, 56}), [&](const PixelRect& ink) {
            ++asked;
            EXPECT_EQ(ink, (PixelRect{196, 26, 56, 56})) << c.name;
            return c.cellRead;
        });
        EXPECT_EQ(asked, 1) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

TEST(HangulFigureUnitsTest, ReadsADrawnAmountInWon) {
    const testing::ScreenSpec spec{"hangul-figure-units", {"ko-KR", "en-US"}, "light",
                                   {{"39,800\uC6D0", "number", "noto-sans-cjk-kr", 700, 80, 7, false}}};
    EXPECT_EQ(testing::linesRead(spec), "'39,800\uC6D0' ");
}

TEST(HangulFigureUnitsTest, ReadsADrawnParticleAfterAnAmount) {
    struct Case {
        int weight;
        int size;
        const char* theme;
    };
    for (const Case& c : {Case{400, 36, "light"}, Case{400, 52, "dark"}, Case{700, 56, "dark"}}) {
        const testing::ScreenSpec spec{"hangul-figure-particle", {"ko-KR", "en-US"}, c.theme,
                                       {{"\u20A92,000\uC5D0 B2 \uAD6C\uC5ED", "punct", "noto-sans-cjk-kr", c.weight, c.size, 7, false}}};
        EXPECT_EQ(testing::linesRead(spec), "'\u20A92,000\uC5D0 B2 \uAD6C\uC5ED' ") << c.weight << " " << c.size << " " << c.theme;
    }
}

}  // namespace
}  // namespace kelvora
