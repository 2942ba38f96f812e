/*
 * Turns a normalized box with a bottom-left origin into top-left pixels: with H 100, y 0.2 and
 * height 0.1 give top 70.
 */
#include "vision/text/ScreenRect.h"

#include <cmath>

#include "vision/text/TextRecognizer.h"

namespace kelvora {

ScreenRect ScreenRect::fromNormalized(const NormalizedRect& box, int W, int H) {
    return {box.x * W, (1 - box.y - box.height) * H, std::abs(box.width * W), std::abs(box.height * H)};
}

} // namespace kelvora
