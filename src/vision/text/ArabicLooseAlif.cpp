#include "vision/text/ArabicLooseAlif.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr char32_t looseAlif = 0x0627, articleLam = 0x0644;

bool isLoneAlifStroke(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return cps.size() == 1 && (cps[0] == looseAlif || cps[0] == U'I' || cps[0] == U'l' || cps[0] == U'|');
}

bool opensWithArabicLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && ScriptText::isArabicLetter(cps.front()) &&
           ArabicWords::lettersAndMarksOnly(cps);
}

// Whether the gap between a word's left end and an alif on its right (`gap`, the alif's rows)
// holds an upright stroke: a column whose ink covers most of the alif's height, as the stem of
// a lam joined to the word's first letter does.
bool holdsUnreadStem(Pix* gray, const PixelRect& gap) {
    if (!gray || gap.width <= 0 || gap.height <= 0) return false;
    const int pad = gap.height / 3;
    const InkWindow window(gray, {gap.x, gap.y - pad, gap.width, gap.height + 2 * pad});
    for (int x = gap.x; x < gap.right(); ++x) {
        const int rows = window.columnInk(x, gap.y, gap.bottom());
        if (rows * 10 >= gap.height * 7) return true;
    }
    return false;
}

} // namespace

void ArabicLooseAlif::join(std::vector<RecognizedWord>& label, double glyphHeight, const Dictionary& isWord, Pix* gray) {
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
        if (!next || nearest > glyphHeight || !opensWithArabicLetter(label[*next])) {
            ++i;
            continue;
        }
        // A lam left unread between them stands where the gap is wide for an alif's.
        const bool lamUnread = nearest > glyphHeight / 3;
        if (lamUnread && (text::codePoints(label[*next].text).front() == articleLam ||
                          !holdsUnreadStem(gray, {label[*next].box.right(), stroke.box.y, nearest, stroke.box.height}))) {
            ++i;
            continue;
        }
        RecognizedWord joined = label[*next];
        const std::string alifText = text::fromCodePoints(std::u32string(1, looseAlif));
        const std::string lamText = text::fromCodePoints(std::u32string(1, articleLam));
        joined.text = alifText + (lamUnread ? lamText : std::string()) + joined.text;
        // Symbols run in reading order: the alif comes first.
        if (!joined.symbols.empty()) {
            if (lamUnread) {
                const PixelRect stem{label[*next].box.right(), stroke.box.y, nearest, stroke.box.height};
                joined.symbols.insert(joined.symbols.begin(), RecognizedSymbol(lamText, stem, stroke.confidence));
            }
            joined.symbols.insert(joined.symbols.begin(), RecognizedSymbol(alifText, stroke.box, stroke.confidence));
        }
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
