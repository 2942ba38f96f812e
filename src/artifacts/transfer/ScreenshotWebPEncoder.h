#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

class ScreenImage;

// Re-encodes a decoded screenshot for upload. Only JPEG is offered (through Leptonica); a
// request for WebP cannot be served and fails with cannotCreateDestination.
class ScreenshotWebPEncoder {
public:
    class EncoderError : public KelvoraError {
    public:
        enum class Case { cannotReadImage, cannotCreateDestination, encodeFailed };
        explicit EncoderError(Case c);
        Case kind() const { return case_; }
        friend bool operator==(const EncoderError& a, const EncoderError& b) { return a.case_ == b.case_; }

    private:
        Case case_;
    };

    // The quality the staging step asks for.
    static constexpr double uploadQuality = 0.85;

    ScreenshotWebPEncoder() = delete;

    // The encoded bytes; `quality` runs from 0 to 1 (values outside are clamped).
    static std::string encode(const ScreenImage& image, bool asJPEG, double quality);
};

} // namespace kelvora
