#include "vision/text/HanFigureUnits.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/LoneHanGlyphs.h"
#include "vision/text/ScriptReading.h"

namespace kelvora {
namespace {

// An icon's reading is doubted: a peeled mark reads more surely than a lone glyph must.
constexpr float kPeeledCellSure = 0.9f;

bool holdsHanOrKana(const std::string& s) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](auto c) { return LoneHanGlyphs::isHanOrKanaGlyph(static_cast<char32_t>(c)); });
}

// The height of a figure's digits where `word` is one (digits, a group separator between them),
// each column of its ink narrower than tall; else 0.
int figureHeight(const RecognizedWord& word, const std::vector<PixelRect>& glyphs) {
    const auto& symbols = word.symbols;
    if (symbols.empty() || !DigitRuns::isDigit(symbols.back().text) || !DigitRuns::isDigit(symbols.front().text)) return 0;
    for (const auto& s : symbols)
        if (!DigitRuns::isDigit(s.text) && s.text != "," && s.text != ".") return 0;
    PixelRect ink;
    for (const auto& c : ScriptReading::inkColumns(word, glyphs)) {
        if (5 * c.width > 4 * c.height) return 0;
        ink = ink.united(c);
    }
    return ink.height;
}

// A Han or kana glyph's cell: about square, taller than the digits beside it and far wider.
bool isUnitCell(const PixelRect& cell, int digitHeight, const RecognizedWord& figure, const std::vector<PixelRect>& glyphs) {
    int widest = 0;
    for (const auto& c : ScriptReading::inkColumns(figure, glyphs)) widest = std::max(widest, c.width);
    return 20 * cell.width >= 17 * cell.height && 10 * cell.width <= 13 * cell.height && 10 * cell.height >= 11 * digitHeight &&
           10 * cell.width >= 14 * widest;
}

} // namespace

std::vector<HanFigureUnits::Cell> HanFigureUnits::unitCells(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    std::vector<Cell> found;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const int digits = figureHeight(words[i], region.glyphs);
        const auto& next = words[i + 1];
        if (digits <= 0 || next.symbols.empty() || holdsHanOrKana(next.text)) continue;
        const auto columns = ScriptReading::inkColumns(next, region.glyphs);
        if (columns.size() != 1 || !isUnitCell(columns.front(), digits, words[i], region.glyphs) ||
            ScriptReading::inkReadByAnotherWord(words, i + 1, columns.front()))
            continue;
        found.push_back({i + 1, columns.front()});
    }
    if (words.empty()) return found;
    const int digits = figureHeight(words.back(), region.glyphs);
    if (digits <= 0) return found;
    for (const auto& m : region.peeledIcons) {
        if (m.x < region.box.right()) continue;
        // Level with the line, in the next cell: at most most of a cell's width of space before it.
        const int overlap = std::min(m.bottom(), region.box.bottom()) - std::max(m.y, region.box.y);
        if (overlap >= 0.7 * m.height && m.x - region.box.right() <= 0.8 * m.height &&
            isUnitCell(m, digits, words.back(), region.glyphs))
            found.push_back({words.size(), m});
        break;
    }
    return found;
}

bool HanFigureUnits::mend(TextRegion& region, std::vector<RecognizedWord>& words,
                          const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    bool mended = false;
    for (const auto& cell : unitCells(region, words)) {
        const bool peeled = cell.word == words.size();
        auto glyph = LoneHanGlyphs::glyphOf(readCell(cell.ink), cell.ink);
        if (!glyph || (peeled && glyph->confidence < kPeeledCellSure)) continue;
        if (peeled) {
            glyph->line = words.back().line;
            words.push_back(std::move(*glyph));
            region.glyphs.push_back(cell.ink);
            region.box = region.box.united(cell.ink);
        } else {
            auto& w = words[cell.word];
            w.text = glyph->text;
            w.symbols = glyph->symbols;
            w.box = cell.ink;
            w.confidence = glyph->confidence;
            w.inkLeft = w.inkRight = 0;
        }
        mended = true;
    }
    return mended;
}

} // namespace kelvora
