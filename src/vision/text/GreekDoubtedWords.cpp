#include "vision/text/GreekDoubtedWords.h"

#include <algorithm>
#include <cstddef>

#include "support/Text.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/ReadingRefinement.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

namespace {
namespace greekDoubtedWords {

// A stop closing the word, or a dash the line sets after it that the model ran into it ("--").
bool closingMark(const std::string& s) {
    return s == "." || s == "," || s == ":" || s == ";" || s == "-" || s == "\u2013" || s == "\u2014";
}

// The word's letters as the dictionary spells them, the marks closing it shed; empty when they
// are not all Greek, or hold no small letter.
std::string knownSpelling(RecognizedWord w) {
    toGreekScreenLetters(w);
    while (!w.symbols.empty() && closingMark(w.symbols.back().text)) w.symbols.pop_back();
    const auto greek = [](const RecognizedSymbol& s) { return ScriptText::isLetterOf(s.text, USCRIPT_GREEK); };
    const auto small = [](const RecognizedSymbol& s) { return ScriptText::isLetterOf(s.text, USCRIPT_GREEK, u_islower); };
    if (w.symbols.size() < 2 || !std::all_of(w.symbols.begin(), w.symbols.end(), greek) ||
        std::none_of(w.symbols.begin(), w.symbols.end(), small))
        return {};
    w.rejoinText();
    return w.text;
}

} // namespace greekDoubtedWords
} // namespace

void GreekDoubtedWords::keepKnown(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept,
                                  const Dictionary& isWord) {
    using namespace greekDoubtedWords;
    if (!isWord) return;
    // Kept as read, or in another reading of its place.
    std::vector<bool> sure(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        sure[i] = std::any_of(kept.begin(), kept.end(), [&](const RecognizedWord& k) { return k.box.overlapOfSmaller(all[i].box) > 0.3; });
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool besideKept = (i > 0 && sure[i - 1]) || (i + 1 < all.size() && sure[i + 1]);
        if (sure[i] || !besideKept) continue;
        const std::string spelled = knownSpelling(all[i]);
        // Opening a line, a long word is known in small letters too; a short one may be an
        // icon's edge read as letters.
        const bool known = text::codePoints(spelled).size() >= 4 ? AlphabetWordSpaces::isKnown(spelled, isWord) : isWord(spelled);
        if (spelled.empty() || !known) continue;
        // A colon or semicolon the model ran into the word inside the line is as doubted as the
        // word, and is often a middle dot it has no glyph for: that mark is left to be read from
        // the ink. At the line's end a semicolon is the question mark.
        RecognizedWord w = all[i];
        while (i + 1 < all.size() && !w.symbols.empty() && (w.symbols.back().text == ":" || w.symbols.back().text == ";"))
            w.symbols.pop_back();
        if (w.symbols.size() != all[i].symbols.size()) w.fitToSymbols();
        const auto at = std::find_if(kept.begin(), kept.end(), [&](const RecognizedWord& k) { return k.box.x > w.box.x; });
        kept.insert(at, std::move(w));
    }
}

} // namespace kelvora
