#include "vision/text/HanFigureUnits.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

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

// The height of the ink under the digits of `word` from `first` on (a group separator between
// them), the figure a cell before it leads; 0 where they are no figure.
int leadFigureHeight(const RecognizedWord& word, std::size_t first, const std::vector<PixelRect>& glyphs) {
    RecognizedWord figure;
    for (std::size_t k = first; k < word.symbols.size(); ++k) {
        const std::string& t = word.symbols[k].text;
        if (!DigitRuns::isDigit(t) && !((t == "," || t == ".") && k > first)) break;
        figure.symbols.push_back(word.symbols[k]);
    }
    while (!figure.symbols.empty() && !DigitRuns::isDigit(figure.symbols.back().text)) figure.symbols.pop_back();
    if (figure.symbols.empty()) return 0;
    int height = 0;
    for (const auto& c : ScriptReading::inkColumns(figure, glyphs)) height = std::max(height, c.height);
    return height;
}

} // namespace

std::vector<HanFigureUnits::Cell> HanFigureUnits::leadCells(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    std::vector<Cell> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& w = words[i];
        if (w.symbols.empty() || holdsHanOrKana(w.text)) continue;
        std::size_t lead = 0;
        while (lead < w.symbols.size() && !DigitRuns::isDigit(w.symbols[lead].text)) ++lead;
        // A sign or two read over the cell; the figure after them in the word, or opening the next
        // (a word of one digit too: the cell's width tells it from the figure's digits).
        if (lead == 0 && w.symbols.size() == 1) lead = 1;
        const bool wholeWord = lead == w.symbols.size();
        if (lead == 0 || lead > 2 || (wholeWord && i + 1 == words.size())) continue;
        const int digits = wholeWord ? leadFigureHeight(words[i + 1], 0, region.glyphs) : leadFigureHeight(w, lead, region.glyphs);
        if (digits <= 0) continue;
        RecognizedWord over;
        over.symbols.assign(w.symbols.begin(), w.symbols.begin() + static_cast<std::ptrdiff_t>(lead));
        const auto columns = ScriptReading::inkColumns(over, region.glyphs);
        if (columns.size() != 1) continue;
        const PixelRect& cell = columns.front();
        if (20 * cell.width < 17 * cell.height || 10 * cell.width > 13 * cell.height || 10 * cell.height < 11 * digits) continue;
        found.push_back({i, cell, wholeWord ? 0 : lead});
    }
    return found;
}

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

std::vector<RecognizedWord> HanFigureUnits::surerReading(std::vector<RecognizedWord> own, const PixelRect& ink,
                                                         const std::function<std::vector<RecognizedWord>()>& readOther,
                                                         const std::function<bool(const std::string&)>& otherSets) {
    const auto ownGlyph = LoneHanGlyphs::glyphOf(own, ink);
    if (ownGlyph && ownGlyph->confidence >= kSureCell) return own;
    auto other = readOther();
    const auto otherGlyph = LoneHanGlyphs::glyphOf(other, ink);
    return otherGlyph && otherSets(otherGlyph->text) && (!ownGlyph || otherGlyph->confidence > ownGlyph->confidence) ? other
                                                                                                                      : own;
}

bool HanFigureUnits::mend(TextRegion& region, std::vector<RecognizedWord>& words,
                          const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    bool mended = false;
    auto cells = leadCells(region, words);
    // From the line's end, so that a word split before its figure leaves the earlier cells' places.
    std::reverse(cells.begin(), cells.end());
    for (const auto& cell : cells) {
        auto glyph = LoneHanGlyphs::glyphOf(readCell(cell.ink), cell.ink);
        if (!glyph) continue;
        auto& w = words[cell.word];
        glyph->line = w.line;
        if (cell.leadSymbols > 0) {
            w.symbols.erase(w.symbols.begin(), w.symbols.begin() + static_cast<std::ptrdiff_t>(cell.leadSymbols));
            w.fitToSymbols();
            w.inkLeft = w.inkRight = 0;
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(cell.word), std::move(*glyph));
        } else {
            w = std::move(*glyph);
        }
        mended = true;
    }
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
            glyph->line = words[cell.word].line;
            words[cell.word] = std::move(*glyph);
        }
        mended = true;
    }
    return mended;
}

} // namespace kelvora
