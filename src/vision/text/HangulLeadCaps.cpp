#include "vision/text/HangulLeadCaps.h"

#include <algorithm>
#include <utility>

#include "vision/text/HangulLeadBars.h"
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

int widthOf(const std::pair<int, int>& run) { return run.second - run.first; }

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
            if (widthOf(run) > widthOf(band.widest)) band.widest = run;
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

// The columns left of the upright stem of a vowel beside the lead ("ㅏ", "ㅘ"): the ink of
// `box` from its left edge to its tallest stroke, which stands right of its first third; empty
// where no stroke stands most of the syllable's height there.
PixelRect leadBesideStem(Pix* gray, const PixelRect& box) {
    const InkWindow ink(gray, box);
    if (ink.empty()) return {};
    const PixelRect inked = ink.inkBox(ink.rect().x, ink.rect().right());
    std::vector<int> runs;
    for (int x = inked.x; x < inked.right(); ++x) runs.push_back(widthOf(ink.longestColumnRun(x, inked.y, inked.bottom())));
    if (runs.empty()) return {};
    const int tallest = *std::max_element(runs.begin(), runs.end());
    if (5 * tallest < 3 * inked.height) return {};
    // The first stem's first column: a second stem ("ㅐ") stands right of it.
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (3 * static_cast<int>(k) > inked.width && 5 * runs[k] >= 4 * tallest)
            return {inked.x - 1, box.y, static_cast<int>(k), box.height};
    return {};
}

// Whether the syllable whose ink is in `box` stands a capped ring over a flat vowel's bar
// (`flat`), or beside a vowel's stem: from the top, ink with no counter whose widest row spans
// most of the ring, then the ring, then, over a flat vowel, a bar wider than the ring.
bool hasCappedRing(Pix* gray, const PixelRect& box, bool flat) {
    if (!gray || box.height < 8) return false;
    const PixelRect lead = flat ? box : leadBesideStem(gray, box);
    if (lead.empty()) return false;
    const InkWindow ink(gray, lead);
    if (ink.empty()) return false;
    const PixelRect inked = ink.inkBox(ink.rect().x, ink.rect().right());
    if (inked.height < 8 || 3 * inked.width > 4 * inked.height) return false;
    const auto bands = bandsOf(ink, inked);
    std::size_t ring = 0;
    while (ring < bands.size() && !bands[ring].counter) ++ring;
    // An "ㅇ" lead's ring is the syllable's top; a cap stands over a "ㅎ"'s, and the flat vowel
    // under it.
    if (ring == 0 || ring >= bands.size() || (flat && ring + 1 >= bands.size())) return false;
    const Band& r = bands[ring];
    const Band& cap = bands[ring - 1];
    const int ringWidth = widthOf(r.widest), ringHeight = r.bottom - r.top;
    const int capMiddle = (cap.widest.first + cap.widest.second) / 2;
    const bool capped = 2 * widthOf(cap.widest) >= ringWidth && widthOf(cap.widest) <= 2 * ringWidth &&
                        capMiddle > r.widest.first && capMiddle < r.widest.second &&
                        r.top - bands.front().top <= ringHeight && 2 * (r.top - cap.bottom) <= ringHeight;
    if (!capped || !flat) return capped;
    const Band& vowel = bands[ring + 1];
    return widthOf(vowel.widest) > ringWidth && !vowel.counter;
}

}  // namespace

void HangulLeadCaps::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    // Room over the syllable's ink: the engine's box of an "ㅇ" may stop at the ring.
    HangulLeadBars::swapLeads(label, gray, kLeadIeung, kLeadHieut, false, [&](const PixelRect& box, bool flat) {
        const int room = box.height / 6;
        return hasCappedRing(gray, {box.x - 2, box.y - room, box.width + 4, box.height + room + 2}, flat);
    });
}

}  // namespace kelvora
