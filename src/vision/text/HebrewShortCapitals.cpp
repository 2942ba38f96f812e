/*
 * Tells by ink height whether a word read as Latin capitals is really Hebrew letters. Trailing
 * stops and colons are set aside first, then the tallest letter-sized piece under the word is
 * measured against the rest of the line. The same split point lets those closing marks be taken
 * out as a word of their own.
 */
#include "vision/text/HebrewShortCapitals.h"

#include <algorithm>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

// With a middle figure height of 20 the limit is 18.4, so a tallest piece of 18 passes and one of
// 19 fails.
constexpr double kUnderFigures = 0.92;

// Heights of the letter-sized pieces under `box`; marks and dots tell nothing of the letters.
std::vector<int> heightsUnder(const PixelRect& box, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    std::vector<int> heights;
    for (const auto& g : glyphs)
        if (2 * box.columnsShared(g) >= g.width && 2 * g.height >= glyphHeight) heights.push_back(g.height);
    return heights;
}

// Index of the first closing mark: the symbol count when there is none, 0 when the word is nothing
// but marks.
std::size_t marksFrom(const RecognizedWord& w) {
    std::size_t end = w.symbols.size();
    while (end > 0 && (w.symbols[end - 1].text == ":" || w.symbols[end - 1].text == ".")) --end;
    return end;
}

bool capitalsOnly(const RecognizedWord& w) {
    const std::size_t end = marksFrom(w);
    return end >= 2 && std::all_of(w.symbols.begin(), w.symbols.begin() + static_cast<std::ptrdiff_t>(end),
                                   [](const RecognizedSymbol& s) { return ScriptText::isLatinCapital(s.text); });
}

bool hebrewOnly(const RecognizedWord& w) {
    return !w.symbols.empty() &&
           std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); });
}

} // namespace

bool HebrewShortCapitals::standAsHebrewLetters(const std::vector<RecognizedWord>& words, std::size_t at,
                                               const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (at >= words.size() || glyphHeight <= 0 || !capitalsOnly(words[at])) return false;
    const auto own = heightsUnder(words[at].box, glyphs, glyphHeight);
    // Capitals whose ink joins into one piece give a single height, too little to judge by.
    if (own.size() < 2) return false;
    std::vector<int> figures, hebrew;
    for (std::size_t j = 0; j < words.size(); ++j) {
        const bool withFigures = DigitRuns::hasDigit(words[j].text);
        if (j == at || !(withFigures || hebrewOnly(words[j]))) continue;
        const auto heights = heightsUnder(words[j].box, glyphs, glyphHeight);
        auto& into = withFigures ? figures : hebrew;
        into.insert(into.end(), heights.begin(), heights.end());
    }
    const int tallest = *std::max_element(own.begin(), own.end());
    // Even one figure piece settles it; the Hebrew heights count only on a line without any.
    if (!figures.empty()) return tallest <= kUnderFigures * upperMedian(figures);
    return hebrew.size() >= 2 && tallest <= upperMedian(hebrew) + 1;
}

std::optional<RecognizedWord> HebrewShortCapitals::closingMarks(const RecognizedWord& capitals) {
    const std::size_t from = marksFrom(capitals);
    // Marks alone have no letters to part from.
    if (from == 0 || from == capitals.symbols.size()) return std::nullopt;
    RecognizedWord marks = capitals;
    marks.symbols.erase(marks.symbols.begin(), marks.symbols.begin() + static_cast<std::ptrdiff_t>(from));
    marks.fitToSymbols();
    return marks;
}

} // namespace kelvora
