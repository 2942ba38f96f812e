#include "vision/text/HangulCells.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <optional>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

std::optional<char32_t> onlyCodePointOf(const std::string& s) {
    const auto cps = text::codePoints(s);
    if (cps.size() != 1) return std::nullopt;
    return cps.front();
}

bool isLatinLetterOrFigure(const std::string& s) {
    const auto c = onlyCodePointOf(s);
    if (!c) return false;
    if (*c >= '0' && *c <= '9') return true;
    return u_isalpha(static_cast<UChar32>(*c)) && ScriptText::scriptOf(*c) == USCRIPT_LATIN;
}

// The ink of the glyphs whose middle lies across `box`.
PixelRect inkAcrossBox(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    PixelRect ink;
    for (const auto& g : glyphs)
        if (g.centerX() >= box.x && g.centerX() < box.right()) ink = ink.united(g);
    return ink;
}

// The ink under `box`, where a glyph at least `wide` counts by the part the box cuts of it: two
// syllables whose strokes touch are one glyph, read as two Latin letters ("목록" as "as").
PixelRect inkCutByBox(const PixelRect& box, const std::vector<PixelRect>& glyphs, int wide) {
    PixelRect ink;
    for (const auto& g : glyphs) {
        const int left = std::max(g.x, box.x), right = std::min(g.right(), box.right());
        if (g.width < wide) {
            if (g.centerX() >= box.x && g.centerX() < box.right()) ink = ink.united(g);
        } else if (right > left) {
            ink = ink.united({left, g.y, right - left, g.height});
        }
    }
    return ink;
}

} // namespace

std::vector<HangulCells::At> HangulCells::latinOfSyllableSize(const std::vector<RecognizedWord>& words,
                                                             const std::vector<PixelRect>& glyphs) {
    std::vector<int> heights;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (HangulSyllables::isSyllableSymbol(s.text))
                if (const auto ink = inkAcrossBox(s.box, glyphs); !ink.empty()) heights.push_back(ink.height);
    std::vector<At> found;
    if (heights.size() < 2) return found;
    const int syllable = upperMedian(std::move(heights));
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            if (!isLatinLetterOrFigure(s.text)) continue;
            const auto ink = inkCutByBox(s.box, glyphs, 3 * syllable / 2);
            // Capitals and figures reach about four fifths of a syllable's height; a tall narrow
            // letter ("l", "j") stays far under its width.
            if (ink.empty() || 10 * ink.height < 9 * syllable || 20 * ink.width < 13 * syllable ||
                10 * ink.width > 13 * syllable)
                continue;
            // A box stretched over the syllable beside it ("8" of "48화" over "화") finds that
            // syllable's ink, not its own.
            const bool overSyllable = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& o) {
                return std::any_of(o.symbols.begin(), o.symbols.end(), [&](const RecognizedSymbol& t) {
                    return &t != &s && HangulSyllables::isSyllableSymbol(t.text) && t.box.centerX() >= ink.x &&
                           t.box.centerX() < ink.right();
                });
            });
            if (overSyllable) continue;
            found.push_back({k, i, ink});
        }
    return found;
}

void HangulCells::rereadAsSyllables(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                    const std::function<std::vector<RecognizedWord>()>& readBarred,
                                    const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    const auto found = latinOfSyllableSize(words, glyphs);
    if (found.empty()) return;
    const auto barred = readBarred();
    // Read alone, a capital of small type comes back as a syllable as surely ("H" as "대"): a
    // cell is read alone only where it stands taller than the line's other Latin and figures.
    std::vector<int> latinHeights;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            const bool cell = std::any_of(found.begin(), found.end(), [&](const At& at) { return at.word == k && at.symbol == i; });
            if (!cell && isLatinLetterOrFigure(s.text))
                if (const auto ink = inkAcrossBox(s.box, glyphs); !ink.empty()) latinHeights.push_back(ink.height);
        }
    const int latinHeight = latinHeights.empty() ? 0 : upperMedian(std::move(latinHeights));
    // From the last, so that the symbols a cell takes with it leave the earlier ones in place.
    for (auto at = found.rbegin(); at != found.rend(); ++at) {
        const RecognizedSymbol* only = nullptr;
        int count = 0;
        for (const auto& w : barred)
            for (const auto& s : w.symbols)
                // The syllable read again fills half the cell or more, not a sliver at its side.
                if (HangulSyllables::isSyllableSymbol(s.text) && s.box.centerX() >= at->ink.x &&
                    s.box.centerX() < at->ink.right() && 2 * s.box.width >= at->ink.width)
                    only = &s, ++count;
        std::optional<RecognizedSymbol> alone;
        if ((count != 1 || only->confidence < 0.8f) && readCell && latinHeight > 0 && 10 * at->ink.height >= 11 * latinHeight) {
            const auto cell = readCell(at->ink);
            if (cell.size() == 1 && cell[0].symbols.size() == 1 && HangulSyllables::isSyllableSymbol(cell[0].text) &&
                std::min(cell[0].confidence, cell[0].symbols[0].confidence) >= 0.8f)
                alone = cell[0].symbols[0];
        }
        if (alone) only = &*alone;
        else if (count != 1 || only->confidence < 0.8f) continue;
        auto& w = words[at->word];
        auto& symbol = w.symbols[at->symbol];
        symbol.text = only->text;
        symbol.confidence = only->confidence;
        symbol.box = at->ink;
        // The rest of the cell's ink is the syllable's too, however the symbol was read again.
        for (std::size_t i = w.symbols.size(); i-- > at->symbol + 1;)
            if (const auto& s = w.symbols[i]; !HangulSyllables::isSyllableSymbol(s.text) && s.box.centerX() >= at->ink.x &&
                                              s.box.centerX() < at->ink.right())
                w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
        w.rejoinText();
    }
}

} // namespace kelvora
