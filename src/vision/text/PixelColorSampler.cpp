#include "vision/text/PixelColorSampler.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>

#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

// The integer part, toward zero; none for a value that is not a number of pixels at all.
std::optional<std::int64_t> integerPart(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    constexpr double limit = 1e15;
    return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

double luminance(const PixelColorSampler::RawPixel& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

struct Class {
    std::uint64_t r = 0, g = 0, b = 0, count = 0;

    void add(const PixelColorSampler::RawPixel& p) {
        r += p.r;
        g += p.g;
        b += p.b;
        ++count;
    }
    std::optional<PixelColor> mean() const {
        if (count == 0) return std::nullopt;
        auto channel = [&](std::uint64_t sum) { return static_cast<std::uint8_t>(std::min<std::uint64_t>(sum / count, 255)); };
        return PixelColor{channel(r), channel(g), channel(b), 255};
    }
};

// Pixels at or below the median luminance (the element at n / 2 of the sorted values) are
// dark, those above it bright.
std::pair<Class, Class> splitAtMedian(const std::vector<PixelColorSampler::RawPixel>& pixels) {
    std::vector<double> l(pixels.size());
    std::transform(pixels.begin(), pixels.end(), l.begin(), luminance);
    std::vector<double> sorted = l;
    const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    const double median = *mid;
    Class dark, bright;
    for (std::size_t i = 0; i < pixels.size(); ++i) (l[i] <= median ? dark : bright).add(pixels[i]);
    return {dark, bright};
}

} // namespace

std::optional<std::vector<PixelColorSampler::RawPixel>> PixelColorSampler::samplePixels(const ScreenImage& image,
                                                                                     const ScreenRect& rect) {
    const auto x = integerPart(rect.x), y = integerPart(rect.y);
    const auto width = integerPart(rect.width), height = integerPart(rect.height);
    if (!x || !y || !width || !height) return std::nullopt;
    const std::int64_t x0 = std::max<std::int64_t>(0, *x), y0 = std::max<std::int64_t>(0, *y);
    const std::int64_t w = std::min<std::int64_t>(image.width() - x0, *width);
    const std::int64_t h = std::min<std::int64_t>(image.height() - y0, *height);
    if (w < 1 || h < 1) return std::nullopt;
    Pix* pix = nullptr;
    try {
        pix = image.pix();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const l_uint32* data = pixGetData(pix);
    const std::int64_t wpl = pixGetWpl(pix);
    std::vector<RawPixel> out;
    out.reserve(static_cast<std::size_t>(w * h));
    for (std::int64_t row = y0; row < y0 + h; ++row) {
        const l_uint32* line = data + row * wpl;
        for (std::int64_t col = x0; col < x0 + w; ++col) {
            const l_uint32 v = line[col];  // 0xRRGGBBxx
            out.push_back({static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8)});
        }
    }
    return out;
}

std::optional<PixelColor> PixelColorSampler::textColor(const ScreenImage& image, const ScreenRect& rect) {
    const auto pixels = samplePixels(image, rect);
    if (!pixels || pixels->empty()) return std::nullopt;
    const auto [dark, bright] = splitAtMedian(*pixels);
    // The smaller class is the text; a tie goes to the dark one.
    if (bright.count >= dark.count && dark.count > 0) return dark.mean();
    return bright.mean();
}

std::optional<PixelColor> PixelColorSampler::backgroundColor(const ScreenImage& image, const ScreenRect& rect) {
    // The block with half its size around it; the far edges are clipped by the sampling.
    const ScreenRect wide{std::max(0.0, rect.x - rect.width / 2), std::max(0.0, rect.y - rect.height / 2),
                          std::min(2 * rect.width, static_cast<double>(image.width())),
                          std::min(2 * rect.height, static_cast<double>(image.height()))};
    const auto pixels = samplePixels(image, wide);
    if (!pixels || pixels->empty()) return std::nullopt;
    const auto [dark, bright] = splitAtMedian(*pixels);
    return dark.count > bright.count ? dark.mean() : bright.mean();
}

} // namespace kelvora
