/*
 * Holds the places where ink falls below the line against the letters read there. The low pieces
 * are found from the glyphs alone, and the three public tests build on them: one flags a word of
 * capitals that has such pieces, the other two accept a Hebrew reading that accounts for them, and
 * differ in the confidence they ask and the symbols they allow.
 */
#include "vision/text/HebrewDroppingCapitals.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "vision/text/HebrewMarks.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

// A share of the glyph height: at 20 pixels, a piece has to end 5 or more below the line.
constexpr double kDropFrom = 0.25;
constexpr float kSureReading = 0.9f;
constexpr float kMarkedReading = 0.5f;

// Letter-sized pieces under `box` that end well below the line the others stand on; marks and
// dots tell nothing of the line.
std::vector<PixelRect> droppingPieces(const PixelRect& box, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    std::vector<PixelRect> letters;
    // At least half of a piece's width has to lie under the box, which keeps out a neighbouring
    // word's ink that only touches its edge.
    for (const auto& g : glyphs)
        if (2 * box.columnsShared(g) >= g.width && g.height >= glyphHeight / 2) letters.push_back(g);
    // A lone piece would set the line itself and could never show a drop.
    if (glyphHeight <= 0 || letters.size() < 2) return {};
    std::vector<int> bottoms;
    for (const auto& g : letters) bottoms.push_back(g.bottom());
    // The median keeps a single tail from moving the line: bottoms of 40, 40 and 47 give 40, and
    // at a glyph height of 20 the last one, 7 lower, counts as a drop.
    const int line = lowerMedian(bottoms);
    std::vector<PixelRect> dropping;
    for (const auto& g : letters)
        if (g.bottom() - line >= kDropFrom * glyphHeight) dropping.push_back(g);
    return dropping;
}

bool dropsItself(std::string_view letter) {
    for (const std::string_view l : {"\u05DA", "\u05DF", "\u05E3", "\u05E5", "\u05E7"})  // ך ן ף ץ ק
        if (letter == l) return true;
    return false;
}

// Every dropping piece of ink under `hebrew` lies under one of its letters that drops itself.
bool dropMetByLetters(const RecognizedWord& hebrew, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    const auto dropping = droppingPieces(hebrew.box, glyphs, glyphHeight);
    // The test for empty is needed because all_of is true of an empty list, and a word without any
    // drop would pass as explained.
    return !dropping.empty() && std::all_of(dropping.begin(), dropping.end(), [&](const PixelRect& piece) {
        const int mid = piece.x + piece.width / 2;
        return std::any_of(hebrew.symbols.begin(), hebrew.symbols.end(), [&](const RecognizedSymbol& s) {
            return dropsItself(s.text) && mid >= s.box.x && mid < s.box.right();
        });
    });
}

// An index past the end gives false, so a caller may ask about the symbol after the last one.
bool isLetterAt(const RecognizedWord& w, std::size_t i) {
    return i < w.symbols.size() && HebrewMarks::isLetter(w.symbols[i].text);
}

} // namespace

bool HebrewDroppingCapitals::dropsBelowLine(const RecognizedWord& word, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (word.symbols.size() < 2 || !std::all_of(word.symbols.begin(), word.symbols.end(), [](const RecognizedSymbol& s) {
            return ScriptText::isLatinCapital(s.text);
        }))
        return false;
    return !droppingPieces(word.box, glyphs, glyphHeight).empty();
}

bool HebrewDroppingCapitals::readsTheDrop(const RecognizedWord& hebrew, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    return hebrew.confidence >= kSureReading && dropMetByLetters(hebrew, glyphs, glyphHeight);
}

bool HebrewDroppingCapitals::readsTheDropWithMarks(const RecognizedWord& hebrew, const std::vector<PixelRect>& glyphs,
                                                   int glyphHeight) {
    if (hebrew.confidence < kMarkedReading) return false;
    bool marked = false;
    for (std::size_t i = 0; i < hebrew.symbols.size(); ++i) {
        const auto& t = hebrew.symbols[i].text;
        if (isLetterAt(hebrew, i)) continue;
        // A mark follows a letter, a hyphen stands between two; nothing else is read.
        const bool mark = (t == "'" || t == "\"") && i > 0 && isLetterAt(hebrew, i - 1);
        // A hyphen ending the word fails here, while a mark may end it; `i > 0` comes first so
        // that `i - 1` cannot wrap round.
        const bool hyphen = t == "-" && i > 0 && isLetterAt(hebrew, i + 1) && isLetterAt(hebrew, i - 1);
        if (!mark && !hyphen) return false;
        marked = true;
    }
    // Letters alone give false here however sure they are; readsTheDrop is the test for those.
    return marked && dropMetByLetters(hebrew, glyphs, glyphHeight);
}

} // namespace kelvora
