#include "vision/text/HebrewLettersReadTwice.h"

#include <algorithm>
#include <cstddef>

#include "vision/text/HebrewMarks.h"

namespace kelvora {
namespace {

struct Pair {
    std::size_t word = 0;    // its index in the line's words
    std::size_t symbol = 0;  // the first of the two symbols
    PixelRect ink;           // the glyphs under the wider one's box
};

// The two Hebrew letters of a word that has more symbols than `glyphs` under it,
// the columns of the narrower within the wider's but a pixel and the wider half as wide again,
// with their ink: the glyphs whose middles lie in the wider box, which spans most of it.
std::vector<Pair> find(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<Pair> out;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto& symbols = words[k].symbols;
        // A word read with no more symbols than its ink has glyphs has none read twice.
        const auto glyphsUnder = std::count_if(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            return g.centerX() >= words[k].box.x && g.centerX() < words[k].box.right();
        });
        if (static_cast<long>(symbols.size()) <= glyphsUnder) continue;
        // Within a word a narrow letter touching the next one (a yod) is one glyph with it and
        // its box may lie in the other's: only a lone letter is told.
        const auto letters = std::count_if(symbols.begin(), symbols.end(),
                                           [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); });
        if (letters != 2) continue;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            const auto &a = symbols[i], &b = symbols[i + 1];
            if (!HebrewMarks::isLetter(a.text) || !HebrewMarks::isLetter(b.text)) continue;
            const PixelRect& wide = a.box.width >= b.box.width ? a.box : b.box;
            const PixelRect& narrow = a.box.width >= b.box.width ? b.box : a.box;
            if (narrow.columnsShared(wide) + 1 < narrow.width || 2 * wide.width < 3 * narrow.width) continue;
            Pair p{k, i, {}};
            for (const auto& g : glyphs)
                if (g.centerX() >= wide.x && g.centerX() < wide.right()) p.ink = p.ink.united(g);
            // One letter's ink: the wider box spans it, where a box shifted onto a letter beside
            // it leaves part of that letter out.
            if (p.ink.empty() || wide.columnsShared(p.ink) < 0.85 * p.ink.width) continue;
            out.push_back(p);
            ++i;
        }
    }
    return out;
}

} // namespace

bool HebrewLettersReadTwice::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const Reader& read) {
    const auto pairs = find(words, glyphs);
    bool changed = false;
    // From the last, so that the indices of those before stand.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        const auto letter = read(it->ink);
        if (!letter || !HebrewMarks::isLetter(letter->text) || letter->confidence < 0.75f) continue;
        auto& w = words[it->word];
        const auto first = w.symbols.begin() + static_cast<std::ptrdiff_t>(it->symbol);
        const PixelRect box = first->box.united((first + 1)->box);
        *first = RecognizedSymbol{letter->text, box, letter->confidence};
        w.symbols.erase(first + 1);
        w.confidence = std::min(w.confidence, letter->confidence);
        w.rejoinText();
        changed = true;
    }
    return changed;
}

} // namespace kelvora
