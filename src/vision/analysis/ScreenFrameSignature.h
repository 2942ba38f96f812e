#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

class ScreenImage;

// A decoded image as RGBA bytes: rows from the top, 4 * width bytes per row, alpha premultiplied.
struct RgbaPixels {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> bytes;
};

std::optional<RgbaPixels> rgbaPixels(const ScreenImage& image);

// Inclusive cell bounds of a rectangle on a signature's grid.
struct GridBox {
    std::int64_t minCol = 0;
    std::int64_t minRow = 0;
    std::int64_t maxCol = 0;
    std::int64_t maxRow = 0;

    bool operator==(const GridBox&) const = default;
};

// A small grey fingerprint of one screenshot: a thumbnail of at most 256 pixels on its longer
// side, one luma byte per pixel, with the full screenshot's size. Comparing two tells whether the
// screen changed, over the frame or inside a rectangle. A value; safe to share between threads.
struct ScreenFrameSignature {
    std::int64_t stepIndex = 0;
    std::int64_t width = 0;  // the grid: the thumbnail's size
    std::int64_t height = 0;
    std::int64_t sourceWidth = 0;  // the full screenshot's size
    std::int64_t sourceHeight = 0;
    std::vector<std::uint8_t> cells;  // width * height lumas, rows from the top

    // The most a thumbnail holds on its longer side.
    static constexpr std::int64_t maxThumbnailSide = 256;

    ScreenFrameSignature() = default;
    // From `width * height` RGBA pixels; a size of 0 or less, or a buffer too short for the size,
    // gives the all-zero signature. The source size defaults to the buffer's.
    ScreenFrameSignature(std::int64_t stepIndex, std::span<const std::uint8_t> rgba, std::int64_t width,
                         std::int64_t height, std::optional<std::int64_t> sourceWidth = std::nullopt,
                         std::optional<std::int64_t> sourceHeight = std::nullopt);

    // None when the file is not an image that decodes.
    static std::optional<ScreenFrameSignature> fromFile(const std::filesystem::path& imageURL, std::int64_t stepIndex);
    // From a screenshot already decoded for recognition, so it is decoded once.
    static std::optional<ScreenFrameSignature> fromImage(const ScreenImage& image, std::int64_t stepIndex);

    // Same grid size and cells of equal, non-zero count.
    bool isComparable(const ScreenFrameSignature& other) const;
    // Share of cells whose luma moved by more than 8; none when not comparable.
    std::optional<double> changedFraction(const ScreenFrameSignature& other) const;
    // The same inside a rectangle in screenshot pixels; none also when it covers no cell.
    std::optional<double> changedFraction(const ScreenFrameSignature& other, const ScreenRect& rect) const;
    // The change map for the run log: '.' quiet, '#' changed, '-' in the box, 'X' changed in the box;
    // square blocks, `columns` of them across. Empty when not comparable.
    std::vector<std::string> changedBlocks(const ScreenFrameSignature& other, std::int64_t columns,
                                           const ScreenRect& highlight) const;
    std::optional<GridBox> gridBox(const ScreenRect& rect) const;

    bool operator==(const ScreenFrameSignature&) const = default;
};

} // namespace kelvora
