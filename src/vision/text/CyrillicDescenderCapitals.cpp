#include "vision/text/CyrillicDescenderCapitals.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/LetterCase.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace cyrillicDescenderCapitals {

// Cyrillic letters that hang below the baseline: the small ones, and the capitals with a tail.
bool descends(char32_t c) {
    return (ScriptText::scriptOf(c) == USCRIPT_CYRILLIC && LetterCase::descenders.find(c) != std::u32string_view::npos) ||
           std::u32string_view(U"ДЦЩ").find(c) != std::u32string_view::npos;
}
// Small letters of the x-height alone: no ascender, no descender, no dot.
constexpr std::u32string_view xHeightLetters = U"авгежзиклмнопстхчшъыьэюяє";

std::optional<char32_t> letterOf(const std::string& s) {
    const std::u32string c = text::codePoints(s);
    return c.size() == 1 ? std::optional<char32_t>(c[0]) : std::nullopt;
}

// The capital a word's first letter may be: that of a small "р" or "у".
std::optional<char32_t> seatedCapitalOf(const RecognizedWord& w) {
    const auto c = w.symbols.empty() ? std::nullopt : letterOf(w.symbols.front().text);
    if (c == U'\u0440') return U'\u0420';
    if (c == U'\u0443') return U'\u0423';
    return std::nullopt;
}

} // namespace cyrillicDescenderCapitals
} // namespace

void CyrillicDescenderCapitals::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray) {
    using namespace cyrillicDescenderCapitals;
    if (std::none_of(label.begin(), label.end(), [](const RecognizedWord& w) { return seatedCapitalOf(w).has_value(); })) return;
    // The baseline from the letters and figures standing on it; the x-height from the small
    // letters of the x-height alone.
    std::vector<int> feet, xHeights;
    for (const auto& w : label)
        for (const auto& s : w.symbols) {
            const auto c = letterOf(s.text);
            if (!c || !u_isalnum(static_cast<UChar32>(*c)) || descends(*c)) continue;
            const auto ink = LetterCase::inkOf(s, glyphs, gray);
            if (!ink) continue;
            feet.push_back(ink->bottom());
            if (xHeightLetters.find(*c) != std::u32string_view::npos) xHeights.push_back(ink->height);
        }
    if (feet.size() < 3 || xHeights.size() < 2) return;
    const int baseline = upperMedian(feet), xHeight = upperMedian(xHeights);
    // A descender drops a third of the x-height or more; a capital ends within a pixel or two.
    const int slack = std::max(1, static_cast<int>(std::lround(0.08 * xHeight)));
    for (auto& w : label) {
        const auto capital = seatedCapitalOf(w);
        if (!capital) continue;
        auto& first = w.symbols.front();
        const auto ink = LetterCase::inkOf(first, glyphs, gray);
        if (!ink || std::abs(ink->bottom() - baseline) > slack || ink->height < 1.2 * xHeight) continue;
        first.text = text::fromCodePoints(std::u32string(1, *capital));
        w.rejoinText();
    }
}

} // namespace kelvora
