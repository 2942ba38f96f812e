/*
 * Turns a closing quote or apostrophe before a Han or kana glyph into a full-width comma when the
 * line's ink shows its mark about that glyph's middle, and leaves it as read when either box fails
 * to pick out one mark.
 */
#include "vision/text/HanCommaQuotes.h"

#include <optional>
#include <string>
#include <utility>

#include "vision/text/HanLineSigns.h"

namespace kelvora {
namespace {

// The one mark of `glyphs` whose middle `box` holds; none where it holds none or more.
std::optional<PixelRect> soleMarkCentredIn(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::optional<PixelRect> found;
    for (const auto& g : glyphs) {
        if (g.empty() || !box.containsPoint(g.centerX(), g.centerY())) continue;
        if (found) return std::nullopt;
        found = g;
    }
    return found;
}

} // namespace

void HanCommaQuotes::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    // Word and symbol indices let a quote ending one word meet the glyph starting the next; they
    // stay valid because the loop changes text without adding or removing symbols.
    std::vector<std::pair<std::size_t, std::size_t>> at;  // the label's symbols in order
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) at.emplace_back(w, s);
    auto symbol = [&](std::size_t k) -> RecognizedSymbol& { return label[at[k].first].symbols[at[k].second]; };
    for (std::size_t k = 1; k + 1 < at.size(); ++k) {
        RecognizedSymbol& sign = symbol(k);
        if ((sign.text != "\u2019" && sign.text != "'") || !HanLineSigns::isHanOrKana(symbol(k + 1).text)) continue;
        const auto mark = soleMarkCentredIn(sign.box, glyphs);
        const auto glyph = soleMarkCentredIn(symbol(k + 1).box, glyphs);
        if (!mark || !glyph || glyph->height <= 0) continue;
        const double middle = (mark->centerY() - glyph->y) / glyph->height;
        // With a glyph at y 10 and 30 tall, a mark whose top is at 15 or above stays a quote.
        if (3 * middle < 1 || 3 * middle > 2 || mark->y <= glyph->y + glyph->height / 6) continue;
        sign.text = "\uFF0C";
        label[at[k].first].rejoinText();
    }
}

} // namespace kelvora
