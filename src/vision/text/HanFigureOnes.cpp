#include "vision/text/HanFigureOnes.h"

#include <algorithm>
#include <cstddef>
#include <vector>
#include <string>

#include "vision/text/DigitRuns.h"

namespace kelvora {
namespace {

const std::string kGong = "\u5DE5";

// Where a symbol sits in the label.
struct At {
    std::size_t word, symbol;
};

// A figure one's ink beside Han glyphs `height` tall: one upright piece with no counter, at
// most half as wide as the Han glyphs and standing most of their height.
bool isOneStem(const DigitRuns::Cell& cell, double height) {
    return cell.pieces.size() == 1 && cell.holes.empty() && cell.box.width <= 0.5 * height &&
           cell.box.height >= 0.5 * height && cell.box.height <= 0.9 * height;
}

// The cells of the label's band between columns `left` and `right`.
std::vector<DigitRuns::Cell> cellsBetween(Pix* gray, int left, int right, int top, int bottom) {
    return DigitRuns::cells(gray, PixelRect{left, top, right - left, bottom - top});
}

} // namespace

void HanFigureOnes::mend(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    bool any = false;
    for (const auto& w : words) any = any || w.text.find(kGong) != std::string::npos;
    if (!any) return;
    int top = words.front().box.y, bottom = words.front().box.bottom(), height = 0;
    for (const auto& w : words) top = std::min(top, w.box.y), bottom = std::max(bottom, w.box.bottom()), height = std::max(height, w.box.height);
    std::vector<At> order;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) order.push_back({k, i});
    const auto symbolAt = [&](const At& a) -> RecognizedSymbol& { return words[a.word].symbols[a.symbol]; };
    std::vector<At> dropped;
    for (std::size_t n = 0; n < order.size(); ++n) {
        RecognizedSymbol& s = symbolAt(order[n]);
        if (s.text != kGong) continue;
        const RecognizedSymbol* before = n > 0 ? &symbolAt(order[n - 1]) : nullptr;
        const int next = n + 1 < order.size() ? symbolAt(order[n + 1]).box.x : s.box.right() + height;
        const int reach = static_cast<int>(0.3 * height);
        if (before && before->text == "1") {
            // The one read twice: nothing of its own beside the one's stem.
            const auto cells = cellsBetween(gray, before->box.x, std::min(s.box.right(), next), top, bottom);
            if (cells.size() == 1 && isOneStem(cells[0], height) && cells[0].box.x < before->box.right()) dropped.push_back(order[n]);
            continue;
        }
        // The engine fits the box's start to the ink, and may box a neighbour over it: the window
        // reaches back past it, so that the stem shows whole as the cell starting near the box's start.
        const int left = s.box.x - 2 * reach;
        const auto cells = cellsBetween(gray, left, std::max(s.box.x + reach, std::min(s.box.right(), next)) + reach, top, bottom);
        const auto stem = std::find_if(cells.begin(), cells.end(), [&](const DigitRuns::Cell& c) {
            return c.box.x > left && c.box.x >= s.box.x - reach && c.box.x <= s.box.x + reach;
        });
        if (stem == cells.end() || !isOneStem(*stem, height)) continue;
        // Ink close after the stem is the rest of a wider glyph.
        if (stem + 1 != cells.end() && (stem + 1)->box.x < stem->box.x + 0.6 * height) continue;
        s.text = "1";
    }
    std::vector<bool> shrunk(words.size(), false);
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        auto& w = words[it->word];
        w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(it->symbol));
        shrunk[it->word] = true;
    }
    // A word that lost a symbol gives up its box over the one's ink: the spaces are marked from the boxes next.
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (shrunk[k]) words[k].fitToSymbols();
        else words[k].rejoinText();
    }
    words.erase(std::remove_if(words.begin(), words.end(), [](const RecognizedWord& w) { return w.symbols.empty(); }), words.end());
}

} // namespace kelvora
