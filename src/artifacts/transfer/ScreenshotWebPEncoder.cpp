#include "artifacts/transfer/ScreenshotWebPEncoder.h"

#include <algorithm>
#include <cmath>

#include <leptonica/allheaders.h>

#include "vision/text/ScreenImage.h"

namespace kelvora {

ScreenshotWebPEncoder::EncoderError::EncoderError(Case c)
    : KelvoraError("The operation couldn’t be completed. (Kelvora.ScreenshotWebPEncoder.EncoderError error " +
                   std::to_string(static_cast<int>(c)) + ".)"),
      case_(c) {}

std::string ScreenshotWebPEncoder::encode(const ScreenImage& image, bool asJPEG, double quality) {
    if (!asJPEG) throw EncoderError(EncoderError::Case::cannotCreateDestination);
    const double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    // Leptonica's JPEG quality runs from 1 to 100.
    const int jpegQuality = std::max(1, static_cast<int>(std::lround(q * 100.0)));
    l_uint8* data = nullptr;
    size_t size = 0;
    if (pixWriteMemJpeg(&data, &size, image.pix(), jpegQuality, 0) != 0 || !data) {
        if (data) lept_free(data);
        throw EncoderError(EncoderError::Case::encodeFailed);
    }
    std::string out(reinterpret_cast<const char*>(data), size);
    lept_free(data);
    return out;
}

} // namespace kelvora
