#include "vision/text/AscenderLetters.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// The smallest mark under the middle of `box`, where it is the symbol's own: a mark much wider
// than the box joins the letter to its neighbours and tells nothing of its top.
std::optional<PixelRect> ownMark(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    const double cx = box.centerX(), cy = box.centerY();
    std::optional<PixelRect> best;
    for (const auto& g : glyphs)
        if (cx >= g.x && cx <= g.right() && cy >= g.y && cy <= g.bottom() && (!best || g.area() < best->area())) best = g;
    if (best && best->width > box.width + 6) return std::nullopt;
    return best;
}

bool isOneOf(const std::string& s, std::string_view letters) {
    return s.size() == 1 && letters.find(s[0]) != std::string_view::npos;
}

bool isSmallLetter(const std::string& s) { return s.size() == 1 && s[0] >= 'a' && s[0] <= 'z'; }

} // namespace

void AscenderLetters::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (glyphs.empty()) return;
    // Capitals whose top is flat or pointed at the capitals' line; the letters in doubt left out.
    std::vector<int> capitalTops, capitalHeights, ascenderTops;
    for (const auto& w : label)
        for (const auto& s : w.symbols) {
            const bool capital = isOneOf(s.text, "ABDEFHKMNPRTUVWXZ"), ascender = isOneOf(s.text, "bdhk");
            if (!capital && !ascender) continue;
            const auto mark = ownMark(s.box, glyphs);
            if (!mark) continue;
            if (capital) capitalTops.push_back(mark->y), capitalHeights.push_back(mark->height);
            else ascenderTops.push_back(mark->y);
        }
    if (capitalTops.empty() || ascenderTops.empty()) return;
    const int capitalTop = upperMedian(capitalTops), ascenderTop = upperMedian(ascenderTops);
    const int rise = capitalTop - ascenderTop;
    if (rise < std::max(2.0, 0.04 * upperMedian(capitalHeights))) return;
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            auto& s = w.symbols[i];
            if (s.text != "L" && s.text != "I") continue;
            // An elided "l" stands before an apostrophe ("l’album").
            const bool elided = i + 2 < w.symbols.size() && (w.symbols[i + 1].text == "\u2019" || w.symbols[i + 1].text == "'") &&
                                isSmallLetter(w.symbols[i + 2].text);
            const bool besideSmall = (i > 0 && isSmallLetter(w.symbols[i - 1].text)) ||
                                     (i + 1 < w.symbols.size() && isSmallLetter(w.symbols[i + 1].text)) || elided;
            if (!besideSmall) continue;
            const auto mark = ownMark(s.box, glyphs);
            // Nearer the ascenders' top than the capitals'.
            if (!mark || 2 * (mark->y - ascenderTop) >= rise) continue;
            s.text = "l";
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
