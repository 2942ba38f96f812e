#include "vision/text/SquareCellWords.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

std::vector<std::size_t> SquareCellWords::latinInSquareCells(const std::vector<RecognizedWord>& words) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t letters = 0;
        bool latin = true;
        for (const char32_t c : text::codePoints(words[i].text)) {
            if (u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == USCRIPT_LATIN) ++letters;
            else if (!u_ispunct(static_cast<UChar32>(c))) latin = false;
        }
        // Wide capitals ("WM") reach about 0.8 of their height; syllables and Han a whole one.
        const PixelRect& box = words[i].box;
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
    std::vector<At> order;
    std::vector<int> heights;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            order.push_back({k, i});
            if (isSquareGlyph(words[k].symbols[i].text)) heights.push_back(words[k].symbols[i].box.height);
        }
    if (heights.size() < 2) return;
    const double height = upperMedian(std::move(heights));
    for (std::size_t n = 1; n < order.size(); ++n) {
        RecognizedSymbol& wide = words[order[n - 1].word].symbols[order[n - 1].symbol];
        RecognizedSymbol& dot = words[order[n].word].symbols[order[n].symbol];
        if (!isSquareGlyph(wide.text) || !isSquareGlyph(dot.text) || dot.box.width > 0.35 * height ||
            dot.box.height > 0.35 * height || wide.box.width < 1.5 * std::max<double>(wide.box.height, height) ||
            dot.box.x < wide.box.right() - 2)
            continue;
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
        if (lastLeft >= 0 && 4 * (c.first - lastLeft) >= 3 * height && 4 * (c.first - lastLeft) <= 5 * height)
            steps.push_back(c.first - lastLeft);
        lastLeft = c.first;
    }
    return steps.empty() ? 0 : upperMedian(std::move(steps));
}

std::vector<std::vector<PixelRect>> SquareCellWords::cells(const std::vector<PixelRect>& glyphs) {
    const int step = pitch(glyphs);
    if (step <= 0) return {};
    const auto columns = InkGaps::columns(glyphs);
    // Cells laid from the first column's left edge: a stroke standing free at a glyph's right
    // ("川") still has its middle inside the glyph's cell.
    std::vector<std::vector<PixelRect>> found;
    long last = -1;
    for (const auto& c : columns) {
        const long cell = ((c.first + c.second) / 2 - columns.front().first) / step;
        if (cell != last) found.emplace_back(), last = cell;
        for (const auto& g : glyphs)
            if (g.x >= c.first && g.right() <= c.second) found.back().push_back(g);
    }
    return found;
}

long SquareCellWords::cellCount(const std::vector<PixelRect>& glyphs) {
    const int step = pitch(glyphs);
    if (step <= 0) return 0;
    const auto columns = InkGaps::columns(glyphs);
    return std::lround(static_cast<double>(columns.back().first - columns.front().first) / step) + 1;
}

namespace {

// The Han glyphs of a reading, or nullopt where it holds anything but these and punctuation.
// Kana stand narrower than their cells and off their middle, which blurs the pitch of a line.
std::optional<std::size_t> hanGlyphsAlone(const std::vector<RecognizedWord>& words) {
    std::size_t n = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            const auto cps = text::codePoints(s.text);
            if (cps.size() != 1) return std::nullopt;
            if (u_ispunct(static_cast<UChar32>(cps.front()))) continue;
            const UScriptCode script = ScriptText::scriptOf(cps.front());
            if (script != USCRIPT_HAN) return std::nullopt;
            ++n;
        }
    return n;
}

// The Han glyphs of a reading whose middle lies between the ink's cells, over no cell's
// ink, as (word, symbol) pairs, the least sure first.
std::vector<std::pair<std::size_t, std::size_t>> glyphsBetweenCells(const std::vector<RecognizedWord>& words,
                                                                    const std::vector<PixelRect>& glyphs) {
    std::vector<std::pair<int, int>> spans;
    for (const auto& cell : SquareCellWords::cells(glyphs)) {
        PixelRect ink;
        for (const auto& g : cell) ink = ink.united(g);
        if (!ink.empty()) spans.emplace_back(ink.x, ink.right());
    }
    std::vector<std::pair<std::size_t, std::size_t>> found;
    if (spans.size() < 2) return found;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            const auto cps = text::codePoints(s.text);
            if (cps.size() != 1 || u_ispunct(static_cast<UChar32>(cps.front()))) continue;
            const int middle = s.box.x + s.box.width / 2;
            const bool inCell = std::any_of(spans.begin(), spans.end(), [&](const std::pair<int, int>& c) {
                return middle >= c.first && middle < c.second;
            });
            if (!inCell && middle > spans.front().first && middle < spans.back().second) found.emplace_back(k, i);
        }
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        return words[a.first].symbols[a.second].confidence < words[b.first].symbols[b.second].confidence;
    });
    return found;
}

} // namespace

bool SquareCellWords::holdsMoreGlyphsThanCells(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const auto n = hanGlyphsAlone(words);
    const long cells = glyphs.empty() ? 0 : cellCount(glyphs);
    return n && cells > 0 && static_cast<long>(*n) > cells;
}

bool SquareCellWords::readsGlyphsBetweenCells(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    return holdsMoreGlyphsThanCells(words, glyphs) && !glyphsBetweenCells(words, glyphs).empty();
}

bool SquareCellWords::dropGlyphsBetweenCells(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (!holdsMoreGlyphsThanCells(words, glyphs)) return false;
    const auto between = glyphsBetweenCells(words, glyphs);
    if (between.empty()) return false;
    long extra = static_cast<long>(*hanGlyphsAlone(words)) - cellCount(glyphs);
    std::vector<std::vector<bool>> dropped(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) dropped[k].assign(words[k].symbols.size(), false);
    for (const auto& [k, i] : between)
        if (extra > 0) dropped[k][i] = true, --extra;
    std::vector<RecognizedWord> kept;
    for (std::size_t k = 0; k < words.size(); ++k) {
        RecognizedWord w = words[k];
        w.symbols.clear();
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i)
            if (!dropped[k][i]) w.symbols.push_back(words[k].symbols[i]);
        if (w.symbols.empty()) continue;
        if (w.symbols.size() != words[k].symbols.size()) {
            w.fitToSymbols();
            w.inkLeft = w.inkRight = 0;
        }
        kept.push_back(std::move(w));
    }
    words = std::move(kept);
    return true;
}

}  // namespace kelvora
