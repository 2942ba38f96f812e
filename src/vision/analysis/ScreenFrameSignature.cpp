#include "vision/analysis/ScreenFrameSignature.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>

#include "support/KelvoraError.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

std::optional<RgbaPixels> rgbaOf(Pix* pix) {
    const std::int64_t width = pixGetWidth(pix), height = pixGetHeight(pix);
    if (width <= 0 || height <= 0 || pixGetDepth(pix) != 32) return std::nullopt;
    const bool hasAlpha = pixGetSpp(pix) == 4;
    RgbaPixels out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4))};
    const l_uint32* data = pixGetData(pix);
    const l_int32 wpl = pixGetWpl(pix);
    std::uint8_t* dst = out.bytes.data();
    for (std::int64_t y = 0; y < height; ++y) {
        const l_uint32* row = data + y * wpl;
        for (std::int64_t x = 0; x < width; ++x, dst += 4) {
            const l_uint32 v = row[x];
            const unsigned r = (v >> 24) & 0xff, g = (v >> 16) & 0xff, b = (v >> 8) & 0xff;
            const unsigned a = hasAlpha ? v & 0xff : 255;
            dst[0] = static_cast<std::uint8_t>(a == 255 ? r : (r * a + 127) / 255);
            dst[1] = static_cast<std::uint8_t>(a == 255 ? g : (g * a + 127) / 255);
            dst[2] = static_cast<std::uint8_t>(a == 255 ? b : (b * a + 127) / 255);
            dst[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

// At most `maxThumbnailSide` on the longer side, the shorter side rounded down; never enlarged.
std::pair<int, int> thumbnailSize(int width, int height) {
    const int longer = std::max(width, height);
    const int limit = static_cast<int>(ScreenFrameSignature::maxThumbnailSide);
    if (longer <= limit) return {width, height};
    const auto scaled = [&](int side) {
        return std::max(1, static_cast<int>(static_cast<std::int64_t>(side) * limit / longer));
    };
    return {scaled(width), scaled(height)};
}

} // namespace

std::optional<RgbaPixels> rgbaPixels(const ScreenImage& image) {
    try {
        return rgbaOf(image.pix());
    } catch (const KelvoraError&) {
        return std::nullopt;
    }
}

ScreenFrameSignature::ScreenFrameSignature(std::int64_t stepIndex, std::span<const std::uint8_t> rgba,
                                           std::int64_t width, std::int64_t height,
                                           std::optional<std::int64_t> sourceWidth,
                                           std::optional<std::int64_t> sourceHeight) {
    if (width <= 0 || height <= 0) return;
    if (width > static_cast<std::int64_t>(rgba.size()) / 4 / height) return;  // too short for its size
    this->stepIndex = stepIndex;
    this->width = width;
    this->height = height;
    this->sourceWidth = sourceWidth.value_or(width);
    this->sourceHeight = sourceHeight.value_or(height);
    cells.resize(static_cast<std::size_t>(width * height));
    const std::uint8_t* p = rgba.data();
    for (std::uint8_t& cell : cells) {
        cell = static_cast<std::uint8_t>((299u * p[0] + 587u * p[1] + 114u * p[2]) / 1000u);
        p += 4;
    }
}

std::optional<ScreenFrameSignature> ScreenFrameSignature::fromFile(const std::filesystem::path& imageURL,
                                                                   std::int64_t stepIndex) {
    const auto image = ScreenImage::load(imageURL);
    if (!image) return std::nullopt;
    return fromImage(*image, stepIndex);
}

std::optional<ScreenFrameSignature> ScreenFrameSignature::fromImage(const ScreenImage& image, std::int64_t stepIndex) {
    Pix* full = nullptr;
    try {
        full = image.pix();
    } catch (const KelvoraError&) {
        return std::nullopt;
    }
    const auto [tw, th] = thumbnailSize(image.width(), image.height());
    PixPtr thumbnail;
    if (tw != image.width() || th != image.height()) {
        // Averaging filters, no sharpening: each cell is the mean of the pixels it stands for. The
        // box filter is the faster of the two and serves every screenshot (scales well below 0.7).
        const l_float32 sx = static_cast<l_float32>(tw) / static_cast<l_float32>(image.width());
        const l_float32 sy = static_cast<l_float32>(th) / static_cast<l_float32>(image.height());
        thumbnail.reset(sx < 0.7f && sy < 0.7f ? pixScaleSmooth(full, sx, sy) : pixScaleAreaMap(full, sx, sy));
        if (!thumbnail || pixGetWidth(thumbnail.get()) != tw || pixGetHeight(thumbnail.get()) != th) return std::nullopt;
    }
    const auto rgba = rgbaOf(thumbnail ? thumbnail.get() : full);
    if (!rgba) return std::nullopt;
    const std::int64_t sourceWidth = image.width() > 0 ? image.width() : rgba->width;
    const std::int64_t sourceHeight = image.height() > 0 ? image.height() : rgba->height;
    return ScreenFrameSignature(stepIndex, rgba->bytes, rgba->width, rgba->height, sourceWidth, sourceHeight);
}

bool ScreenFrameSignature::isComparable(const ScreenFrameSignature& other) const {
    return width == other.width && height == other.height && !cells.empty() && cells.size() == other.cells.size();
}

namespace {
bool cellChanged(std::uint8_t a, std::uint8_t b) { return (a > b ? a - b : b - a) > 8; }
} // namespace

std::optional<double> ScreenFrameSignature::changedFraction(const ScreenFrameSignature& other) const {
    if (!isComparable(other)) return std::nullopt;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) changed += cellChanged(cells[i], other.cells[i]) ? 1 : 0;
    return static_cast<double>(changed) / static_cast<double>(cells.size());
}

std::optional<GridBox> ScreenFrameSignature::gridBox(const ScreenRect& rect) const {
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return std::nullopt;
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return std::nullopt;
    const double sx = static_cast<double>(width) / static_cast<double>(sourceWidth);
    const double sy = static_cast<double>(height) / static_cast<double>(sourceHeight);
    const double minX = std::min(rect.x, rect.x + rect.width), maxX = std::max(rect.x, rect.x + rect.width);
    const double minY = std::min(rect.y, rect.y + rect.height), maxY = std::max(rect.y, rect.y + rect.height);
    // Clamped in floating point first, so a far-off rectangle cannot overflow the integers.
    const auto cell = [](double v, double limit) { return static_cast<std::int64_t>(std::clamp(v, -1.0, limit + 1)); };
    GridBox box;
    box.minCol = std::max<std::int64_t>(0, cell(std::floor(minX * sx), static_cast<double>(width)));
    box.minRow = std::max<std::int64_t>(0, cell(std::floor(minY * sy), static_cast<double>(height)));
    box.maxCol = std::min<std::int64_t>(width - 1, cell(std::ceil(maxX * sx), static_cast<double>(width)));
    box.maxRow = std::min<std::int64_t>(height - 1, cell(std::ceil(maxY * sy), static_cast<double>(height)));
    if (box.maxCol < box.minCol || box.maxRow < box.minRow) return std::nullopt;
    return box;
}

std::optional<double> ScreenFrameSignature::changedFraction(const ScreenFrameSignature& other,
                                                            const ScreenRect& rect) const {
    if (!isComparable(other)) return std::nullopt;
    const auto box = gridBox(rect);
    if (!box) return std::nullopt;
    std::size_t changed = 0;
    for (std::int64_t row = box->minRow; row <= box->maxRow; ++row)
        for (std::int64_t col = box->minCol; col <= box->maxCol; ++col) {
            const auto i = static_cast<std::size_t>(row * width + col);
            changed += cellChanged(cells[i], other.cells[i]) ? 1 : 0;
        }
    const auto total = (box->maxRow - box->minRow + 1) * (box->maxCol - box->minCol + 1);
    return static_cast<double>(changed) / static_cast<double>(total);
}

std::vector<std::string> ScreenFrameSignature::changedBlocks(const ScreenFrameSignature& other, std::int64_t columns,
                                                             const ScreenRect& highlight) const {
    if (!isComparable(other) || width <= 0 || height <= 0) return {};
    const auto step = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(
               std::ceil(static_cast<double>(width) / static_cast<double>(std::max<std::int64_t>(columns, 1)))));
    const auto box = gridBox(highlight);
    std::vector<std::string> lines;
    for (std::int64_t top = 0; top < height; top += step) {
        std::string line;
        const std::int64_t bottom = std::min(top + step, height);
        for (std::int64_t left = 0; left < width; left += step) {
            const std::int64_t right = std::min(left + step, width);
            std::int64_t total = 0, changed = 0;
            for (std::int64_t row = top; row < bottom; ++row)
                for (std::int64_t col = left; col < right; ++col) {
                    const auto i = static_cast<std::size_t>(row * width + col);
                    ++total;
                    changed += cellChanged(cells[i], other.cells[i]) ? 1 : 0;
                }
            const bool inBox = box && left <= box->maxCol && right - 1 >= box->minCol && top <= box->maxRow &&
                               bottom - 1 >= box->minRow;
            const bool isChanged = 2 * changed >= total;
            line += inBox ? (isChanged ? 'X' : '-') : (isChanged ? '#' : '.');
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace kelvora
