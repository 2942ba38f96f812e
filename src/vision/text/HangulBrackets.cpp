/*
 * Mends the round brackets of one line of Hangul words by checking the engine's symbols against
 * the ink marks of the line. First an opening bracket that was not read is put back where a
 * closing one stands after a figure and a mark of matching shape stands before it. Then a word
 * starting with an opening bracket is run on to the syllable before it when their ink is closer
 * than a word space. Both steps change the words in place, and a test that fails leaves the words
 * as they were read.
 */
#include "vision/text/HangulBrackets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"

namespace kelvora {
namespace {

bool isOpening(const std::string& s) { return s == "(" || s == "\uFF08"; }
bool isClosing(const std::string& s) { return s == ")" || s == "\uFF09"; }

bool bracketTextHasDigit(const std::string& s) { return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

// The mark whose middle lies nearest the middle of `box`.
std::size_t nearestMark(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    // The size of `glyphs` stands for no mark found, so callers compare with it before indexing.
    std::size_t best = glyphs.size();
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        if (best == glyphs.size() || std::abs(glyphs[g].centerX() - box.centerX()) < std::abs(glyphs[best].centerX() - box.centerX()))
            best = g;
    return best;
}

// The tallest mark across `box`: the engine's box of a bracket strays onto the sign before it.
std::size_t tallestUnder(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::size_t best = glyphs.size();
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        if (glyphs[g].x < box.right() && glyphs[g].right() > box.x && (best == glyphs.size() || glyphs[g].height > glyphs[best].height))
            best = g;
    return best;
}

// The marks from `from` to `to` (x) put in `n` cells at the n - 1 widest gaps between their
// columns; none where a cell would not be about a syllable wide.
std::vector<PixelRect> syllableCells(const std::vector<PixelRect>& glyphs, int from, int to, std::size_t n) {
    // With n = 2 and columns at 0-8, 10-18 and 24-40, the gaps are 2 and 6; the cut falls at the
    // wider one, giving cells 0-18 and 24-40.
    std::vector<PixelRect> columns;
    for (const auto& g : glyphs) {
        if (g.centerX() < from || g.right() > to) continue;
        columns.push_back(g);
    }
    std::sort(columns.begin(), columns.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    std::vector<PixelRect> merged;
    // Parts of a syllable that overlap in x become one column; parts that only touch stay apart,
    // and their gap of 0 is among the last to be cut.
    for (const auto& c : columns)
        if (!merged.empty() && c.x < merged.back().right()) merged.back() = merged.back().united(c);
        else merged.push_back(c);
    // Also keeps `n - 1` below from wrapping round at 0, and the resize from growing `cuts` with
    // false entries.
    if (merged.size() < n || n == 0) return {};
    std::vector<std::size_t> cuts;
    for (std::size_t k = 1; k < merged.size(); ++k) cuts.push_back(k);
    std::stable_sort(cuts.begin(), cuts.end(), [&](std::size_t a, std::size_t b) {
        return merged[a].x - merged[a - 1].right() > merged[b].x - merged[b - 1].right();
    });
    cuts.resize(n - 1);
    // The widest gaps were picked by size; the cells need them from left to right again.
    std::sort(cuts.begin(), cuts.end());
    std::vector<PixelRect> cells;
    std::size_t start = 0;
    cuts.push_back(merged.size());
    for (std::size_t cut : cuts) {
        PixelRect cell;
        for (std::size_t k = start; k < cut; ++k) cell = cell.united(merged[k]);
        cells.push_back(cell);
        start = cut;
    }
    // One ill-shaped cell drops them all, since a wrong cut spoils the cells on both sides of it.
    // A cell 20 high may be 10 to 26 wide.
    for (const auto& c : cells)
        if (c.width < 0.5 * c.height || c.width > 1.3 * c.height) return {};
    return cells;
}

}  // namespace

// The order matters: a bracket put back at the head of a word can then be joined to the syllable
// ending the word before.
void HangulBrackets::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    restoreOpening(label, glyphs);
    hugSyllables(label, glyphs);
}

void HangulBrackets::hugSyllables(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& w = label[k];
        auto& before = label[k - 1];
        if (w.symbols.empty() || before.symbols.empty() || w.line != before.line || !isOpening(w.symbols.front().text) ||
            !HangulSyllables::isSyllableSymbol(before.symbols.back().text))
            continue;
        const std::size_t mark = nearestMark(w.symbols.front().box, glyphs);
        if (mark == glyphs.size()) continue;
        const PixelRect& o = glyphs[mark];
        std::size_t left = glyphs.size();
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            if (g != mark && glyphs[g].right() <= o.x + 1 && (left == glyphs.size() || glyphs[g].right() > glyphs[left].right())) left = g;
        // A bracket's mark, tall and thin, closer to the syllable than a word space.
        if (left == glyphs.size() || o.width > 0.45 * o.height || o.height < 0.8 * glyphs[left].height ||
            o.x - glyphs[left].right() >= 0.24 * o.height)
            continue;
        // The two words' boxes, not the symbols': a bracket's box reaches past its ink.
        const PixelRect joined = before.box.united(w.box);
        before.symbols.insert(before.symbols.end(), w.symbols.begin(), w.symbols.end());
        before.confidence = std::min(before.confidence, w.confidence);
        before.rejoinText();
        before.box = joined;
        before.inkLeft = before.inkRight = 0;
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
        // The next word has moved into this place and is now tried against the joined word.
        --k;
    }
}

// Only the first closing bracket of the label is looked at: whatever the tests say, the method
// returns there, so at most one bracket is put in.
void HangulBrackets::restoreOpening(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    bool opened = false, hangul = false;
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& w = label[k];
        for (std::size_t j = 0; j < w.symbols.size(); ++j) {
            const auto& s = w.symbols[j];
            hangul = hangul || HangulSyllables::isSyllableSymbol(s.text);
            if (isOpening(s.text)) opened = true;
            if (!isClosing(s.text)) continue;
            // An opening bracket read anywhere before is taken as the partner, and a label without
            // a syllable so far is left alone.
            if (opened || !hangul) return;
            // The figure the bracket closes: the symbols after the word's last syllable.
            std::size_t start = j;
            // For "월5)" this stops at the 5, where the bracket will go; `start` is 0 when the
            // syllables stand in an earlier word.
            while (start > 0 && !HangulSyllables::isSyllableSymbol(w.symbols[start - 1].text) && !isClosing(w.symbols[start - 1].text))
                --start;
            if (start == j || !bracketTextHasDigit(symbolsText(w.symbols, start, j))) return;
            const std::size_t close = tallestUnder(s.box, glyphs), first = nearestMark(w.symbols[start].box, glyphs);
            if (close == glyphs.size() || first == glyphs.size()) return;
            // The mark just before the figure's first one.
            std::size_t open = glyphs.size();
            for (std::size_t g = 0; g < glyphs.size(); ++g)
                if (glyphs[g].right() <= glyphs[first].x + 1 && (open == glyphs.size() || glyphs[g].x > glyphs[open].x)) open = g;
            if (open == glyphs.size()) return;
            const PixelRect& o = glyphs[open];
            const PixelRect& c = glyphs[close];
            int figure = 0;
            for (const auto& g : glyphs)
                if (g.x >= glyphs[first].x && g.right() <= c.x) figure = std::max(figure, g.height);
            const double h = c.height;
            // The mark must pair with the closing bracket in height, top and width, and be thin.
            // It must also overtop the figure, as a "1" is thin too: beside a closing bracket 24
            // high and figures 20 high, it must be 22 to 26 high.
            if (std::abs(o.height - c.height) > 0.12 * h || std::abs(o.y - c.y) > 0.1 * h ||
                std::abs(o.width - c.width) > 0.35 * std::max(o.width, c.width) || o.width > 0.45 * h ||
                o.height < 1.08 * figure)
                return;
            // The syllables before the bracket, back to the first symbol of another kind, whose
            // box bounds their ink on the left.
            std::vector<std::pair<std::size_t, std::size_t>> syllables;
            int from = std::numeric_limits<int>::min();
            // `from` keeps its lowest value until a symbol that is no syllable is met, so the walk
            // can go back through several words.
            for (std::size_t kk = k + 1; kk-- > 0 && from == std::numeric_limits<int>::min();) {
                const auto& ws = label[kk].symbols;
                for (std::size_t jj = kk == k ? start : ws.size(); jj-- > 0;) {
                    if (!HangulSyllables::isSyllableSymbol(ws[jj].text)) {
                        from = ws[jj].box.right();
                        break;
                    }
                    syllables.emplace_back(kk, jj);
                }
            }
            std::reverse(syllables.begin(), syllables.end());
            // The right bound keeps the bracket's own ink out of the last syllable. If no cells
            // come back, the syllables keep their boxes and the bracket is still put in.
            const auto cells = syllableCells(glyphs, from, o.x + 1, syllables.size());
            for (std::size_t n = 0; n < cells.size(); ++n) {
                auto& box = label[syllables[n].first].symbols[syllables[n].second].box;
                box.x = cells[n].x, box.width = cells[n].width;
                label[syllables[n].first].inkLeft = label[syllables[n].first].inkRight = 0;
                label[syllables[n].first].fitToSymbols();
            }
            // Text and confidence are copied first, because the insertion shifts the symbols and
            // `s` would no longer refer to the closing bracket.
            const std::string bracket = s.text == ")" ? "(" : "\uFF08";
            const float sure = s.confidence;
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(start), RecognizedSymbol(bracket, o, sure));
            w.inkLeft = w.inkRight = 0;
            w.fitToSymbols();
            return;
        }
    }
}

}  // namespace kelvora
