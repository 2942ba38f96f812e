#include "vision/text/ThaiLookalikeLetters.h"

#include <cstddef>
#include <string>
#include <utility>

#include "support/Text.h"

namespace kelvora {
namespace {

constexpr char32_t kFlatTopChoChan = 0x0E08, kFlatTopNgoNgu = 0x0E07;

} // namespace

void ThaiLookalikeLetters::mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    std::vector<std::pair<std::size_t, std::size_t>> at;  // (word, symbol) of each such letter
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            if (!cps.empty() && (cps[0] == kFlatTopChoChan || cps[0] == kFlatTopNgoNgu)) at.emplace_back(w, s);
        }
    if (at.empty()) return;
    const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
    if (read.first == 0) return;
    std::vector<RecognizedWord> best;
    std::size_t bestOutside = read.first;
    bool tied = false;
    for (const auto& [w, s] : at) {
        auto changed = label;
        auto& symbol = changed[w].symbols[s];
        auto cps = text::codePoints(symbol.text);
        cps[0] = cps[0] == kFlatTopChoChan ? kFlatTopNgoNgu : kFlatTopChoChan;
        symbol.text = text::fromCodePoints(cps);
        changed[w].rejoinText();
        const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
        // Wholly words, or two characters fewer outside them: a word that only shifts the cut
        // is no sign.
        if (fit.first >= read.first || (fit.first > 0 && fit.first + 2 > read.first)) continue;
        if (!best.empty() && fit.first == bestOutside) tied = true;
        if (best.empty() || fit.first < bestOutside) best = std::move(changed), bestOutside = fit.first, tied = false;
    }
    if (!best.empty() && !tied) label = std::move(best);
}

} // namespace kelvora
