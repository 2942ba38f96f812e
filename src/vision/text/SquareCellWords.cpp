/*
 * Finds and mends readings of scripts whose glyphs fill square cells, working both from recognized
 * words and from bare ink boxes. On the word side, one pass picks out Latin readings too wide for
 * their letter count, and another moves glyph boxes that slid onto dots. On the ink side, the step
 * between column lefts gives a pitch, and that pitch then cuts the line into cells. Only the dot
 * mend changes its input.
 */
#include "vision/text/SquareCellWords.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

std::vector<std::size_t> SquareCellWords::latinInSquareCells(const std::vector<RecognizedWord>& words) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Punctuation neither counts as a letter nor rules the word out; a digit, a space or a
        // letter of another script does rule it out.
        std::size_t letters = 0;
        bool latin = true;
        for (const char32_t c : text::codePoints(words[i].text)) {
            if (u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == USCRIPT_LATIN) ++letters;
            else if (!u_ispunct(static_cast<UChar32>(c))) latin = false;
        }
        // Wide capitals ("WM") reach about 0.8 of their height; syllables and Han a whole one.
        const PixelRect& box = words[i].box;
        // "AZS" in a box 88 by 30 passes, since 0.9 * 3 * 30 = 81; "WM" at 48 by 30 needs 54 and
        // does not.
        if (latin && letters >= 2 && box.width >= 0.9 * static_cast<double>(letters) * box.height) found.push_back(i);
    }
    return found;
}

namespace {

bool isSquareGlyph(const std::string& s) {
    const auto cps = text::codePoints(s);
    if (cps.size() != 1 || u_ispunct(static_cast<UChar32>(cps.front()))) return false;
    const UScriptCode script = ScriptText::scriptOf(cps.front());
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL;
}

} // namespace

void SquareCellWords::placeGlyphsOffDots(std::vector<RecognizedWord>& words) {
    struct At {
        std::size_t word, symbol;
    };
    // Symbols are flattened across words, so a glyph and the dot after it may belong to different
    // words.
    std::vector<At> order;
    std::vector<int> heights;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            order.push_back({k, i});
            if (isSquareGlyph(words[k].symbols[i].text)) heights.push_back(words[k].symbols[i].box.height);
        }
    if (heights.size() < 2) return;
    // The upper median keeps a glyph boxed on a dot from setting the scale: of heights 30 and 8 it
    // takes 30.
    const double height = upperMedian(std::move(heights));
    for (std::size_t n = 1; n < order.size(); ++n) {
        RecognizedSymbol& wide = words[order[n - 1].word].symbols[order[n - 1].symbol];
        RecognizedSymbol& dot = words[order[n].word].symbols[order[n].symbol];
        if (!isSquareGlyph(wide.text) || !isSquareGlyph(dot.text) || dot.box.width > 0.35 * height ||
            dot.box.height > 0.35 * height || wide.box.width < 1.5 * std::max<double>(wide.box.height, height) ||
            dot.box.x < wide.box.right() - 2)
            continue;
        // With glyphs 30 high, a box 60 wide at x = 100 becomes 100..130 and 130..160. An odd
        // pixel goes to the second glyph, whose box must be set before the first is narrowed.
        const int half = wide.box.width / 2;
        dot.box = {wide.box.x + half, wide.box.y, wide.box.width - half, wide.box.height};
        wide.box.width = half;
        for (const std::size_t k : {order[n - 1].word, order[n].word}) {
            words[k].fitToSymbols();
            words[k].inkLeft = words[k].inkRight = 0;
        }
    }
}

int SquareCellWords::pitch(const std::vector<PixelRect>& glyphs) {
    int height = 0;
    for (const auto& g : glyphs) height = std::max(height, g.height);
    std::vector<int> steps;
    int lastLeft = -1;
    for (const auto& c : InkGaps::columns(glyphs)) {
        // A step counts from 3/4 to 5/4 of the tallest glyph: for a height of 40, from 30 to 50.
        // Two glyphs run into one column step about 80 and are passed over.
        if (lastLeft >= 0 && 4 * (c.first - lastLeft) >= 3 * height && 4 * (c.first - lastLeft) <= 5 * height)
            steps.push_back(c.first - lastLeft);
        lastLeft = c.first;
    }
    return steps.empty() ? 0 : upperMedian(std::move(steps));
}

std::vector<std::vector<PixelRect>> SquareCellWords::cells(const std::vector<PixelRect>& glyphs) {
    const int step = pitch(glyphs);
    if (step <= 0) return {};
    // A pitch above 0 takes at least two columns, so `front()` below has one to return.
    const auto columns = InkGaps::columns(glyphs);
    // Cells laid from the first column's left edge: a stroke standing free at a glyph's right
    // ("川") still has its middle inside the glyph's cell.
    std::vector<std::vector<PixelRect>> found;
    long last = -1;
    for (const auto& c : columns) {
        // With a pitch of 40 and a first left edge of 10, a column 92..104 has its middle at 98
        // and falls in cell 88 / 40 = 2.
        const long cell = ((c.first + c.second) / 2 - columns.front().first) / step;
        // A cell without ink gets no entry, so an index into `found` is not a cell number.
        if (cell != last) found.emplace_back(), last = cell;
        for (const auto& g : glyphs)
            if (g.x >= c.first && g.right() <= c.second) found.back().push_back(g);
    }
    return found;
}

long SquareCellWords::cellsFromLefts(const std::vector<std::pair<int, int>>& columns, int pitch) {
    // Rounding absorbs small shifts of the left edges: lefts 10 and 132 at pitch 40 give 3.05, so
    // 3 steps and 4 cells.
    return std::lround(static_cast<double>(columns.back().first - columns.front().first) / pitch) + 1;
}

PixelRect SquareCellWords::cellBox(const std::vector<PixelRect>& cell) {
    PixelRect box;
    for (const auto& g : cell) box = box.united(g);
    return box;
}

}  // namespace kelvora
