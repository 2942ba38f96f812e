#include "vision/text/ThaiLeadingVowels.h"

#include <algorithm>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {
namespace {

// The label without the code point `at` of symbol `s` of word `w`, nor the symbol if that was all.
std::vector<RecognizedWord> withoutCodePointAt(std::vector<RecognizedWord> label, std::size_t w, std::size_t s, std::size_t at) {
    auto& symbols = label[w].symbols;
    auto cps = text::codePoints(symbols[s].text);
    cps.erase(at, 1);
    if (!cps.empty()) symbols[s].text = text::fromCodePoints(cps);
    else symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(s));
    if (symbols.empty()) label.erase(label.begin() + static_cast<std::ptrdiff_t>(w));
    else label[w].rejoinText();
    return label;
}

} // namespace

bool ThaiLeadingVowels::isLeadingVowel(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }

void ThaiLeadingVowels::mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    // The two may be read into two words: the words are taken in their order on the line.
    for (bool again = true; again;) {
        again = false;
        const auto places = ThaiStackedMarks::placesLeftToRight(label);
        for (std::size_t k = 0; k + 1 < places.size(); ++k) {
            if (!isLeadingVowel(places[k].c) || !isLeadingVowel(places[k + 1].c)) continue;
            // The engine's cut between them is no word space: the vowel left out held it open.
            if (const std::size_t a = places[k].word, b = places[k + 1].word; a != b) {
                auto& left = label[a];
                left.symbols.insert(left.symbols.end(), label[b].symbols.begin(), label[b].symbols.end());
                left.box = left.box.united(label[b].box);
                left.confidence = std::min(left.confidence, label[b].confidence);
                left.rejoinText();
                label.erase(label.begin() + static_cast<std::ptrdiff_t>(b));
            } else {
                auto dropFirst = withoutCodePointAt(label, a, places[k].symbol, places[k].at);
                auto dropSecond = withoutCodePointAt(label, b, places[k + 1].symbol, places[k + 1].at);
                const bool second = isWord && MarkedScriptWords::dictionaryFit(dropSecond, isWord).first <
                                                  MarkedScriptWords::dictionaryFit(dropFirst, isWord).first;
                label = std::move(second ? dropSecond : dropFirst);
            }
            again = true;
            break;
        }
    }
}

void ThaiLeadingVowels::readExclamationMarks(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    for (std::size_t k = 0; k + 1 < places.size(); ++k) {
        const auto& mark = places[k];
        if (mark.c != '!' || !thai::isConsonant(places[k + 1].c)) continue;
        // The engine may read each as a word of its own: the consonant's ink stands close after.
        const PixelRect& box = label[mark.word].symbols[mark.symbol].box;
        const PixelRect& next = label[places[k + 1].word].symbols[places[k + 1].symbol].box;
        if (next.x - box.right() > box.height / 4) continue;
        auto changed = label;
        ThaiStackedMarks::applyEdits(changed, {{mark, 0x0E44, std::nullopt}});
        if (MarkedScriptWords::dictionaryFit(changed, isWord).first < MarkedScriptWords::dictionaryFit(label, isWord).first)
            label = std::move(changed);
    }
}

} // namespace kelvora
