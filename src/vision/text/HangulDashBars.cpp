/*
 * Turns a symbol read as the vowel "ㅡ" into an em dash where the ink under it proves to be a dash.
 * The label's own syllables set a band of rows, and the band's height scales each test on the ink.
 * A label without that vowel, or without a usable band, is left as it was before any ink is looked
 * at.
 */
#include "vision/text/HangulDashBars.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

const std::string kVowelEu = "\u3161";

struct SyllableBand {
    int top = 0, bottom = 0;
    int height() const { return bottom - top; }
};

// The rows the label's syllables stand in, from their boxes (placed on their glyphs).
std::optional<SyllableBand> syllableBandOf(const std::vector<RecognizedWord>& label) {
    std::vector<int> tops, bottoms;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (HangulSyllables::isSyllableSymbol(s.text)) tops.push_back(s.box.y), bottoms.push_back(s.box.bottom());
    if (tops.size() < 2) return std::nullopt;
    SyllableBand band{upperMedian(tops), upperMedian(bottoms)};
    if (band.height() < 8) return std::nullopt;
    return band;
}

// Whether the ink about `box` is one flat bar halfway up `band`, alone in its columns.
bool isLoneDashBar(Pix* gray, const PixelRect& box, const SyllableBand& band) {
    const double h = band.height();
    // One band height to each side, and 0.3 of it above and below, takes in the neighbours' ink
    // and a lead over the bar.
    const int reach = band.height(), pad = static_cast<int>(std::lround(0.3 * h));
    const InkWindow ink(gray, {box.x - reach, band.top - pad, box.width + 2 * reach, band.height() + 2 * pad});
    if (ink.empty()) return false;
    const PixelRect& r = ink.rect();
    const std::vector<PixelRect> marks = ink.markBoxes();
    const double middle = box.centerX();
    const auto bar = std::find_if(marks.begin(), marks.end(), [&](const PixelRect& m) { return m.x <= middle && m.right() >= middle; });
    // A bar that meets the window's side may run on past it, so its width can't be told.
    if (bar == marks.end() || bar->x <= r.x || bar->right() >= r.right()) return false;
    // In a band 20 high, a bar 10 by 3 passes; one 7 by 3 fails, as 7 is under 7.5.
    if (bar->width < 2.5 * bar->height || bar->height > 0.25 * h || bar->width < 0.3 * h) return false;
    // Measured from the band's bottom: in rows 100 to 120, a centre at 110 gives 0.5 and passes,
    // one at 116 gives 0.2 and fails.
    const double up = (band.bottom - bar->centerY()) / h;
    if (up < 0.3 || up > 0.7) return false;
    return std::none_of(marks.begin(), marks.end(), [&](const PixelRect& m) {
        return m != *bar && std::min(m.right(), bar->right()) > std::max(m.x, bar->x);
    });
}

} // namespace

void HangulDashBars::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    const bool read = std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return s.text == kVowelEu; });
    });
    if (!read) return;
    const auto band = syllableBandOf(label);
    if (!band) return;
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols)
            if (s.text == kVowelEu && isLoneDashBar(gray, s.box, *band)) s.text = "\u2014", changed = true;
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
