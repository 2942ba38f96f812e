/*
 * Corrects "b" against "p" and "d" against "q" by measuring where each letter's ink stands. For
 * each word, the letters without stems first give the x-height band from their own ink; each
 * stemmed letter's ink is then held against that band, and the letter is swapped for its twin when
 * the stem points the other way. A word without such a reference letter stays as read.
 */
#include "vision/text/StemSideLetters.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// The mark of `glyphs` most of whose columns lie under `box`: the letter's own ink.
std::optional<PixelRect> stemLetterInk(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    // A mark needs at least half its width inside the box and some rows in common with it; the one
    // sharing the most columns wins, the first on a tie.
    std::optional<PixelRect> best;
    int most = 0;
    for (const auto& g : glyphs) {
        if (g.empty() || g.bottom() <= box.y || g.y >= box.bottom()) continue;
        const int across = std::min(g.right(), box.right()) - std::max(g.x, box.x);
        if (2 * across >= g.width && across > most) most = across, best = g;
    }
    return best;
}

bool isXHeightLetter(const std::string& s) { return s.size() == 1 && std::string_view("acemnorsuvwxz").find(s[0]) != std::string_view::npos; }

// The letter of the pair with the other stem.
const char* stemTwin(const std::string& s) {
    if (s == "b") return "p";
    if (s == "p") return "b";
    if (s == "d") return "q";
    if (s == "q") return "d";
    return nullptr;
}

} // namespace

void StemSideLetters::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        std::vector<int> tops, feet;
        for (const auto& s : w.symbols)
            if (isXHeightLetter(s.text))
                if (const auto ink = stemLetterInk(s.box, glyphs)) tops.push_back(ink->y), feet.push_back(ink->bottom());
        if (tops.empty()) continue;
        // Of two letters the lower top and the upper foot: ink run into a neighbour's reaches
        // further.
        const int top = upperMedian(tops), foot = lowerMedian(feet);
        const int xHeight = foot - top;
        if (xHeight <= 0) continue;
        bool changed = false;
        for (auto& s : w.symbols) {
            const char* twin = stemTwin(s.text);
            const auto ink = twin ? stemLetterInk(s.box, glyphs) : std::nullopt;
            if (!ink) continue;
            // With top 100 and foot 120, a "p" whose ink runs 92..120 rises 8 and drops 0. That is
            // past 3/10 of the x-height (6) on one side and within 3/20 (3) on the other, so it
            // becomes "b". Ink that reaches far both ways, or neither way, leaves the letter
            // alone.
            const int rises = top - ink->y, drops = ink->bottom() - foot;
            const bool ascends = 10 * rises >= 3 * xHeight && 20 * drops <= 3 * xHeight;
            const bool descends = 10 * drops >= 3 * xHeight && 20 * rises <= 3 * xHeight;
            const bool ascender = s.text == "b" || s.text == "d";
            if ((ascender && descends) || (!ascender && ascends)) s.text = twin, changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
