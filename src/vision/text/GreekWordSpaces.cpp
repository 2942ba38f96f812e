#include "vision/text/GreekWordSpaces.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "support/Text.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace greekWordSpaces {

bool isGreekLetter(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == USCRIPT_GREEK;
}

} // namespace greekWordSpaces
} // namespace

void GreekWordSpaces::mend(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    using namespace greekWordSpaces;
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        if (symbols.size() < 4 || AlphabetWordSpaces::isKnown(label[k].text, isWord) ||
            !std::all_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return isGreekLetter(s.text); }))
            continue;
        // A final sigma inside a word ends a word the engine ran into the next, however tight
        // the face sets them (the engine's boxes are too rough there to tell the gap).
        std::size_t cut = 0;
        for (std::size_t i = 2; i + 1 < symbols.size() && !cut; ++i)
            if (symbols[i - 1].text == "\u03C2" &&
                (isWord(symbolsText(symbols, 0, i)) || isWord(symbolsText(symbols, i, symbols.size()))))
                cut = i;
        if (!cut) {
            std::vector<int> gaps;
            for (std::size_t i = 1; i < symbols.size(); ++i) gaps.push_back(symbols[i].box.x - symbols[i - 1].box.right());
            // The widest gap, against the others' usual width.
            const auto widest = static_cast<std::size_t>(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
            std::vector<int> others = gaps;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(widest));
            const int usual = std::max(1, upperMedian(others));
            const std::size_t at = widest + 1;
            if (gaps[widest] >= 2 * usual && gaps[widest] >= std::max(3, label[k].box.height / 6) && at >= 2 &&
                symbols.size() - at >= 2 && isWord(symbolsText(symbols, 0, at)) && isWord(symbolsText(symbols, at, symbols.size())))
                cut = at;
        }
        if (!cut) continue;
        splitWordAt(label, k, cut);
    }
}

} // namespace kelvora
