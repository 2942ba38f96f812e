/*
 * Measures the ink-free columns between a line's glyphs and uses them to correct what word boxes
 * alone suggest. Glyph boxes are merged into inked column ranges, and the spaces between these are
 * the free runs that both widestGap and settle choose from. With them, split rejoins word groups
 * whose ink lies close, and settle moves the ink edges of neighbouring words. The two unread-run
 * searches instead walk the glyphs from left to right and differ only in the gaps they demand.
 * Ranges are half-open: the right edge is the first column past the ink.
 */
#include "vision/text/InkGaps.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "vision/text/LabelSplitter.h"

namespace kelvora {
namespace {

struct FreeColumns {
    int from = 0, to = 0;  // the free columns [from, to)
};

// The runs of free columns between the line's ink, left to right.
std::vector<FreeColumns> freeRuns(const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> ink;
    // Empty boxes go first, since columns() does not filter them and one would cut a free run in
    // two.
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(ink), [](const PixelRect& g) { return !g.empty(); });
    const auto columns = InkGaps::columns(ink);
    std::vector<FreeColumns> runs;
    for (std::size_t k = 1; k < columns.size(); ++k)
        if (columns[k].first > columns[k - 1].second) runs.push_back({columns[k - 1].second, columns[k].first});
    return runs;
}

// Picks the widest free run that overlaps or just touches [from, to], at its full width even where
// it reaches outside. With ink at [0,10), [14,20) and [29,40), the range 12 to 25 meets runs of 4
// and 9 columns and yields [20,29). On equal widths the leftmost wins.
std::optional<FreeColumns> widestFreeColumns(const std::vector<PixelRect>& glyphs, int from, int to) {
    if (from > to) std::swap(from, to);
    int inkLeft = 0, inkRight = 0;
    bool any = false;
    for (const auto& g : glyphs) {
        if (g.empty()) continue;
        inkLeft = any ? std::min(inkLeft, g.x) : g.x;
        inkRight = any ? std::max(inkRight, g.right()) : g.right();
        any = true;
    }
    // A range wholly left or right of the ink has no answer, unlike one inside solid ink, which
    // gets a zero-width run.
    if (!any || to < inkLeft || from > inkRight) return std::nullopt;
    std::optional<FreeColumns> best;
    for (const auto& r : freeRuns(glyphs))
        if (r.from <= to && r.to >= from && (!best || r.to - r.from > best->to - best->from)) best = r;
    if (!best) {
        // No free column here: the cut falls mid-range, held within the ink, so callers see a gap
        // of 0.
        const int middle = std::clamp((from + to) / 2, inkLeft, inkRight);
        best = FreeColumns{middle, middle};
    }
    return best;
}

} // namespace

std::vector<std::pair<int, int>> InkGaps::columns(const std::vector<PixelRect>& glyphs) {
    std::vector<std::pair<int, int>> marks, columns;
    for (const auto& g : glyphs) marks.emplace_back(g.x, g.right());
    std::sort(marks.begin(), marks.end());
    for (const auto& [x0, x1] : marks) {
        // Sorted by left edge, a mark can only overlap the last range. The maximum keeps a wide
        // mark's edge when a narrower one lies inside it. Marks that merely touch stay separate
        // ranges, and freeRuns skips the zero gap between them.
        if (!columns.empty() && x0 < columns.back().second) columns.back().second = std::max(columns.back().second, x1);
        else columns.emplace_back(x0, x1);
    }
    return columns;
}

std::optional<int> InkGaps::widestGap(const std::vector<PixelRect>& glyphs, int from, int to) {
    const auto run = widestFreeColumns(glyphs, from, to);
    return run ? std::optional<int>(run->to - run->from) : std::nullopt;
}

std::vector<std::vector<std::size_t>> InkGaps::split(const std::vector<PixelRect>& words,
                                                     const std::vector<PixelRect>& glyphs, double factor) {
    auto groups = LabelSplitter::split(words, factor);
    if (glyphs.empty() || groups.size() < 2) return groups;
    const double limit = factor * LabelSplitter::medianHeight(words);
    std::vector<std::vector<std::size_t>> out;
    for (auto& g : groups) {
        if (!out.empty()) {
            // Measured from the group as merged so far, so several groups in a row can join. With
            // a factor of 1.5 and a median height of 20 the limit is 30: an ink gap of 24 joins
            // two groups, one of 31 keeps them apart. Where no gap can be told, the split stands.
            const auto gap = widestGap(glyphs, LabelSplitter::extent(words, out.back()).right(), LabelSplitter::extent(words, g).x);
            if (gap && *gap <= limit) {
                out.back().insert(out.back().end(), g.begin(), g.end());
                continue;
            }
        }
        out.push_back(std::move(g));
    }
    return out;
}

namespace {

// Runs of `glyphs` whose middles no box of `words` covers, `minWidth` wide at least, kept where
// `keep` holds of the gaps to the covered ink before and after them (none at the line's ends).
template <typename Keep>
std::vector<std::vector<PixelRect>> runsNoBoxCovers(const std::vector<PixelRect>& glyphs, const std::vector<PixelRect>& words,
                                                    int minWidth, const Keep& keep) {
    std::vector<PixelRect> sorted = glyphs;
    std::sort(sorted.begin(), sorted.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    auto covered = [&](const PixelRect& g) {
        return std::any_of(words.begin(), words.end(), [&](const PixelRect& w) { return g.centerX() >= w.x && g.centerX() < w.right(); });
    };
    std::vector<std::vector<PixelRect>> out;
    std::vector<PixelRect> run;
    PixelRect box;
    std::optional<int> readBefore;  // the right edge of the covered ink before the run
    // Ends the current run and resets it whether or not it was kept. It must be called before
    // readBefore moves on to the glyph that ends the run.
    auto close = [&](std::optional<int> readAfter) {
        if (!run.empty() && box.width >= minWidth &&
            keep(readBefore ? std::optional(box.x - *readBefore) : std::nullopt,
                 readAfter ? std::optional(*readAfter - box.right()) : std::nullopt))
            out.push_back(run);
        run.clear();
        box = {};
    };
    for (const auto& g : sorted) {
        if (g.empty()) continue;
        if (!covered(g)) {
            run.push_back(g);
            box = box.united(g);
            continue;
        }
        close(g.x);
        // Glyphs come by left edge, so an earlier wide one may reach further right than this one.
        readBefore = std::max(readBefore.value_or(g.right()), g.right());
    }
    // The last run has no covered ink after it to close it.
    close(std::nullopt);
    return out;
}

} // namespace

std::vector<std::vector<PixelRect>> InkGaps::unreadRuns(const std::vector<PixelRect>& glyphs,
                                                        const std::vector<PixelRect>& words, int minWidth, int apart) {
    return runsNoBoxCovers(glyphs, words, minWidth, [&](std::optional<int> before, std::optional<int> after) {
        // A missing neighbour counts as far enough, so a run at either end of the line can pass.
        return (!before || *before >= apart) && (!after || *after >= apart);
    });
}

std::vector<std::vector<PixelRect>> InkGaps::unreadRunsIntoWords(const std::vector<PixelRect>& glyphs,
                                                                 const std::vector<PixelRect>& words, int minWidth, int apart) {
    return runsNoBoxCovers(glyphs, words, minWidth, [&](std::optional<int> before, std::optional<int> after) {
        // Needs covered ink on both sides, far before and near after: with `apart` 10, gaps of 14
        // and 3 pass, while a run at the line's start does not.
        return before && *before >= apart && after && *after < apart;
    });
}

void InkGaps::settle(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (words.size() < 2 || glyphs.empty()) return;
    // Neighbours are paired through sorted indices, so the caller's word order stays as it was.
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words[a].box.x < words[b].box.x; });
    for (std::size_t k = 1; k < order.size(); ++k) {
        RecognizedWord &a = words[order[k - 1]], &b = words[order[k]];
        // Overlapping boxes tell nothing of where the words part.
        if (a.inkRight <= a.inkLeft || b.inkRight <= b.inkLeft || b.box.x < a.box.right()) continue;
        auto run = widestFreeColumns(glyphs, a.box.right(), b.box.x);
        // Boxes that meet may leave the gap of their ink just beside where they meet ("Siri" and
        // "與" meeting on the "i"): it is looked for a quarter of the line's height further.
        if (run && run->to == run->from) {
            const int reach = static_cast<int>(0.25 * std::max(a.box.height, b.box.height));
            const auto near = widestFreeColumns(glyphs, a.box.right() - reach, b.box.x + reach);
            if (near && near->to > near->from) run = near;
        }
        // The cut must leave both words some ink columns. a.inkLeft may already have been moved by
        // the pair before.
        if (!run || run->from <= a.inkLeft || run->to >= b.inkRight) continue;
        a.inkRight = run->from;
        b.inkLeft = run->to;
    }
}

} // namespace kelvora
