#pragma once

#include <leptonica/allheaders.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora {

// The box of a mark's points.
inline PixelRect boxOfPoints(const std::vector<std::pair<int, int>>& points) {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const auto& [x, y] : points)
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    return points.empty() ? PixelRect{} : PixelRect{left, top, right - left, bottom - top};
}

// The median grey of the edge of `rect`, a non-empty window of `gray`: the background round
// what the window holds.
inline int edgeMedian(Pix* gray, const PixelRect& rect) {
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    std::vector<int> edge;
    for (int y = rect.y; y < rect.bottom(); ++y)
        for (int x = rect.x; x < rect.right(); ++x)
            if (y == rect.y || y == rect.bottom() - 1 || x == rect.x || x == rect.right() - 1)
                edge.push_back(static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wpl, x)));
    std::nth_element(edge.begin(), edge.begin() + static_cast<std::ptrdiff_t>(edge.size() / 2), edge.end());
    return edge[edge.size() / 2];
}

// The ink of the screenshot in a small window: pixels nearer the window's most distant grey
// than its background (the median of its edge), whatever the polarity.
class InkWindow {
public:
    InkWindow(Pix* gray, const PixelRect& window) {
        if (!gray) return;
        rect_ = window.intersected({0, 0, pixGetWidth(gray), pixGetHeight(gray)});
        if (rect_.width < 3 || rect_.height < 3) return;
        const l_uint32* data = pixGetData(gray);
        const int wpl = pixGetWpl(gray);
        std::vector<int> px(static_cast<std::size_t>(rect_.area()));
        for (int y = 0; y < rect_.height; ++y)
            for (int x = 0; x < rect_.width; ++x)
                px[static_cast<std::size_t>(y * rect_.width + x)] =
                    static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(rect_.y + y) * wpl, rect_.x + x));
        const int background = edgeMedian(gray, rect_);
        int contrast = 0;
        for (int v : px) contrast = std::max(contrast, std::abs(v - background));
        if (contrast < 40) return;
        ink_.resize(px.size());
        for (std::size_t k = 0; k < px.size(); ++k) ink_[k] = 2 * std::abs(px[k] - background) >= contrast;
    }

    bool ink(int x, int y) const {
        if (ink_.empty() || x < rect_.x || y < rect_.y || x >= rect_.right() || y >= rect_.bottom()) return false;
        return ink_[static_cast<std::size_t>((y - rect_.y) * rect_.width + (x - rect_.x))];
    }
    // The ink pixels of column `x` in rows `top` to `bottom` (exclusive).
    int columnInk(int x, int top, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y) n += ink(x, y) ? 1 : 0;
        return n;
    }
    bool rowHasInk(int y) const {
        for (int x = rect_.x; x < rect_.right(); ++x)
            if (ink(x, y)) return true;
        return false;
    }
    // The longest run of ink in row `y` between columns `from` and `to` (exclusive), as
    // [begin, end); {0, 0} where there is none.
    std::pair<int, int> longestRowRun(int y, int from, int to) const {
        return longestRun(from, to, [&](int x) { return ink(x, y); });
    }
    // The longest run of ink down column `x` between rows `from` and `to`, as for rows.
    std::pair<int, int> longestColumnRun(int x, int from, int to) const {
        return longestRun(from, to, [&](int y) { return ink(x, y); });
    }
    // The marks (ink connected 8 ways) of the window, as points, in the order their first
    // pixel comes row by row.
    std::vector<std::vector<std::pair<int, int>>> marks() const {
        std::vector<std::vector<std::pair<int, int>>> all;
        if (ink_.empty()) return all;
        const int w = rect_.width, h = rect_.height;
        std::vector<std::uint8_t> open = ink_;  // ink no mark has taken yet
        for (int y0 = 0; y0 < h; ++y0)
            for (int x0 = 0; x0 < w; ++x0) {
                if (!open[index(rect_.x + x0, rect_.y + y0)]) continue;
                open[index(rect_.x + x0, rect_.y + y0)] = 0;
                std::vector<std::pair<int, int>> points{{rect_.x + x0, rect_.y + y0}};
                for (std::size_t k = 0; k < points.size(); ++k) {
                    const int px = points[k].first - rect_.x, py = points[k].second - rect_.y;
                    for (int ny = py - 1; ny <= py + 1; ++ny) {
                        if (ny < 0 || ny >= h) continue;
                        for (int nx = px - 1; nx <= px + 1; ++nx) {
                            if (nx < 0 || nx >= w || !open[static_cast<std::size_t>(ny * w + nx)]) continue;
                            open[static_cast<std::size_t>(ny * w + nx)] = 0;
                            points.emplace_back(rect_.x + nx, rect_.y + ny);
                        }
                    }
                }
                all.push_back(std::move(points));
            }
        return all;
    }
    // The boxes of `marks()`, in their order.
    std::vector<PixelRect> markBoxes() const {
        std::vector<PixelRect> boxes;
        for (const auto& points : marks()) boxes.push_back(boxOfPoints(points));
        return boxes;
    }
    // The box of the ink in columns `left` to `right` (exclusive); empty where they hold none.
    PixelRect inkBox(int left, int right) const {
        int top = INT_MAX, bottom = INT_MIN, first = INT_MAX, last = INT_MIN;
        for (int x = std::max(left, rect_.x); x < std::min(right, rect_.right()); ++x)
            for (int y = rect_.y; y < rect_.bottom(); ++y)
                if (ink(x, y)) top = std::min(top, y), bottom = std::max(bottom, y + 1), first = std::min(first, x), last = std::max(last, x + 1);
        return top == INT_MAX ? PixelRect{} : PixelRect{first, top, last - first, bottom - top};
    }
    const PixelRect& rect() const { return rect_; }
    bool empty() const { return ink_.empty(); }

private:
    template <typename InkAt>
    static std::pair<int, int> longestRun(int from, int to, const InkAt& inkAt) {
        std::pair<int, int> best{0, 0};
        for (int i = from; i < to;) {
            if (!inkAt(i)) {
                ++i;
                continue;
            }
            const int begin = i;
            while (i < to && inkAt(i)) ++i;
            if (i - begin > best.second - best.first) best = {begin, i};
        }
        return best;
    }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>((y - rect_.y) * rect_.width + (x - rect_.x)); }

    PixelRect rect_;
    std::vector<std::uint8_t> ink_;  // 1 for ink, row by row; empty where the window shows none
};

// A small mark's box and slant: how far the middle of its top quarter stands right of the middle of
// its bottom quarter, in pixels. A curly apostrophe (’) and an acute accent lean right, a grave
// accent left; a dot, a straight apostrophe or a wedge stand upright.
struct SmallMark {
    PixelRect box;
    double lean = 0;
};

// A mark's points as rows of `box`, true where it has ink.
inline std::vector<std::vector<bool>> inkBitmap(const std::vector<std::pair<int, int>>& points, const PixelRect& box) {
    std::vector<std::vector<bool>> rows(static_cast<std::size_t>(box.height), std::vector<bool>(static_cast<std::size_t>(box.width)));
    for (const auto& [x, y] : points) rows[static_cast<std::size_t>(y - box.y)][static_cast<std::size_t>(x - box.x)] = true;
    return rows;
}

// The ground of a bitmap (rows, true for ink) that no path of ground (4 ways) joins to its edge:
// its pixels, and its pieces (the counters of closed bowls, each counted once).
struct EnclosedGround {
    int pixels = 0, pieces = 0;
};
inline EnclosedGround enclosedGround(const std::vector<std::vector<bool>>& rows) {
    const int h = static_cast<int>(rows.size()), w = h > 0 ? static_cast<int>(rows.front().size()) : 0;
    const int fw = w + 2, fh = h + 2;  // a frame of ground round the bitmap
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(fw * fh), 0);  // 1 ink, 2 seen
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) cell[static_cast<std::size_t>((y + 1) * fw + x + 1)] = 1;
    EnclosedGround enclosed;
    std::vector<int> queue;
    for (int start = 0; start < fw * fh; ++start) {
        if (cell[static_cast<std::size_t>(start)] != 0) continue;
        cell[static_cast<std::size_t>(start)] = 2;
        queue.assign(1, start);
        for (std::size_t k = 0; k < queue.size(); ++k) {
            const int x = queue[k] % fw, y = queue[k] / fw;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= fw || ny >= fh || cell[static_cast<std::size_t>(ny * fw + nx)] != 0) continue;
                cell[static_cast<std::size_t>(ny * fw + nx)] = 2;
                queue.push_back(ny * fw + nx);
            }
        }
        if (start != 0) ++enclosed.pieces, enclosed.pixels += static_cast<int>(queue.size());  // the first fill, from the corner, is the outside
    }
    return enclosed;
}

// The runs of ink in columns `from` to `to` (exclusive) of a bitmap's row, and the longest.
struct InkRuns {
    int count = 0, longest = 0;
};
inline InkRuns inkRuns(const std::vector<bool>& row, int from, int to) {
    InkRuns r;
    int run = 0;
    for (int x = from; x < to; ++x) {
        const bool on = row[static_cast<std::size_t>(x)];
        if (on && run == 0) ++r.count;
        run = on ? run + 1 : 0;
        r.longest = std::max(r.longest, run);
    }
    return r;
}

// Whether a mark's points, in their `box`, are one stroke: no row of its ink parts in two (as
// a bowl's, a pair of legs', a tilde's or a ring's do).
inline bool isOneStroke(const std::vector<std::pair<int, int>>& points, const PixelRect& box) {
    for (const auto& row : inkBitmap(points, box))
        if (inkRuns(row, 0, box.width).count != 1) return false;
    return true;
}

inline SmallMark smallMarkOf(const std::vector<std::pair<int, int>>& points) {
    SmallMark m;
    m.box = boxOfPoints(points);
    const int top = m.box.y, bottom = m.box.bottom();
    const int quarter = std::max(1, m.box.height / 4);
    auto middle = [&](int y0, int y1) {
        double sum = 0;
        int n = 0;
        for (const auto& [x, y] : points)
            if (y >= y0 && y < y1) sum += x, ++n;
        return n > 0 ? sum / n : 0.0;
    };
    m.lean = middle(top, top + quarter) - middle(bottom - quarter, bottom);
    return m;
}

// Whether the mark leans `direction` (1 right, -1 left) by `least` pixels and `share` of its
// height at the fewest.
inline bool leans(const SmallMark& m, int direction, double least = 1.5, double share = 0.15) {
    return direction * m.lean >= std::max(least, share * m.box.height);
}

// The mark of `window` with the most ink among those whose box `fits` (the first of equal ones);
// empty where none fits.
template <typename Fits>
std::vector<std::pair<int, int>> largestMark(const InkWindow& window, const Fits& fits) {
    std::vector<std::pair<int, int>> best;
    for (auto& points : window.marks())
        if (points.size() > best.size() && fits(boxOfPoints(points))) best = std::move(points);
    return best;
}

} // namespace kelvora
