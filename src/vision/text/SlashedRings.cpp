#include "vision/text/SlashedRings.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

const char* const kSlashedRing = "\u00D8";

// The height of the label's capitals and figures, from the engine's boxes; 0 when it has none.
double capitalHeightOf(const std::vector<RecognizedWord>& label) {
    int tallest = 0;
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if (s.text.size() == 1 && ((s.text[0] >= 'A' && s.text[0] <= 'Z') || (s.text[0] >= '0' && s.text[0] <= '9')))
                tallest = std::max(tallest, s.box.height);
    return tallest;
}

} // namespace

bool SlashedRings::isSlashedRing(Pix* gray, const DigitRuns::Cell& cell, double height) {
    const PixelRect& b = cell.box;
    if (cell.pieces.size() != 1 || cell.holes.size() != 2 || b.height < 8) return false;
    if (b.width < 0.6 * b.height || b.width > 1.3 * b.height) return false;
    if (height > 0 && (b.height < 0.7 * height || b.height > 1.4 * height)) return false;
    for (const auto& h : cell.holes)
        if (h.height < 0.45 * b.height || h.width < 0.2 * b.width) return false;
    // Across the ring's middle each row crosses its two sides and the slash between them, the
    // slash further left the lower the row.
    const InkWindow ink(gray, {b.x - 1, b.y - 1, b.width + 2, b.height + 2});
    if (ink.empty()) return false;
    std::vector<std::pair<int, double>> slash;
    int merged = 0;
    for (int y = b.y + b.height * 3 / 10; y <= b.y + b.height * 7 / 10; ++y) {
        std::vector<std::pair<int, int>> runs;
        for (int x = b.x - 1; x <= b.right(); ++x) {
            if (!ink.ink(x, y)) continue;
            const int from = x;
            while (x <= b.right() && ink.ink(x, y)) ++x;
            runs.emplace_back(from, x);
        }
        // A slash that meets a narrow ring's side near the band's ends runs into it there.
        if (runs.size() == 2) {
            ++merged;
            continue;
        }
        if (runs.size() != 3) return false;
        slash.emplace_back(y, 0.5 * (runs[1].first + runs[1].second));
    }
    if (slash.size() < 3 || merged > static_cast<int>(slash.size())) return false;
    const double fall = slash.back().second - slash.front().second;
    const double rows = slash.back().first - slash.front().first;
    return fall <= -0.25 * b.width && fall >= -2.0 * rows;
}

void SlashedRings::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || label.empty() || label.front().symbols.empty()) return;
    const double height = capitalHeightOf(label);
    // The ring's box where one ends a word space or less before the first symbol of `w`.
    const auto ringBefore = [&](const RecognizedWord& w, double share) -> std::optional<PixelRect> {
        const PixelRect& opening = w.symbols.front().box;
        const int reach = static_cast<int>(2.2 * std::max<double>(height, opening.height));
        const auto ink = DigitRuns::cells(gray, {opening.x - reach, w.box.y, reach - 1, w.box.height}, share);
        // The glyph nearest before the symbol: a narrow letter of the word may lie in the margin.
        const auto last = std::find_if(ink.rbegin(), ink.rend(), [&](const DigitRuns::Cell& c) { return c.box.centerX() < opening.x; });
        if (last == ink.rend() || !isSlashedRing(gray, *last, height) || opening.x - last->box.right() > last->box.height)
            return std::nullopt;
        return last->box;
    };
    RecognizedWord& first = label.front();
    for (const double share : DigitRuns::kInkShares) {
        // Read as a symbol of its own before the next word ("@ Puls").
        if (first.symbols.size() == 1 && label.size() >= 2 && !label[1].symbols.empty())
            if (const auto ring = ringBefore(label[1], share)) {
                const double middle = first.symbols.front().box.centerX();
                if (middle >= ring->x && middle <= ring->right()) {
                    first.symbols.front().text = kSlashedRing;
                    first.rejoinText();
                    return;
                }
            }
        const auto ring = ringBefore(first, share);
        if (!ring) continue;
        RecognizedWord sign;
        sign.symbols.push_back({kSlashedRing, *ring, first.confidence});
        sign.confidence = first.confidence;
        sign.line = first.line;
        sign.fitToSymbols();
        label.insert(label.begin(), std::move(sign));
        return;
    }
}

} // namespace kelvora
