#include "vision/text/SignJoints.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

#include "support/Text.h"

namespace kelvora {
namespace {

bool isCurrencySymbolText(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_charType(static_cast<UChar32>(cps.front())) == U_CURRENCY_SYMBOL;
}

bool isAsciiDigitText(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// The widest glyph across the middle of `box`, if any.
std::optional<PixelRect> glyphAcrossMiddle(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::optional<PixelRect> found;
    const double cx = box.centerX();
    for (const auto& g : glyphs) {
        const int down = std::min(g.bottom(), box.bottom()) - std::max(g.y, box.y);
        if (g.x <= cx && cx < g.right() && down > 0 && (!found || g.width > found->width)) found = g;
    }
    return found;
}

// The usual width of the word's digits other than "1", which some faces set narrower.
std::optional<int> digitWidth(const RecognizedWord& w) {
    std::vector<int> widths;
    for (const auto& s : w.symbols)
        if (isAsciiDigitText(s.text) && s.text != "1") widths.push_back(s.box.width);
    if (widths.empty()) return std::nullopt;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

} // namespace

void SignJoints::dropDigitsOnJoints(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        const auto digit = digitWidth(w);
        if (!digit || *digit <= 0) continue;
        bool changed = false;
        for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i) {
            const auto& sign = w.symbols[i - 1];
            const auto& one = w.symbols[i];
            const auto& next = w.symbols[i + 1];
            if (one.text != "1" || !isCurrencySymbolText(sign.text) || !isAsciiDigitText(next.text)) continue;
            const auto signInk = glyphAcrossMiddle(sign.box, glyphs);
            const auto nextInk = glyphAcrossMiddle(next.box, glyphs);
            if (!signInk || !nextInk) continue;
            // A glyph of its own in the box is a "1" drawn there.
            const bool own = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
                const double cx = g.centerX(), cy = g.centerY();
                return !(g == *signInk) && !(g == *nextInk) && cx >= one.box.x && cx < one.box.right() && cy >= one.box.y &&
                       cy < one.box.bottom();
            });
            if (own) continue;
            // The sign and the digit after it span under two and a half digits, a "1" between them
            // adds a whole one: figures share one width in the faces of screens.
            const int span = nextInk->right() - signInk->x;
            if (4 * span >= 11 * *digit) continue;
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
