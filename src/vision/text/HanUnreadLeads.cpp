#include "vision/text/HanUnreadLeads.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/LoneHanGlyphs.h"

namespace kelvora {
namespace {

// Ink read alone barred of Latin reads as something; a glyph of the line's is read surely.
constexpr float kLeadGlyphSure = 0.9f;

} // namespace

std::optional<PixelRect> HanUnreadLeads::unreadLead(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                                    int glyphHeight, bool atEnd) {
    if (words.empty() || glyphHeight <= 0) return std::nullopt;
    const RecognizedWord& edgeWord = atEnd ? words.back() : words.front();
    if (edgeWord.symbols.empty()) return std::nullopt;
    const RecognizedSymbol& edge = atEnd ? edgeWord.symbols.back() : edgeWord.symbols.front();
    const auto cps = text::codePoints(edge.text);
    // The line model may stop at a comma before the line's last glyph ("−3°、雪" as "−3°,").
    const bool pauseAtEnd = atEnd && cps.size() == 1 && std::u32string_view(U"、，,").find(cps.front()) != std::u32string_view::npos;
    if (cps.size() != 1 || !(LoneHanGlyphs::isHanOrKanaGlyph(cps.front()) || pauseAtEnd)) return std::nullopt;
    // The engine's box of a glyph reaches a little past its ink: ink ending before the box's
    // middle is another glyph's.
    PixelRect lead;
    for (const auto& g : glyphs)
        if (atEnd ? g.x >= edge.box.centerX() && g.centerX() > edge.box.right()
                  : g.right() <= edge.box.centerX() && g.centerX() < edge.box.x)
            lead = lead.united(g);
    if (lead.width < 0.8 * glyphHeight || lead.height < 0.7 * glyphHeight) return std::nullopt;
    return lead;
}

bool HanUnreadLeads::join(std::vector<RecognizedWord>& words, const PixelRect& lead, int glyphHeight, std::size_t lineCells,
                          const std::vector<RecognizedWord>& read, bool atEnd, const std::string& pause) {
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
        // The engine's boxes drift along the line: the lead may hold the ink of the line's glyph
        // beside it, which it then reads again.
        RecognizedWord& besideWord = atEnd ? glyphs.front() : glyphs.back();
        const std::string& lineEdge = atEnd ? words.back().symbols.back().text : words.front().symbols.front().text;
        if (own + count == lineCells + 1 && (atEnd ? besideWord.symbols.front() : besideWord.symbols.back()).text == lineEdge) {
            besideWord.symbols.erase(atEnd ? besideWord.symbols.begin() : besideWord.symbols.end() - 1);
            if (besideWord.symbols.empty()) glyphs.erase(atEnd ? glyphs.begin() : glyphs.end() - 1);
            else besideWord.fitToSymbols();
        } else if (own + count != lineCells) {
            return false;
        }
    }
    if (atEnd && !pause.empty() && !words.back().symbols.empty()) {
        // The comma before them parts a clause of the script's own, in its own form.
        RecognizedWord& last = words.back();
        if (const std::string& mark = last.symbols.back().text; mark == "," || mark == "\uFF0C" || mark == "\u3001") {
            last.symbols.back().text = pause;
            last.rejoinText();
        }
    }
    for (auto& w : glyphs) w.line = words.front().line;
    words.insert(atEnd ? words.end() : words.begin(), glyphs.begin(), glyphs.end());
    return true;
}

} // namespace kelvora
