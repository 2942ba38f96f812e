#include "vision/text/ShekelSignInk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LeftmostInk.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace shekelSignInk {

constexpr const char* kShekel = "\u20AA";

// Whether the left side of the ink in `box` is a straight stem: between the top and foot
// (where a serif face sets its feet further left) nearly every row starts where the middle row
// of them does.
bool hasLeftStem(Pix* gray, const PixelRect& box) {
    const InkWindow window(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (window.empty()) return false;
    std::vector<int> left = leftmostInkOfMiddleRows(window, box);
    std::erase_if(left, [&](int x) { return x >= box.right(); });
    if (left.empty()) return false;
    const int stem = upperMedian(left);
    const int reach = std::max(1, box.width / 10);
    const auto flush = std::count_if(left.begin(), left.end(), [&](int x) { return std::abs(x - stem) <= reach; });
    return static_cast<double>(flush) >= 0.8 * static_cast<double>(left.size());
}

// What the ink of `cell`, the glyph read as the sign before figures `digitHeight` tall, draws
// instead; nothing where it may be the sign.
std::string glyphOf(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    if (cell.pieces.size() != 1 || cell.box.height < 0.8 * digitHeight) return {};
    if (DigitRuns::isEight(cell, digitHeight)) return hasLeftStem(gray, cell.box) ? "B" : "8";
    if (cell.holes.size() != 1) return {};
    const PixelRect& hole = cell.holes.front();
    const bool middle = std::abs(hole.centerY() - cell.box.centerY()) <= 0.15 * cell.box.height &&
                        std::abs(hole.centerX() - cell.box.centerX()) <= 0.15 * cell.box.width;
    return middle && hole.height >= 0.5 * cell.box.height ? "0" : std::string{};
}

} // namespace shekelSignInk
} // namespace

void ShekelSignInk::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace shekelSignInk;
    if (!gray) return;
    for (std::size_t w = 0; w < label.size(); ++w) {
        auto& symbols = label[w].symbols;
        for (std::size_t k = 0; k + 1 < symbols.size(); ++k) {
            if (symbols[k].text != kShekel || !DigitRuns::isDigit(symbols[k + 1].text)) continue;
            for (const double share : DigitRuns::kInkShares) {
                const auto ink = DigitRuns::cells(gray, label[w].box, share);
                const auto at = DigitRuns::cellAt(ink, symbols[k].box.centerX());
                if (at == ink.end() || at + 1 == ink.end()) continue;
                double digitHeight = 0;
                for (auto c = at + 1; c != ink.end(); ++c) digitHeight = std::max(digitHeight, static_cast<double>(c->box.height));
                std::string glyph = glyphOf(gray, *at, digitHeight);
                if (glyph.empty() && w == 0 && k == 0 && at == ink.begin() && DigitRuns::opensWithPlusInk(ink)) glyph = "+";
                if (glyph.empty()) continue;
                // A digit read on the same glyph after it ("B2" as "₪82") goes with the sign.
                const PixelRect glyphBox = at->box;
                symbols[k].text = glyph;
                while (k + 2 < symbols.size() && symbols[k + 1].box.centerX() < glyphBox.right()) {
                    symbols[k].box = symbols[k].box.united(symbols[k + 1].box);
                    symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                }
                label[w].rejoinText();
                break;
            }
        }
    }
}

} // namespace kelvora
