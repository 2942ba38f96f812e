/*
 * Merges a lone guillemet into the nearest lettered word it stands tight against, editing the
 * label in place. The side it joins decides which guillemet is written, whichever one was read.
 */
#include "vision/text/ArabicLoneGuillemets.h"

#include <climits>
#include <cstddef>

#include "support/Text.h"
#include "vision/text/ArabicLinePunctuation.h"

namespace kelvora {

void ArabicLoneGuillemets::attach(std::vector<RecognizedWord>& label, double glyphHeight) {
    if (glyphHeight <= 0) return;
    if (!ArabicLinePunctuation::holdsArabicLetter(label)) return;
    // With letters 20 high, a gap up to 4 is tight and one from 6 is a space; at 5 the mark stays
    // alone.
    const double tight = 0.2 * glyphHeight, space = 0.3 * glyphHeight;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const RecognizedWord& g = label[i];
        if (g.symbols.size() != 1 || (g.text != "\u00AB" && g.text != "\u00BB")) continue;
        // The nearest words on either side, with the gaps to them (none: the line's end).
        std::size_t left = label.size(), right = label.size();
        // A missing neighbour thus passes as a space, while overlapping boxes give a negative gap,
        // which counts as tight.
        int leftGap = INT_MAX, rightGap = INT_MAX;
        for (std::size_t k = 0; k < label.size(); ++k) {
            if (k == i || !text::hasLetterOrDigit(label[k].text)) continue;
            const PixelRect& b = label[k].box;
            if (b.centerX() < g.box.centerX() && g.box.x - b.right() < leftGap) left = k, leftGap = g.box.x - b.right();
            if (b.centerX() > g.box.centerX() && b.x - g.box.right() < rightGap) right = k, rightGap = b.x - g.box.right();
        }
        const bool opens = left < label.size() && leftGap <= tight && rightGap >= space;
        const bool closes = !opens && right < label.size() && rightGap <= tight && leftGap >= space;
        if (!opens && !closes) continue;
        RecognizedWord& host = label[opens ? left : right];
        RecognizedSymbol mark = g.symbols.front();
        mark.text = opens ? "\u00AB" : "\u00BB";
        if (opens) host.symbols.insert(host.symbols.begin(), mark);
        else host.symbols.push_back(mark);
        host.rejoinText();
        host.box = host.box.united(mark.box);
        // Erased last, since g and host refer into the label. At index 0 the step back wraps, and
        // the loop's increment restores it.
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
    }
}

} // namespace kelvora
