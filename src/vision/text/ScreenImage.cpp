#include "vision/text/ScreenImage.h"

#include <leptonica/allheaders.h>

#include <mutex>

#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

void quietLeptonica() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Two independent 64-bit lanes over the pixel words; fast enough to run on every decode.
ScreenImage::ContentKey hashPixels(Pix* pix) {
    const auto w = static_cast<std::uint64_t>(pixGetWidth(pix));
    const auto h = static_cast<std::uint64_t>(pixGetHeight(pix));
    const l_uint32* data = pixGetData(pix);
    const std::size_t words = static_cast<std::size_t>(pixGetWpl(pix)) * h;
    std::uint64_t a = 0x9e3779b97f4a7c15ULL ^ (w << 32 | h);
    std::uint64_t b = 0x632be59bd9b4e019ULL + (h << 32 | w);
    std::size_t i = 0;
    for (; i + 1 < words; i += 2) {
        // RGB only: the spare byte of each 32-bit pixel is not part of the content.
        const std::uint64_t v = (static_cast<std::uint64_t>(data[i] & 0xffffff00u) << 32) | (data[i + 1] & 0xffffff00u);
        a = (a ^ v) * 0x100000001b3ULL;
        a = (a << 23) | (a >> 41);
        b = (b + v) * 0xc2b2ae3d27d4eb4fULL;
        b ^= b >> 29;
    }
    if (i < words) a = mix(a ^ (data[i] & 0xffffff00u));
    return {mix(a ^ words), mix(b + a)};
}

} // namespace

void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

ScreenImage::ScreenImage(std::shared_ptr<Pix> pix) : pix_(std::move(pix)), key_(hashPixels(pix_.get())) {}

std::optional<ScreenImage> ScreenImage::adopt(Pix* pix) {
    quietLeptonica();
    if (!pix) return std::nullopt;
    if (pixGetWidth(pix) <= 0 || pixGetHeight(pix) <= 0) {
        pixDestroy(&pix);
        return std::nullopt;
    }
    Pix* rgb = pix;
    if (pixGetDepth(pix) != 32 || pixGetColormap(pix)) {
        rgb = pixConvertTo32(pix);
        pixDestroy(&pix);
        if (!rgb) return std::nullopt;
    }
    return ScreenImage(std::shared_ptr<Pix>(rgb, [](Pix* p) { pixDestroy(&p); }));
}

std::optional<ScreenImage> ScreenImage::load(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

std::optional<ScreenImage> ScreenImage::decode(std::string_view encoded) {
    quietLeptonica();
    if (encoded.empty()) return std::nullopt;
    return adopt(pixReadMem(reinterpret_cast<const l_uint8*>(encoded.data()), encoded.size()));
}

ScreenImage ScreenImage::filled(int width, int height, std::uint32_t rgb) {
    quietLeptonica();
    Pix* pix = pixCreate(width, height, 32);
    if (!pix) throw KelvoraError("The image could not be created.");
    pixSetAllArbitrary(pix, rgb << 8);
    return *adopt(pix);
}

int ScreenImage::width() const { return pixGetWidth(pix_.get()); }
int ScreenImage::height() const { return pixGetHeight(pix_.get()); }

std::uint32_t ScreenImage::rgbAt(int x, int y) const {
    l_uint32 value = 0;
    pixGetPixel(pix_.get(), x, y, &value);
    return value >> 8;
}

void ScreenImage::writePng(const std::filesystem::path& path) const {
    l_uint8* data = nullptr;
    size_t size = 0;
    if (pixWriteMemPng(&data, &size, pix_.get(), 0.0f) != 0 || !data)
        throw KelvoraError("The image could not be encoded.");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    lept_free(data);
    writeFileAtomically(path, bytes);
}

} // namespace kelvora
