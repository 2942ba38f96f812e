#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelvora {

// A binarised glyph reduced the way the glyph templates of the readers that match shapes were
// (by the scripts that write them): its width over height, the ink share of each cell of a
// square grid the glyph is centred in, and the most ink runs one row (column) of each band of
// rows (columns) crosses. Any size reduces alike.
namespace TemplateShapes {

constexpr int grid = 12;  // cells per side of the square a glyph is reduced to
constexpr int bands = 4;  // bands of rows and of columns whose crossings count

struct Features {
    double proportion = 1;
    std::array<double, grid * grid> cells{};
    std::array<int, 2 * bands> crossings{};
};

// `ink`: width * height, row by row, non-zero for ink.
Features of(const std::vector<std::uint8_t>& ink, int width, int height);

// How far the shape lies from a template: `proportion` its width over height, `crossings` one
// decimal digit per band (rows, then columns), `cells` one hex digit (0..15) per cell, row by row.
double distance(const Features& f, float proportion, const char* crossings, const char* cells);

} // namespace TemplateShapes
} // namespace kelvora
