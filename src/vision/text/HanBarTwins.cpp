#include "vision/text/HanBarTwins.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

struct Twin {
    std::string_view glyph;
    HanBarTwins::Shape shape;
};

// Pairs of glyphs alike but for a bar, each with the shape its ink shows.
constexpr std::pair<Twin, Twin> kTwins[] = {
    {{"\u53E3", {2, 1}}, {"\u65E5", {3, 2}}},  // 口, 日
    {{"\u571F", {2, 0}}, {"\u572D", {4, 0}}},  // 土, 圭
    {{"\u5927", {1, 0}}, {"\u5929", {2, 0}}},  // 大, 天
    {{"\u6728", {1, 0}}, {"\u672C", {2, 0}}},  // 木, 本
};

// Small type blurs a bar into the next.
constexpr int kLeastHeight = 16;
// A bar's ink runs across this share of the glyph's width at least: the strokes leaving a stem
// ("木") run shorter.
constexpr double kBarShare = 0.4;
// The rows over and under a bar hold ink across less of its span than this.
constexpr double kEdgeShare = 0.6;

// Ground no path joins to the bitmap's edge, in pieces bigger than a gap where strokes meet.
int countersOf(const std::vector<std::vector<bool>>& rows) {
    const int h = static_cast<int>(rows.size()), w = h > 0 ? static_cast<int>(rows.front().size()) : 0;
    std::vector<int> seen(static_cast<std::size_t>(w * h), 0);
    const auto ground = [&](int x, int y) { return !rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; };
    const int least = std::max(4, w * h / 100);
    int counters = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (!ground(x0, y0) || seen[static_cast<std::size_t>(y0 * w + x0)]) continue;
            std::vector<std::pair<int, int>> queue{{x0, y0}};
            seen[static_cast<std::size_t>(y0 * w + x0)] = 1;
            bool open = false;
            for (std::size_t k = 0; k < queue.size(); ++k) {
                const auto [x, y] = queue[k];
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) open = true;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || !ground(nx, ny) || seen[static_cast<std::size_t>(ny * w + nx)]) continue;
                    seen[static_cast<std::size_t>(ny * w + nx)] = 1;
                    queue.emplace_back(nx, ny);
                }
            }
            if (!open && static_cast<int>(queue.size()) >= least) ++counters;
        }
    return counters;
}

// The row's longest run of ink, as [begin, end).
std::pair<int, int> longestRunOf(const std::vector<bool>& row) {
    std::pair<int, int> best{0, 0};
    for (int x = 0, n = static_cast<int>(row.size()); x < n;) {
        if (!row[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        const int begin = x;
        while (x < n && row[static_cast<std::size_t>(x)]) ++x;
        if (x - begin > best.second - best.first) best = {begin, x};
    }
    return best;
}

// The largest mark of `box` (a pixel round it), as rows of its own box. Serif faces draw their
// bars thin and faint: a pixel a quarter of the way from the ground to the darkest ink counts.
std::vector<std::vector<bool>> glyphInk(Pix* gray, const PixelRect& box) {
    const PixelRect rect = PixelRect{box.x - 1, box.y - 1, box.width + 2, box.height + 2}.intersected(
        {0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    if (rect.width < 3 || rect.height < 3) return {};
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    const int ground = edgeMedian(gray, rect);
    std::vector<int> away(static_cast<std::size_t>(rect.area()));
    int contrast = 0;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const int v = static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(rect.y + y) * wpl, rect.x + x));
            away[static_cast<std::size_t>(y * rect.width + x)] = std::abs(v - ground);
            contrast = std::max(contrast, std::abs(v - ground));
        }
    if (contrast < 40) return {};
    std::vector<std::uint8_t> open(away.size());
    for (std::size_t k = 0; k < away.size(); ++k) open[k] = 4 * away[k] >= contrast;
    std::vector<std::pair<int, int>> best;
    for (int y0 = 0; y0 < rect.height; ++y0)
        for (int x0 = 0; x0 < rect.width; ++x0) {
            if (!open[static_cast<std::size_t>(y0 * rect.width + x0)]) continue;
            open[static_cast<std::size_t>(y0 * rect.width + x0)] = 0;
            std::vector<std::pair<int, int>> points{{x0, y0}};
            for (std::size_t k = 0; k < points.size(); ++k)
                for (int ny = points[k].second - 1; ny <= points[k].second + 1; ++ny)
                    for (int nx = points[k].first - 1; nx <= points[k].first + 1; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= rect.width || ny >= rect.height || !open[static_cast<std::size_t>(ny * rect.width + nx)]) continue;
                        open[static_cast<std::size_t>(ny * rect.width + nx)] = 0;
                        points.emplace_back(nx, ny);
                    }
            if (points.size() > best.size()) best = std::move(points);
        }
    if (best.empty()) return {};
    return inkBitmap(best, boxOfPoints(best));
}

std::optional<std::pair<Twin, Twin>> pairOf(const std::string& read) {
    for (const auto& [a, b] : kTwins) {
        if (read == a.glyph) return std::pair{a, b};
        if (read == b.glyph) return std::pair{b, a};
    }
    return std::nullopt;
}

} // namespace

HanBarTwins::Shape HanBarTwins::shapeOf(Pix* gray, const PixelRect& box) {
    const auto rows = glyphInk(gray, box);
    if (rows.empty()) return {};
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
    // Ink of row `y` within [from, to); none off the bitmap.
    const auto covered = [&](int y, int from, int to) {
        if (y < 0 || y >= h) return 0;
        int n = 0;
        for (int x = from; x < to; ++x) n += rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] ? 1 : 0;
        return n;
    };
    const auto runAt = [&](int y) { return longestRunOf(rows[static_cast<std::size_t>(y)]); };
    const auto barred = [&](const std::pair<int, int>& run) { return run.second - run.first >= kBarShare * w; };
    Shape shape;
    for (int y = 0; y < h;) {
        if (!barred(runAt(y))) {
            ++y;
            continue;
        }
        const int top = y;
        std::pair<int, int> widest{0, 0};
        for (; y < h && barred(runAt(y)); ++y)
            if (const auto run = runAt(y); run.second - run.first > widest.second - widest.first) widest = run;
        // A bar stands out of the rows about it; where strokes fan out of a stem ("木") the ink
        // widens row by row.
        const int span = widest.second - widest.first;
        if (covered(top - 1, widest.first, widest.second) < kEdgeShare * span &&
            covered(y, widest.first, widest.second) < kEdgeShare * span)
            ++shape.bars;
    }
    shape.counters = countersOf(rows);
    return shape;
}

void HanBarTwins::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight, Pix* gray) {
    if (!gray || glyphHeight < kLeastHeight) return;
    for (auto& w : words) {
        bool changed = false;
        for (auto& s : w.symbols) {
            const auto pair = pairOf(s.text);
            if (!pair) continue;
            // The glyphs of a cell's size within a cell of the symbol's box, nearest first.
            std::vector<std::pair<double, Shape>> near;
            for (const auto& g : glyphs) {
                const int mid = g.x + g.width / 2;
                if (mid < s.box.x - glyphHeight || mid >= s.box.right() + glyphHeight || g.height < 0.75 * glyphHeight ||
                    g.height < kLeastHeight || g.width < 0.5 * glyphHeight)
                    continue;
                near.emplace_back(std::abs(g.centerX() - s.box.centerX()), shapeOf(gray, g));
            }
            if (near.empty()) continue;
            std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            const auto count = [&](const Shape& shape) {
                return std::count_if(near.begin(), near.end(), [&](const auto& n) { return n.second == shape; });
            };
            // None about it has the shape of the glyph read: the nearest has the twin's, or, where
            // the symbol's box strayed off its ink onto a glyph of neither, just one other has.
            const Shape& nearest = near.front().second;
            if (count(pair->first.shape) != 0 || (nearest != pair->second.shape && count(pair->second.shape) != 1)) continue;
            s.text = std::string(pair->second.glyph);
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
