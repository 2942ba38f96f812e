#include "vision/text/HanEndGlyphs.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/LoneHanGlyphs.h"

namespace kelvora {
namespace {

// A lone mark barred of its likeliest readings reads as something; an icon's reading is doubted.
constexpr float kEndGlyphSure = 0.9f;

bool isEndGlyphText(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && LoneHanGlyphs::isHanOrKanaGlyph(cps.front());
}

} // namespace

std::vector<PixelRect> HanEndGlyphs::marksAtEnds(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    std::vector<PixelRect> marks;
    if (words.empty() || words.front().symbols.empty() || words.back().symbols.empty() || region.glyphHeight <= 0) return marks;
    const double h = region.glyphHeight;
    // Only after the line: before it stand its icons (a lock, a check box read as "口").
    const bool hanLast = isEndGlyphText(words.back().symbols.back().text);
    for (const auto& m : region.peeledIcons) {
        // A glyph's height (a bar stands a little taller than the others' ink), no wider than a
        // cell, level with the line.
        if (m.height < 0.8 * h || m.height > 1.35 * h || m.width > m.height) continue;
        const int overlap = std::min(m.bottom(), region.box.bottom()) - std::max(m.y, region.box.y);
        if (overlap < 0.7 * m.height) continue;
        // In the next cell: at most most of a cell's width of space before it.
        if (hanLast && m.x >= region.box.right() && m.x - region.box.right() <= 0.8 * h) marks.push_back(m);
    }
    return marks;
}

bool HanEndGlyphs::join(std::vector<RecognizedWord>& words, const PixelRect& mark, const std::vector<RecognizedWord>& read) {
    if (words.empty() || mark.x < words.back().box.right()) return false;
    const RecognizedSymbol* glyph = nullptr;
    for (const auto& w : read)
        for (const auto& s : w.symbols) {
            if (s.text.empty()) continue;
            if (glyph) return false;
            glyph = &s;
        }
    if (!glyph || glyph->confidence < kEndGlyphSure || !isEndGlyphText(glyph->text)) return false;
    RecognizedSymbol joined(glyph->text, mark, glyph->confidence);
    auto& w = words.back();
    w.symbols.push_back(std::move(joined));
    w.rejoinText();
    w.box = w.box.united(mark);
    if (w.inkRight > w.inkLeft) w.inkRight = std::max(w.inkRight, mark.right());
    return true;
}

} // namespace kelvora
