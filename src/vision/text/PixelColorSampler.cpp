#include "vision/text/PixelColorSampler.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <array>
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

using RawPixel = PixelColorSampler::RawPixel;

double luminance(const RawPixel& p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// The integer rectangle (x0, y0, w, h) that `rect` samples: its integer parts, the origin
// raised to 0, the size cut at the image's right and bottom edges. None when it holds no pixel.
struct PixelBox {
    std::int64_t x0, y0, w, h;
};

std::optional<PixelBox> pixelBox(const ScreenImage& image, const ScreenRect& rect) {
    const auto x = integerPart(rect.x), y = integerPart(rect.y);
    const auto width = integerPart(rect.width), height = integerPart(rect.height);
    if (!x || !y || !width || !height) return std::nullopt;
    const std::int64_t x0 = std::max<std::int64_t>(0, *x), y0 = std::max<std::int64_t>(0, *y);
    const std::int64_t w = std::min<std::int64_t>(image.width() - x0, *width);
    const std::int64_t h = std::min<std::int64_t>(image.height() - y0, *height);
    if (w < 1 || h < 1) return std::nullopt;
    return PixelBox{x0, y0, w, h};
}

// Calls visit(pixel) for every pixel of the box, row by row. False when the image's pixels
// cannot be had.
template <class Visit>
bool forEachPixel(const ScreenImage& image, const PixelBox& box, Visit&& visit) {
    Pix* pix = nullptr;
    try {
        pix = image.pix();
    } catch (const std::exception&) {
        return false;
    }
    const l_uint32* data = pixGetData(pix);
    const std::int64_t wpl = pixGetWpl(pix);
    for (std::int64_t row = box.y0; row < box.y0 + box.h; ++row) {
        const l_uint32* line = data + row * wpl + box.x0;
        for (std::int64_t col = 0; col < box.w; ++col) {
            const l_uint32 v = line[col];  // 0xRRGGBBxx
            visit(RawPixel{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8)});
        }
    }
    return true;
}

struct Class {
    std::uint64_t r = 0, g = 0, b = 0, count = 0;

    std::optional<PixelColor> mean() const {
        if (count == 0) return std::nullopt;
        auto channel = [&](std::uint64_t sum) { return static_cast<std::uint8_t>(std::min<std::uint64_t>(sum / count, 255)); };
        return PixelColor{channel(r), channel(g), channel(b), 255};
    }
};

struct Split {
    Class dark, bright;
};

// Pixels at or below the median luminance (the element at n / 2 of the sorted values) are
// dark, those above it bright. The median is found through a histogram of whole luminances, so
// only the values of one bin are ordered; the buffers are kept per thread, as a background box
// can hold a hundred thousand pixels.
std::optional<Split> splitAtMedian(const ScreenImage& image, const ScreenRect& rect) {
    const auto box = pixelBox(image, rect);
    if (!box) return std::nullopt;
    thread_local std::vector<double> l, inBin;
    l.clear();
    std::array<std::size_t, 256> bins{};
    auto bin = [](double v) { return static_cast<std::size_t>(std::clamp(v, 0.0, 255.0)); };
    if (!forEachPixel(image, *box, [&](const RawPixel& p) {
            l.push_back(luminance(p));
            ++bins[bin(l.back())];
        }))
        return std::nullopt;
    std::size_t rank = l.size() / 2, medianBin = 0;
    while (rank >= bins[medianBin]) rank -= bins[medianBin++];
    inBin.clear();
    for (double v : l)
        if (bin(v) == medianBin) inBin.push_back(v);
    std::nth_element(inBin.begin(), inBin.begin() + static_cast<std::ptrdiff_t>(rank), inBin.end());
    const double median = inBin[rank];
    std::uint64_t sums[2][3] = {}, counts[2] = {};  // [bright][channel]
    const double* next = l.data();
    forEachPixel(image, *box, [&](const RawPixel& p) {
        const int bright = *next++ > median;
        sums[bright][0] += p.r;
        sums[bright][1] += p.g;
        sums[bright][2] += p.b;
        ++counts[bright];
    });
    auto group = [&](int bright) { return Class{sums[bright][0], sums[bright][1], sums[bright][2], counts[bright]}; };
    return Split{group(0), group(1)};
}

} // namespace

std::optional<std::vector<RawPixel>> PixelColorSampler::samplePixels(const ScreenImage& image, const ScreenRect& rect) {
    const auto box = pixelBox(image, rect);
    if (!box) return std::nullopt;
    std::vector<RawPixel> out;
    out.reserve(static_cast<std::size_t>(box->w * box->h));
    if (!forEachPixel(image, *box, [&](const RawPixel& p) { out.push_back(p); })) return std::nullopt;
    return out;
}

std::optional<PixelColor> PixelColorSampler::textColor(const ScreenImage& image, const ScreenRect& rect) {
    const auto split = splitAtMedian(image, rect);
    if (!split) return std::nullopt;
    const auto& [dark, bright] = *split;
    // The smaller class is the text; a tie goes to the dark one.
    if (bright.count >= dark.count && dark.count > 0) return dark.mean();
    return bright.mean();
}

std::optional<PixelColor> PixelColorSampler::backgroundColor(const ScreenImage& image, const ScreenRect& rect) {
    // The block with half its size around it; the far edges are clipped by the sampling.
    const ScreenRect wide{std::max(0.0, rect.x - rect.width / 2), std::max(0.0, rect.y - rect.height / 2),
                          std::min(2 * rect.width, static_cast<double>(image.width())),
                          std::min(2 * rect.height, static_cast<double>(image.height()))};
    const auto split = splitAtMedian(image, wide);
    if (!split) return std::nullopt;
    const auto& [dark, bright] = *split;
    return dark.count > bright.count ? dark.mean() : bright.mean();
}

} // namespace kelvora
