#include "vision/text/HanUnreadLeads.h"

#include <cmath>
#include <cstddef>

#include "support/Text.h"
#include "vision/text/LoneHanGlyphs.h"

namespace kelvora {
namespace {

// Ink read alone barred of Latin reads as something; a glyph of the line's is read surely.
constexpr float kLeadGlyphSure = 0.9f;

} // namespace

std::optional<PixelRect> HanUnreadLeads::unreadLead(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                                    int glyphHeight) {
    if (words.empty() || words.front().symbols.empty() || glyphHeight <= 0) return std::nullopt;
    const RecognizedSymbol& first = words.front().symbols.front();
    const auto cps = text::codePoints(first.text);
    if (cps.size() != 1 || !LoneHanGlyphs::isHanOrKanaGlyph(cps.front())) return std::nullopt;
    // The engine's box of a glyph reaches a little past its ink: ink ending before the box's
    // middle is another glyph's.
    PixelRect lead;
    for (const auto& g : glyphs)
        if (g.right() <= first.box.centerX() && g.centerX() < first.box.x) lead = lead.united(g);
    if (lead.width < 0.8 * glyphHeight || lead.height < 0.7 * glyphHeight) return std::nullopt;
    return lead;
}

bool HanUnreadLeads::join(std::vector<RecognizedWord>& words, const PixelRect& lead, int glyphHeight, std::size_t lineCells,
                          const std::vector<RecognizedWord>& read) {
    if (words.empty() || glyphHeight <= 0) return false;
    std::vector<RecognizedWord> glyphs;
    std::size_t count = 0;
    for (const auto& w : read) {
        for (const auto& s : w.symbols) {
            const auto cps = text::codePoints(s.text);
            if (cps.size() != 1 || !LoneHanGlyphs::isHanOrKanaGlyph(cps.front()) || s.confidence < kLeadGlyphSure) return false;
        }
        count += w.symbols.size();
        if (!w.symbols.empty()) glyphs.push_back(w);
    }
    // As many glyphs as the lead holds cells: a lead of an icon reads as fewer or more.
    const long cells = std::lround(static_cast<double>(lead.width) / glyphHeight);
    if (count == 0 || static_cast<long>(count) != cells) return false;
    if (lineCells > 0) {
        std::size_t own = 0;
        for (const auto& w : words) own += w.symbols.size();
        // The engine's boxes drift along the line: the lead may hold the ink of the line's first
        // glyph read, which it then reads again.
        const auto& last = glyphs.back().symbols.back();
        if (own + count == lineCells + 1 && last.text == words.front().symbols.front().text) {
            glyphs.back().symbols.pop_back();
            if (glyphs.back().symbols.empty()) glyphs.pop_back();
            else glyphs.back().fitToSymbols();
        } else if (own + count != lineCells) {
            return false;
        }
    }
    for (auto& w : glyphs) w.line = words.front().line;
    words.insert(words.begin(), glyphs.begin(), glyphs.end());
    return true;
}

} // namespace kelvora
