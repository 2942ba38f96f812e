/*
 * Repairs and divides recognised words by editing their symbols and then bringing the joined text
 * and the enclosing box back into line with them.
 */
#include "vision/text/RecognizedWord.h"

#include <algorithm>

#include "support/Text.h"

namespace kelvora {

void RecognizedWord::cutStretchedSymbol() {
    if (symbols.size() < 2) return;
    // A word 20 pixels high allows symbols up to 80 wide. The limit is fixed here because `box`
    // may shrink inside the loop.
    const int limit = 4 * std::max(box.height, 1);
    for (auto& s : symbols) {
        if (s.box.width <= limit) continue;
        PixelRect rest;
        for (const auto& o : symbols)
            if (&o != &s && o.box.width <= limit) rest = rest.united(o.box);
        // With no unstretched neighbour to place the symbol against, the word stays as it is.
        if (rest.empty()) return;
        const int width = std::min(s.box.width, box.height);
        const bool after = s.box.centerX() > rest.centerX();
        s.box.x = after ? rest.right() : rest.x - width;
        s.box.width = width;
        box = rest.united(s.box);
    }
}

void RecognizedWord::setCodePoint(std::size_t at, char32_t c) {
    auto cps = text::codePoints(text);
    if (at >= cps.size() || cps[at] == c) return;
    cps[at] = c;
    // This has to be tested before `text` changes, since the symbols still hold the old reading.
    const bool symbolsHoldText = !symbols.empty() && symbolsText(symbols, 0, symbols.size()) == text;
    text = text::fromCodePoints(cps);
    if (!symbolsHoldText) return;
    std::size_t from = 0;
    for (auto& s : symbols) {
        auto sc = text::codePoints(s.text);
        // With symbols "a" and "bc" and `at` 2, the first moves `from` to 1 and the second changes
        // its code point 1.
        if (at < from + sc.size()) {
            sc[at - from] = c;
            s.text = text::fromCodePoints(sc);
            return;
        }
        from += sc.size();
    }
}

std::string symbolsText(const std::vector<RecognizedSymbol>& symbols, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to; ++i) s += symbols[i].text;
    return s;
}

void splitWordAt(std::vector<RecognizedWord>& words, std::size_t k, std::size_t i) {
    // Copying the whole word lets the tail keep the line, confidence and ink edges. `i` must not
    // exceed the symbol count.
    RecognizedWord tail = words[k];
    tail.symbols.assign(words[k].symbols.begin() + static_cast<std::ptrdiff_t>(i), words[k].symbols.end());
    words[k].symbols.resize(i);
    words[k].fitToSymbols();
    tail.fitToSymbols();
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
}

} // namespace kelvora
