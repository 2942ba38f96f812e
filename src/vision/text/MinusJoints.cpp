#include "vision/text/MinusJoints.h"

#include <algorithm>
#include <climits>

#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

// The ink rows of column `x` of `ink`: the first and one past the last, or none.
struct MinusColumnInk {
    int top = INT_MAX, bottom = INT_MIN;
    bool empty() const { return bottom < top; }
};

MinusColumnInk minusColumnInk(const InkWindow& ink, int x) {
    MinusColumnInk c;
    for (int y = ink.rect().y; y < ink.rect().bottom(); ++y)
        if (ink.ink(x, y)) c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y + 1);
    return c;
}

// The box of the ink of `ink` in columns [from, to), grown above and below by the one pixel the
// region finder's marks keep around their ink.
PixelRect minusInkBox(const InkWindow& ink, int from, int to) {
    PixelRect box;
    for (int x = from; x < to; ++x)
        if (const auto c = minusColumnInk(ink, x); !c.empty()) box = box.united({x, c.top - 1, 1, c.bottom - c.top + 2});
    return box;
}

}  // namespace

std::optional<int> MinusJoints::barEnd(Pix* gray, const PixelRect& mark) {
    const InkWindow ink(gray, {mark.x - 2, mark.y - 2, mark.width + 4, mark.height + 4});
    if (ink.empty() || mark.height < 8) return std::nullopt;
    const double h = mark.height;
    const int thick = std::max(2, static_cast<int>(0.2 * h));
    int x = ink.rect().x;
    while (x < ink.rect().right() && minusColumnInk(ink, x).empty()) ++x;
    const int start = x;
    int top = INT_MAX, bottom = INT_MIN;
    for (; x < ink.rect().right(); ++x) {
        const auto c = minusColumnInk(ink, x);
        if (c.empty()) return std::nullopt;  // a mark of its own: nothing joined
        const int t = std::min(top, c.top), b = std::max(bottom, c.bottom);
        if (b - t > thick) break;
        top = t, bottom = b;
    }
    if (x >= ink.rect().right() || x - start < h / 3) return std::nullopt;
    const double middle = (top + bottom) / 2.0 - mark.y;
    if (middle < 0.3 * h || middle > 0.7 * h) return std::nullopt;
    // The sign's stroke after the bar reaches far above and below it.
    const auto next = minusColumnInk(ink, x);
    if (next.top > top - 0.2 * h && next.bottom < bottom + 0.2 * h) return std::nullopt;
    // A plus or a cross goes on along the same band past its stroke; a sign's strokes do not.
    int stroke = x;
    while (stroke < ink.rect().right() && !minusColumnInk(ink, stroke).empty() &&
           (minusColumnInk(ink, stroke).top < top - 1 || minusColumnInk(ink, stroke).bottom > bottom + 1))
        ++stroke;
    int arm = 0;
    for (int k = stroke; k < ink.rect().right(); ++k, ++arm) {
        const auto c = minusColumnInk(ink, k);
        if (c.empty() || c.top < top - 1 || c.bottom > bottom + 1) break;
    }
    if (arm >= std::max(2.0, 0.5 * (x - start))) return std::nullopt;
    return x;
}

std::vector<TextRegion> MinusJoints::cutLeadingBars(Pix* gray, std::vector<TextRegion> regions) {
    for (auto& region : regions) {
        if (region.glyphs.size() < 3 || !gray) continue;
        const PixelRect mark = region.glyphs.front();
        if (mark.height < 0.8 * region.glyphHeight || mark.width < 0.8 * mark.height) continue;
        const auto end = barEnd(gray, mark);
        if (!end) continue;
        const InkWindow ink(gray, {mark.x - 2, mark.y - 2, mark.width + 4, mark.height + 4});
        PixelRect bar = minusInkBox(ink, mark.x, *end), rest = minusInkBox(ink, *end, mark.right());
        if (bar.empty() || rest.empty()) continue;
        // The outer sides keep their margin; the cut has none.
        bar.x -= 1, bar.width += 1, rest.width += 1;
        region.glyphs.front() = rest;
        region.glyphs.insert(region.glyphs.begin(), bar);
    }
    return regions;
}

}  // namespace kelvora
