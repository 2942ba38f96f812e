#include "vision/text/FiguresReadTwice.h"

#include <algorithm>
#include <cstddef>

#include "vision/text/ScriptReading.h"

namespace kelvora {
namespace {

bool isFigureText(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// Whether a symbol whose middle is `x` stands on no figure of its own: between the columns,
// or in one that holds more figures of `symbols` than it has room for (a figure with its
// bearings takes about two thirds of its height, and a column short of that for all but half
// of them holds one fewer).
bool crowdedAt(const std::vector<PixelRect>& columns, const std::vector<RecognizedSymbol>& symbols, double x) {
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const PixelRect& c) { return c.x <= x && x < c.right(); });
    if (column == columns.end()) return x > columns.front().x && x < columns.back().right();
    int count = 0;
    for (const auto& s : symbols) {
        const double middle = s.box.centerX();
        if (middle < column->x || middle >= column->right()) continue;
        if (!isFigureText(s.text)) return false;
        ++count;
    }
    return count >= 2 && column->width < (count - 0.5) * 0.65 * column->height;
}

} // namespace

void FiguresReadTwice::drop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        bool changed = false;
        std::vector<PixelRect> columns;
        for (std::size_t i = 1; i < w.symbols.size(); ++i) {
            const auto &a = w.symbols[i - 1], &b = w.symbols[i];
            if (!isFigureText(a.text) || a.text != b.text || b.box.x >= a.box.right()) continue;
            if (columns.empty()) columns = ScriptReading::inkColumns(w, glyphs);
            if (columns.empty()) break;
            const bool first = crowdedAt(columns, w.symbols, a.box.centerX());
            if (!first && !crowdedAt(columns, w.symbols, b.box.centerX())) continue;
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(first ? i - 1 : i));
            changed = true;
            --i;
        }
        if (changed) w.rejoinText();
    }
}

void FiguresReadTwice::dropSlivers(std::vector<RecognizedWord>& label) {
    auto sliver = [](const RecognizedSymbol& s) { return isFigureText(s.text) && 5 * s.box.width <= s.box.height; };
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& symbols = label[k].symbols;
        bool changed = false;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const RecognizedSymbol* next = i + 1 < symbols.size()                                ? &symbols[i + 1]
                                           : k + 1 < label.size() && !label[k + 1].symbols.empty() ? &label[k + 1].symbols.front()
                                                                                                   : nullptr;
            if (!next || !sliver(symbols[i]) || next->text != symbols[i].text || sliver(*next)) continue;
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            --i;
        }
        if (!changed) continue;
        if (symbols.empty()) {
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
            --k;
        } else {
            label[k].fitToSymbols();
        }
    }
}

} // namespace kelvora
