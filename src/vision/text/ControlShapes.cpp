/*
 * Recognizes two drawn controls in an 8-bit grey image by their pixels alone: a switch, as a round
 * knob inside a pill, and an empty check box, as a closed outline with a bare middle. The switch
 * search tries a few seed points in the given box, floods the knob from each, samples the grey
 * around it and floods the pill from there, each step giving up as soon as a shape does not fit.
 * The check box test floods nothing: it takes the background from just outside the box and counts
 * ink against it. Both public methods check the image's depth before they wrap it in the shared
 * pixel view.
 */
#include "vision/text/ControlShapes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace kelvora {
namespace {

// Borrows the image's pixel data without taking a reference, so the `Pix` must outlive the view.
// `at` checks no bounds: callers keep x and y inside `bounds()`.
class GrayView {
public:
    explicit GrayView(Pix* gray)
        : data_(pixGetData(gray)), wpl_(pixGetWpl(gray)), width_(pixGetWidth(gray)), height_(pixGetHeight(gray)) {}

    int at(int x, int y) const { return static_cast<int>(GET_DATA_BYTE(data_ + static_cast<std::ptrdiff_t>(y) * wpl_, x)); }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

private:
    const l_uint32* data_;
    int wpl_, width_, height_;
};

// The pixels connected (4 ways) to a seed within `tolerance` grey levels of `value`, inside
// `limit`. An area that reaches the limit's edge is part of something larger and no shape:
// the flood stops there and gives only `cut`.
struct Area {
    PixelRect box;
    long pixels = 0;
    bool cut = false;
};

// Each pixel is compared with the fixed `value`, not with its neighbour, so a slow gradient cannot
// carry the flood further than `tolerance` from it. A seed outside `limit` or of another grey
// gives an area of 0 pixels with `cut` unset.
Area floodFrom(const GrayView& g, int x0, int y0, int value, int tolerance, const PixelRect& limit) {
    Area a;
    auto same = [&](int x, int y) { return std::abs(g.at(x, y) - value) <= tolerance; };
    if (x0 < limit.x || y0 < limit.y || x0 >= limit.right() || y0 >= limit.bottom() || !same(x0, y0)) return a;
    std::vector<bool> seen(static_cast<std::size_t>(limit.area()), false);
    auto index = [&](int x, int y) { return static_cast<std::size_t>((y - limit.y) * limit.width + (x - limit.x)); };
    std::vector<std::pair<int, int>> stack{{x0, y0}};
    // Marked when pushed, not when popped, so a pixel reached from several neighbours is stacked
    // and counted once.
    seen[index(x0, y0)] = true;
    int l = x0, t = y0, r = x0, b = y0;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x == limit.x || y == limit.y || x == limit.right() - 1 || y == limit.bottom() - 1) {
            a.cut = true;
            return a;
        }
        ++a.pixels;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < limit.x || ny < limit.y || nx >= limit.right() || ny >= limit.bottom()) continue;
            if (seen[index(nx, ny)] || !same(nx, ny)) continue;
            seen[index(nx, ny)] = true;
            stack.emplace_back(nx, ny);
        }
    }
    a.box = {l, t, r - l + 1, b - t + 1};
    return a;
}

bool between(double v, double lo, double hi) { return v >= lo && v <= hi; }

// A round area of one grey, filled: a knob (a letter's counter is taller than wide or is no disc).
bool isDisc(const Area& a) {
    if (a.cut || a.box.width < 12) return false;
    const double fill = static_cast<double>(a.pixels) / static_cast<double>(a.box.area());
    // A disc fills about 0.785 of its box (314 of 400 pixels at 20 across), a full square 1.0, so
    // the upper bound turns squares away.
    return between(static_cast<double>(a.box.height) / a.box.width, 0.85, 1.18) && between(fill, 0.68, 0.9);
}

// Gives the pill's box when the pixel at (`sx`, `sy`) lies on a switch's knob. That pixel is read
// before any bounds check, so the caller must pass a point inside `limit`.
std::optional<PixelRect> switchAround(const GrayView& g, int sx, int sy, const PixelRect& limit) {
    constexpr int tolerance = 24;
    const int knobGray = g.at(sx, sy);
    const Area knob = floodFrom(g, sx, sy, knobGray, tolerance, limit);
    if (!isDisc(knob)) return std::nullopt;
    const double d = (knob.box.width + knob.box.height) / 2.0;
    const double cx = knob.box.centerX(), cy = knob.box.centerY();
    // The grey just outside the knob, all round it: the pill's.
    std::vector<std::pair<int, int>> ring;
    std::vector<int> grays;
    // The circle runs a little outside the knob to clear its blended edge: a knob 20 across is
    // sampled at radius 12, one 60 across at 33.
    const double radius = d / 2 + std::max(2.0, 0.05 * d);
    for (int k = 0; k < 16; ++k) {
        const double angle = k * std::numbers::pi / 8;
        const int x = static_cast<int>(std::lround(cx + radius * std::cos(angle)));
        const int y = static_cast<int>(std::lround(cy + radius * std::sin(angle)));
        if (x < limit.x || y < limit.y || x >= limit.right() || y >= limit.bottom()) return std::nullopt;
        ring.emplace_back(x, y);
        grays.push_back(g.at(x, y));
    }
    std::vector<int> sorted = grays;
    std::nth_element(sorted.begin(), sorted.begin() + 8, sorted.end());
    const int pillGray = sorted[8];
    // A pill within 16 grey levels of the knob is too faint to tell from it.
    if (std::abs(pillGray - knobGray) < 2 * tolerance / 3) return std::nullopt;
    const int agreeing = static_cast<int>(std::count_if(grays.begin(), grays.end(), [&](int v) {
        return std::abs(v - pillGray) <= tolerance;
    }));
    // Up to three of the 16 samples may stray, as where the knob nearly touches the pill's edge.
    if (agreeing < 13) return std::nullopt;
    const auto seed = std::find_if(ring.begin(), ring.end(), [&](const auto& p) {
        return std::abs(g.at(p.first, p.second) - pillGray) <= tolerance / 2;
    });
    if (seed == ring.end()) return std::nullopt;
    const Area pill = floodFrom(g, seed->first, seed->second, pillGray, tolerance, limit);
    if (pill.cut || !pill.box.contains(knob.box)) return std::nullopt;
    const double h = pill.box.height, w = pill.box.width;
    // The flood of the pill goes round a knob of clearly different grey and leaves a hole, so the
    // knob's pixels are added before the fill is judged.
    const double fill = static_cast<double>(pill.pixels + knob.pixels) / static_cast<double>(pill.box.area());
    const bool atEnd = std::abs(cx - (pill.box.x + h / 2)) <= 0.2 * h || std::abs(cx - (pill.box.right() - h / 2)) <= 0.2 * h;
    // A pill 52 by 32 with a knob 26 across passes: h / d is 1.23 and w / h 1.63, the knob's
    // centre may lie up to 6.4 pixels off the centre of either round end, and the fill is near
    // 0.87.
    if (!between(h / d, 1.0, 1.5) || !between(w / h, 1.45, 2.6) || std::abs(cy - pill.box.centerY()) > 0.12 * h ||
        !atEnd || fill < 0.75)
        return std::nullopt;
    return pill.box;
}

} // namespace

std::optional<PixelRect> ControlShapes::switchAt(Pix* gray, const PixelRect& box) {
    if (!gray || pixGetDepth(gray) != 8 || box.empty()) return std::nullopt;
    const GrayView g(gray);
    const int h = box.height;
    // Room for a pill larger than the box: two box heights to each side, one above and below. A
    // box 40 by 20 at (100, 50) gives x 60 to 180 and y 30 to 90, then clipped to the image.
    const PixelRect limit = PixelRect{box.x - 2 * h, box.y - h, box.width + 4 * h, 3 * h}.intersected(g.bounds());
    const int cy = static_cast<int>(box.centerY());
    std::vector<int> xs{static_cast<int>(box.centerX())};
    // The middle of a wide box may fall on the pill beside the knob, so points half a height in
    // from both ends are tried too. For x 100 to 140 and height 20 the seeds are 120, 110 and 130.
    if (box.width > 1.3 * h) xs.push_back(box.x + h / 2), xs.push_back(box.right() - h / 2);
    for (int x : xs) {
        if (x < limit.x || x >= limit.right() || cy < limit.y || cy >= limit.bottom()) continue;
        if (const auto found = switchAround(g, x, cy, limit)) return found;
    }
    return std::nullopt;
}

bool ControlShapes::isEmptyCheckBox(Pix* gray, const PixelRect& box) {
    if (!gray || pixGetDepth(gray) != 8) return false;
    const int W = pixGetWidth(gray), H = pixGetHeight(gray);
    const PixelRect b = box.intersected({0, 0, W, H});
    // A box reaching outside the image is refused, which lets the later reads inside it go
    // unchecked. The sides may differ by a quarter at most: 20 by 26 passes, 20 by 27 does not.
    if (b != box || b.width < 14 || b.height < 14 || b.width * 4 < b.height * 3 || b.height * 4 < b.width * 3)
        return false;
    const GrayView view(gray);
    // The background just outside the box.
    std::vector<int> ring;
    // The samples lie two pixels out, leaving one pixel between for a blurred outline. Those
    // beyond the image are dropped, so a box at its edge is judged from the other sides.
    for (int x = b.x - 2; x < b.right() + 2; ++x)
        for (int y : {b.y - 2, b.bottom() + 1})
            if (x >= 0 && x < W && y >= 0 && y < H) ring.push_back(view.at(x, y));
    for (int y = b.y; y < b.bottom(); ++y)
        for (int x : {b.x - 2, b.right() + 1})
            if (x >= 0 && x < W) ring.push_back(view.at(x, y));
    if (ring.empty()) return false;
    std::nth_element(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(ring.size() / 2), ring.end());
    const int background = ring[ring.size() / 2];
    // Either direction counts, so a light outline on a dark ground is ink as well.
    auto ink = [&](int x, int y) { return std::abs(view.at(x, y) - background) > 48; };
    // Share of the inked cells of a rectangle given relative to the box.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int all = 0, on = 0;
        for (int y = b.y + y0; y < b.y + y1; ++y)
            for (int x = b.x + x0; x < b.x + x1; ++x) ++all, on += ink(x, y);
        return all ? static_cast<double>(on) / all : 0.0;
    };
    const int w = b.width, h = b.height;
    const int edgeX = std::max(2, w / 8), edgeY = std::max(2, h / 8);
    // Each side closed along its middle half: every column (row) there has ink in the side's band.
    auto closed = [&](bool vertical, int from, int to) {
        for (int i = (vertical ? h : w) / 4; i < 3 * (vertical ? h : w) / 4; ++i) {
            bool any = false;
            for (int j = from; j < to && !any; ++j) any = vertical ? ink(b.x + j, b.y + i) : ink(b.x + i, b.y + j);
            if (!any) return false;
        }
        return true;
    };
    if (!closed(false, 0, edgeY) || !closed(false, h - edgeY, h) || !closed(true, 0, edgeX) || !closed(true, w - edgeX, w))
        return false;
    // Nothing inside, and ink at the four corners (a ring leaves them empty).
    if (inked(w / 4, h / 4, w - w / 4, h - h / 4) > 0.02) return false;
    const int cx = std::max(2, w / 10), cy = std::max(2, h / 10);
    // One inked pixel in each corner patch is enough, so slightly rounded corners still pass.
    return inked(0, 0, cx, cy) > 0 && inked(w - cx, 0, w, cy) > 0 && inked(0, h - cy, cx, h) > 0 &&
           inked(w - cx, h - cy, w, h) > 0;
}

} // namespace kelvora
