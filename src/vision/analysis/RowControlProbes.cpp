#include "vision/analysis/RowControlProbes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "vision/analysis/PixelMath.h"

namespace kelvora {
namespace {

// The rows of `rgba` that a frame `width` pixels wide holds in full.
std::int64_t rowsHeld(std::int64_t width, std::span<const std::uint8_t> rgba) {
    return width < 1 ? 0 : static_cast<std::int64_t>(rgba.size()) / (4 * width);
}

const std::uint8_t* pixel(std::span<const std::uint8_t> rgba, std::int64_t width, std::int64_t x, std::int64_t y) {
    return rgba.data() + 4 * (y * width + x);
}

bool pixelChanged(const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24;
}

} // namespace

namespace RowControlProbes {

RowBand rowBand(std::int64_t imageHeight, const ScreenRect& label) {
    const double half = std::max(12.0, 1.25 * label.height);
    const double middle = label.y + label.height / 2;
    const std::int64_t top = std::max<std::int64_t>(0, truncatedToInteger(middle - half));
    const std::int64_t bottom = std::max(top + 1, std::min(imageHeight, truncatedToInteger(middle + half)));
    return {top, bottom};
}

std::int64_t median(std::vector<std::int64_t> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> columnProfile(std::int64_t width, std::span<const std::uint8_t> rgba, RowBand band) {
    if (band.top == band.bottom || width < 1) return {};
    const std::int64_t h = band.bottom - band.top;
    const std::int64_t firstRow = std::max<std::int64_t>(band.top, 0);
    const std::int64_t endRow = std::min(band.bottom, rowsHeld(width, rgba));

    std::array<std::vector<std::int64_t>, 3> samples;
    const std::int64_t s = std::max<std::int64_t>(h, 8) / 8;
    const std::int64_t c = std::max<std::int64_t>(width, 64) / 64;
    for (std::int64_t y = band.top; y < band.bottom; y += s) {
        if (y < firstRow || y >= endRow) continue;
        for (std::int64_t x = 0; x < width; x += c) {
            const std::uint8_t* p = pixel(rgba, width, x, y);
            for (int k = 0; k < 3; ++k) samples[k].push_back(p[k]);
        }
    }
    const std::array<std::int64_t, 3> background{median(samples[0]), median(samples[1]), median(samples[2])};

    const std::int64_t t = h >= 16 ? h / 16 : 1;
    std::vector<double> profile(static_cast<std::size_t>(width), 0.0);
    for (std::int64_t x = 0; x < width; ++x) {
        std::int64_t sum = 0, rows = 0;
        for (std::int64_t y = band.top; y < band.bottom; y += t) {
            if (y < firstRow || y >= endRow) continue;
            const std::uint8_t* p = pixel(rgba, width, x, y);
            for (int k = 0; k < 3; ++k) sum += std::abs(p[k] - background[k]);
            ++rows;
        }
        profile[static_cast<std::size_t>(x)] = rows > 0 ? static_cast<double>(sum) / static_cast<double>(3 * rows) : 0.0;
    }
    return profile;
}

void appendRunProbes(std::vector<std::int64_t>& probes, std::int64_t start, std::int64_t end, std::int64_t maxRun) {
    if (maxRun <= 0 || end - start < maxRun) {
        probes.push_back((start + end) / 2);
        return;
    }
    probes.push_back(start + maxRun / 2);
    probes.push_back(end - maxRun / 2);
}

std::vector<std::int64_t> inkProbes(const std::vector<double>& profile, std::int64_t bandHeight) {
    const std::int64_t maxRun = truncatedToInteger(1.5 * static_cast<double>(bandHeight));
    std::vector<std::int64_t> probes;
    std::optional<std::int64_t> runStart;
    const auto length = static_cast<std::int64_t>(profile.size());
    for (std::int64_t x = 0; x < length; ++x) {
        const bool ink = profile[static_cast<std::size_t>(x)] >= 10.0;
        if (ink && !runStart) runStart = x;
        if (!ink && runStart) {
            appendRunProbes(probes, *runStart, x, maxRun);
            runStart.reset();
        }
    }
    if (runStart) appendRunProbes(probes, *runStart, length, maxRun);
    return probes;
}

void appendIfSpaced(std::vector<std::int64_t>& points, std::int64_t x, std::int64_t width, std::int64_t spacing) {
    if (x < 0 || x >= width) return;
    for (std::int64_t p : points)
        if (std::abs(p - x) < spacing) return;
    points.push_back(x);
}

std::vector<std::int64_t> probePoints(const std::vector<std::int64_t>& candidates, std::int64_t width, bool rightSide,
                                      std::int64_t bandHeight, const ScreenRect& label) {
    const std::int64_t minX = truncatedToInteger(label.x);
    const std::int64_t maxX = truncatedToInteger(label.x + label.width);
    const std::int64_t margin = std::max<std::int64_t>(12, truncatedToInteger(static_cast<double>(width) * 0.04));
    std::vector<std::int64_t> rightOf, leftOf;
    for (std::int64_t c : candidates) {
        if (c > maxX) rightOf.push_back(c);
        if (c < minX) leftOf.push_back(c);
    }
    std::sort(rightOf.begin(), rightOf.end(), std::greater<>());
    std::sort(leftOf.begin(), leftOf.end());
    const std::vector<std::int64_t>& nearSide = rightSide ? rightOf : leftOf;
    const std::vector<std::int64_t>& farSide = rightSide ? leftOf : rightOf;
    const std::int64_t edge = rightSide ? width - margin : margin;
    const std::int64_t spacing = bandHeight >= 16 ? bandHeight / 2 : 8;

    std::vector<std::int64_t> points;
    for (std::int64_t x : nearSide) appendIfSpaced(points, x, width, spacing);
    appendIfSpaced(points, edge, width, spacing);
    appendIfSpaced(points, truncatedToInteger(label.x + label.width / 2), width, spacing);
    for (std::int64_t x : farSide) appendIfSpaced(points, x, width, spacing);
    if (points.size() >= 5) points.resize(4);
    return points;
}

ProbeWindow probeWindow(std::int64_t probeX, std::int64_t bandHeight, std::int64_t width) {
    const std::int64_t d = std::max<std::int64_t>(1, truncatedToInteger(1.5 * static_cast<double>(bandHeight)));
    const std::int64_t start = std::max<std::int64_t>(probeX - d, 0);
    const std::int64_t end = std::max(std::min(probeX + d, width), start + 1);
    return {start, end};
}

} // namespace RowControlProbes

StripChange pixelChangeFraction(const RgbaFrame& first, const RgbaFrame& second, RowBand band,
                                std::optional<std::int64_t> probeX) {
    const std::int64_t width = first.width, height = first.height;
    if (first.width != second.width || first.height != second.height || width < 1 || band.top == band.bottom)
        return {};
    // Frames whose buffers do not hold their size are not comparable; a band past the frame is cut.
    if (rowsHeld(width, first.bytes) < height || rowsHeld(width, second.bytes) < height) return {};
    band.top = std::clamp<std::int64_t>(band.top, 0, height);
    band.bottom = std::clamp<std::int64_t>(band.bottom, 0, height);
    if (band.top >= band.bottom) return {};

    std::int64_t samples = 0, changedSamples = 0;
    const std::int64_t sr = height >= 100 ? height / 100 : 1;
    const std::int64_t sc = width >= 100 ? width / 100 : 1;
    for (std::int64_t y = 0; y < height; y += sr) {
        if (y >= band.top && y < band.bottom) continue;
        for (std::int64_t x = 0; x < width; x += sc) {
            ++samples;
            if (pixelChanged(pixel(first.bytes, width, x, y), pixel(second.bytes, width, x, y))) ++changedSamples;
        }
    }

    StripChange result;
    if (probeX) {
        const ProbeWindow window = RowControlProbes::probeWindow(*probeX, band.bottom - band.top, width);
        result.windowStart = window.windowStart;
        result.windowEnd = window.windowEnd;
    }
    std::int64_t minX = width, minY = band.bottom, maxX = -1, maxY = -1;
    for (std::int64_t y = band.top; y < band.bottom; ++y)
        for (std::int64_t x = 0; x < width; ++x) {
            if (!pixelChanged(pixel(first.bytes, width, x, y), pixel(second.bytes, width, x, y))) continue;
            ++result.changedPixels;
            if (x >= result.windowStart && x < result.windowEnd) ++result.windowChangedPixels;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    result.stripPixels = width * (band.bottom - band.top);
    result.windowPixels = (result.windowEnd - result.windowStart) * (band.bottom - band.top);

    const auto share = [](std::int64_t part, std::int64_t whole) {
        return static_cast<double>(part) / static_cast<double>(whole);
    };
    if (samples > 0 && share(changedSamples, samples) >= 0.02) {
        result.verdict = StripChange::ScreenChanged{};
    } else if (share(result.changedPixels, result.stripPixels) >= 0.005 ||
               (result.windowPixels > 0 && result.windowChangedPixels > 47 &&
                share(result.windowChangedPixels, result.windowPixels) >= 0.005)) {
        result.verdict = StripChange::Changed{{static_cast<double>(minX), static_cast<double>(minY),
                                               static_cast<double>(maxX - minX + 1), static_cast<double>(maxY - minY + 1)}};
    }
    return result;
}

} // namespace kelvora
