#include "vision/text/ArabicLooseAlif.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr char32_t looseAlif = 0x0627;

bool isLoneAlifStroke(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return cps.size() == 1 && (cps[0] == looseAlif || cps[0] == U'I' || cps[0] == U'l' || cps[0] == U'|');
}

bool opensWithArabicLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && ScriptText::isArabicLetter(cps.front()) &&
           std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetterOrMark);
}

} // namespace

void ArabicLooseAlif::join(std::vector<RecognizedWord>& label, double glyphHeight, const Dictionary& isWord) {
    if (glyphHeight <= 0) return;
    for (std::size_t i = 0; i < label.size();) {
        const RecognizedWord& stroke = label[i];
        if (!isLoneAlifStroke(stroke)) {
            ++i;
            continue;
        }
        // The word whose right edge lies nearest on the alif's left, across the alif's rows.
        std::optional<std::size_t> next;
        int nearest = 0;
        for (std::size_t j = 0; j < label.size(); ++j) {
            const RecognizedWord& w = label[j];
            const int gap = stroke.box.x - w.box.right();
            const int rows = std::min(w.box.bottom(), stroke.box.bottom()) - std::max(w.box.y, stroke.box.y);
            if (j == i || rows <= 0 || gap < -2 || w.box.x >= stroke.box.x) continue;
            if (!next || gap < nearest) next = j, nearest = gap;
        }
        if (!next || nearest > glyphHeight / 3 || !opensWithArabicLetter(label[*next])) {
            ++i;
            continue;
        }
        RecognizedWord joined = label[*next];
        const std::string alifText = text::fromCodePoints(std::u32string(1, looseAlif));
        joined.text = alifText + joined.text;
        // Symbols run in reading order: the alif comes first.
        if (!joined.symbols.empty()) joined.symbols.insert(joined.symbols.begin(), RecognizedSymbol(alifText, stroke.box, stroke.confidence));
        if (!isWord(joined.text)) {
            ++i;
            continue;
        }
        joined.box = joined.box.united(stroke.box);
        joined.confidence = std::min(joined.confidence, stroke.confidence);
        label[*next] = std::move(joined);
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
    }
}

} // namespace kelvora
