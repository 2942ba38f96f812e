#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct Pix;

namespace kelvora {

// A screenshot: immutable RGB pixels (Leptonica, 32 bits per pixel), cheap to copy.
//
// An image read from encoded bytes is identified by those bytes. Bytes this process has
// decoded before are not decoded again until their pixels are needed: a repeated recognition
// of the same screenshot file is answered from the recognizer's cache without decoding.
class ScreenImage {
public:
    // Identifies the content: the encoded bytes of an image read from a file or from memory,
    // the pixels (size and values) of any other image.
    using ContentKey = std::array<std::uint64_t, 2>;

    // Images of more pixels are refused from their header, before any pixel is decoded: each
    // costs four bytes decoded and more in recognition (the largest device screens have about
    // six million).
    static constexpr std::int64_t maxPixels = 50'000'000;

    // Nullopt when the file is missing, not an image Leptonica decodes (PNG, JPEG, ...), or larger
    // than maxPixels (logged as a warning).
    static std::optional<ScreenImage> load(const std::filesystem::path& path);
    static std::optional<ScreenImage> decode(std::string encoded);
    // A plain image of one colour (0xRRGGBB). Throws ImageError for a size Leptonica refuses.
    static ScreenImage filled(int width, int height, std::uint32_t rgb);
    // Takes ownership of `pix` (any depth; converted to 32 bits). Nullopt for a null or empty pix.
    static std::optional<ScreenImage> adopt(Pix* pix);

    int width() const;
    int height() const;
    const ContentKey& contentKey() const;
    // The pixels, for the image code of this folder; never modified. Decodes them on first use;
    // throws ImageError if bytes that decoded before no longer do (memory exhausted).
    Pix* pix() const;
    // 0xRRGGBB of one pixel; the coordinates must lie inside the image.
    std::uint32_t rgbAt(int x, int y) const;

    // Throws ImageError when the pixels cannot be encoded, KelvoraError when the file cannot be
    // written.
    void writePng(const std::filesystem::path& path) const;

private:
    struct State;
    explicit ScreenImage(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

} // namespace kelvora
