#include "vision/text/ThaiLookalikeLetters.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

// Letters whose ink differs by a curl, a notch or a flag the line model misses at small sizes.
// (No nu and bo baimai are not among them: their swap reads a long word as two short ones.)
constexpr std::pair<char32_t, char32_t> kLookalikeThaiPairs[] = {
    {0x0E08, 0x0E07},  // cho chan, ngo ngu (a loopless face's flat top)
    {0x0E27, 0x0E23},  // wo waen, ro ruea (ro's flag)
    {0x0E25, 0x0E2A},  // lo ling, so suea (so's flag)
    {0x0E0A, 0x0E0B},  // cho chang, so so (so so's short stroke over its loop)
};

std::optional<char32_t> lookalikeOfThaiLetter(char32_t c) {
    for (const auto& [a, b] : kLookalikeThaiPairs) {
        if (c == a) return b;
        if (c == b) return a;
    }
    return std::nullopt;
}

} // namespace

void ThaiLookalikeLetters::mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    std::vector<std::pair<std::size_t, std::size_t>> at;  // (word, symbol) of each such letter
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            if (!cps.empty() && lookalikeOfThaiLetter(cps[0])) at.emplace_back(w, s);
        }
    if (at.empty()) return;
    const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
    const std::size_t alone = MarkedScriptWords::abbreviationLetters(label);
    if (read.first <= alone) return;
    std::vector<RecognizedWord> best;
    std::size_t bestOutside = read.first;
    bool tied = false;
    for (const auto& [w, s] : at) {
        auto changed = label;
        auto& symbol = changed[w].symbols[s];
        auto cps = text::codePoints(symbol.text);
        cps[0] = *lookalikeOfThaiLetter(cps[0]);
        symbol.text = text::fromCodePoints(cps);
        changed[w].rejoinText();
        const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
        // Wholly words (an abbreviation's letters aside), or two characters fewer outside them:
        // a word that only shifts the cut is no sign.
        if (fit.first >= read.first || (fit.first > alone && fit.first + 2 > read.first)) continue;
        if (!best.empty() && fit.first == bestOutside) tied = true;
        if (best.empty() || fit.first < bestOutside) best = std::move(changed), bestOutside = fit.first, tied = false;
    }
    if (best.empty() || tied) return;
    // A vowel over the line that the dictionary stage would swap for another (a hook for an
    // arc) where the label then reads as well leaves the letter in doubt.
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            if (cps.size() != 1 || !thai::isVowelAbove(cps[0])) continue;
            for (const char32_t other : MarkedScriptWords::lookAlikesOf(cps[0])) {
                auto changed = label;
                changed[w].symbols[s].text = text::fromCodePoints(std::u32string(1, other));
                changed[w].rejoinText();
                if (MarkedScriptWords::dictionaryFit(changed, isWord).first <= bestOutside) return;
            }
        }
    label = std::move(best);
}

} // namespace kelvora
