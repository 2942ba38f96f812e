#include "vision/text/ThaiLetterShapes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

constexpr char32_t kOAng = 0x0E2D, kChoChan = 0x0E08, kMaiMuan = 0x0E43, kMaiMalai = 0x0E44, kChoChang = 0x0E0A, kSoSo = 0x0E0B,
                 kKhoKhai = 0x0E02, kToTao = 0x0E15, kDoDek = 0x0E14, kBoBaimai = 0x0E1A, kNoNu = 0x0E19,
                 kKhoKhwai = 0x0E04, kKoKai = 0x0E01, kHoNokhuk = 0x0E2E, kYoYak = 0x0E22, kRoRuea = 0x0E23,
                 kWoWaen = 0x0E27, kLoLing = 0x0E25, kThoThahan = 0x0E17;

// The leftmost and rightmost ink of each row of `piece`, top to bottom (INT_MAX, INT_MIN where
// a row holds none).
std::vector<std::pair<int, int>> rowSpans(const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    std::vector<std::pair<int, int>> rows(static_cast<std::size_t>(box.height), {INT_MAX, INT_MIN});
    for (const auto& [x, y] : piece) {
        auto& r = rows[static_cast<std::size_t>(y - box.y)];
        r.first = std::min(r.first, x), r.second = std::max(r.second, x);
    }
    return rows;
}

// `piece` drawn in a raster of its box, row by row: 1 where it has ink.
std::vector<std::uint8_t> pieceRaster(const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(box.area()), 0);
    for (const auto& [x, y] : piece) ink[static_cast<std::size_t>((y - box.y) * box.width + x - box.x)] = 1;
    return ink;
}

// The middles (in rows from the top of `box`) of the background that the ink of `piece` closes
// in: the holes of its loops.
std::vector<int> holeMiddles(const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y * box.width + x); };
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(box.area()), 0);  // 1 ink, 2 background seen
    for (const auto& [x, y] : piece) cell[at(x - box.x, y - box.y)] = 1;
    std::vector<int> middles;
    for (int y0 = 0; y0 < box.height; ++y0)
        for (int x0 = 0; x0 < box.width; ++x0) {
            if (cell[at(x0, y0)] != 0) continue;
            // One piece of background, 4 ways; a hole where it nowhere meets the box's rim.
            std::vector<std::pair<int, int>> open{{x0, y0}};
            cell[at(x0, y0)] = 2;
            bool rim = false;
            long sumY = 0;
            for (std::size_t k = 0; k < open.size(); ++k) {
                const auto [x, y] = open[k];
                sumY += y;
                rim = rim || x == 0 || y == 0 || x == box.width - 1 || y == box.height - 1;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= box.width || ny >= box.height || cell[at(nx, ny)] != 0) continue;
                    cell[at(nx, ny)] = 2, open.emplace_back(nx, ny);
                }
            }
            if (!rim) middles.push_back(static_cast<int>(sumY / static_cast<long>(open.size())));
        }
    return middles;
}

} // namespace

namespace {

// How far the left stroke of `piece` (its points, boxed by `box`), below the loop at its top
// left, juts toward the right stem and back: the right end of each row's first run of ink, a
// loop's hole counted as ink, from under the loop to above the bowl, its widest less its
// narrowest. None where the piece closes no loop in its upper half or more than that one.
std::optional<int> leftStrokeJut(const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    const int w = box.width, h = box.height;
    const auto cell = ThaiGlyphShapes::loopCells(piece, box);
    int holeBottom = -1, holeTop = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (cell[static_cast<std::size_t>(y * w + x)] == 0) {
                if (x >= w / 2) return std::nullopt;
                holeBottom = std::max(holeBottom, y), holeTop = std::min(holeTop, y);
            }
    if (holeBottom < 0 || holeBottom >= h / 2) return std::nullopt;
    const int from = holeBottom + 2, to = h - std::max(2, h / 4);
    if (to - from < 3) return std::nullopt;
    int narrowest = INT_MAX, widest = INT_MIN;
    for (int y = from; y < to; ++y) {
        int x = 0;
        while (x < w && cell[static_cast<std::size_t>(y * w + x)] == 2) ++x;
        if (x >= w / 2) return std::nullopt;
        while (x + 1 < w && cell[static_cast<std::size_t>(y * w + x + 1)] != 2) ++x;
        narrowest = std::min(narrowest, x), widest = std::max(widest, x);
    }
    return widest - narrowest;
}

} // namespace

bool ThaiLetterShapes::drawnAsKhoKhai(const Points& piece, const PixelRect& box) {
    if (box.height < 12 || box.width < 10 || box.width > 1.3 * box.height) return false;
    // Yo yak's kink stands out a fifth of the letter's width at least; a stroke's edge wavers a
    // pixel or two.
    const auto jut = leftStrokeJut(piece, box);
    return jut && *jut <= 2 && 5 * *jut <= box.width;
}

bool ThaiLetterShapes::drawnAsMaiMalai(const Points& piece, const PixelRect& box) {
    if (box.height < 12) return false;
    // Only a face that closes the loop at the foot draws mai muan's top loop closed as well.
    const auto holes = holeMiddles(piece, box);
    const bool footLoop = std::any_of(holes.begin(), holes.end(), [&](int y) { return y > 0.6 * box.height; });
    return footLoop && std::none_of(holes.begin(), holes.end(), [&](int y) { return y < 0.4 * box.height; });
}

bool ThaiLetterShapes::showsMaiMalaiTip(const Points& piece, const PixelRect& box) {
    if (!drawnAsMaiMalai(piece, box)) return false;
    std::vector<std::uint8_t> top(static_cast<std::size_t>(box.width), 0);
    for (const auto& [x, y] : piece)
        if (y == box.y) top[static_cast<std::size_t>(x - box.x)] = 1;
    int runs = 0;
    for (std::size_t x = 0; x < top.size(); ++x)
        if (top[x] && (x == 0 || !top[x - 1])) ++runs;
    return runs >= 2;
}

bool ThaiLetterShapes::drawnAsSoSo(const Points& piece, const PixelRect& box) {
    if (box.height < 10 || box.width > 1.3 * box.height) return false;
    // A loop's hole counts as ink, so that its two sides are one stroke.
    const auto cell = ThaiGlyphShapes::loopCells(piece, box);
    const auto inkAt = [&](int x, int y) { return cell[static_cast<std::size_t>(y * box.width + x)] != 2; };
    // The strokes that stand apart down to `last` row from the top, each starting at the top: a
    // loop whose sides part there (an open head in a serif face) is one stroke, joined above, and
    // the tip of a head curled inward starts below the top.
    const int top = std::max(2, box.height / 8);
    // A small light face leaves a loop's head open at the top by one pixel's slant, which would
    // stand its two sides apart: a step of two across and one down still joins them.
    static constexpr std::pair<int, int> kSteps[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1},
                                                     {1, 1}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}};
    const auto strokesDownTo = [&](int last) {
        std::vector<std::uint8_t> seen(static_cast<std::size_t>((last + 1) * box.width), 0);
        int strokes = 0;
        for (int y0 = 0; y0 <= last; ++y0)
            for (int x0 = 0; x0 < box.width; ++x0) {
                if (!inkAt(x0, y0) || seen[static_cast<std::size_t>(y0 * box.width + x0)]) continue;
                if (y0 <= top) ++strokes;
                std::vector<std::pair<int, int>> open{{x0, y0}};
                seen[static_cast<std::size_t>(y0 * box.width + x0)] = 1;
                for (std::size_t k = 0; k < open.size(); ++k)
                    for (const auto& [dx, dy] : kSteps) {
                        const int x = open[k].first + dx, y = open[k].second + dy;
                        if (x < 0 || y < 0 || x >= box.width || y > last || !inkAt(x, y) ||
                            seen[static_cast<std::size_t>(y * box.width + x)])
                            continue;
                        seen[static_cast<std::size_t>(y * box.width + x)] = 1;
                        open.emplace_back(x, y);
                    }
            }
        return strokes;
    };
    const int band = std::max(2, box.height / 4);
    for (int y = 0; y < band; ++y)
        if (strokesDownTo(y) >= 3) return true;
    return false;
}

bool ThaiLetterShapes::drawnAsChoChang(const Points& piece, const PixelRect& box) {
    if (box.height < 12 || box.width < 8 || box.width > 1.3 * box.height) return false;
    const int w = box.width, h = box.height;
    const std::vector<std::uint8_t> ink = pieceRaster(piece, box);
    // The middle of the stroke that holds each row's right end, in the letter's right half.
    const auto stemAt = [&](int y) -> std::optional<double> {
        int r = w - 1;
        while (r >= w / 2 && !ink[static_cast<std::size_t>(y * w + r)]) --r;
        if (r < w / 2) return std::nullopt;
        int l = r;
        while (l > 0 && ink[static_cast<std::size_t>(y * w + l - 1)]) --l;
        return 0.5 * (l + r);
    };
    const auto meanOver = [&](int from, int to) -> std::optional<double> {
        double sum = 0;
        int n = 0;
        for (int y = from; y < to; ++y)
            if (const auto c = stemAt(y)) sum += *c, ++n;
        if (n == 0) return std::nullopt;
        return sum / n;
    };
    const int topEnd = std::max(2, static_cast<int>(0.15 * h)), jogEnd = static_cast<int>(0.45 * h),
              midEnd = static_cast<int>(0.75 * h);
    double jog = w;
    for (int y = topEnd; y < jogEnd; ++y)
        if (const auto c = stemAt(y)) jog = std::min(jog, *c);
    const auto top = meanOver(0, topEnd), mid = meanOver(jogEnd, midEnd);
    if (!top || !mid) return false;
    // In, under the top, by about a stroke's width, and out again below (a stem that only
    // leans does not come back).
    return *top - jog >= std::max(1.25, 0.07 * w) && *mid - jog >= 0.5;
}

bool ThaiLetterShapes::openAtTop(const Points& piece, const PixelRect& box) {
    if (box.height < 10 || box.width < 8 || box.width > 1.4 * box.height) return false;
    const int w = box.width, half = box.height / 2;
    // The upper half drawn dark on a light rim, so that its strokes come apart as marks.
    const PixPtr upper(pixCreate(w + 2, half + 2, 8));
    pixSetAll(upper.get());
    for (const auto& [x, y] : piece)
        if (y - box.y < half) pixSetPixel(upper.get(), x - box.x + 1, y - box.y + 1, 0);
    std::vector<std::pair<int, int>> spans;  // the columns each stroke spans
    for (const auto& b : InkWindow(upper.get(), {0, 0, w + 2, half + 2}).markBoxes()) spans.emplace_back(b.x - 1, b.right() - 2);
    // A head at the left and a stem at the right edge, apart over the top: no arc joins them.
    const int edge = w - 1 - w / 8;
    const auto arc = [&](const auto& s) { return s.first <= w / 4 && s.second >= edge; };
    const auto head = [&](const auto& s) { return s.first <= w / 4 && s.second < 0.6 * w; };
    const auto stem = [&](const auto& s) { return s.first > w / 2 && s.second >= edge; };
    return std::none_of(spans.begin(), spans.end(), arc) && std::any_of(spans.begin(), spans.end(), head) &&
           std::any_of(spans.begin(), spans.end(), stem);
}

namespace {

// The top of the ink of `piece` in each column of `box`, from the box's top (INT_MAX for none).
std::vector<int> columnTops(const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    std::vector<int> top(static_cast<std::size_t>(box.width), INT_MAX);
    for (const auto& [x, y] : piece) {
        int& t = top[static_cast<std::size_t>(x - box.x)];
        t = std::min(t, y - box.y);
    }
    return top;
}

// Whether the top of a letter (its `top` per column, `height` tall) dips in a notch: a column
// lower than ink on either side, both within the top third.
bool dipsInANotch(const std::vector<int>& top, int height) {
    const int width = static_cast<int>(top.size()), band = height / 3;
    for (int x = width / 5; x < width - width / 5; ++x) {
        int left = INT_MAX, right = INT_MAX;
        for (int l = 0; l < x; ++l) left = std::min(left, top[static_cast<std::size_t>(l)]);
        for (int r = x + 1; r < width; ++r) right = std::min(right, top[static_cast<std::size_t>(r)]);
        if (std::max(left, right) <= band && top[static_cast<std::size_t>(x)] > std::max(left, right)) return true;
    }
    return false;
}

} // namespace

bool ThaiLetterShapes::drawnAsDoDek(const Points& piece, const PixelRect& box) {
    if (box.height < 10 || box.width < 8 || box.width > 1.4 * box.height) return false;
    const auto top = columnTops(piece, box);
    // An arch over the top, across the letter's width, with no notch in it.
    return !dipsInANotch(top, box.height) && top[static_cast<std::size_t>(box.width / 2)] <= box.height / 3;
}

bool ThaiLetterShapes::drawnAsThoThahan(const Points& piece, const PixelRect& box) {
    if (box.height < 10 || box.width < 8 || box.width > 1.4 * box.height || !dipsInANotch(columnTops(piece, box), box.height))
        return false;
    const int w = box.width, h = box.height;
    const std::vector<std::uint8_t> ink = pieceRaster(piece, box);
    // Two stems standing apart under the top down to the line.
    for (int y = h / 3; y < h - std::max(2, h / 5); ++y) {
        int runs = 0;
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(y * w + x)] && (x == 0 || !ink[static_cast<std::size_t>(y * w + x - 1)])) ++runs;
        if (runs != 2) return false;
    }
    return true;
}

bool ThaiLetterShapes::drawnAsNoNu(const Points& piece, const PixelRect& box) {
    if (box.height < 8 || box.width < 5 || box.width > 1.4 * box.height) return false;
    const int w = box.width, h = box.height;
    const std::vector<std::uint8_t> ink = pieceRaster(piece, box);
    const auto at = [&](int x, int y) { return ink[static_cast<std::size_t>(y * w + x)] != 0; };
    // Two stems with the bowl's opening between them through the middle rows.
    for (int y = h / 4; y < h - h / 4; ++y) {
        int runs = 0;
        for (int x = 0; x < w; ++x)
            if (at(x, y) && (x == 0 || !at(x - 1, y))) ++runs;
        if (runs < 2) return false;
    }
    // The foot: the last run of a bottom row ends at the right edge, narrow as a stem, with
    // background between it and the bowl's ink on its left that nothing closes underneath (bo
    // baimai's stems stand apart too, over the bowl that joins them).
    const int edge = std::max(1, w / 10);
    for (int y = h - std::max(2, h / 5); y < h; ++y) {
        int x = w - 1;
        while (x >= 0 && !at(x, y)) --x;
        if (x < w - 1 - edge) continue;
        const int right = x;
        while (x >= 0 && at(x, y)) --x;
        int left = x;
        while (left >= 0 && !at(left, y)) --left;
        if (left < 0 || right - x > 0.4 * w) continue;
        bool open = true;
        for (int below = y + 1; below < h && open; ++below) open = !at(x, below);
        if (open) return true;
    }
    return false;
}

bool ThaiLetterShapes::drawnAsKoKai(const Points& piece, const PixelRect& box) {
    if (box.height < 8 || box.width < 5 || box.width > 1.4 * box.height) return false;
    const int w = box.width, h = box.height;
    const std::vector<std::uint8_t> ink = pieceRaster(piece, box);
    // Each row's runs of ink, and the width of its first.
    std::vector<int> runs(static_cast<std::size_t>(h), 0), leftWidth(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!ink[static_cast<std::size_t>(y * w + x)]) continue;
            if (x == 0 || !ink[static_cast<std::size_t>(y * w + x - 1)]) ++runs[static_cast<std::size_t>(y)];
            if (runs[static_cast<std::size_t>(y)] == 1) ++leftWidth[static_cast<std::size_t>(y)];
        }
    // Under the arch's top the two stems stand apart down to the line; a loop or a spur's tip
    // stands as a third run between them.
    for (int y = std::max(2, h / 5); y < h; ++y)
        if (runs[static_cast<std::size_t>(y)] != 2) return false;
    // A small face's spur runs into the stem: the left stroke widens well past the stem's width
    // about the middle, where ko kai's head has ended.
    const int stem = lowerMedian(std::vector<int>(leftWidth.end() - std::max(2, h / 4), leftWidth.end()));
    int widest = 0;
    for (int y = static_cast<int>(0.4 * h); y <= static_cast<int>(0.75 * h); ++y)
        widest = std::max(widest, leftWidth[static_cast<std::size_t>(y)]);
    return widest - stem < std::max(2.0, 0.2 * w);
}

bool ThaiLetterShapes::drawnAsWoWaen(const Points& piece, const PixelRect& box) {
    if (box.height < 12 || box.width < 8 || box.width > 1.3 * box.height) return false;
    const int w = box.width, h = box.height;
    const auto rows = rowSpans(piece, box);
    // Ro ruea's flag comes down the left under the arc and crosses to the stem in these rows.
    for (int y = h / 4; y <= h / 2; ++y) {
        const auto [left, right] = rows[static_cast<std::size_t>(y)];
        if (left == INT_MAX || 2 * (left - box.x) < w || right < box.right() - 1 - w / 4) return false;
    }
    return true;
}

namespace {

// Whether the ink of `piece` (its `rows`' spans) closes an arc over the top from the left edge
// across and holds the right edge down through the middle with a stem (which other letters, like
// mo ma or ngo ngu, lack): what o ang and cho chan share.
bool arcOverRightStem(const std::vector<std::pair<int, int>>& rows, const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    const int w = box.width, h = box.height;
    const int quarter = std::max(2, h / 4);
    int topLeft = INT_MAX, topRight = INT_MIN;
    for (int y = 0; y < quarter; ++y)
        topLeft = std::min(topLeft, rows[static_cast<std::size_t>(y)].first),
        topRight = std::max(topRight, rows[static_cast<std::size_t>(y)].second);
    std::vector<int> inRow(static_cast<std::size_t>(quarter), 0);
    for (const auto& [x, y] : piece)
        if (y - box.y < quarter) ++inRow[static_cast<std::size_t>(y - box.y)];
    const bool across = *std::max_element(inRow.begin(), inRow.end()) >= 0.6 * w;
    if (!across || topLeft - box.x > w / 4 || box.right() - 1 - topRight > w / 4) return false;
    for (int y = quarter; y < h - quarter; ++y)
        if (rows[static_cast<std::size_t>(y)].second < box.right() - 1 - w / 4) return false;
    return true;
}

// The leftmost ink of the middle rows (where the loop or head hangs) and of the bottom rows (the
// stroke under it) of a piece drawn as o ang or cho chan, or none for another shape.
std::optional<std::pair<int, int>> loopAndFootLeft(const ThaiLetterShapes::Points& piece, const PixelRect& box) {
    if (box.height < 10 || box.width < 8 || box.width > 1.4 * box.height) return std::nullopt;
    const auto rows = rowSpans(piece, box);
    if (!arcOverRightStem(rows, piece, box)) return std::nullopt;
    const int h = box.height, quarter = std::max(2, h / 4);
    int loopLeft = INT_MAX, lowLeft = INT_MAX;
    for (int y = quarter; y < h - quarter; ++y) loopLeft = std::min(loopLeft, rows[static_cast<std::size_t>(y)].first);
    for (int y = h - quarter; y < h; ++y) lowLeft = std::min(lowLeft, rows[static_cast<std::size_t>(y)].first);
    if (loopLeft == INT_MAX || lowLeft == INT_MAX) return std::nullopt;
    return std::pair{loopLeft, lowLeft};
}

} // namespace

bool ThaiLetterShapes::drawnAsChoChan(const Points& piece, const PixelRect& box) {
    const auto left = loopAndFootLeft(piece, box);
    return left && left->second - left->first >= std::max(2.0, 0.1 * box.width);
}

bool ThaiLetterShapes::drawnAsChoChanInLooplessFace(const Points& piece, const PixelRect& box) {
    return !openAtTop(piece, box) && drawnAsChoChan(piece, box) && holeMiddles(piece, box).empty();
}

bool ThaiLetterShapes::drawnAsDoDekInLooplessFace(const Points& piece, const PixelRect& box) {
    if (box.height < 10 || box.width < 8 || box.width > 1.4 * box.height || !holeMiddles(piece, box).empty()) return false;
    const auto rows = rowSpans(piece, box);
    if (!arcOverRightStem(rows, piece, box)) return false;
    const int h = box.height;
    for (int y = h / 4; y <= h / 2; ++y)
        if (rows[static_cast<std::size_t>(y)].first > box.x + box.width / 4) return false;
    return true;
}

bool ThaiLetterShapes::drawnAsOAng(const Points& piece, const PixelRect& box) {
    const auto left = loopAndFootLeft(piece, box);
    // A round foot may start a pixel inside the loop's widest row.
    return left && left->second - left->first <= std::max(1.0, 0.05 * box.width) &&
           left->second - box.x <= std::max(1, box.width / 8);
}

void ThaiLetterShapes::readFromInk(std::vector<RecognizedWord>& words, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8 || words.empty()) return;
    const InkWindow window(gray, ThaiGlyphShapes::lineArea(words));
    if (window.empty()) return;
    const auto pieces = window.marks();
    std::vector<PixelRect> boxes;
    for (const auto& points : pieces) boxes.push_back(boxOfPoints(points));
    const double h = ThaiGlyphShapes::marksAbove(boxes).letterHeight;
    const auto middle = ThaiGlyphShapes::lettersMiddle(boxes, h);
    if (h <= 0 || !middle) return;
    PixelRect span;
    for (const auto& w : words) span = span.united(w.box);
    // The pieces standing on the line, left to right.
    std::vector<std::size_t> letters;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const PixelRect& b = boxes[k];
        if (b.height >= 0.6 * h && b.y < *middle && b.bottom() > *middle && b.centerX() >= span.x && b.centerX() < span.right())
            letters.push_back(k);
    }
    std::sort(letters.begin(), letters.end(), [&](std::size_t a, std::size_t b) { return boxes[a].x < boxes[b].x; });
    // A figure or a sign among the Thai words ("(86%)") stands in more pieces than it has
    // characters: then the Thai words alone are matched to the pieces outside the others' boxes.
    bool thaiAlone = false;
    if (ThaiGlyphShapes::lettersOnTheLine(words) != static_cast<int>(letters.size())) {
        std::erase_if(letters, [&](std::size_t k) {
            return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                return !thai::holdsConsonant(w.text) && boxes[k].centerX() >= w.box.x && boxes[k].centerX() < w.box.right();
            });
        });
        int read = 0;
        for (const auto& w : words)
            if (thai::holdsConsonant(w.text)) read += ThaiGlyphShapes::lettersOnTheLine(w.text);
        if (read == 0 || read != static_cast<int>(letters.size())) return;
        thaiAlone = true;
    }
    std::vector<RecognizedWord*> leftToRight;
    for (auto& w : words) leftToRight.push_back(&w);
    std::stable_sort(leftToRight.begin(), leftToRight.end(),
                     [](const RecognizedWord* a, const RecognizedWord* b) { return a->box.x < b->box.x; });
    // Whether the face closes its letters' heads in loops: of the other Thai consonants on the
    // line (told only for a line with kho khai or lo ling), those whose ink closes one.
    std::size_t consonants = 0, looped = 0;
    const auto shapedByFace = [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return !cps.empty() && (cps[0] == kKhoKhai || cps[0] == kLoLing || cps[0] == kKoKai || cps[0] == kThoThahan);
    };
    if (!thaiAlone && std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), shapedByFace);
        })) {
        std::size_t passed = 0;
        for (const auto* w : leftToRight) {
            for (const auto& s : w->symbols) {
                const std::size_t first = passed;
                passed += static_cast<std::size_t>(ThaiGlyphShapes::lettersOnTheLine(s.text));
                const auto cps = text::codePoints(s.text);
                if (cps.empty() || passed == first || first >= letters.size() || !thai::isConsonant(cps[0]) || cps[0] == kKhoKhai ||
                    cps[0] == kChoChan ||
                    cps[0] == kLoLing || cps[0] == kKoKai || cps[0] == kThoThahan)
                    continue;
                ++consonants;
                if (!holeMiddles(pieces[letters[first]], boxes[letters[first]]).empty()) ++looped;
            }
        }
    }
    // A yo yak read beside a kho khai is the one letter read twice, each matched a piece off its own.
    const auto besideKhoKhai = [&](const RecognizedWord& word, std::size_t symbol) {
        const auto opens = [](const RecognizedSymbol& s) {
            const auto cps = text::codePoints(s.text);
            return !cps.empty() && cps[0] == kKhoKhai;
        };
        if (symbol > 0 && opens(word.symbols[symbol - 1])) return true;
        if (symbol + 1 < word.symbols.size()) return opens(word.symbols[symbol + 1]);
        const auto next = std::find(leftToRight.begin(), leftToRight.end(), &word);
        return next != leftToRight.end() && next + 1 != leftToRight.end() && !(*(next + 1))->symbols.empty() &&
               opens((*(next + 1))->symbols.front());
    };
    std::size_t at = 0;  // pieces of the line passed
    // Letters the ink reads otherwise that the words did not take one by one: (word, symbol,
    // the letter the ink shows).
    std::vector<std::tuple<RecognizedWord*, std::size_t, std::string>> doubted;
    // Letters the ink tells surely, set once the others are weighed as read.
    std::vector<std::tuple<RecognizedWord*, std::size_t, std::string>> sure;
    for (auto* w : leftToRight) {
        if (thaiAlone && !thai::holdsConsonant(w->text)) continue;
        bool changed = false;
        for (auto& s : w->symbols) {
            const std::size_t first = at;
            at += static_cast<std::size_t>(ThaiGlyphShapes::lettersOnTheLine(s.text));
            auto cps = text::codePoints(s.text);
            // Symbols may hold letters their word's text, matched to the pieces, does not.
            if (cps.empty() || at == first || first >= letters.size()) continue;
            const std::size_t k = letters[first];
            // Matched past a sign's pieces, a letter is changed only where the words weigh it.
            if (thaiAlone && cps[0] != kMaiMuan && cps[0] != kChoChan && cps[0] != kToTao) continue;
            if (cps[0] == kKhoKhai && looped == 0 && consonants >= 2 && drawnAsChoChanInLooplessFace(pieces[k], boxes[k])) {
                cps[0] = kChoChan;
            } else if (cps[0] == kOAng && drawnAsChoChan(pieces[k], boxes[k])) {
                cps[0] = kChoChan;
            } else if ((cps[0] == kOAng || cps[0] == kHoNokhuk) && openAtTop(pieces[k], boxes[k]) && drawnAsChoChang(pieces[k], boxes[k])) {
                cps[0] = drawnAsSoSo(pieces[k], boxes[k]) ? kSoSo : kChoChang;
            } else if (cps[0] == kChoChang && drawnAsSoSo(pieces[k], boxes[k])) {
                cps[0] = kSoSo;
            } else if (cps[0] == kYoYak && !besideKhoKhai(*w, static_cast<std::size_t>(&s - w->symbols.data())) &&
                       drawnAsKhoKhai(pieces[k], boxes[k])) {
                cps[0] = kKhoKhai;
            } else if (cps[0] == kKhoKhai && drawnAsChoChang(pieces[k], boxes[k])) {
                cps[0] = drawnAsSoSo(pieces[k], boxes[k]) ? kSoSo : kChoChang;
            } else if (cps[0] == kBoBaimai && drawnAsNoNu(pieces[k], boxes[k])) {
                cps[0] = kNoNu;
            } else if (cps[0] == kKhoKhwai && drawnAsKoKai(pieces[k], boxes[k])) {
                cps[0] = kKoKai;
            } else if (cps[0] == kRoRuea && drawnAsWoWaen(pieces[k], boxes[k])) {
                cps[0] = kWoWaen;
            } else if (cps[0] == kLoLing && looped == 0 && consonants >= 2 && drawnAsDoDekInLooplessFace(pieces[k], boxes[k])) {
                cps[0] = kDoDek;
            } else if ((cps[0] == kKoKai || cps[0] == kThoThahan) && looped == 0 && consonants >= 2 &&
                       holeMiddles(pieces[k], boxes[k]).empty() && drawnAsThoThahan(pieces[k], boxes[k])) {
                // Read so, the ink bears it out: the engine's other choice is not the dictionary's to take.
                cps[0] = kThoThahan;
            } else if (cps[0] == kMaiMuan && showsMaiMalaiTip(pieces[k], boxes[k])) {
                cps[0] = kMaiMalai;
                sure.emplace_back(w, static_cast<std::size_t>(&s - w->symbols.data()), text::fromCodePoints(cps));
                continue;
            } else if ((cps[0] == kMaiMuan && isWord && drawnAsMaiMalai(pieces[k], boxes[k])) ||
                       (cps[0] == kChoChan && isWord && drawnAsOAng(pieces[k], boxes[k])) ||
                       (cps[0] == kToTao && isWord && drawnAsDoDek(pieces[k], boxes[k]))) {
                const bool oAng = cps[0] == kChoChan;
                const auto before = MarkedScriptWords::dictionaryFit(words, isWord);
                const std::string read = s.text;
                cps[0] = cps[0] == kMaiMuan ? kMaiMalai : oAng ? kOAng : kDoDek;
                s.text = text::fromCodePoints(cps);
                w->rejoinText();
                const std::size_t outside = MarkedScriptWords::dictionaryFit(words, isWord).first;
                s.text = read;
                w->rejoinText();
                // O ang's bowl is plain enough in every face that a label then wholly words takes it.
                if (!(outside < before.first || (oAng && outside == 0))) {
                    doubted.emplace_back(w, static_cast<std::size_t>(&s - w->symbols.data()), text::fromCodePoints(cps));
                    continue;
                }
            } else {
                continue;
            }
            s.text = text::fromCodePoints(cps);
            s.alternative.clear(), s.alternativeShare = 0;
            changed = true;
        }
        if (changed) w->rejoinText();
    }
    const auto set = [](const std::vector<std::tuple<RecognizedWord*, std::size_t, std::string>>& letters) {
        for (const auto& [w, symbol, letter] : letters) {
            w->symbols[symbol].text = letter;
            w->symbols[symbol].alternative.clear(), w->symbols[symbol].alternativeShare = 0;
            w->rejoinText();
        }
    };
    // Two such letters the ink shows alike, where the label then wholly reads words ("ใต้" for
    // "ได้", both words alone): the engine took the one word for the other.
    if (!doubted.empty() && doubted.size() + sure.size() >= 2) {
        const auto before = words;  // the same size: the letters' words stay where they are
        set(doubted);
        set(sure);
        if (MarkedScriptWords::dictionaryFit(words, isWord).first == 0) return;
        words = before;
    }
    set(sure);
}

} // namespace kelvora
