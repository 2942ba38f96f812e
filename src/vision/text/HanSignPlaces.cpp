/*
 * Signs that end a word are moved to the word they stand after on the line, where the boxes show
 * another word lying between that word's start and its signs. Symbols, boxes and known ink bounds
 * change together; the order of the words stays.
 */
#include "vision/text/HanSignPlaces.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "support/Text.h"

namespace kelvora {
namespace {

bool isSignSymbol(const std::string& symbol) {
    // Unicode punctuation only: "+" and "¥" are symbols there, so they stay put.
    const auto cps = text::codePoints(symbol);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [](char32_t c) { return u_ispunct(static_cast<UChar32>(c)); });
}

bool signWordInkKnown(const RecognizedWord& w) { return w.inkRight > w.inkLeft; }

} // namespace

void HanSignPlaces::follow(std::vector<RecognizedWord>& words) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        RecognizedWord& w = words[k];
        std::size_t first = w.symbols.size();
        while (first > 1 && isSignSymbol(w.symbols[first - 1].text)) --first;
        // A word of signs alone stops at index 1 with a sign still before it, and keeps them all.
        if (first == w.symbols.size() || first == 0 || isSignSymbol(w.symbols[first - 1].text)) continue;
        const auto& signs = w.symbols[first].box;
        const double middle = signs.x + signs.width / 2.0;
        RecognizedWord* after = nullptr;
        for (std::size_t j = 0; j < words.size(); ++j) {
            RecognizedWord& v = words[j];
            if (j == k || v.symbols.empty() || isSignSymbol(v.symbols.back().text)) continue;
            // Half a sign's overlap is allowed: for a sign at 100, 10 wide, a word may end at 105,
            // not 106.
            if (v.box.x <= w.symbols.front().box.x || v.box.right() > middle) continue;
            if (!after || v.box.right() > after->box.right()) after = &v;
        }
        if (!after) continue;
        after->symbols.insert(after->symbols.end(), w.symbols.begin() + static_cast<std::ptrdiff_t>(first), w.symbols.end());
        w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(first), w.symbols.end());
        after->fitToSymbols();
        w.fitToSymbols();
        if (signWordInkKnown(*after)) after->inkRight = std::max(after->inkRight, after->box.right());
        if (signWordInkKnown(w)) w.inkRight = std::min(w.inkRight, w.box.right());
    }
}

} // namespace kelvora
