#include "vision/text/TextRegionDetector.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

#include "vision/text/LabelSplitter.h"
#include "vision/text/OpeningCapitals.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PlusSignInk.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

struct Mark {
    PixelRect box;
    long ink = 0;
};

class UnionFind {
public:
    explicit UnionFind(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
    std::size_t find(std::size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(std::size_t a, std::size_t b) { parent_[find(a)] = find(b); }

private:
    std::vector<std::size_t> parent_;
};

// One row's pixels unpacked into `px`, and the maxima and minima of each pixel's horizontal
// window of three into `hi` and `lo`. Everything comes in by value or as an unaliased pointer
// and the extremes are plain selects: a byte store that may alias a bound, or a `std::max` of
// references that branches, keeps such a loop scalar.
void horizontalExtremes(const l_uint32* line, std::size_t width, std::uint8_t* __restrict px, std::uint8_t* __restrict hi,
                        std::uint8_t* __restrict lo) {
    // Leptonica keeps a word's first pixel in its top byte.
    for (std::size_t i = 0; i < width / 4; ++i) {
        const l_uint32 four = __builtin_bswap32(line[i]);
        std::memcpy(px + 4 * i, &four, 4);
    }
    for (std::size_t x = width / 4 * 4; x < width; ++x)
        px[x] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, static_cast<int>(x)));
    hi[0] = std::max(px[0], px[1]), lo[0] = std::min(px[0], px[1]);
    for (std::size_t x = 1; x + 1 < width; ++x) {
        const std::uint8_t a = px[x - 1], b = px[x], c = px[x + 1];
        const std::uint8_t high = a > b ? a : b, low = a < b ? a : b;
        hi[x] = high > c ? high : c;
        lo[x] = low < c ? low : c;
    }
    hi[width - 1] = std::max(px[width - 2], px[width - 1]);
    lo[width - 1] = std::min(px[width - 2], px[width - 1]);
}

// 1 where the 3x3 neighbourhood's range (max - min) reaches the threshold: the edges of
// every mark, whatever its polarity. It runs over every pixel of a full screen, so its loops are
// plain byte loops the compiler vectorises, and the bits are packed eight at a time.
PixPtr contrastMask(Pix* gray, int threshold) {
    static_assert(std::endian::native == std::endian::little, "pixel bytes are unpacked for a little-endian host");
    const int w = pixGetWidth(gray), h = pixGetHeight(gray);
    PixPtr mask(pixCreate(w, h, 1));
    if (!mask || w < 3 || h < 3) return mask;
    const l_uint32* src = pixGetData(gray);
    const int wplSrc = pixGetWpl(gray);
    l_uint32* dst = pixGetData(mask.get());
    const int wplDst = pixGetWpl(mask.get());
    const auto width = static_cast<std::size_t>(w);
    // Three rows each of the window's horizontal maxima and minima, in turn; `edge` holds a row's
    // 0/1 results, padded to whole words of the mask.
    std::vector<std::uint8_t> px(width), hiRow(width * 3), loRow(width * 3), edge(width + 32);
    auto horizontal = [&](int y) {
        horizontalExtremes(src + static_cast<std::ptrdiff_t>(y) * wplSrc, width, px.data(),
                           hiRow.data() + static_cast<std::size_t>(y % 3) * width,
                           loRow.data() + static_cast<std::size_t>(y % 3) * width);
    };
    horizontal(0);
    horizontal(1);
    std::uint8_t* __restrict e = edge.data();
    for (int y = 0; y < h; ++y) {
        if (y + 1 < h) horizontal(y + 1);
        const int ya = y > 0 ? y - 1 : y, yb = y + 1 < h ? y + 1 : y;
        const std::uint8_t* h0 = hiRow.data() + static_cast<std::size_t>(ya % 3) * width;
        const std::uint8_t* h1 = hiRow.data() + static_cast<std::size_t>(y % 3) * width;
        const std::uint8_t* h2 = hiRow.data() + static_cast<std::size_t>(yb % 3) * width;
        const std::uint8_t* l0 = loRow.data() + static_cast<std::size_t>(ya % 3) * width;
        const std::uint8_t* l1 = loRow.data() + static_cast<std::size_t>(y % 3) * width;
        const std::uint8_t* l2 = loRow.data() + static_cast<std::size_t>(yb % 3) * width;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t a = h0[x], b = h1[x], c = h2[x], d = l0[x], f = l1[x], g = l2[x];
            const std::uint8_t ab = a > b ? a : b, high = ab > c ? ab : c;
            const std::uint8_t df = d < f ? d : f, low = df < g ? df : g;
            e[x] = high - low >= threshold;
        }
        // Eight 0/1 bytes to one byte, the first in the top bit: the multiplier moves byte k's
        // bit to bit 63 - k, and no two products overlap.
        l_uint32* out = dst + static_cast<std::ptrdiff_t>(y) * wplDst;
        for (std::size_t x0 = 0; x0 < width; x0 += 32) {
            l_uint32 bits = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, e + x0 + 8 * k, 8);
                bits |= static_cast<l_uint32>((eight * 0x8040201008040201ull) >> 56) << (24 - 8 * k);
            }
            out[x0 / 32] = bits;
        }
    }
    return mask;
}

std::vector<Mark> findMarks(Pix* gray, int threshold) {
    PixPtr mask = contrastMask(gray, threshold);
    if (!mask) return {};

    Pixa* pixa = nullptr;
    Boxa* boxa = pixConnComp(mask.get(), &pixa, 8);
    std::vector<Mark> marks;
    if (boxa && pixa) {
        const int n = boxaGetCount(boxa);
        marks.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            Mark m;
            boxaGetBoxGeometry(boxa, i, &m.box.x, &m.box.y, &m.box.width, &m.box.height);
            Pix* component = pixaGetPix(pixa, i, L_CLONE);
            l_int32 count = 0;
            pixCountPixels(component, &count, nullptr);
            pixDestroy(&component);
            m.ink = count;
            marks.push_back(m);
        }
    }
    boxaDestroy(&boxa);
    pixaDestroy(&pixa);
    return marks;
}

bool isFrameOrLine(const Mark& m, int maxGlyphHeight) {
    const PixelRect& b = m.box;
    if (b.area() < 6) return true;
    if (b.height > maxGlyphHeight || b.width > 3 * maxGlyphHeight) return true;
    // A divider; a dash of display type ("ー", "一" at 90 px) is shorter for its thickness.
    if (b.height <= 8 && b.width > std::max(60, 20 * b.height)) return true;
    if (b.width <= 8 && b.height > 90) return true;  // vertical divider
    return false;
}

bool strictlyInside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x > outer.x && inner.y > outer.y && inner.right() < outer.right() && inner.bottom() < outer.bottom();
}

int grayAt(Pix* gray, int x, int y) {
    return static_cast<int>(GET_DATA_BYTE(pixGetData(gray) + static_cast<std::ptrdiff_t>(y) * pixGetWpl(gray), x));
}

// The median grey of the ring of pixels just outside `b`.
std::optional<int> surroundingGray(Pix* gray, const PixelRect& b) {
    const int W = pixGetWidth(gray), H = pixGetHeight(gray);
    std::vector<int> ring;
    for (int x = b.x - 2; x <= b.right() + 1; ++x)
        for (int y : {b.y - 2, b.bottom() + 1})
            if (x >= 0 && x < W && y >= 0 && y < H) ring.push_back(grayAt(gray, x, y));
    for (int y = b.y - 2; y <= b.bottom() + 1; ++y)
        for (int x : {b.x - 2, b.right() + 1})
            if (x >= 0 && x < W && y >= 0 && y < H) ring.push_back(grayAt(gray, x, y));
    if (ring.empty()) return std::nullopt;
    return upperMedian(std::move(ring));
}

// The share of the ring of pixels just outside `b` that differs from `background`.
double inkAround(Pix* gray, const PixelRect& b, int background, int threshold) {
    const int W = pixGetWidth(gray), H = pixGetHeight(gray);
    long ink = 0, total = 0;
    auto visit = [&](int x, int y) {
        if (x < 0 || x >= W || y < 0 || y >= H) return;
        ++total;
        ink += std::abs(grayAt(gray, x, y) - background) > threshold;
    };
    for (int x = b.x - 2; x <= b.right() + 1; ++x) visit(x, b.y - 2), visit(x, b.bottom() + 1);
    for (int y = b.y - 1; y <= b.bottom(); ++y) visit(b.x - 2, y), visit(b.right() + 1, y);
    return total > 0 ? static_cast<double>(ink) / static_cast<double>(total) : 0.0;
}

// The median grey of the middle of `b` (half its width and height).
int middleGray(Pix* gray, const PixelRect& b) {
    std::vector<int> values;
    for (int y = b.y + b.height / 4; y < b.y + b.height - b.height / 4; ++y)
        for (int x = b.x + b.width / 4; x < b.x + b.width - b.width / 4; ++x) values.push_back(grayAt(gray, x, y));
    return values.empty() ? grayAt(gray, b.x, b.y) : upperMedian(std::move(values));
}

// A glyph on a filled shape (a badge's disc): the middle of the glyph differs from what
// surrounds the shape, and the shape's fill lies all around the glyph. A counter crossed by a
// stroke ("4", "A") has background on some side.
bool onFilledShape(Pix* gray, const PixelRect& outer, const PixelRect& inner, int threshold) {
    const auto around = surroundingGray(gray, outer);
    return around && std::abs(middleGray(gray, inner) - *around) > threshold &&
           inkAround(gray, inner, *around, threshold) >= 0.9;
}

// Whether the inner part of `outer` shows only its own background where the held marks are not:
// a frame's outline runs along its edge, while a dense Han glyph's enclosing part ("歡") sends
// strokes across the space between the parts it holds.
bool emptyAroundHeld(Pix* gray, const PixelRect& outer, const std::vector<Mark>& marks,
                     const std::vector<std::size_t>& held, int threshold) {
    const int insetX = std::max(2, outer.width / 8), insetY = std::max(2, outer.height / 8);
    const PixelRect inner{outer.x + insetX, outer.y + insetY, outer.width - 2 * insetX, outer.height - 2 * insetY};
    if (inner.empty()) return true;
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(inner.area()), 0);
    for (std::size_t j : held) {
        const PixelRect& b = marks[j].box;
        const PixelRect grown = PixelRect{b.x - 2, b.y - 2, b.width + 4, b.height + 4}.intersected(inner);
        for (int y = grown.y; y < grown.bottom(); ++y)
            for (int x = grown.x; x < grown.right(); ++x)
                covered[static_cast<std::size_t>((y - inner.y) * inner.width + (x - inner.x))] = 1;
    }
    std::vector<int> values;
    for (int y = inner.y; y < inner.bottom(); ++y)
        for (int x = inner.x; x < inner.right(); ++x)
            if (!covered[static_cast<std::size_t>((y - inner.y) * inner.width + (x - inner.x))])
                values.push_back(grayAt(gray, x, y));
    if (values.empty()) return true;
    const int background = upperMedian(values);
    const auto strokes = std::count_if(values.begin(), values.end(), [&](int v) { return std::abs(v - background) > threshold; });
    return static_cast<double>(strokes) < 0.03 * static_cast<double>(values.size());
}

// A bold white glyph on a coloured button over a white page: its middle is as light as the page,
// but all around it lies the button's even fill, which differs from the page. A glyph's part
// around another ("面") is no wider than tall, and its strokes and the page show around the part.
// A badge of two glyphs ("+1") is a fifth wider than tall, as a wide letter around its counters
// ("Ф") may be, but the badge's fill reaches further than the caption's height all around it.
// `caption`: the glyphs on the button together; with `byCaption` the glyph's height is taken as
// the caption's (a sign lower than its figure).
bool onButtonFill(Pix* gray, const PixelRect& outer, const PixelRect& inner, int threshold, const PixelRect& caption, bool byCaption) {
    const auto around = surroundingGray(gray, outer);
    const auto fill = surroundingGray(gray, inner);
    const int margin = std::min({caption.x - outer.x, outer.right() - caption.right(), caption.y - outer.y,
                                 outer.bottom() - caption.bottom()});
    const bool wide = outer.width >= 1.3 * outer.height || (outer.width >= 1.2 * outer.height && margin >= 0.8 * caption.height);
    return around && fill && wide && (byCaption ? caption.height : inner.height) >= 0.25 * outer.height &&
           std::abs(*fill - *around) > threshold && inkAround(gray, inner, *fill, threshold / 2) < 0.1;
}

// A plus or a minus beside a figure (`figure`, the tallest glyph it stands with): within the
// figure's rows, drawn as a plus or as a flat bar.
bool signBesideFigure(Pix* gray, const PixelRect& mark, const PixelRect& figure) {
    return mark.height < figure.height && mark.y >= figure.y && mark.bottom() <= figure.bottom() &&
           (mark.width >= 2.5 * mark.height || PlusSignInk::drawsPlus(gray, mark));
}

// A letter's counter crossed by a stroke of its own ("Θ" of heavy type, whose bar and counter
// make one mark inside the ring) has the ink all around it as a glyph on a badge does, but the
// page shows between the stroke and the walls, where a badge shows its fill.
bool showsPageInside(Pix* gray, const PixelRect& outer, const PixelRect& inner, int threshold) {
    const auto around = surroundingGray(gray, outer);
    if (!around || inner.empty()) return false;
    long page = 0;
    for (int y = inner.y; y < inner.bottom(); ++y)
        for (int x = inner.x; x < inner.right(); ++x) page += std::abs(grayAt(gray, x, y) - *around) <= threshold / 2;
    return page >= 0.2 * static_cast<double>(inner.area());
}

// A button's even fill reaches half a glyph's height all around a glyph on it; a letter's
// counter is walled in by strokes far thinner than that, the page beyond them.
bool fillReachesAround(Pix* gray, const PixelRect& outer, const PixelRect& inner, int threshold) {
    const int d = inner.height / 2;
    const PixelRect grown{inner.x - d, inner.y - d, inner.width + 2 * d, inner.height + 2 * d};
    if (!strictlyInside(PixelRect{grown.x - 2, grown.y - 2, grown.width + 4, grown.height + 4}, outer)) return false;
    const auto fill = surroundingGray(gray, inner), far = surroundingGray(gray, grown);
    return fill && far && std::abs(*fill - *far) <= threshold;
}

// Two glyphs side by side on a filled shape much larger than they are (a day of the month in a
// coloured pill): the fill lies all around each and differs from what surrounds the shape, while
// their middles may be as light as the page. A glyph's two counters side by side ("ф") have only
// its strokes to their left and right.
bool pairOnFilledShape(Pix* gray, const PixelRect& outer, const PixelRect& a, const PixelRect& b, int threshold) {
    const PixelRect pair = a.united(b);
    const auto around = surroundingGray(gray, outer);
    const bool sideBySide = std::max(a.x, b.x) >= std::min(a.right(), b.right()) &&
                            std::abs(a.height - b.height) <= 0.25 * std::max(a.height, b.height);
    const int margin = pair.height;
    return around && sideBySide && std::min(a.height, b.height) >= 12 && outer.height >= 2.5 * pair.height &&
           pair.x - outer.x >= margin && outer.right() - pair.right() >= margin &&
           inkAround(gray, a, *around, threshold) >= 0.9 && inkAround(gray, b, *around, threshold) >= 0.9;
}

// True when ink stands between `inner` and each side of `outer`, as a frame's outline does all
// around what it holds; a glyph's stroke bent over a part of it ("可", "司") leaves a side open.
bool enclosedOnAllSides(Pix* gray, const PixelRect& outer, const PixelRect& inner, int threshold) {
    const auto background = surroundingGray(gray, outer);
    if (!background) return false;
    const int cx = inner.centerX(), cy = inner.centerY();
    auto inkOn = [&](int x0, int y0, int dx, int dy, int steps) {
        for (int k = 0, x = x0, y = y0; k < steps; ++k, x += dx, y += dy)
            if (std::abs(grayAt(gray, x, y) - *background) > threshold) return true;
        return false;
    };
    return inkOn(inner.x - 1, cy, -1, 0, inner.x - outer.x) && inkOn(inner.right(), cy, 1, 0, outer.right() - inner.right()) &&
           inkOn(cx, inner.y - 1, 0, -1, inner.y - outer.y) && inkOn(cx, inner.bottom(), 0, 1, outer.bottom() - inner.bottom());
}

// The columns between two boxes side by side; less than zero where they overlap.
int horizontalGap(const PixelRect& a, const PixelRect& b) { return std::max(a.x - b.right(), b.x - a.right()); }

// A mark standing tight against another of its height on its line, as the letters of a word
// do; icons and knobs stand further off. Heavy display type fills its letters ("e", "a" with
// a pinhole counter, a solid "S") until they look like icons.
// With `side`, only a mark on that side counts (-1 left, 1 right); `minHeight`, the least height
// of a mark that counts.
bool tightInWord(const std::vector<Mark>& marks, std::size_t i, const std::vector<bool>* excluded = nullptr, int side = 0,
                 int minHeight = 40) {
    const PixelRect& d = marks[i].box;
    if (d.height < minHeight || d.width > 2.6 * d.height) return false;  // two letters may touch
    for (std::size_t j = 0; j < marks.size(); ++j) {
        if (j == i || (excluded && (*excluded)[j])) continue;
        const PixelRect& g = marks[j].box;
        if (side * (g.centerX() - d.centerX()) < 0) continue;
        const int gap = horizontalGap(g, d);
        const int overlap = std::min(g.bottom(), d.bottom()) - std::max(g.y, d.y);
        if (std::abs(g.height - d.height) <= 0.35 * std::max(g.height, d.height) &&
            overlap >= 0.6 * std::min(g.height, d.height) && gap <= 0.25 * d.height && gap >= -0.3 * d.height)
            return true;
    }
    return false;
}

// The boxes of every mark but `marks[i]`.
std::vector<PixelRect> boxesBut(const std::vector<Mark>& marks, std::size_t i) {
    std::vector<PixelRect> boxes;
    for (std::size_t j = 0; j < marks.size(); ++j)
        if (j != i) boxes.push_back(marks[j].box);
    return boxes;
}

// Two letters run into one mark that is a word of its own ("R$" before its amount) stand a word
// space off the glyphs of their line, which lie within their rows: the mark is wider than tall,
// where an icon is squarer.
bool wordBesideItsLine(const std::vector<Mark>& marks, std::size_t i) {
    const PixelRect& d = marks[i].box;
    if (d.height < 24 || d.width < 1.2 * d.height) return false;
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
        const PixelRect& g = m.box;
        const int gap = horizontalGap(g, d);
        return &m != &marks[i] && gap >= 0 && gap <= 0.8 * d.height && g.height >= 0.5 * d.height && g.y >= d.y &&
               g.bottom() <= d.bottom();
    });
}

// A sign after an amount stands a word space off its digits ("350 ₽"), as tall as they are and
// on their baseline; an icon beside a label is rarely cut to the line's own glyph height.
// With `excluded`, the marks set there count as no glyph.
bool glyphOfItsLine(const std::vector<Mark>& marks, std::size_t i, const std::vector<bool>* excluded = nullptr) {
    const PixelRect& d = marks[i].box;
    if (d.height < 24) return false;
    for (std::size_t j = 0; j < marks.size(); ++j) {
        if (j == i || (excluded && (*excluded)[j])) continue;
        const PixelRect& g = marks[j].box;
        const int gap = horizontalGap(g, d);
        const double slack = 0.06 * d.height + 2;
        if (gap >= 0 && gap <= 0.8 * d.height && std::abs(g.height - d.height) <= slack &&
            std::abs(g.bottom() - d.bottom()) <= slack)
            return true;
    }
    return false;
}

// A figure of heavy type beside a decimal mark ("2,4", "7.4") stands off its neighbour for the
// mark's advance, so `tightInWord` does not count it, and its small counter ("4") makes it look
// like an icon with a pinhole. The mark is low, small and tight against both figures, and the
// figure beyond it is as tall as this one and on its baseline; an icon has no such mark beside it.
bool besideDecimalMark(const std::vector<Mark>& marks, std::size_t i) {
    const PixelRect& d = marks[i].box;
    if (d.height < 24) return false;
    const double slack = 0.06 * d.height + 2, tight = 0.25 * d.height;
    for (std::size_t p = 0; p < marks.size(); ++p) {
        const PixelRect& m = marks[p].box;
        if (p == i || m.height > 0.5 * d.height || m.width > 0.4 * d.height || m.y < d.y + d.height / 2 ||
            m.y > d.bottom() || horizontalGap(m, d) < -1 || horizontalGap(m, d) > tight)
            continue;
        const int side = m.centerX() < d.centerX() ? -1 : 1;
        for (std::size_t j = 0; j < marks.size(); ++j) {
            const PixelRect& g = marks[j].box;
            if (j == i || j == p || side * (g.centerX() - m.centerX()) <= 0) continue;
            if (horizontalGap(g, m) >= -1 && horizontalGap(g, m) <= tight && std::abs(g.height - d.height) <= slack &&
                std::abs(g.bottom() - d.bottom()) <= slack)
                return true;
        }
    }
    return false;
}

// A bold letter with a pinhole counter ("ы" of "Загруженные") stands tight between letters of its
// word at any size; an icon stands apart from the text beside it.
bool betweenLettersOfItsWord(const std::vector<Mark>& marks, std::size_t i) {
    constexpr int minHeight = 12;
    return tightInWord(marks, i, nullptr, -1, minHeight) && tightInWord(marks, i, nullptr, 1, minHeight);
}

// A letter that rises over and reaches under the letters of x-height beside it (a "β" or "φ" of
// display type) is far taller than they are, so `tightInWord` does not count them: tight between
// two such letters, their rows within its own, it is a letter of their word, not a badge. Glyphs
// of Han, Thai or Arabic, whose parts and marks differ in height anyway, are left to the rest.
bool spansLettersOnBothSides(const std::vector<Mark>& marks, std::size_t i) {
    const PixelRect& d = marks[i].box;
    if (d.height < 24) return false;
    auto letterOn = [&](int side) {
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            const PixelRect& g = m.box;
            const int gap = side > 0 ? g.x - d.right() : d.x - g.right();
            return g.height >= 0.4 * d.height && g.y > d.y && g.bottom() < d.bottom() && gap >= -0.05 * d.height &&
                   gap <= 0.2 * d.height;
        });
    };
    return letterOn(-1) && letterOn(1);
}

// The pieces of a joined Arabic word touch ("منز" against the "لي" of "منزلي", taller for its
// lam): a piece with a pinhole counter abutting a taller glyph whose rows hold it is a letter of
// that word; so is a Latin small letter a letter space after a capital reaching below the line
// ("Ja"); so is a Hangul lead with a closed counter against its vowel's stem at display size
// ("ㅂ" of "배"). An icon stands apart from the text beside it. `reach`: the widest gap, in the
// piece's heights.
bool abutsTallerGlyph(const std::vector<Mark>& marks, std::size_t i, double reach = 0.05) {
    const PixelRect& d = marks[i].box;
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
        const PixelRect& g = m.box;
        const int gap = horizontalGap(g, d);
        const int overlap = std::min(g.bottom(), d.bottom()) - std::max(g.y, d.y);
        return &m != &marks[i] && g.height > d.height && overlap >= 0.6 * d.height && gap >= -0.05 * d.height &&
               gap <= reach * d.height;
    });
}

// A joined Arabic word of two letters ("تم") holds a pinhole counter and reaches below the line
// as an icon does, a word space off the next word: but its letters' dots stand just over its
// top, and a word of its line no taller than it stands beside it. An icon carries no dots.
bool dottedWordBesideItsLine(const std::vector<Mark>& marks, std::size_t i) {
    const PixelRect& d = marks[i].box;
    if (d.height < 24) return false;
    bool dots = false, word = false;
    for (std::size_t j = 0; j < marks.size(); ++j) {
        if (j == i) continue;
        const PixelRect& g = marks[j].box;
        const int gap = horizontalGap(g, d);
        dots = dots || (g.height <= 0.35 * d.height && g.width <= 0.6 * d.width && g.bottom() <= d.y + 2 &&
                        g.bottom() >= d.y - 0.3 * d.height && g.centerX() >= d.x && g.centerX() <= d.right());
        word = word || (gap >= 0 && gap <= 0.8 * d.height && g.height >= 0.4 * d.height && g.y < d.centerY() &&
                        g.bottom() <= d.bottom());
    }
    return dots && word;
}

// Letters set close in a serif face run into one mark ("tifi", "ähl"), which then holds the
// dots of an "i" or an umlaut as a frame holds a label: a mark holding only small marks in its
// top part, each on background with the mark's ink under it, is letters with their marks, not
// a frame. The dot of a radio button stands in its ring's middle; an icon's hole is walled in.
bool holdsOnlyMarksOverLetters(Pix* gray, const std::vector<Mark>& marks, std::size_t outerIndex,
                               const std::vector<std::size_t>& inside, int threshold) {
    const PixelRect& outer = marks[outerIndex].box;
    if (outer.width > 4 * outer.height) return false;
    const auto around = surroundingGray(gray, outer);
    if (!around) return false;
    return std::all_of(inside.begin(), inside.end(), [&](std::size_t j) {
        const PixelRect& mark = marks[j].box;
        if (mark.height > 0.3 * outer.height || mark.width > 0.3 * outer.height ||
            mark.bottom() > outer.y + 0.4 * outer.height)
            return false;
        if (inkAround(gray, mark, *around, threshold / 2) >= 0.2) return false;
        const int x = mark.centerX();
        int ink = 0;
        for (int y = mark.bottom() + 1; y < outer.bottom(); ++y) ink += std::abs(grayAt(gray, x, y) - *around) > threshold;
        return ink >= 0.1 * outer.height;
    });
}

// A Hebrew letter's geresh ("ו׳", "ש׳"): a short stroke hanging from the letter's top line just
// left of it, well under the letter's height.
bool gereshBesideLetter(const PixelRect& letter, const PixelRect& mark) {
    const int gap = letter.x - mark.right();
    return gap >= -1 && gap <= 0.4 * letter.height && mark.height >= 0.25 * letter.height &&
           mark.height <= 0.65 * letter.height && mark.width <= 0.6 * letter.height &&
           std::abs(mark.y - letter.y) <= 0.12 * letter.height + 2;
}

// Heavy type fills the stem of an "i", "l", "ı" or "ι" and the dot of an "i" solid too. A narrow
// upright bar stays when a dot stands over it, or when it stands tight beside a glyph that is
// neither a solid shape nor a bar (`bar`: solid however narrow, as a signal meter's bars), on
// that glyph's baseline; a dot stays over such a bar. Bullets and knobs are round and stand
// alone, battery levels lie flat. With `hebrewLetters` a bar that ends a word on its left, its top
// level with the letter's and its foot under the line, is a final nun's stem.
bool isNarrowLetterPart(const std::vector<Mark>& marks, std::size_t i, const std::vector<bool>& solid,
                        const std::vector<bool>& bar, bool hebrewLetters) {
    const PixelRect& d = marks[i].box;
    const auto narrow = [](const PixelRect& r) { return r.width <= 0.6 * r.height; };
    const auto dotOver = [](const PixelRect& dot, const PixelRect& stem) {
        return dot.height <= 0.5 * stem.height && dot.width <= 1.5 * stem.width && dot.bottom() <= stem.y + 1 &&
               dot.bottom() >= stem.y - 0.6 * stem.height && dot.centerX() >= stem.x && dot.centerX() <= stem.right();
    };
    // A serif "i" is wider at its foot: under a dot, a bar up to this width is its stem.
    const auto serifStem = [](const PixelRect& r) { return r.width <= 0.8 * r.height; };
    if (!narrow(d)) {
        if (serifStem(d) && std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
                return &m != &marks[i] && dotOver(m.box, d);
            }))
            return true;
        if (d.width > 1.6 * d.height || d.height > 1.6 * d.width) return false;
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            return &m != &marks[i] && serifStem(m.box) && dotOver(d, m.box);
        });
    }
    // A heavy "i" fills its stem as a bar does; its dot tells it ("il").
    const auto dotted = [&](const PixelRect& stem) {
        return serifStem(stem) && std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return dotOver(m.box, stem); });
    };
    for (std::size_t j = 0; j < marks.size(); ++j) {
        if (j == i) continue;
        const PixelRect& g = marks[j].box;
        if (dotOver(g, d)) return true;
        if (((solid[j] || bar[j]) && !dotted(g)) || g.height < 0.6 * d.height || g.height > 1.7 * d.height) continue;
        const int gap = horizontalGap(g, d);
        const int h = std::max(g.height, d.height);
        if (gap < -2 || gap > 0.5 * h) continue;
        if (std::abs(g.bottom() - d.bottom()) <= 0.12 * h + 2) return true;
        if (hebrewLetters && d.right() <= g.x + 2 && std::abs(g.y - d.y) <= 0.12 * h + 2 && d.bottom() > g.bottom() &&
            d.bottom() - g.bottom() <= 0.5 * g.height)
            return true;
    }
    return false;
}

// A small mark just above a glyph's top or into it is a mark over its letter: an accent of large
// type that is solid too (a tonos, a grave, the dots of an umlaut), or a vowel mark of heavy type.
// `notLetters` are the marks that may not stand for the letter under it (the solid shapes, or
// marks far wider than tall).
bool isMarkOverLetter(const std::vector<Mark>& marks, std::size_t i, const std::vector<bool>& notLetters) {
    const PixelRect& d = marks[i].box;
    for (std::size_t j = 0; j < marks.size(); ++j) {
        const PixelRect& g = marks[j].box;
        if (j == i || notLetters[j] || g.height < 1.7 * d.height || d.width > 1.2 * std::max(g.width, g.height / 2)) continue;
        const double reach = 0.2 * g.width;
        if (d.bottom() <= g.y + 0.15 * g.height && d.bottom() >= g.y - 0.5 * g.height && d.centerX() >= g.x - reach &&
            d.centerX() <= g.right() + reach)
            return true;
    }
    return false;
}

// Han and Hangul glyphs are several marks until their parts are joined: a glyph holding a counter
// ("허", "용") stands close beside a part of its neighbour that is much lower than itself, which
// `tightInWord` does not count. A part reaching over the middle of the mark's height counts.
bool besideGlyphPart(const std::vector<Mark>& marks, std::size_t i) {
    const PixelRect& d = marks[i].box;
    if (d.height < 20) return false;
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
        const PixelRect& g = m.box;
        const int gap = horizontalGap(g, d);
        const int overlap = std::min(g.bottom(), d.bottom()) - std::max(g.y, d.y);
        return &m != &marks[i] && g.height >= 0.3 * d.height && g.height <= 1.2 * d.height && gap >= 0 &&
               gap <= 0.25 * d.height && overlap >= 0.8 * g.height && g.y < d.centerY() && g.bottom() > d.y + d.height / 4;
    });
}

// A boxed part of a glyph stands just over or under another part that shares most of its columns
// and passes `partner` (the mark, the other part).
template <typename Partner>
bool stackedOnPart(const std::vector<Mark>& marks, std::size_t i, Partner partner) {
    const PixelRect& d = marks[i].box;
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
        const PixelRect& g = m.box;
        const int gap = std::max(g.y - d.bottom(), d.y - g.bottom());
        return &m != &marks[i] && g.columnsShared(d) >= 0.6 * d.width && gap >= -1 && gap <= 0.25 * d.height && partner(d, g);
    });
}

// A Hangul syllable stacks a boxed part under a vowel's bar ("음", "몸"): the part holds a
// pinhole at display size as an icon does, but a flat bar of about its width lies just over or
// under it.
bool stackedOnBar(const std::vector<Mark>& marks, std::size_t i) {
    return stackedOnPart(marks, i, [](const PixelRect& d, const PixelRect& g) {
        return 2 * g.height <= g.width && g.width >= 0.8 * d.width;
    });
}

// A Han glyph stacks a boxed part on another part of about its width, nearly touching ("温"), and
// a Hangul syllable its ringed lead and vowel on its tail ("온"): the two fill one square cell,
// where an icon stands a gap over a caption wider than tall.
bool stackedInCell(const std::vector<Mark>& marks, std::size_t i) {
    return stackedOnPart(marks, i, [](const PixelRect& d, const PixelRect& g) {
        const PixelRect both = g.united(d);
        return g.width >= 0.6 * d.width && g.width <= 2 * d.width && both.height <= 1.3 * both.width;
    });
}

// Glyph counters ("0", "8", "e") fold into their glyph; hollow marks that frame other marks (outlines of
// chips, buttons and fields) are dropped, and so are filled shapes that carry a glyph (a badge's disc
// around its counter): a counter shows the background around its glyph, a glyph on a badge does not.
std::vector<Mark> foldCountersAndFrames(Pix* gray, std::vector<Mark> marks, int threshold,
                                        const TextRegionDetector::Options& options, std::vector<PixelRect>& frames) {
    std::vector<bool> gone(marks.size(), false);
    // No letter a mark may stand over: a button or a field under a badge is far wider than tall.
    std::vector<bool> wideMarks(marks.size(), false);
    for (std::size_t i = 0; i < marks.size(); ++i) wideMarks[i] = marks[i].box.width > 1.5 * marks[i].box.height;
    std::vector<std::size_t> order(marks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return marks[a].box.area() > marks[b].box.area(); });
    for (std::size_t i : order) {
        if (gone[i]) continue;
        const PixelRect& outer = marks[i].box;
        if (outer.width < 8 || outer.height < 8) continue;
        std::vector<std::size_t> inside;
        for (std::size_t j = 0; j < marks.size(); ++j)
            if (j != i && !gone[j] && strictlyInside(marks[j].box, outer)) inside.push_back(j);
        if (inside.empty()) continue;
        // What the mark holds directly: the counters of a glyph in a code box are that glyph's.
        const std::vector<std::size_t> all = inside;
        std::erase_if(inside, [&](std::size_t j) {
            return std::any_of(all.begin(), all.end(), [&](std::size_t k) { return k != j && strictlyInside(marks[j].box, marks[k].box); });
        });
        // A glyph has at most two counters, which together span much of its height ("B", "8"); a
        // frame holds a line of text much lower than itself.
        const double fill = static_cast<double>(marks[i].ink) / static_cast<double>(outer.area());
        PixelRect held, tallestMark;
        for (std::size_t j : inside) {
            held = held.united(marks[j].box);
            if (marks[j].box.height > tallestMark.height) tallestMark = marks[j].box;
        }
        const int tallest = tallestMark.height;
        bool frame = false;
        // A letter holds its dots (three at most) and counters; a filled button holds a line of
        // glyphs, each walled in by the button all around.
        const bool holdsLine = options.markedGlyphs && inside.size() >= 4 &&
                               std::all_of(inside.begin(), inside.end(), [&](std::size_t j) {
                                   return enclosedOnAllSides(gray, outer, marks[j].box, threshold);
                               });
        // A short caption on a filled button taller than its glyphs ("ลบ", "Пт", one joined word
        // and its dots, "تم", or bold letters run together): the fill lies all around each glyph,
        // while a letter's counters and loops show the page around them.
        auto onFill = [&](std::size_t j, const PixelRect& caption, bool byCaption) {
            return onFilledShape(gray, outer, marks[j].box, threshold) ||
                   onButtonFill(gray, outer, marks[j].box, threshold, caption, byCaption);
        };
        auto tall = [&](std::size_t j) { return marks[j].box.height >= 12; };
        // The dot of an "i" over letters run together sees their strokes around it, not the fill.
        auto dotOfGlyph = [&](std::size_t j) {
            const PixelRect& d = marks[j].box;
            return !tall(j) && std::any_of(inside.begin(), inside.end(), [&](std::size_t k) {
                const PixelRect& g = marks[k].box;
                return k != j && tall(k) && d.x >= g.x && d.right() <= g.right() && d.bottom() <= g.y + g.height / 2;
            });
        };
        // The counters of a heavy letter's loops ("قة" of display type) lie on its strokes as a
        // caption lies on its button, but far apart for their size: a caption's glyphs run close.
        auto spreadApart = [&] {
            std::vector<PixelRect> counters;
            for (std::size_t j : inside)
                if (tall(j)) counters.push_back(marks[j].box);
            std::sort(counters.begin(), counters.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
            for (std::size_t k = 1; k < counters.size(); ++k)
                if (counters[k].x - counters[k - 1].right() > 2 * std::max(counters[k].height, counters[k - 1].height))
                    return true;
            return false;
        };
        const bool captionOnFill =
            !options.compoundGlyphs && inside.size() >= 2 && std::count_if(inside.begin(), inside.end(), tall) >= 1 &&
            !(options.markedGlyphs && spreadApart()) &&
            std::all_of(inside.begin(), inside.end(), [&](std::size_t j) {
                const PixelRect& b = marks[j].box;
                // A sign lower than its figure, and a short Thai letter beside one with its vowel
                // over it ("ด" of "ปิด"), are measured by the caption's height.
                const bool byCaption =
                    b.height < 0.25 * outer.height && (options.lowLetters || signBesideFigure(gray, b, tallestMark));
                return dotOfGlyph(j) || (onFill(j, held, byCaption) && (!tall(j) || fillReachesAround(gray, outer, b, threshold)));
            });
        // A glyph's strokes fill a good part of its box; the outline of a card or a field is a
        // hairline around a box far larger than it.
        const bool outline = fill < 0.05;
        if ((options.compoundGlyphs || options.markedGlyphs) && !holdsLine && !captionOnFill && !outline &&
            (tallest < 0.3 * outer.height || outer.height < 1.5 * held.height ||
             std::any_of(inside.begin(), inside.end(), [&](std::size_t j) {
                 return !enclosedOnAllSides(gray, outer, marks[j].box, threshold);
             }))) {
            frame = false;  // a glyph's part around another, a letter and its dots, a glyph's counter
        } else if (holdsOnlyMarksOverLetters(gray, marks, i, inside, threshold)) {
            frame = false;
        } else if (options.compoundGlyphs && inside.size() != 2 && tightInWord(marks, i)) {
            // a Han glyph walled around its strokes ("四" of heavy type), or whose counter is a box
            // of its own ("回"), beside a glyph of its line
            frame = false;
        } else if (options.markedGlyphs && !holdsLine && isMarkOverLetter(marks, i, wideMarks)) {
            frame = false;  // a vowel mark of heavy display type ("ิ", "ึ") whose wide stroke holds pinholes
        } else if (inside.size() >= 3) {
            // A sign crossed by a stroke ("฿") holds its counters cut in parts: narrower than tall,
            // tight against the digits after it.
            const bool struckGlyph = inside.size() <= 4 && outer.width < 0.7 * outer.height && tightInWord(marks, i);
            // Letters of display type set close run into one mark (the "gg" of a bold serif
            // "Soggiorno"), which holds their counters as a frame holds a line; but it stands tight in
            // its word or beside its line, and each counter shows the page inside, walled in by the
            // letters' ink. A short item of such letters ("B4" on a key) may stand alone, where its
            // counters span most of its height (a caption leaves its frame room above and below),
            // and one of them may show the letters' ink at its box's middle (a "4"'s triangle).
            const bool spaced = !options.compoundGlyphs && !options.markedGlyphs && fill >= 0.1;
            const bool tight = spaced && (tightInWord(marks, i) || wordBesideItsLine(marks, i));
            const bool lettersRunTogether =
                spaced && (tight || held.height >= 0.7 * outer.height) && [&] {
                    const auto around = surroundingGray(gray, outer);
                    if (!around) return false;
                    std::size_t pageInside = 0;
                    for (std::size_t j : inside) {
                        if (inkAround(gray, marks[j].box, *around, threshold / 2) < (tight ? 0.8 : 0.7)) return false;
                        pageInside += std::abs(middleGray(gray, marks[j].box) - *around) <= threshold;
                    }
                    return pageInside + (tight ? 0 : 1) >= inside.size();
                }();
            // A light Arabic word of display size ("جمعة") holds three counters as well, its
            // strokes between them.
            frame = !struckGlyph && !lettersRunTogether && fill < 0.25 &&
                    (!(options.compoundGlyphs || options.markedGlyphs) || emptyAroundHeld(gray, outer, marks, inside, threshold));
        } else if (outer.height < 64 && outer.width <= 2 * outer.height && fill < 0.25 && outer.height >= 3.0 * held.height &&
                   !tightInWord(marks, i) &&
                   !betweenLettersOfItsWord(marks, i) &&
                   !(options.markedGlyphs && (abutsTallerGlyph(marks, i) || dottedWordBesideItsLine(marks, i))) &&
                   !(options.latinLetters && abutsTallerGlyph(marks, i, 0.25)) &&
                   !(!options.compoundGlyphs && !options.markedGlyphs && besideDecimalMark(marks, i)) &&
                   !(options.compoundGlyphs &&
                     (besideGlyphPart(marks, i) || stackedOnBar(marks, i) || stackedInCell(marks, i) ||
                      abutsTallerGlyph(marks, i))) &&
                   !(held.bottom() < outer.y + 0.55 * outer.height && glyphOfItsLine(marks, i)) &&
                   !(options.latinLetters && OpeningCapitals::opensWord(outer, boxesBut(marks, i)))) {
            // at icon size, a shape with a pinhole is an icon: dropped, the hole too (serif
            // letters run together into one mark are over twice as wide as tall)
            frame = true;
        } else if (held.height < 0.35 * outer.height && tightInWord(marks, i, nullptr, -1) &&
                   tightInWord(marks, i, nullptr, 1)) {
            frame = false;  // a glyph of heavy type between two of its word, its counter small ("4" of "249")
        } else if (options.compoundGlyphs && inside.size() == 1 && fill >= 0.1 && stackedInCell(marks, i)) {
            frame = false;  // a glyph's boxed part stacked on another ("囚" over "皿" in "溫", "皿" under "日")
        } else if (inside.size() == 1 && marks[inside.front()].box.height >= 12 &&
                   onFilledShape(gray, outer, marks[inside.front()].box, threshold) && !tightInWord(marks, i) &&
                   !(!options.compoundGlyphs && !options.markedGlyphs && spansLettersOnBothSides(marks, i)) &&
                   !(tightInWord(marks, i, nullptr, 0, 12) && showsPageInside(gray, outer, marks[inside.front()].box, threshold))) {
            // A looped letter of display type ("ด") holds its loop inside its counter as a badge
            // holds a glyph, but stands tight in its word; so does a heavy "Θ" of smaller type.
            frame = true;  // a badge
        } else if (inside.size() == 2 &&
                   pairOnFilledShape(gray, outer, marks[inside[0]].box, marks[inside[1]].box, threshold)) {
            frame = true;  // a pill around a day of the month ("28")
        } else if (captionOnFill || (options.compoundGlyphs && inside.size() == 2 &&
                                     std::all_of(inside.begin(), inside.end(), [&](std::size_t j) {
                                         // A sign lower than its figure ("+1", "−2") by the caption's height.
                                         const bool sign = signBesideFigure(gray, marks[j].box, tallestMark);
                                         return (tall(j) || sign) && onFill(j, sign ? held : marks[j].box, sign);
                                     }))) {
            frame = true;  // a filled button around a caption of two Han, kana or Hangul glyphs, a signed figure, or a short one
        } else if (inside.size() == 1 && held.height <= 0.4 * outer.height &&
                   std::abs(held.centerY() - outer.centerY()) <= 0.15 * outer.height && tightInWord(marks, i, nullptr, 0, 12)) {
            frame = false;  // a "Θ" whose bar stands free in its ring, tight against the letters of its word
        } else {
            // A counter is walled in by its glyph's strokes, so ink lies just around it (however
            // small it is in a bold "e"); a glyph in a code box or a key's ring stands on the same
            // background as the ring itself, which closes it in on all four sides. The dot of an
            // "i" inside letters of small type that touch ("bateria") has its stem under it and
            // open background above.
            const auto around = surroundingGray(gray, outer);
            frame = around && std::all_of(inside.begin(), inside.end(), [&](std::size_t j) {
                return inkAround(gray, marks[j].box, *around, threshold / 2) < 0.2 &&
                       enclosedOnAllSides(gray, outer, marks[j].box, threshold / 2);
            }) && (!options.compoundGlyphs || emptyAroundHeld(gray, outer, marks, inside, threshold));
        }
        if (frame) {
            gone[i] = true;
            frames.push_back(outer);
        } else {
            for (std::size_t j : all) gone[j] = true;
        }
    }
    std::vector<Mark> kept;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (!gone[i]) kept.push_back(marks[i]);
    return kept;
}

// A stem between slab serifs (a heavy serif "I"): the serifs run across the mark's top and foot,
// while its sides are blank beside the stem at mid-height. A filled shape is ink from side to side.
bool isSerifedStem(Pix* gray, const PixelRect& b, int background, int threshold) {
    auto inkAt = [&](int x, int y) { return std::abs(grayAt(gray, x, y) - background) > threshold; };
    auto span = [&](int y) {
        int n = 0;
        for (int x = b.x; x < b.right(); ++x) n += inkAt(x, y);
        return n;
    };
    const int side = std::max(2, b.width / 5);
    for (int y = b.y + b.height / 3; y < b.bottom() - b.height / 3; ++y)
        for (int k = 0; k < side; ++k)
            if (inkAt(b.x + k, y) || inkAt(b.right() - 1 - k, y)) return false;
    // The widest rows of its top and foot quarters.
    int top = 0, foot = 0;
    for (int k = 0; k < std::max(1, b.height / 4); ++k) top = std::max(top, span(b.y + k)), foot = std::max(foot, span(b.bottom() - 1 - k));
    return top >= 0.8 * b.width && foot >= 0.8 * b.width;
}

// Solid shapes (filled icons, bullets, switch knobs, battery levels) are no glyphs: the middle
// of a glyph's box always shows some background. Narrow bars ("l", "I", "1") are glyphs, and so
// is a stem between slab serifs.
// With `narrowToo`, narrow and small bars count as solid too.
bool isSolidShape(Pix* gray, const PixelRect& b, int threshold, bool narrowToo = false) {
    if (narrowToo ? (b.height < 8 || b.width < 3) : (b.height < 14 || b.width < 10 || b.width < 0.35 * b.height))
        return false;
    const auto background = surroundingGray(gray, b);
    if (!background) return false;
    const int x0 = b.x + static_cast<int>(0.3 * b.width), x1 = b.x + static_cast<int>(std::ceil(0.7 * b.width));
    const int y0 = b.y + static_cast<int>(0.3 * b.height), y1 = b.y + static_cast<int>(std::ceil(0.7 * b.height));
    long ink = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total)
            if (std::abs(grayAt(gray, x, y) - *background) > threshold) ++ink;
    return total > 0 && ink >= 0.97 * static_cast<double>(total) && (narrowToo || !isSerifedStem(gray, b, *background, threshold));
}

// A tall glyph (a capital, "d", "f") near `quote` on the line of the small letter `g`, its foot
// on `g`'s baseline and its top no lower than the quote's.
bool underTallGlyphTop(const std::vector<Mark>& marks, const std::vector<bool>& solid, const PixelRect& g,
                       const PixelRect& quote) {
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const PixelRect& t = marks[k].box;
        if (solid[k] || t.height < 1.2 * g.height || t.height > 2 * g.height || t.height < 1.8 * quote.height ||
            std::abs(t.bottom() - g.bottom()) > 0.12 * g.height + 1)
            continue;
        if (horizontalGap(t, quote) <= 4 * t.height && t.y <= quote.y + 0.1 * t.height + 1) return true;
    }
    return false;
}

// A double quote of large type is two solid commas side by side ("“"), which the gradient keeps
// apart: twins whose tops line up, a few pixels apart, high beside a glyph much taller than they.
// With `highQuotes` (beside Thai letters, short beside a Latin capital) they may rise further.
// With `capQuotes` (Latin) a closing quote after a small letter ("frente”") rises to the top of
// the capitals and tall letters of its line, no further.
bool isDoubleQuoteHalf(const std::vector<Mark>& marks, std::size_t i, const std::vector<bool>& solid, bool highQuotes,
                       bool capQuotes) {
    const PixelRect& d = marks[i].box;
    if (d.width > d.height) return false;
    auto twin = [&](const PixelRect& t) {
        const int gap = horizontalGap(t, d);
        return t != d && gap >= -2 && gap <= 0.5 * d.height && std::abs(t.height - d.height) <= 0.2 * d.height + 1 &&
               std::abs(t.width - d.width) <= 0.25 * d.width + 1 && std::abs(t.y - d.y) <= 0.15 * d.height + 1;
    };
    std::optional<PixelRect> pair;
    for (std::size_t k = 0; k < marks.size() && !pair; ++k)
        if (solid[k] && twin(marks[k].box)) pair = marks[k].box;
    if (!pair) return false;
    const PixelRect quote = d.united(*pair);
    for (std::size_t j = 0; j < marks.size(); ++j) {
        const PixelRect& g = marks[j].box;
        // A small letter of bold type is under twice the quote's height.
        if (solid[j] || g.height < (capQuotes ? 1.5 : 1.8) * d.height) continue;
        const int gap = horizontalGap(g, quote);
        const double rise = highQuotes ? 0.45 : 0.25;
        if (gap < 0 || gap > 0.5 * g.height || quote.bottom() > g.centerY()) continue;
        if (g.height >= 1.8 * d.height && quote.y >= g.y - rise * g.height) return true;
        if (capQuotes && quote.x >= g.right() && underTallGlyphTop(marks, solid, g, quote)) return true;
    }
    return false;
}

// A plus sign of heavy type has a solid middle too, but its four corners show background: it
// stays before a digit-sized glyph, at that glyph's middle ("+12,5 %").
bool isPlusBefore(Pix* gray, const PixelRect& d, const PixelRect& g, int threshold) {
    if (d.width < 0.75 * d.height || d.width > 1.33 * d.height || g.height < 1.2 * d.height || g.height > 2.5 * d.height)
        return false;
    const int gap = g.x - d.right();
    if (gap < 0 || gap > 0.5 * g.height || d.centerY() < g.y + 0.35 * g.height || d.centerY() > g.y + 0.65 * g.height)
        return false;
    const auto background = surroundingGray(gray, d);
    if (!background) return false;
    const int cw = std::max(1, d.width / 4), ch = std::max(1, d.height / 4);
    long ink = 0, total = 0;
    for (const int x0 : {d.x, d.right() - cw})
        for (const int y0 : {d.y, d.bottom() - ch})
            for (int y = y0; y < y0 + ch; ++y)
                for (int x = x0; x < x0 + cw; ++x, ++total) ink += std::abs(grayAt(gray, x, y) - *background) > threshold;
    return total > 0 && ink <= 0.1 * static_cast<double>(total);
}

// The dots of large type (full stops, commas, a clock's colon) are solid too: a solid mark stays
// when it is a dot beside a much taller glyph, resting on its baseline or stacked over a twin.
void dropSolidShapes(Pix* gray, std::vector<Mark>& marks, int threshold, bool bars, bool highQuotes, bool latin,
                     bool hebrewLetters, bool openingCrossed) {
    std::vector<bool> solid(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) solid[i] = isSolidShape(gray, marks[i].box, threshold);
    auto isDot = [&](std::size_t i) {
        const PixelRect& d = marks[i].box;
        if (d.width > 1.6 * d.height || d.height > 2.2 * d.width) return false;
        for (std::size_t j = 0; j < marks.size(); ++j) {
            const PixelRect& g = marks[j].box;
            if (solid[j] || g.height < 1.8 * d.height) continue;
            const int gap = horizontalGap(g, d);
            if (d.y < g.y || d.y > g.bottom()) continue;
            if (gap <= 0.8 * g.height && (std::abs(d.bottom() - g.bottom()) <= 0.12 * g.height + 2 || d.bottom() > g.bottom()))
                return true;
            // A time picker's colon stands further off its digits.
            if (gap > 1.5 * g.height) continue;
            for (std::size_t k = 0; k < marks.size(); ++k) {
                const PixelRect& twin = marks[k].box;
                if (k != i && solid[k] && std::abs(twin.height - d.height) <= 0.25 * d.height + 1 &&
                    std::abs(twin.centerX() - d.centerX()) <= 0.3 * d.width + 1 && twin.y > g.y && twin.y < g.bottom())
                    return true;
            }
        }
        return false;
    };
    // A bar as long as a glyph beside glyphs of its line: the long vowel mark "ー" or "一" of
    // display type.
    // In every script a dash or minus sign of display type is such a bar too, no longer than an
    // em beside its neighbour ("−35,00 €", "9–17"); a progress bar is longer.
    auto isBar = [&](std::size_t i) {
        const PixelRect& d = marks[i].box;
        if (d.width < (bars ? 2.5 : 1.6) * d.height) return false;
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            const PixelRect& g = m.box;
            const int gap = horizontalGap(g, d);
            if (&m == &marks[i] || gap < 0 || gap > 0.5 * g.height || d.centerY() <= g.y || d.centerY() >= g.bottom())
                return false;
            if (bars) return g.height >= 2 * d.height;
            return g.height >= 2.5 * d.height && d.width <= 1.4 * g.height && d.centerY() > g.y + 0.2 * g.height &&
                   d.centerY() < g.bottom() - 0.2 * g.height;
        });
    };
    // Display type in heavy weights fills the middle of its glyphs ("e", "S", "a" at 100 px): a
    // solid mark standing tight against a glyph of its height on its line is a letter of the
    // word. Icons and knobs stand further off. At text sizes a bold "x" or "ж" fills its middle
    // where its strokes cross: tight between letters of its word on both sides (a stem of "i" or
    // "l" among them), it is one of them.
    std::vector<bool> letter(marks.size()), unsure(solid), unsureWide(solid);
    auto wide = [&](std::size_t i) { return marks[i].box.width >= 0.6 * marks[i].box.height; };
    for (std::size_t i = 0; i < marks.size(); ++i) unsureWide[i] = solid[i] && wide(i);
    auto betweenLetters = [&](std::size_t i) {
        constexpr int minHeight = 12;
        return wide(i) && tightInWord(marks, i, &unsureWide, -1, minHeight) && tightInWord(marks, i, &unsureWide, 1, minHeight);
    };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (!solid[i] || letter[i] || !(tightInWord(marks, i, &unsure) || betweenLetters(i))) continue;
            letter[i] = true;
            unsure[i] = unsureWide[i] = false;
        }
    }
    // Opening a word ("хватит", "жовтня"), such a letter is tight against the next letter only, a
    // word space after a mark of its line on the left (a dash, the last letter of a word): an
    // icon opens its label.
    auto opensWordInLine = [&](std::size_t i) {
        constexpr int minHeight = 12;
        const PixelRect& d = marks[i].box;
        if (!openingCrossed || !wide(i) || !tightInWord(marks, i, &unsureWide, 1, minHeight)) return false;
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            const PixelRect& g = m.box;
            const int gap = d.x - g.right();
            return &m != &marks[i] && gap >= 0 && gap <= 0.8 * d.height && g.centerY() > d.y && g.centerY() < d.bottom() &&
                   g.height <= 1.6 * d.height;
        });
    };
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (solid[i] && !letter[i] && opensWordInLine(i)) letter[i] = true;
    std::vector<bool> bar(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) bar[i] = solid[i] || isSolidShape(gray, marks[i].box, threshold, true);
    auto isPlus = [&](std::size_t i) {
        return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            return &m != &marks[i] && isPlusBefore(gray, marks[i].box, m.box, threshold);
        });
    };
    // A heavy sign closing an amount fills its middle too ("−350 ₴"), and so does a heavy letter
    // set a little apart from the one before it ("deux"), or on Latin lines right against it
    // ("sex"): not much wider than tall, it stands up to a word space after a glyph of its line,
    // sharing its top and height.
    auto followsGlyphOfItsHeight = [&](std::size_t i) {
        const PixelRect& d = marks[i].box;
        if (d.width > 1.2 * d.height) return false;
        for (std::size_t j = 0; j < marks.size(); ++j) {
            const PixelRect& g = marks[j].box;
            const int gap = d.x - g.right();
            if (!solid[j] && (gap > 0 || (latin && gap == 0)) && gap <= 0.6 * g.height &&
                std::abs(g.y - d.y) <= 0.08 * g.height + 1 && std::abs(g.height - d.height) <= 0.08 * g.height + 1)
                return true;
        }
        return false;
    };
    // Hebrew marks hanging from a letter's top on its left: a lone letter's geresh, its line
    // holding no other glyph, and a closing double quote, solid twins side by side. (Within a
    // line, or beside a narrow letter, "ו׳" read as "ח׳", the engine reads a letter best without
    // its geresh, which the ink gives back later.)
    auto hangsFromHebrewLetter = [&](std::size_t i) {
        if (!hebrewLetters) return false;
        const PixelRect& d = marks[i].box;
        auto lone = [&](std::size_t letter) {
            const PixelRect& l = marks[letter].box;
            return std::none_of(marks.begin(), marks.end(), [&](const Mark& m) {
                return &m != &marks[i] && &m != &marks[letter] && m.box.height >= 0.25 * l.height &&
                       m.box.y < l.bottom() && m.box.bottom() > l.y && horizontalGap(m.box, l) <= l.height;
            });
        };
        for (std::size_t j = 0; j < marks.size(); ++j) {
            if (j == i || solid[j]) continue;
            const bool narrow = marks[j].box.width <= 0.6 * marks[j].box.height;
            if (!narrow && gereshBesideLetter(marks[j].box, d) && lone(j)) return true;
        }
        // The quote's half nearer the letter hangs from it as a geresh would.
        for (std::size_t k = 0; k < marks.size(); ++k) {
            const PixelRect& t = marks[k].box;
            const int gap = horizontalGap(t, d);
            if (k == i || std::abs(t.height - d.height) > 0.2 * d.height + 1 || std::abs(t.width - d.width) > 0.3 * d.width + 1 ||
                std::abs(t.y - d.y) > 0.15 * d.height + 1 || gap < 0 || gap > 0.5 * d.height)
                continue;
            const PixelRect& nearer = t.x > d.x ? t : d;
            for (std::size_t j = 0; j < marks.size(); ++j)
                if (j != i && j != k && !solid[j] && gereshBesideLetter(marks[j].box, nearer)) return true;
        }
        return false;
    };
    std::vector<Mark> kept;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (!solid[i] || letter[i] || isDot(i) || isBar(i) || isPlus(i) || followsGlyphOfItsHeight(i) || isNarrowLetterPart(marks, i, solid, bar, hebrewLetters) ||
            hangsFromHebrewLetter(i) ||
            isMarkOverLetter(marks, i, solid) || isDoubleQuoteHalf(marks, i, solid, highQuotes, latin) ||
            (marks[i].box.width < 0.8 * marks[i].box.height && glyphOfItsLine(marks, i, &solid)))
            kept.push_back(marks[i]);
    marks = std::move(kept);
}

// A colon standing alone (a time picker's, between its hours and minutes) is two dots one over
// the other, which no line chains together: twin dots stacked a few dot heights apart beside a
// glyph whose height spans them both become one region.
void joinColons(std::vector<TextRegion>& regions) {
    auto dot = [](const TextRegion& r) {
        const PixelRect& d = r.box;
        return r.glyphs.size() == 1 && d.width <= 1.6 * d.height && d.height <= 1.6 * d.width;
    };
    std::vector<bool> gone(regions.size(), false);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const PixelRect a = regions[i].box;
        if (gone[i] || !dot(regions[i])) continue;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            const PixelRect& b = regions[j].box;
            if (j == i || gone[j] || b.y <= a.bottom() || !dot(regions[j])) continue;
            const int gap = b.y - a.bottom();
            if (std::abs(a.height - b.height) > 0.25 * a.height + 1 || std::abs(a.width - b.width) > 0.25 * a.width + 1 ||
                std::abs(a.centerX() - b.centerX()) > 0.3 * a.width + 1 || gap < a.height || gap > 6 * a.height)
                continue;
            const PixelRect colon = a.united(b);
            auto other = [&](std::size_t k) { return k != i && k != j; };
            bool beside = false, between = false;
            for (std::size_t k = 0; k < regions.size(); ++k) {
                if (!other(k)) continue;
                const PixelRect& g = regions[k].box;
                const int apart = horizontalGap(g, colon);
                beside = beside || (g.height >= colon.height && g.height <= 2.5 * colon.height && apart >= 0 &&
                                    apart <= 1.5 * g.height && g.y <= colon.y && g.bottom() >= colon.bottom());
                between = between || (g.y >= a.bottom() && g.bottom() <= b.y && g.right() > colon.x && g.x < colon.right());
            }
            if (!beside || between) continue;
            regions[i].box = colon;
            regions[i].glyphs = {colon};
            regions[i].glyphHeight = colon.height;
            regions[i].colon = true;
            gone[j] = true;
            break;
        }
    }
    std::vector<TextRegion> kept;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!gone[i]) kept.push_back(std::move(regions[i]));
    regions = std::move(kept);
}

// Marks of one line: similar heights side by side, or a small mark (dot, comma, quote, dash,
// accent) beside or within a glyph.
bool sameLine(const PixelRect& a, const PixelRect& b, double gapFactor) {
    const int lo = std::min(a.height, b.height), hi = std::max(a.height, b.height);
    const int gap = horizontalGap(b, a);
    if (gap > gapFactor * hi) return false;
    if (hi > 1.8 * lo) {
        const PixelRect& big = a.height >= b.height ? a : b;
        const PixelRect& small = a.height >= b.height ? b : a;
        const double middle = small.centerY();
        // Below the line only what hangs from it (a comma); small print under a key is a line
        // of its own.
        return gap <= 0.6 * big.height && middle >= big.y - 0.35 * big.height &&
               middle <= big.bottom() + 0.25 * big.height && small.y <= big.bottom();
    }
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    if (overlap >= 0.5 * lo) return true;
    // A closing quote or an apostrophe after a short letter ("a”") stands over its top line.
    const PixelRect& big = a.height >= b.height ? a : b;
    const PixelRect& small = a.height >= b.height ? b : a;
    return hi > 1.3 * lo && gap >= 0 && gap <= 0.5 * big.height && small.y < big.y && small.bottom() > big.y &&
           small.y >= big.y - 0.6 * big.height;
}

// The height of a line's full-size glyphs: the median of those at least half as tall as the
// tallest, so dots and dashes do not count.
double glyphHeightOf(const std::vector<PixelRect>& boxes) {
    int tallest = 0;
    for (const auto& b : boxes) tallest = std::max(tallest, b.height);
    std::vector<PixelRect> full;
    for (const auto& b : boxes)
        if (b.height * 2 >= tallest) full.push_back(b);
    return LabelSplitter::medianHeight(full);
}

// Letters run into one mark ("R$" before its amount) stay within the line's top and baseline in
// most of their columns, where a sign's bar alone reaches past them; an icon that reaches past
// the line does so across much of its width. `top` and `bottom`: the line's, `m` reaching past
// both.
bool onlyAStrokeReachesPast(Pix* gray, const PixelRect& m, int top, int bottom, int threshold) {
    const auto background = surroundingGray(gray, m);
    if (!background || top <= m.y || bottom >= m.bottom()) return false;
    // A column reaching past the line goes at least half as far as the mark does.
    const double above = top - 0.5 * (top - m.y), below = bottom + 0.5 * (m.bottom() - bottom);
    int inked = 0, past = 0;
    for (int x = m.x; x < m.right(); ++x) {
        int first = -1, last = -1;
        for (int y = m.y; y < m.bottom(); ++y)
            if (std::abs(grayAt(gray, x, y) - *background) > threshold) last = y, first = first < 0 ? y : first;
        if (first < 0) continue;
        ++inked;
        past += first < above || last > below;
    }
    return inked >= 0.8 * m.width && past <= 0.25 * inked;
}

// Status-bar and list icons stand beside text at about its height: a mark at either end of a
// label, set apart, wide, reaching both above the text's top line and below its baseline is an
// icon, not a glyph. Brackets, "$", "Q" or "@" reach one way only, or are narrow, or touch, or
// only their bar reaches past the line.
// With `tallIcons` (beside Han, kana and Hangul, whose glyphs fill the line) a mark much taller
// than the text counts as reaching below it. With `barredSigns` (alphabets without the tall
// strokes and marks of Arabic and Thai), a mark reaching past the line by a stroke alone stays.
void peelIcons(Pix* gray, int threshold, std::vector<PixelRect>& glyphs, bool tallIcons, bool barredSigns,
               std::vector<PixelRect>& peeled) {
    auto isIcon = [&](std::size_t at) {
        std::vector<PixelRect> rest;
        for (std::size_t k = 0; k < glyphs.size(); ++k)
            if (k != at) rest.push_back(glyphs[k]);
        PixelRect band;
        int tallest = 0;
        for (const auto& g : rest) band = band.united(g), tallest = std::max(tallest, g.height);
        // Strokes set one over another ("三") are one glyph's height together.
        const bool strokes = tallIcons && tallest < 0.3 * band.height;
        // A flat stroke beside a glyph ("周一", "−2") sets no line height to measure an icon by.
        const bool flatRest = std::all_of(rest.begin(), rest.end(), [](const PixelRect& g) { return 3 * g.height <= g.width; });
        if (!strokes && flatRest) return false;
        const double h = strokes ? 0.8 * band.height : glyphHeightOf(rest);
        if (h <= 0) return false;
        std::vector<int> tops, bottoms;
        for (const auto& g : rest) {
            if (g.height >= 0.75 * h) tops.push_back(g.y);
            if (g.height >= 0.5 * h) bottoms.push_back(g.bottom());
        }
        if (tops.empty() || bottoms.empty()) return false;
        const PixelRect& m = glyphs[at];
        // Measured to the nearest ink of the rest: the mark next in order may be an accent
        // that ends well before the letter under it.
        const int gap = horizontalGap(band, m);
        // Letters of small type that touch make one long mark ("αλλαγή"); icons are squarer.
        if (m.width > 2.6 * m.height) return false;
        // Letters that touch ("Try") stand taller than the lower-case letters after them, but
        // within their dots and descenders, and run wider than tall; a checkbox is square.
        const int slack = static_cast<int>(0.1 * h);
        if (!tallIcons && m.height > 1.4 * h && m.width > 1.2 * m.height && m.y >= band.y - slack &&
            m.bottom() <= band.bottom() + slack)
            return false;
        const int top = upperMedian(tops), bottom = upperMedian(bottoms);
        return gap >= 0.4 * h && m.width >= 0.6 * h && top - m.y >= 0.05 * h &&
               (m.bottom() - bottom >= 0.08 * h || (tallIcons && m.height >= 1.2 * h)) &&
               !(barredSigns && onlyAStrokeReachesPast(gray, m, top, bottom, threshold));
    };
    while (glyphs.size() >= 2) {
        if (isIcon(0)) peeled.insert(peeled.begin(), glyphs.front()), glyphs.erase(glyphs.begin());
        else if (isIcon(glyphs.size() - 1)) peeled.push_back(glyphs.back()), glyphs.pop_back();
        else break;
    }
}

// Glyphs held by different frames (one code digit per box, one key per ring) are different
// labels however close the frames stand. `glyphs` left to right.
std::vector<std::vector<PixelRect>> splitAtFrames(std::vector<PixelRect> glyphs, const std::vector<PixelRect>& frames) {
    auto frameOf = [&](const PixelRect& g) {
        int best = -1;
        for (std::size_t f = 0; f < frames.size(); ++f)
            if (strictlyInside(g, frames[f]) && (best < 0 || frames[f].area() < frames[static_cast<std::size_t>(best)].area()))
                best = static_cast<int>(f);
        return best;
    };
    std::vector<std::vector<PixelRect>> parts;
    int previous = -2;
    for (auto& g : glyphs) {
        const int frame = frameOf(g);
        if (parts.empty() || (frame != previous && (frame >= 0 || previous >= 0))) parts.emplace_back();
        parts.back().push_back(g);
        previous = frame;
    }
    return parts;
}

// A flat top over a part that stands within its width, no taller than twice the top, the two
// together about square: the lid and a leg of one glyph ("六"). A flat glyph over the next line
// makes a column much taller than wide. The caller knows the top is flat.
bool underFlatTop(const PixelRect& top, const PixelRect& part) {
    const PixelRect both = top.united(part);
    const double slack = std::max(2.0, 0.1 * top.width);
    return part.y >= top.bottom() && part.x >= top.x - slack &&
           part.right() <= top.right() + slack && part.width >= 0.3 * top.width && part.height <= 1.5 * top.height &&
           both.height <= 1.2 * both.width;
}

// A Hangul syllable stacks its parts ("공" is three marks one over another, "유" two); in a word
// made only of such syllables no mark spans the line, which then falls apart into rows. Parts
// in one column that overlap, or flat ones nearly touching, are one glyph, as are a flat lid and
// the legs under it. Lines of text stand further apart, and an icon over its caption is no flat
// part.
std::vector<Mark> joinStackedParts(std::vector<Mark> marks) {
    auto flat = [](const PixelRect& r) { return r.height <= 0.8 * r.width; };
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.box.x < b.box.x; });
    const std::size_t n = marks.size();
    // Two parts of one column: the rows between them (below 0 where they overlap), and whether they
    // nearly touch.
    struct Stacking {
        bool column;
        int gap;
        bool close;
    };
    auto stacking = [](const PixelRect& a, const PixelRect& b) {
        const int gap = std::max(b.y - a.bottom(), a.y - b.bottom());
        return Stacking{a.columnsShared(b) >= 0.7 * std::min(a.width, b.width), gap,
                        gap <= std::max(2.0, 0.2 * std::min(a.height, b.height))};
    };
    // A lid stands over two legs and nothing else ("六"); a flat part over one part of its glyph
    // ("靑" of "清") is read well enough as it is.
    std::vector<bool> lid(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const PixelRect& top = marks[i].box;
        if (!flat(top)) continue;
        int legs = 0;
        bool others = false;
        for (std::size_t j = 0; j < n && marks[j].box.x < top.right(); ++j) {
            const PixelRect& b = marks[j].box;
            if (j == i || b.y < top.bottom()) continue;
            if (const Stacking s = stacking(top, b); !s.column || s.gap < 0 || !s.close) continue;
            if (underFlatTop(top, b)) ++legs;
            else others = true;
        }
        lid[i] = legs >= 2 && !others;
    }
    UnionFind glyphs(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n && marks[j].box.x < marks[i].box.right(); ++j) {
            const PixelRect &a = marks[i].box, &b = marks[j].box;
            const auto [column, gap, close] = stacking(a, b);
            if (!column) continue;
            if (gap < 0 || (flat(a) && flat(b) && close) || (close && lid[i] && underFlatTop(a, b)) ||
                (close && lid[j] && underFlatTop(b, a)))
                glyphs.join(i, j);
        }
    std::vector<Mark> joined(n);
    std::vector<bool> used(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t root = glyphs.find(i);
        joined[root].box = joined[root].box.united(marks[i].box);
        joined[root].ink += marks[i].ink;
        used[root] = true;
    }
    std::vector<Mark> kept;
    for (std::size_t i = 0; i < n; ++i)
        if (used[i]) kept.push_back(joined[i]);
    return kept;
}

// A mark set on another mark over a letter (a Thai tone mark over an upper vowel) stands clear
// of the letters, too high to chain to them: it joins the line of the mark under it. Only a
// mark of a piece or two, small beside that line's letters, so small print above stays apart.
void joinStackedMarks(const std::vector<Mark>& marks, UnionFind& lines) {
    const std::size_t n = marks.size();
    std::vector<std::vector<PixelRect>> groups(n);
    for (std::size_t i = 0; i < n; ++i) groups[lines.find(i)].push_back(marks[i].box);
    std::vector<double> height(n, 0), top(n, 0);
    for (std::size_t r = 0; r < n; ++r) {
        if (groups[r].empty()) continue;
        height[r] = glyphHeightOf(groups[r]);
        std::vector<int> tops;
        for (const auto& b : groups[r])
            if (b.height >= 0.8 * height[r]) tops.push_back(b.y);
        top[r] = upperMedian(tops);
    }
    std::vector<std::pair<std::size_t, std::size_t>> joins;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n && marks[j].box.x < marks[i].box.right(); ++j) {
            const std::size_t upper = marks[i].box.y < marks[j].box.y ? i : j, lower = upper == i ? j : i;
            const PixelRect &u = marks[upper].box, &l = marks[lower].box;
            const std::size_t line = lines.find(lower), own = lines.find(upper);
            if (line == own || groups[line].size() < 3) continue;
            const int across = std::min(u.right(), l.right()) - std::max(u.x, l.x);
            const int gap = l.y - u.bottom();
            const double h = height[line];
            if (across < 0.5 * std::min(u.width, l.width) || gap < 0 || gap > 0.6 * std::min(u.height, l.height)) continue;
            if (l.height > 0.6 * h || l.centerY() >= top[line]) continue;
            const bool small = groups[own].size() <= 2 && std::all_of(groups[own].begin(), groups[own].end(), [&](const PixelRect& b) {
                return b.height <= 0.6 * h;
            });
            if (small) joins.push_back({upper, lower});
        }
    for (const auto& [upper, lower] : joins) lines.join(upper, lower);
}

// The grey of the ink in `box`: the one farthest from its background (the median of its edge).
std::optional<int> inkToneIn(Pix* gray, const PixelRect& box) {
    const PixelRect r = box.intersected({0, 0, static_cast<int>(pixGetWidth(gray)), static_cast<int>(pixGetHeight(gray))});
    if (r.width < 3 || r.height < 3) return std::nullopt;
    auto at = [&](int x, int y) { return grayAt(gray, x, y); };
    std::vector<int> edge;
    for (int x = r.x; x < r.right(); ++x) edge.push_back(at(x, r.y)), edge.push_back(at(x, r.bottom() - 1));
    for (int y = r.y + 1; y < r.bottom() - 1; ++y) edge.push_back(at(r.x, y)), edge.push_back(at(r.right() - 1, y));
    const int background = upperMedian(std::move(edge));
    int tone = background;
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
            if (std::abs(at(x, y) - background) > std::abs(tone - background)) tone = at(x, y);
    return tone;
}

} // namespace

std::vector<TextRegion> TextRegionDetector::detect(Pix* gray) const {
    std::vector<Mark> marks;
    for (const auto& m : findMarks(gray, options_.contrastThreshold))
        if (!isFrameOrLine(m, options_.maxGlyphHeight)) marks.push_back(m);
    std::vector<PixelRect> frames;
    marks = foldCountersAndFrames(gray, std::move(marks), options_.contrastThreshold, options_, frames);
    dropSolidShapes(gray, marks, options_.contrastThreshold, options_.compoundGlyphs, options_.joinAtQuotes,
                    options_.latinLetters, options_.hebrewLetters, options_.openingCrossedLetters);
    if (options_.compoundGlyphs) marks = joinStackedParts(std::move(marks));
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.box.x < b.box.x; });

    // Chain marks into lines, generously; labels are cut apart below.
    const std::size_t n = marks.size();
    UnionFind lines(n);
    const double chainGap = 2.5;
    for (std::size_t i = 0; i < n; ++i) {
        const PixelRect& a = marks[i].box;
        const int reach = a.right() + static_cast<int>(chainGap * options_.maxGlyphHeight);
        for (std::size_t j = i + 1; j < n && marks[j].box.x <= reach; ++j)
            if (sameLine(a, marks[j].box, chainGap)) lines.join(i, j);
    }
    joinStackedMarks(marks, lines);
    std::vector<std::vector<std::size_t>> members(n);
    for (std::size_t i = 0; i < n; ++i) members[lines.find(i)].push_back(i);

    std::vector<TextRegion> result;
    for (const auto& group : members) {
        if (group.empty()) continue;
        std::vector<PixelRect> boxes;
        for (std::size_t i : group) boxes.push_back(marks[i].box);
        const double height = glyphHeightOf(boxes);
        auto labels = LabelSplitter::split(boxes, options_.joinGap, height);
        // Two glyphs are a word already: an amount and its unit ("5,8 km", "R: ...") of large
        // type stand a wide face's space apart; an icon beside a word is one mark.
        if (options_.wordGap > options_.joinGap) {
            LabelSplitter::Alike sameInk;
            // Antialiasing greys a thin stroke's ink by a little; another colour differs by more.
            if (options_.wordsShareInk)
                sameInk = [&](const PixelRect& a, const PixelRect& b) {
                    const auto ta = inkToneIn(gray, a), tb = inkToneIn(gray, b);
                    return ta && tb && std::abs(*ta - *tb) <= 40;
                };
            labels = LabelSplitter::joinWordRuns(boxes, std::move(labels), options_.wordGap * height, height,
                                                 options_.wordGlyphs, 2, sameInk);
            if (options_.latinLetters || options_.loneStemWords)
                labels = LabelSplitter::joinLoneStems(boxes, std::move(labels), options_.wordGap * height, height);
        }
        if (options_.compoundGlyphs)
            labels = LabelSplitter::joinAtCornerBrackets(boxes, std::move(labels), (options_.joinGap + 0.6) * height, height);
        if (options_.joinAtQuotes)
            labels = LabelSplitter::joinAtQuoteMarks(boxes, std::move(labels), (options_.joinGap + 0.6) * height, height);
        for (const auto& label : labels) {
            std::vector<PixelRect> glyphs;
            for (std::size_t k : label) glyphs.push_back(boxes[k]);
            std::sort(glyphs.begin(), glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
            for (auto& part : splitAtFrames(std::move(glyphs), frames)) {
                TextRegion r;
                r.glyphs = std::move(part);
                // Letters of these scripts often reach above and below the line in one mark.
                if (options_.peelIcons)
                    peelIcons(gray, options_.contrastThreshold, r.glyphs, options_.compoundGlyphs,
                              !options_.compoundGlyphs && !options_.markedGlyphs, r.peeledIcons);
                for (const auto& g : r.glyphs) r.box = r.box.united(g);
                r.glyphHeight = static_cast<int>(glyphHeightOf(r.glyphs));
                result.push_back(std::move(r));
            }
        }
    }
    joinColons(result);
    std::erase_if(result, [](const TextRegion& r) { return r.box.height < 9 || r.box.width < 3; });
    std::sort(result.begin(), result.end(), [](const TextRegion& a, const TextRegion& b) {
        return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
    });
    return result;
}

} // namespace kelvora
