#include "vision/text/RecognizedWord.h"

#include <algorithm>

namespace kelvora {

void RecognizedWord::cutStretchedSymbol() {
    if (symbols.size() < 2) return;
    const int limit = 4 * std::max(box.height, 1);
    for (auto& s : symbols) {
        if (s.box.width <= limit) continue;
        PixelRect rest;
        for (const auto& o : symbols)
            if (&o != &s && o.box.width <= limit) rest = rest.united(o.box);
        if (rest.empty()) return;
        const int width = std::min(s.box.width, box.height);
        const bool after = s.box.centerX() > rest.centerX();
        s.box.x = after ? rest.right() : rest.x - width;
        s.box.width = width;
        box = rest.united(s.box);
    }
}

std::string symbolsText(const std::vector<RecognizedSymbol>& symbols, std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to; ++i) s += symbols[i].text;
    return s;
}

void splitWordAt(std::vector<RecognizedWord>& words, std::size_t k, std::size_t i) {
    RecognizedWord tail = words[k];
    tail.symbols.assign(words[k].symbols.begin() + static_cast<std::ptrdiff_t>(i), words[k].symbols.end());
    words[k].symbols.resize(i);
    words[k].fitToSymbols();
    tail.fitToSymbols();
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
}

} // namespace kelvora
