#include "vision/text/ThaiGlyphShapes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kelvora {
namespace {

const char* const choJan = "\u0E08";  // จ
const char* const oAng = "\u0E2D";    // อ

// The ink of `box` in `gray`, trimmed to the rows and columns that hold it: pixels at least
// half as far from the background (the median of the box's edge) as the darkest or lightest.
std::optional<std::vector<std::vector<bool>>> inkOf(Pix* gray, const PixelRect& box) {
    const PixelRect r = PixelRect{box.x - 2, box.y - 2, box.width + 4, box.height + 4}.intersected(
        {0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    if (r.width < 6 || r.height < 6) return std::nullopt;
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    auto at = [&](int x, int y) { return static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wpl, x)); };
    std::vector<int> edge;
    for (int x = r.x; x < r.right(); ++x) edge.push_back(at(x, r.y)), edge.push_back(at(x, r.bottom() - 1));
    for (int y = r.y; y < r.bottom(); ++y) edge.push_back(at(r.x, y)), edge.push_back(at(r.right() - 1, y));
    std::nth_element(edge.begin(), edge.begin() + static_cast<std::ptrdiff_t>(edge.size() / 2), edge.end());
    const int background = edge[edge.size() / 2];
    int contrast = 0;
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) contrast = std::max(contrast, std::abs(at(x, y) - background));
    if (contrast < 40) return std::nullopt;
    int left = r.right(), top = r.bottom(), right = r.x - 1, bottom = r.y - 1;
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
            if (2 * std::abs(at(x, y) - background) >= contrast)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    if (right - left < 4 || bottom - top < 6) return std::nullopt;
    std::vector<std::vector<bool>> ink(static_cast<std::size_t>(bottom - top + 1),
                                       std::vector<bool>(static_cast<std::size_t>(right - left + 1)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ink[static_cast<std::size_t>(y - top)][static_cast<std::size_t>(x - left)] = 2 * std::abs(at(x, y) - background) >= contrast;
    return ink;
}

} // namespace

bool ThaiGlyphShapes::openAtTheLowerLeft(const std::vector<std::vector<bool>>& ink) {
    const int h = static_cast<int>(ink.size());
    const int w = h > 0 ? static_cast<int>(ink.front().size()) : 0;
    if (h < 6 || w < 4) return false;
    const auto edge = static_cast<std::ptrdiff_t>(std::max(1, static_cast<int>(0.22 * w)));
    int rows = 0, inked = 0;
    for (int y = static_cast<int>(0.55 * h); y < static_cast<int>(0.9 * h); ++y, ++rows) {
        const auto& row = ink[static_cast<std::size_t>(y)];
        if (std::any_of(row.begin(), row.begin() + edge, [](bool b) { return b; })) ++inked;
    }
    return rows > 0 && inked < 0.3 * rows;
}

void ThaiGlyphShapes::mendByInk(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols) {
            const bool doubted = (s.text == oAng && s.alternative == choJan) || (s.text == choJan && s.alternative == oAng);
            if (!doubted || s.alternativeShare < 0.5f) continue;
            const auto ink = inkOf(gray, s.box);
            if (!ink) continue;
            const char* shown = openAtTheLowerLeft(*ink) ? choJan : oAng;
            changed = changed || s.text != shown;
            s.text = shown;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
