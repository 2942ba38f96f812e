#include "vision/text/HangulLeadBars.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HangulWordSpaces.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

constexpr int kLeadDigeut = 3, kLeadTieut = 16;

// The runs of ink a column crosses, from top to bottom, in each of three columns through the
// right part of the syllable's ink in `box`; none where the box holds no ink.
std::vector<int> barsAcrossRight(Pix* gray, const PixelRect& box) {
    std::vector<int> bars;
    const InkWindow ink(gray, box);
    if (ink.empty()) return bars;
    const PixelRect& r = ink.rect();
    const PixelRect inked = ink.inkBox(r.x, r.right());
    const int left = inked.x, right = inked.right();
    if (right - left < 6) return bars;
    // The flat vowel's stems stand in the middle (or at a third and two thirds); the lead's
    // right part lies past them, short of its bars' ends.
    for (const int percent : {70, 75, 80}) {
        const int x = left + (right - left) * percent / 100;
        int runs = 0;
        bool inside = false;
        for (int y = r.y; y < r.bottom(); ++y) {
            const bool on = ink.ink(x, y);
            if (on && !inside) ++runs;
            inside = on;
        }
        bars.push_back(runs);
    }
    return bars;
}

}  // namespace

void HangulLeadBars::swapLeadsOverFlatVowels(std::vector<RecognizedWord>& label, Pix* gray, int from, int to, bool tailless,
                                             const std::function<bool(const PixelRect&)>& drawsOther) {
    swapLeads(label, gray, from, to, tailless, [&](const PixelRect& box, bool flat) { return flat && drawsOther(box); });
}

void HangulLeadBars::swapLeads(std::vector<RecognizedWord>& label, Pix* gray, int from, int to, bool tailless,
                               const std::function<bool(const PixelRect&, bool)>& drawsOther) {
    if (!gray) return;
    std::vector<std::vector<PixelRect>> ink;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        bool changed = false;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (!HangulSyllables::isSyllableSymbol(s.text)) continue;
            auto letters = HangulSyllables::lettersOf(text::codePoints(s.text).front());
            if (letters.lead != from || (tailless && letters.tail != 0)) continue;
            if (ink.empty()) ink = HangulWordSpaces::symbolInk(label, gray);
            if (ink[i].empty() && (label.size() != 1 || w.symbols.size() != 1)) continue;
            if (!drawsOther(!ink[i].empty() ? ink[i][k] : s.box, HangulSyllables::isFlatVowel(letters.vowel))) continue;
            letters.lead = to;
            s.text = HangulSyllables::symbolOf(letters);
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

void HangulLeadBars::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    swapLeadsOverFlatVowels(label, gray, kLeadDigeut, kLeadTieut, true, [&](const PixelRect& box) {
        const auto bars = barsAcrossRight(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
        return !bars.empty() && std::count(bars.begin(), bars.end(), 4) >= 2 &&
               std::none_of(bars.begin(), bars.end(), [](int n) { return n > 4; });
    });
}

}  // namespace kelvora
