/*
 * Reduces a binarised glyph to numbers that do not depend on its size and scores how far they lie
 * from a stored template. `of` takes the proportion, the ink share per grid cell and the run
 * counts per band; `distance` weighs the three against a template's digit strings, and a lower
 * result is a closer match.
 */
#include "vision/text/TemplateShapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace kelvora::TemplateShapes {
namespace {

// Each pixel spreads over the cells it overlaps.
std::array<double, grid * grid> cellsOfInk(const std::vector<std::uint8_t>& ink, int w, int h) {
    // The longer side fills the grid and the shorter is centred: a glyph 24 by 12 has cells 2
    // pixels wide and is moved down 6, so it covers grid rows 3 to 8.
    const double side = std::max(w, h), cell = side / grid;
    const double offX = (side - w) / 2, offY = (side - h) / 2;
    // Lists the cells that the pixel from `a` to `a + 1` overlaps, with the length in each. Where
    // a cell is smaller than a pixel, one pixel fills several.
    auto spans = [&](double a, std::array<std::pair<int, double>, grid>& out) {
        const double b = a + 1;
        int n = 0;
        for (int i = static_cast<int>(std::floor(a / cell)); i < grid && i * cell < b; ++i) {
            const double o = std::min(b, (i + 1) * cell) - std::max(a, i * cell);
            if (o > 0) out[static_cast<std::size_t>(n++)] = {i, o};
        }
        return n;
    };
    std::array<double, grid * grid> out{};
    std::array<std::pair<int, double>, grid> ys{}, xs{};
    for (int y = 0; y < h; ++y) {
        const int ny = spans(y + offY, ys);
        for (int x = 0; x < w; ++x) {
            if (!ink[static_cast<std::size_t>(y * w + x)]) continue;
            const int nx = spans(x + offX, xs);
            for (int i = 0; i < ny; ++i)
                for (int j = 0; j < nx; ++j)
                    out[static_cast<std::size_t>(ys[static_cast<std::size_t>(i)].first * grid +
                                                 xs[static_cast<std::size_t>(j)].first)] +=
                        ys[static_cast<std::size_t>(i)].second * xs[static_cast<std::size_t>(j)].second;
        }
    }
    // Dividing by a cell's area turns the summed overlaps into shares from 0 to 1.
    for (auto& v : out) v /= cell * cell;
    return out;
}

std::array<int, 2 * bands> crossingsOfInk(const std::vector<std::uint8_t>& ink, int w, int h) {
    auto at = [&](int x, int y) { return ink[static_cast<std::size_t>(y * w + x)] != 0; };
    auto runs = [](auto&& inkAt, int n) {
        int count = 0;
        bool previous = false;
        for (int i = 0; i < n; ++i) {
            const bool v = inkAt(i);
            count += v && !previous;
            previous = v;
        }
        return count;
    };
    std::array<int, 2 * bands> out{};
    for (int k = 0; k < bands; ++k) {
        // Ten rows split into 0..1, 2..4, 5..6 and 7..9. With fewer rows than bands the `max`
        // keeps one row in each, so neighbouring bands may share a row.
        const int y0 = k * h / bands, y1 = std::max(y0 + 1, (k + 1) * h / bands);
        for (int y = y0; y < y1; ++y)
            out[static_cast<std::size_t>(k)] =
                std::max(out[static_cast<std::size_t>(k)], runs([&](int x) { return at(x, y); }, w));
        const int x0 = k * w / bands, x1 = std::max(x0 + 1, (k + 1) * w / bands);
        for (int x = x0; x < x1; ++x)
            out[static_cast<std::size_t>(bands + k)] =
                std::max(out[static_cast<std::size_t>(bands + k)], runs([&](int y) { return at(x, y); }, h));
    }
    return out;
}

// Takes lower-case digits only.
int hexDigitValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

} // namespace

// Both sides must be above 0, as they serve as divisors and the proportion goes into a logarithm
// later.
Features of(const std::vector<std::uint8_t>& ink, int width, int height) {
    Features f;
    f.proportion = static_cast<double>(width) / height;
    f.cells = cellsOfInk(ink, width, height);
    f.crossings = crossingsOfInk(ink, width, height);
    return f;
}

// `crossings` must hold 8 digits and `cells` 144, as both are read by index without a length
// check.
double distance(const Features& f, float proportion, const char* crossings, const char* cells) {
    double cellsApart = 0;
    for (std::size_t i = 0; i < f.cells.size(); ++i) {
        const double d = f.cells[i] - hexDigitValue(cells[i]) / 15.0;
        cellsApart += d * d;
    }
    double crossingsApart = 0;
    // Counts are cut to 9 because a template stores one digit. A band costs at most 2, so a single
    // noisy band adds no more than 0.2 * 2 / 8 = 0.05.
    for (std::size_t i = 0; i < f.crossings.size(); ++i)
        crossingsApart += std::min(2, std::abs(std::min(9, f.crossings[i]) - (crossings[i] - '0')));
    // The logarithm makes twice as wide and half as wide cost the same, about 0.024 after
    // weighting.
    const double shape = std::log(f.proportion / proportion);
    return cellsApart / static_cast<double>(f.cells.size()) + 0.05 * shape * shape +
           0.2 * crossingsApart / static_cast<double>(f.crossings.size());
}

} // namespace kelvora::TemplateShapes
