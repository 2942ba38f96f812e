#include "vision/text/ThaiToneMarks.h"

#include <string>
#include <utility>

#include "support/Text.h"

namespace kelvora {
namespace {

constexpr char32_t kMarksOfTone[] = {0x0E31, 0x0E47, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B};

bool isMarkOfTone(char32_t c) { return c == 0x0E31 || (c >= 0x0E47 && c <= 0x0E4B); }

// The dictionary holds a letter with a tone mark alone as a word ("อ๊"), so a misread mark
// over a word's first letter may still leave the label wholly words, only cut into more of
// them ("อ๊ตรา" for "อัตรา"). Then the one swap that reads it wholly in fewer words was drawn.
void takeFewerWords(std::vector<RecognizedWord>& label, std::pair<std::size_t, std::size_t> read,
                    const MarkedScriptWords::Dictionary& isWord) {
    std::vector<RecognizedWord> best;
    std::pair<std::size_t, std::size_t> bestFit = read;
    bool tied = false;
    ThaiToneMarks::forEachSwap(label, [&](std::vector<RecognizedWord>&& changed) {
        const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
        if (fit.first > read.first || fit.second >= read.second) return;
        if (!best.empty() && fit == bestFit) tied = true;
        if (best.empty() || fit < bestFit) best = std::move(changed), bestFit = fit, tied = false;
    });
    if (!best.empty() && !tied) label = std::move(best);
}

} // namespace

void ThaiToneMarks::mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    bool anyMark = false;
    for (const auto& w : label)
        for (const char32_t c : text::codePoints(w.text)) anyMark = anyMark || isMarkOfTone(c);
    if (!anyMark) return;
    const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
    const std::size_t alone = MarkedScriptWords::abbreviationLetters(label);
    if (read.first <= alone) return takeFewerWords(label, read, isWord);
    std::vector<RecognizedWord> best;
    std::pair<std::size_t, std::size_t> bestFit = read;
    bool tied = false;
    forEachSwap(label, [&](std::vector<RecognizedWord>&& changed) {
        const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
        // Wholly words (an abbreviation's letters aside), or two characters fewer outside them:
        // a word that only shifts the cut is no sign.
        if (fit.first >= read.first || (fit.first > alone && fit.first + 2 > read.first)) return;
        if (!best.empty() && fit.first == bestFit.first) tied = true;
        if (best.empty() || fit.first < bestFit.first) best = std::move(changed), bestFit = fit, tied = false;
    });
    if (!best.empty() && !tied) label = std::move(best);
}

void ThaiToneMarks::forEachSwap(const std::vector<RecognizedWord>& label,
                                const std::function<void(std::vector<RecognizedWord>&&)>& take) {
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            for (std::size_t k = 0; k < cps.size(); ++k) {
                if (!isMarkOfTone(cps[k])) continue;
                for (const char32_t other : kMarksOfTone) {
                    if (other == cps[k]) continue;
                    auto changed = label;
                    auto mine = cps;
                    mine[k] = other;
                    changed[w].symbols[s].text = text::fromCodePoints(mine);
                    changed[w].rejoinText();
                    take(std::move(changed));
                }
            }
        }
}

} // namespace kelvora
