#include "vision/text/ThaiStopMarks.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool holdsMarkBelow(const std::vector<RecognizedWord>& label) {
    return std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), thai::isMarkBelow);
    });
}

} // namespace

void ThaiStopMarks::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& pieces,
                         const std::vector<PixelRect>& letters) {
    if (letters.empty() || ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return;
    const auto line = ThaiGlyphShapes::letterLine(letters);
    if (!line) return;
    const double h = line->height;
    const int baseline = line->baseline;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    // What is done to each vowel under a letter: made the stop, boxed on its dot, or dropped.
    std::vector<ThaiStackedMarks::Edit> changes;
    std::size_t letter = 0;
    std::optional<std::size_t> consonant;  // the piece of the last consonant read
    bool stopAfter = false;                // a stop read after it
    for (const auto& p : places) {
        const int standing = ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, p.c)));
        if (standing > 0) {
            consonant = thai::isConsonant(p.c) ? std::optional<std::size_t>(letter) : std::nullopt;
            stopAfter = false;
            letter += static_cast<std::size_t>(standing);
            continue;
        }
        if (p.c == '.') stopAfter = true;
        if (!thai::isMarkBelow(p.c) || !consonant) continue;
        const PixelRect& l = letters[*consonant];
        const double reach = 0.3 * h;
        // A vowel's ink hangs below the foot of the letter, joined to it or apart.
        const bool inkBelow = std::any_of(pieces.begin(), pieces.end(), [&](const PixelRect& b) {
            return b.right() > l.x - reach && b.x < l.right() + reach && b.bottom() > baseline + 0.2 * h;
        });
        if (inkBelow) continue;
        if (stopAfter) {
            changes.push_back({p, 0, std::nullopt});
            continue;
        }
        const int next = *consonant + 1 < letters.size() ? letters[*consonant + 1].x : std::numeric_limits<int>::max();
        const auto dot = std::find_if(pieces.begin(), pieces.end(), [&](const PixelRect& b) {
            return b.width <= 0.45 * h && b.height <= 0.45 * h && b.width <= 2 * b.height && b.height <= 2 * b.width &&
                   std::abs(b.bottom() - baseline) <= 0.15 * h && b.centerX() > l.centerX() && b.x >= l.right() - reach &&
                   b.right() <= next;
        });
        if (dot != pieces.end()) changes.push_back({p, U'.', *dot});
    }
    ThaiStackedMarks::applyEdits(label, std::vector<ThaiStackedMarks::Edit>(changes.rbegin(), changes.rend()));
}

void ThaiStopMarks::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8 || label.empty() || !holdsMarkBelow(label)) return;
    const auto ink = ThaiGlyphShapes::lineMarks(label, gray);
    if (!ink) return;
    mend(label, ink->marks, ink->letters);
}

} // namespace kelvora
