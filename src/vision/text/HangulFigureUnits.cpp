#include "vision/text/HangulFigureUnits.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/ScriptReading.h"

namespace kelvora {
namespace {

bool isGroupSeparator(const std::string& s) { return s == "," || s == "."; }

}  // namespace

std::vector<HangulFigureUnits::Cell> HangulFigureUnits::unitCells(const std::vector<RecognizedWord>& words,
                                                                 const std::vector<PixelRect>& glyphs) {
    std::vector<Cell> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& symbols = words[i].symbols;
        if (symbols.size() < 3 || !DigitRuns::isDigit(symbols.front().text)) continue;
        const auto columns = ScriptReading::inkColumns(words[i], glyphs);
        if (columns.size() < 3) continue;
        const PixelRect& last = columns.back();
        std::size_t first = symbols.size();
        while (first > 0 && symbols[first - 1].box.centerX() >= last.x) --first;
        if (first < 2 || first == symbols.size()) continue;
        int digits = 0;
        bool figure = true;
        for (std::size_t k = 0; k < first; ++k) {
            if (DigitRuns::isDigit(symbols[k].text)) ++digits;
            else figure = figure && isGroupSeparator(symbols[k].text) && k > 0 && k + 1 < first;
        }
        const bool readAsSyllable = std::any_of(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.end(),
                                                [](const RecognizedSymbol& s) { return HangulSyllables::isSyllableSymbol(s.text); });
        if (!figure || digits < 2 || readAsSyllable) continue;
        // Digits and separators stand narrower than tall; the cell is square, as tall as the
        // digits, and far wider than the widest of them.
        const auto [before, widest, narrow] = ScriptReading::columnsBeforeLast(columns);
        if (!narrow || 20 * last.width < 17 * last.height || 10 * last.width < 14 * widest ||
            10 * last.height < 9 * before.height)
            continue;
        if (ScriptReading::inkReadByAnotherWord(words, i, last)) continue;
        found.push_back({i, first, last});
    }
    return found;
}

void HangulFigureUnits::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                             const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    for (const auto& cell : unitCells(words, glyphs)) {
        const auto read = readCell(cell.ink);
        if (read.size() != 1 || read[0].symbols.size() != 1 || !HangulSyllables::isSyllableSymbol(read[0].text) ||
            std::min(read[0].confidence, read[0].symbols[0].confidence) < 0.8f)
            continue;
        words[cell.word].endWithGlyph(cell.firstSymbol, read[0].text, cell.ink, read[0].confidence);
    }
}

}  // namespace kelvora
