#include "vision/text/LabelSplitter.h"

#include <algorithm>
#include <numeric>

namespace kelvora {

PixelRect LabelSplitter::extent(const std::vector<PixelRect>& boxes, const std::vector<std::size_t>& group) {
    PixelRect r;
    for (std::size_t k : group) r = r.united(boxes[k]);
    return r;
}

double LabelSplitter::medianHeight(const std::vector<PixelRect>& boxes) {
    if (boxes.empty()) return 0;
    std::vector<int> h;
    h.reserve(boxes.size());
    for (const auto& b : boxes) h.push_back(b.height);
    std::sort(h.begin(), h.end());
    const std::size_t n = h.size();
    return n % 2 ? h[n / 2] : (h[n / 2 - 1] + h[n / 2]) / 2.0;
}

std::vector<std::vector<std::size_t>> LabelSplitter::split(const std::vector<PixelRect>& boxes, double factor,
                                                            double referenceHeight) {
    std::vector<std::vector<std::size_t>> groups;
    if (boxes.empty()) return groups;
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
    const double reference = referenceHeight > 0 ? referenceHeight : medianHeight(boxes);
    const double limit = factor * reference;
    int reach = boxes[order[0]].right();
    groups.push_back({order[0]});
    for (std::size_t k = 1; k < order.size(); ++k) {
        const PixelRect& box = boxes[order[k]];
        if (box.x - reach > limit) groups.emplace_back();
        groups.back().push_back(order[k]);
        reach = std::max(reach, box.right());
    }
    return groups;
}

std::vector<std::vector<std::size_t>> LabelSplitter::joinWordRuns(const std::vector<PixelRect>& boxes,
                                                                   std::vector<std::vector<std::size_t>> groups,
                                                                   double wordLimit, double referenceHeight,
                                                                   std::size_t minGlyphs) {
    auto glyphsOf = [&](const std::vector<std::size_t>& g) {
        return static_cast<std::size_t>(
            std::count_if(g.begin(), g.end(), [&](std::size_t k) { return 2 * boxes[k].height >= referenceHeight; }));
    };
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        if (!out.empty() && glyphsOf(out.back()) >= minGlyphs && glyphsOf(g) >= minGlyphs &&
            extent(boxes, g).x - extent(boxes, out.back()).right() <= wordLimit) {
            out.back().insert(out.back().end(), g.begin(), g.end());
            continue;
        }
        out.push_back(std::move(g));
    }
    return out;
}

std::vector<std::vector<std::size_t>> LabelSplitter::joinAtCornerBrackets(const std::vector<PixelRect>& boxes,
                                                                          std::vector<std::vector<std::size_t>> groups,
                                                                          double bracketLimit, double referenceHeight) {
    const double h = referenceHeight;
    // `mark` beside `glyph`, a mark of the line's full height: narrow, half as tall or so, and
    // set to the line's foot (a closing bracket) or to its top (an opening one).
    auto bracket = [&](const PixelRect& mark, const PixelRect& glyph, bool closing) {
        if (glyph.height < 0.8 * h || mark.width > 0.6 * h || mark.height < 0.35 * h || mark.height > 0.75 * glyph.height)
            return false;
        const double slack = 0.15 * glyph.height;
        return closing ? std::abs(mark.bottom() - glyph.bottom()) <= slack && mark.y >= glyph.y + 0.25 * glyph.height
                       : std::abs(mark.y - glyph.y) <= slack && mark.bottom() <= glyph.bottom() - 0.25 * glyph.height;
    };
    auto byX = [&](std::vector<std::size_t> g) {
        std::sort(g.begin(), g.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
        return g;
    };
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        if (!out.empty() && extent(boxes, g).x - extent(boxes, out.back()).right() <= bracketLimit) {
            const auto left = byX(out.back()), right = byX(g);
            const bool closes = left.size() >= 2 && bracket(boxes[left.back()], boxes[left[left.size() - 2]], true);
            const bool opens = right.size() >= 2 && bracket(boxes[right.front()], boxes[right[1]], false);
            if (closes || opens) {
                out.back().insert(out.back().end(), g.begin(), g.end());
                continue;
            }
        }
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace kelvora
