#include "vision/text/ArabicDots.h"

#include <algorithm>
#include <cstddef>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool endsWithoutJoining(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && ScriptText::joinsNoNextArabic(cps.back());
}

bool onlyArabicLetters(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
}

bool known(const RecognizedWord& w, const ArabicDots::Dictionary& isWord) { return ArabicWords::allKnownArabic({w}, isWord); }

} // namespace

void ArabicDots::mend(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord) {
    if (!gray || label.empty() || glyphHeight <= 0) return;
    PixelRect box;
    for (const auto& w : label) box = box.united(w.box);
    // Dots stand up to half a letter over and under the words' boxes.
    const int pad = std::max(4, static_cast<int>(glyphHeight / 2));
    const auto ink = ArabicIndicDigits::marks(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    if (ink.empty()) return;
    if (auto mended = ArabicWords::mendedByDots(label, ink, glyphHeight, isWord)) {
        label = std::move(*mended);
        return;
    }
    // A word cut at the gap after such a letter ("يرجى" as "بر حى"): two neighbours, one
    // unknown or all the label's words known but their dots not the ink's, that joined make a
    // known word, its dots mended to the ink's. Words of a line stand left to right; the
    // right one comes first.
    const bool allKnown = ArabicWords::allKnownArabic(label, isWord);
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        const bool rightFirst = label[i + 1].box.centerX() > label[i].box.centerX();
        const std::size_t first = rightFirst ? i + 1 : i, then = rightFirst ? i : i + 1;
        if (!onlyArabicLetters(label[first]) || !onlyArabicLetters(label[then]) || !endsWithoutJoining(label[first]) ||
            (!allKnown && known(label[first], isWord) && known(label[then], isWord)))
            continue;
        auto joined = label;
        auto& word = joined[i];
        word.symbols = label[first].symbols;
        word.symbols.insert(word.symbols.end(), label[then].symbols.begin(), label[then].symbols.end());
        word.rejoinText();
        word.box = label[first].box.united(label[then].box);
        word.confidence = std::min(label[first].confidence, label[then].confidence);
        joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(i + 1));
        auto mended = ArabicWords::mendedByDots(std::move(joined), ink, glyphHeight, isWord);
        if (mended && ArabicWords::allKnownArabic(*mended, isWord)) {
            label = std::move(*mended);
            return;
        }
    }
}

} // namespace kelvora
