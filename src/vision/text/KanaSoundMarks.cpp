#include "vision/text/KanaSoundMarks.h"

#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"

namespace kelvora {
namespace {

// The kana of the h-row with the voiced mark, in both syllabaries; each one's semi-voiced form
// is the code point after it ("ば" U+3070, "ぱ" U+3071).
bool isVoicedHRow(char32_t c) {
    for (const char32_t first : {U'\u3070', U'\u30D0'})
        if (c >= first && c <= first + 12 && (c - first) % 3 == 0) return true;
    return false;
}

// The one ring in the place of the mark of a glyph boxed `box`, at its upper right: above the
// glyph's middle, reaching a little past its box (the engine's box may end at the stroke).
bool ringAtMark(Pix* gray, const PixelRect& box) {
    const int h = box.height;
    if (h <= 0) return false;
    const PixelRect window{box.x + box.width / 2, box.y - h / 4, box.width - box.width / 2 + h / 4, h / 4 + h / 2};
    for (const double share : DigitRuns::kInkShares) {
        std::optional<PixelRect> ring;
        bool other = false;
        for (const auto& cell : DigitRuns::cells(gray, window, share)) {
            const PixelRect& r = cell.box;
            const bool round = cell.pieces.size() == 1 && cell.holes.size() == 1 && r.height >= 0.1 * h &&
                               r.height <= 0.35 * h && r.width >= 0.6 * r.height && r.width <= 1.6 * r.height &&
                               cell.holes.front().width >= 0.25 * r.width && cell.holes.front().height >= 0.25 * r.height;
            if (round && !ring) ring = r;
            else other = true;
        }
        if (ring && !other) return true;
    }
    return false;
}

} // namespace

void KanaSoundMarks::mend(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    for (auto& w : words) {
        bool changed = false;
        for (auto& s : w.symbols) {
            const auto cps = text::codePoints(s.text);
            if (cps.size() != 1 || !isVoicedHRow(cps.front()) || !ringAtMark(gray, s.box)) continue;
            s.text = text::fromCodePoints(std::u32string(1, cps.front() + 1));
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
