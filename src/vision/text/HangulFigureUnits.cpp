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
        // An amount may open with its sign ("₩2,000에"), read by now as its look-alike "W" too;
        // the sign's column is no digit's.
        const std::size_t sign =
            !symbols.empty() && (text::isOneCurrencySign(symbols.front().text) || symbols.front().text == "W") ? 1 : 0;
        if (symbols.size() < sign + 3 || !DigitRuns::isDigit(symbols[sign].text)) continue;
        auto columns = ScriptReading::inkColumns(words[i], glyphs);
        if (sign) {
            const double signMiddle = symbols.front().box.centerX();
            while (!columns.empty() && columns.front().x <= signMiddle) columns.erase(columns.begin());
        }
        // The cell is the last column of ink, or the last two or three where the syllable's
        // letters stand apart ("에": a round lead like a "0", then two stems).
        for (std::size_t joined = 1; joined <= 3 && joined + 2 <= columns.size(); ++joined) {
            PixelRect last;
            for (std::size_t k = columns.size() - joined; k < columns.size(); ++k) last = last.united(columns[k]);
            std::vector<PixelRect> figure(columns.begin(), columns.end() - static_cast<std::ptrdiff_t>(joined));
            PixelRect digit;
            for (const auto& c : figure)
                if (c.height > digit.height) digit = c;
            // Letters apart: at least two of the cell's columns are stems rising over the digits
            // and going under their baseline ("에"), where a bracket after a figure is one
            // ("86%)") and a descender ("350g") rises over nothing.
            int stems = 0;
            for (std::size_t k = columns.size() - joined; k < columns.size(); ++k)
                if (columns[k].y + 1 < digit.y && columns[k].bottom() > digit.bottom()) ++stems;
            figure.push_back(last);
            std::size_t first = symbols.size();
            while (first > sign && symbols[first - 1].box.centerX() >= last.x) --first;
            if (first < sign + 2 || first == symbols.size()) continue;
            int digits = 0;
            bool isFigure = true;
            for (std::size_t k = sign; k < first; ++k) {
                if (DigitRuns::isDigit(symbols[k].text)) ++digits;
                else isFigure = isFigure && isGroupSeparator(symbols[k].text) && k > sign && k + 1 < first;
            }
            // A syllable read over the whole cell is read; one among other symbols on it is not.
            const bool readAsSyllable = std::any_of(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.end(),
                                                    [](const RecognizedSymbol& s) { return HangulSyllables::isSyllableSymbol(s.text); });
            if (!isFigure || digits < 2 || (readAsSyllable && (joined == 1 || first + 1 == symbols.size()))) continue;
            // Digits and separators stand narrower than tall; the cell is square, as tall as the
            // digits, and far wider than the widest of them; where its letters stand apart it may
            // be narrower ("에").
            const auto [before, widest, narrow] = ScriptReading::columnsBeforeLast(figure);
            const bool square = joined == 1 ? 20 * last.width >= 17 * last.height : 4 * last.width >= 3 * last.height && stems >= 2;
            if (!narrow || !square || 10 * last.width < 14 * widest || 10 * last.height < 9 * before.height) continue;
            if (ScriptReading::inkReadByAnotherWord(words, i, last)) continue;
            found.push_back({i, first, last});
            break;
        }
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
