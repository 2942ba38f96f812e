/*
 * Cuts one line's boxes into groups of indices at wide gaps, then offers passes that undo a cut
 * where the marks beside it show that one label goes on. Each join pass takes the groups by value
 * and walks them once, either appending a group to the last one kept or starting a new one. They
 * compare only neighbours in the order given, so the groups must come left to right, as `split`
 * returns them. Nothing is kept between calls: the indices mean something only with the same
 * `boxes`, and the join limits are in pixels, while `split` takes a factor of the height.
 */
#include "vision/text/LabelSplitter.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "vision/text/UpperMedian.h"

namespace kelvora {

PixelRect LabelSplitter::extent(const std::vector<PixelRect>& boxes, const std::vector<std::size_t>& group) {
    PixelRect r;
    for (std::size_t k : group) r = r.united(boxes[k]);
    return r;
}

// An even count takes the mean of the two middle heights, halves kept: 10 and 13 give 11.5.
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
    // Boxes with the same left edge keep their input order, so the result is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
    const double reference = referenceHeight > 0 ? referenceHeight : medianHeight(boxes);
    // With a factor of 1.5 and a height of 20 the limit is 30: a gap of 30 stays in the group, 31
    // starts a new one.
    const double limit = factor * reference;
    int reach = boxes[order[0]].right();
    groups.push_back({order[0]});
    for (std::size_t k = 1; k < order.size(); ++k) {
        const PixelRect& box = boxes[order[k]];
        if (box.x - reach > limit) groups.emplace_back();
        groups.back().push_back(order[k]);
        // The furthest right edge so far, not the last box's: after boxes over 0 to 100 and 10 to
        // 20, one at 110 has a gap of 10, not 90.
        reach = std::max(reach, box.right());
    }
    return groups;
}

std::vector<std::vector<std::size_t>> LabelSplitter::joinWordRuns(const std::vector<PixelRect>& boxes,
                                                                   std::vector<std::vector<std::size_t>> groups,
                                                                   double wordLimit, double referenceHeight,
                                                                   std::size_t minGlyphs, std::size_t minMarks,
                                                                   const Alike& alike) {
    auto word = [&](const std::vector<std::size_t>& g) {
        // Doubling the height avoids rounding a half: against a reference of 21, a mark 11 tall
        // counts and one 10 tall does not.
        const auto glyphs = static_cast<std::size_t>(
            std::count_if(g.begin(), g.end(), [&](std::size_t k) { return 2 * boxes[k].height >= referenceHeight; }));
        return glyphs >= minGlyphs && g.size() >= minMarks;
    };
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        // The last group is tested as joined so far, so a row of words chains into one, and
        // `alike` sees the box of the whole chain. Overlapping groups have a negative gap, which
        // passes the limit.
        if (!out.empty() && word(out.back()) && word(g) &&
            extent(boxes, g).x - extent(boxes, out.back()).right() <= wordLimit &&
            (!alike || alike(extent(boxes, out.back()), extent(boxes, g)))) {
            out.back().insert(out.back().end(), g.begin(), g.end());
            continue;
        }
        out.push_back(std::move(g));
    }
    return out;
}

std::vector<std::vector<std::size_t>> LabelSplitter::joinLoneStems(const std::vector<PixelRect>& boxes,
                                                                    std::vector<std::vector<std::size_t>> groups,
                                                                    double wordLimit, double referenceHeight) {
    const double h = referenceHeight;
    // The line the feet of a group stand on. Dots and other marks under half the reference height
    // have no say; where no taller mark is left there is no baseline, and the stem stays apart.
    auto baselineOf = [&](const std::vector<std::size_t>& g) {
        std::vector<int> feet;
        for (std::size_t k : g)
            if (2 * boxes[k].height >= h) feet.push_back(boxes[k].bottom());
        return feet.empty() ? std::optional<int>{} : std::optional<int>{upperMedian(feet)};
    };
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        // Two single marks never join here, and a joined group holds three or more, so it cannot
        // act as a stem again.
        if (!out.empty() && out.back().size() == 1 && g.size() >= 2) {
            const PixelRect& stem = boxes[out.back().front()];
            const auto base = baselineOf(g);
            const int gap = extent(boxes, g).x - stem.right();
            // For a height of 20 the stem is 18 to 32 tall, and one 30 tall is at most 12 wide.
            // Its foot may miss the baseline by 3.2 pixels; the fixed 2 keeps some tolerance for
            // small type.
            if (base && gap >= 0 && gap <= wordLimit && stem.height >= 0.9 * h && stem.height <= 1.6 * h &&
                stem.width <= 0.4 * stem.height && std::abs(stem.bottom() - *base) <= 0.06 * h + 2) {
                out.back().insert(out.back().end(), g.begin(), g.end());
                continue;
            }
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
        // With a reference and a glyph both 20 tall, the mark may be 7 to 15 tall and up to 12
        // wide.
        if (glyph.height < 0.8 * h || mark.width > 0.6 * h || mark.height < 0.35 * h || mark.height > 0.75 * glyph.height)
            return false;
        const double slack = 0.15 * glyph.height;
        // A glyph from 0 to 20 takes a closing mark whose foot lies at 17 to 23 and whose top is
        // at 5 or lower; the opening case mirrors this. The second test keeps out marks that fill
        // the height.
        return closing ? std::abs(mark.bottom() - glyph.bottom()) <= slack && mark.y >= glyph.y + 0.25 * glyph.height
                       : std::abs(mark.y - glyph.y) <= slack && mark.bottom() <= glyph.bottom() - 0.25 * glyph.height;
    };
    // Sorts a copy to find the edge marks; the joined group keeps its indices in the order they
    // came.
    auto byX = [&](std::vector<std::size_t> g) {
        std::sort(g.begin(), g.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
        return g;
    };
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        if (!out.empty() && extent(boxes, g).x - extent(boxes, out.back()).right() <= bracketLimit) {
            const auto left = byX(out.back()), right = byX(g);
            // The bracket is measured against the mark next to it in its own group, so a group of
            // one mark cannot show one.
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

std::vector<std::vector<std::size_t>> LabelSplitter::joinAtQuoteMarks(const std::vector<PixelRect>& boxes,
                                                                      std::vector<std::vector<std::size_t>> groups,
                                                                      double quoteLimit, double referenceHeight) {
    const double h = referenceHeight;
    auto byX = [&](std::vector<std::size_t> g) {
        std::sort(g.begin(), g.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
        return g;
    };
    auto full = [&](std::size_t k) { return boxes[k].height >= 0.8 * h; };
    // The marks of `g` (left to right) before its first full glyph (`closing`: after its last
    // one) are a quote: one or two, each small, clear of that glyph and over its upper part.
    auto quoteAtEdge = [&](const std::vector<std::size_t>& g, bool closing) {
        std::optional<std::size_t> glyph;
        // Closing overwrites the index up to the last full glyph; opening stops at the first.
        for (std::size_t i = 0; i < g.size(); ++i)
            if (full(g[i]) && (closing || !glyph)) glyph = i;
        // Quote marks alone in a group have no full glyph to be measured against, so they do not
        // count.
        if (!glyph) return false;
        const PixelRect& letter = boxes[g[*glyph]];
        const std::size_t from = closing ? *glyph + 1 : 0, to = closing ? g.size() : *glyph;
        if (to - from < 1 || to - from > 2) return false;
        // Lets a slanted quote's box overlap the letter's by a tenth of the height and still be
        // clear of it.
        const double slack = 0.1 * h;
        for (std::size_t i = from; i < to; ++i) {
            const PixelRect& q = boxes[g[i]];
            const bool clear = closing ? q.x >= letter.right() - slack : q.right() <= letter.x + slack;
            // For a letter from 0 to 20 and a height of 20, the quote's middle lies at 5 or
            // higher, which shuts out a comma at the foot; a mark that ends above the letter's top
            // fails too.
            if (!clear || q.height > 0.7 * h || q.width > 0.6 * h || q.centerY() > letter.y + 0.25 * letter.height ||
                q.bottom() < letter.y)
                return false;
        }
        return true;
    };
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        // Either side of the gap may hold the quote. Without a reference height nothing joins.
        if (h > 0 && !out.empty() && extent(boxes, g).x - extent(boxes, out.back()).right() <= quoteLimit &&
            (quoteAtEdge(byX(out.back()), true) || quoteAtEdge(byX(g), false))) {
            out.back().insert(out.back().end(), g.begin(), g.end());
            continue;
        }
        out.push_back(std::move(g));
    }
    return out;
}

} // namespace kelvora
