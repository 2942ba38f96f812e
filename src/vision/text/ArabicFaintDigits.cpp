/*
 * Measures small digits on an ink mask cut from the grey pixels at a quarter of their contrast,
 * lower than the cut that gave the caller its shapes. One use counts ink runs in the upper rows to
 * tell a three from a two; the other floods the mask to see whether separate pieces belong to one
 * stroke. Both give the plain answer, no teeth or not joined, when no mask can be made.
 */
#include "vision/text/ArabicFaintDigits.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kelvora {
namespace {

// The grey pixels of `box` at a quarter of the contrast with the ring around it, 1 for ink; none
// where the image cuts the ring or where the box holds no contrast.
std::optional<std::vector<std::uint8_t>> faintInkOf(Pix* gray, const PixelRect& box) {
    if (!gray || pixGetDepth(gray) != 8 || box.width < 3 || box.height < 3) return std::nullopt;
    const PixelRect ring{box.x - 2, box.y - 2, box.width + 4, box.height + 4};
    // The ring is read as well as the box, so it must lie inside the image whole.
    if (!PixelRect{0, 0, pixGetWidth(gray), pixGetHeight(gray)}.contains(ring)) return std::nullopt;
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    auto at = [&](int x, int y) { return static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wpl, x)); };
    std::vector<int> edge;
    for (int x = ring.x; x < ring.right(); ++x) edge.push_back(at(x, ring.y)), edge.push_back(at(x, ring.bottom() - 1));
    // The corners came with the rows above, so the columns leave them out and no pixel counts
    // twice.
    for (int y = ring.y + 1; y + 1 < ring.bottom(); ++y) edge.push_back(at(ring.x, y)), edge.push_back(at(ring.right() - 1, y));
    // The median gives the background, so a neighbour's stroke crossing a small part of the ring
    // does not shift it.
    std::nth_element(edge.begin(), edge.begin() + static_cast<std::ptrdiff_t>(edge.size() / 2), edge.end());
    const int background = edge[edge.size() / 2];
    // The absolute difference serves dark digits on light and light digits on dark alike.
    int contrast = 0;
    for (int y = box.y; y < box.bottom(); ++y)
        for (int x = box.x; x < box.right(); ++x) contrast = std::max(contrast, std::abs(at(x, y) - background));
    if (contrast < 40) return std::nullopt;
    // With a contrast of 120, a pixel 30 levels off the background is ink and one 29 off is not.
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(box.area()));
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x)
            ink[static_cast<std::size_t>(y * box.width + x)] = 4 * std::abs(at(box.x + x, box.y + y) - background) >= contrast;
    return ink;
}

} // namespace

int ArabicFaintDigits::teeth(Pix* gray, const PixelRect& box) {
    if (box.height < 6) return 0;
    const auto ink = faintInkOf(gray, box);
    if (!ink) return 0;
    // The teeth stand in the upper part of the digit; under them the stroke joins them.
    const int rows = static_cast<int>(std::ceil(0.4 * box.height));
    int most = 0;
    for (int y = 0; y < rows; ++y) {
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < box.width; ++x) {
            const bool on = (*ink)[static_cast<std::size_t>(y * box.width + x)];
            // A run counts where it starts, so a row of 1 1 0 1 0 0 1 gives three.
            if (on && !inRun) ++runs;
            inRun = on;
        }
        most = std::max(most, runs);
    }
    return most;
}

char32_t ArabicFaintDigits::told(Pix* gray, const PixelRect& box, char32_t glyph) {
    constexpr char32_t two = 0x0662, three = 0x0663;
    // Exactly three: four runs or more leave the two as read.
    return glyph == two && teeth(gray, box) == 3 ? three : glyph;
}

bool ArabicFaintDigits::joined(Pix* gray, const PixelRect& box, const std::vector<std::uint8_t>& ink) {
    if (ink.size() != static_cast<std::size_t>(box.area())) return false;
    const auto faint = faintInkOf(gray, box);
    if (!faint) return false;
    // The pieces of the ink (eight neighbours), then whether the faint ink reaches them all from one.
    const int w = box.width, h = box.height;
    // Floods from `start` with an explicit stack. A pixel takes its label when pushed, so none is
    // pushed twice.
    auto spread = [&](std::vector<int>& label, int start, int id, bool overFaint) {
        std::vector<int> stack{start};
        label[static_cast<std::size_t>(start)] = id;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = p % w + dx, ny = p / w + dy;
                    // Without this check a step off the left edge would land at the end of the row
                    // above.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const auto q = static_cast<std::size_t>(ny * w + nx);
                    if ((ink[q] || (overFaint && (*faint)[q])) && label[q] < 0) label[q] = id, stack.push_back(static_cast<int>(q));
                }
        }
    };
    std::vector<int> piece(ink.size(), -1);
    int pieces = 0, first = -1;
    for (int p = 0; p < w * h; ++p)
        if (ink[static_cast<std::size_t>(p)] && piece[static_cast<std::size_t>(p)] < 0) {
            if (first < 0) first = p;
            spread(piece, p, pieces++, false);
        }
    // Ink already in one piece, or no ink at all, has nothing to join and gives false.
    if (pieces < 2) return false;
    std::vector<int> reached(ink.size(), -1);
    spread(reached, first, 0, true);
    // With three pieces, where faint ink links only the first two, `met` ends as true, true, false
    // and the answer is no.
    std::vector<bool> met(static_cast<std::size_t>(pieces), false);
    for (std::size_t q = 0; q < ink.size(); ++q)
        if (piece[q] >= 0 && reached[q] == 0) met[static_cast<std::size_t>(piece[q])] = true;
    return std::all_of(met.begin(), met.end(), [](bool m) { return m; });
}

} // namespace kelvora
