#include "vision/text/HangulLeadCaps.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HangulWordSpaces.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

constexpr int kLeadIeung = 11, kLeadHieut = 18;

// A band of rows with ink, between rows of ground: its rows [top, bottom), its widest row run
// and whether its ink closes a counter.
struct Band {
    int top = 0, bottom = 0;
    std::pair<int, int> widest;
    bool counter = false;
};

std::vector<Band> bandsOf(const InkWindow& ink, const PixelRect& inked) {
    std::vector<Band> bands;
    for (int y = inked.y; y < inked.bottom();) {
        if (!ink.rowHasInk(y)) {
            ++y;
            continue;
        }
        Band band;
        band.top = y;
        for (; y < inked.bottom() && ink.rowHasInk(y); ++y) {
            const auto run = ink.longestRowRun(y, inked.x, inked.right());
            if (run.second - run.first > band.widest.second - band.widest.first) band.widest = run;
        }
        band.bottom = y;
        std::vector<std::vector<bool>> rows;
        for (int by = band.top; by < band.bottom; ++by) {
            rows.emplace_back();
            for (int x = inked.x; x < inked.right(); ++x) rows.back().push_back(ink.ink(x, by));
        }
        band.counter = enclosedGround(rows).pieces > 0;
        bands.push_back(band);
    }
    return bands;
}

int widthOf(const std::pair<int, int>& run) { return run.second - run.first; }

}  // namespace

bool HangulLeadCaps::hasCappedRing(Pix* gray, const PixelRect& box) {
    if (!gray || box.height < 8) return false;
    const InkWindow ink(gray, box);
    if (ink.empty()) return false;
    const PixelRect inked = ink.inkBox(ink.rect().x, ink.rect().right());
    if (inked.height < 8 || 3 * inked.width > 4 * inked.height) return false;
    const auto bands = bandsOf(ink, inked);
    std::size_t ring = 0;
    while (ring < bands.size() && !bands[ring].counter) ++ring;
    // An "ㅇ" lead's ring is the syllable's top; a cap stands over a "ㅎ"'s, and the flat vowel
    // under it.
    if (ring == 0 || ring + 1 >= bands.size()) return false;
    const Band& r = bands[ring];
    const Band& cap = bands[ring - 1];
    const Band& vowel = bands[ring + 1];
    const int ringWidth = widthOf(r.widest), ringHeight = r.bottom - r.top;
    const int capMiddle = (cap.widest.first + cap.widest.second) / 2;
    return 2 * widthOf(cap.widest) >= ringWidth && widthOf(cap.widest) <= 2 * ringWidth &&
           capMiddle > r.widest.first && capMiddle < r.widest.second &&
           r.top - bands.front().top <= ringHeight && 2 * (r.top - cap.bottom) <= ringHeight &&
           widthOf(vowel.widest) > ringWidth && !vowel.counter;
}

void HangulLeadCaps::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    std::vector<std::vector<PixelRect>> ink;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        bool changed = false;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (!HangulSyllables::isSyllableSymbol(s.text)) continue;
            auto letters = HangulSyllables::lettersOf(text::codePoints(s.text).front());
            if (letters.lead != kLeadIeung || !HangulSyllables::isFlatVowel(letters.vowel)) continue;
            // The syllable's own ink where the line's pieces tell it, with room over it: the
            // engine's box of an "ㅇ" may stop at the ring.
            if (ink.empty()) ink = HangulWordSpaces::symbolInk(label, gray);
            PixelRect box = !ink[i].empty() ? ink[i][k] : s.box;
            if (ink[i].empty() && (label.size() != 1 || w.symbols.size() != 1)) continue;
            const int room = box.height / 6;
            box = {box.x - 2, box.y - room, box.width + 4, box.height + room + 2};
            if (!hasCappedRing(gray, box)) continue;
            letters.lead = kLeadHieut;
            s.text = HangulSyllables::symbolOf(letters);
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

}  // namespace kelvora
