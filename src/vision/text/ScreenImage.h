#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

struct Pix;

namespace kelvora {

// A decoded screenshot: immutable RGB pixels (Leptonica, 32 bits per pixel), cheap to copy.
class ScreenImage {
public:
    // Identifies the pixels (size and content), whatever file they came from.
    using ContentKey = std::array<std::uint64_t, 2>;

    // Nullopt when the file is missing or not an image Leptonica decodes (PNG, JPEG, ...).
    static std::optional<ScreenImage> load(const std::filesystem::path& path);
    static std::optional<ScreenImage> decode(std::string_view encoded);
    // A plain image of one colour (0xRRGGBB).
    static ScreenImage filled(int width, int height, std::uint32_t rgb);
    // Takes ownership of `pix` (any depth; converted to 32 bits). Nullopt for a null or empty pix.
    static std::optional<ScreenImage> adopt(Pix* pix);

    int width() const;
    int height() const;
    const ContentKey& contentKey() const { return key_; }
    // The pixels, for the image code of this folder; never modified.
    Pix* pix() const { return pix_.get(); }
    // 0xRRGGBB of one pixel; the coordinates must lie inside the image.
    std::uint32_t rgbAt(int x, int y) const;

    // Throws KelvoraError when the file cannot be written.
    void writePng(const std::filesystem::path& path) const;

private:
    explicit ScreenImage(std::shared_ptr<Pix> pix);

    std::shared_ptr<Pix> pix_;
    ContentKey key_{};
};

} // namespace kelvora
