/*
 * Walks the runs of digits in each word and hands the Latin reader the first run in which a digit
 * covers two or more glyphs, then swaps the run's symbols for the capitals read. At most one run
 * of a word goes to the reader, because the loop ends whether the reading is taken or refused.
 */
#include "vision/text/HebrewCapitalsAsFigures.h"

#include <algorithm>
#include <string>

#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

namespace {

bool isFigureSymbol(const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }

bool isCapitalSymbol(const RecognizedSymbol& s) { return ScriptText::isLatinCapital(s.text); }

} // namespace

void HebrewCapitalsAsFigures::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& readLatin) {
    for (auto& w : words) {
        auto& symbols = w.symbols;
        for (std::size_t first = 0; first < symbols.size(); ++first) {
            if (!isFigureSymbol(symbols[first])) continue;
            std::size_t end = first;
            bool split = false;
            PixelRect box;
            for (; end < symbols.size() && isFigureSymbol(symbols[end]); ++end) {
                split = split || glyphsUnder(symbols[end], region.glyphs).size() >= 2;
                box = box.united(symbols[end].box);
            }
            if (!split) {
                // The symbol at `end` is no digit or lies past the word, so the loop's own
                // increment may step over it.
                first = end;
                continue;
            }
            TextRegion run;
            // The digits' joined box only picks the glyphs; the run's box is then drawn from those
            // glyphs, so that it follows the ink.
            run.glyphs = glyphsUnder(RecognizedSymbol{"", box, 0.0f}, region.glyphs);
            for (const auto& g : run.glyphs) run.box = run.box.united(g);
            run.glyphHeight = region.glyphHeight;
            const auto read = readLatin(run);
            // The count is held against the glyphs, not the digits: "08" over the three glyphs of
            // "HDR" needs three capitals back.
            if (read.size() != 1 || read[0].confidence < 0.75f || read[0].symbols.size() != run.glyphs.size() ||
                !std::all_of(read[0].symbols.begin(), read[0].symbols.end(), isCapitalSymbol))
                break;
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.begin() + static_cast<std::ptrdiff_t>(end));
            symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(first), read[0].symbols.begin(), read[0].symbols.end());
            w.rejoinText();
            break;
        }
    }
}

} // namespace kelvora
