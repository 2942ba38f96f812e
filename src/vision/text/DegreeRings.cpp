/*
 * Takes the rings of degree signs out of a number's glyph boxes, so that its figures can be read
 * again without them. The tallest glyphs set a band that sizes and places are measured against.
 * Each glyph's leftmost piece is then tested as a ring, and a glyph is dropped, cut or kept by
 * what stands to the right of that piece.
 */
#include "vision/text/DegreeRings.h"

#include <algorithm>

namespace kelvora {

namespace {

// The figures' band: the top and bottom of the tallest glyphs.
struct FigureBand {
    int top = 0;
    int bottom = 0;
    int height() const { return bottom - top; }
};

bool isRing(const PixelRect& p, const FigureBand& band) {
    const double h = band.height();
    // In a band 20 high a ring is 6 to 11 tall and ends no more than 11 below the band's top.
    return p.height >= 0.3 * h && p.height <= 0.55 * h && p.width >= 0.6 * p.height && p.width <= 1.5 * p.height &&
           p.bottom() <= band.top + 0.55 * h;
}

} // namespace

std::vector<PixelRect> DegreeRings::withoutRings(const std::vector<PixelRect>& glyphs, const Pieces& piecesOf) {
    if (glyphs.size() < 2 || !piecesOf) return {};
    int tallest = 0;
    for (const auto& g : glyphs) tallest = std::max(tallest, g.height);
    FigureBand band{0, 0};
    bool any = false;
    // Low glyphs stay out of the band: beside figures 20 high, a comma or a lone ring under 14
    // can't stretch it.
    for (const auto& g : glyphs)
        if (g.height >= 0.7 * tallest) {
            band.top = any ? std::min(band.top, g.y) : g.y, band.bottom = any ? std::max(band.bottom, g.bottom()) : g.bottom();
            any = true;
        }
    if (band.height() <= 0) return {};
    const double h = band.height();
    std::vector<PixelRect> kept;
    bool found = false;
    for (const auto& g : glyphs) {
        const auto pieces = piecesOf(g);
        if (pieces.empty()) {
            kept.push_back(g);
            continue;
        }
        const auto ring = std::min_element(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        if (!isRing(*ring, band)) {
            kept.push_back(g);
            continue;
        }
        if (pieces.size() == 1) {
            // A glyph of its own: a figure stands next on its right.
            const PixelRect* next = nullptr;
            // The nearest glyph is searched for by its left edge, as the glyphs may come in any
            // order.
            for (const auto& o : glyphs)
                if (o.x >= g.right() && (!next || o.x < next->x)) next = &o;
            // A colon's upper dot has the lower one under it.
            const bool under = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& o) {
                return o.y >= ring->bottom() && o.columnsShared(*ring) > 0;
            });
            if (!under && next && next->height >= 0.8 * h && next->x - g.right() <= 0.5 * h) {
                found = true;
                continue;
            }
            kept.push_back(g);
            continue;
        }
        // The edges start swapped, so the first piece besides the ring sets both. The rest is
        // measured as a whole, and a figure broken into several pieces still counts as one.
        int top = g.bottom(), bottom = g.y;
        bool right = true;
        for (auto p = pieces.begin(); p != pieces.end(); ++p)
            if (p != ring) right = right && p->x > ring->right(), top = std::min(top, p->y), bottom = std::max(bottom, p->bottom());
        if (!right || bottom - top < 0.8 * h) {
            kept.push_back(g);
            continue;
        }
        const int from = ring->right() + 2;
        kept.push_back({from, g.y, g.right() - from, g.height});
        found = true;
    }
    return found ? kept : std::vector<PixelRect>{};
}

} // namespace kelvora
