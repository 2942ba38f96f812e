#pragma once

#include <leptonica/allheaders.h>

#include <string>

#include "vision/generated/GeneratedScreens.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/TesseractTextRecognizer.h"

namespace kelvora::testing {

// Every line the recognizer reads on the screen drawn, each in quotes: "'a' 'b' ".
inline std::string linesRead(const ScreenSpec& spec) {
    const auto screen = generateScreen(spec);
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image) return "no image";
    TextRecognitionRequest request;
    request.recognitionLanguages = screen.languages;
    std::string seen;
    for (const auto& o : TesseractTextRecognizer::shared()->recognize(*image, request))
        seen += "'" + o.candidates.front().string() + "' ";
    return seen;
}

// One Arabic label drawn alone on a light screen named `name` (which seeds its drawing): the
// screenshot in gray and the label's ink box; no image where it could not be drawn.
struct DrawnLabel {
    PixPtr gray;
    PixelRect box;
};

inline DrawnLabel drawnArabicLabel(const std::string& name, const std::string& text, const char* face, int size,
                                   int weight) {
    const auto screen = generateScreen({name, {"ar-SA"}, "light", {{text, "text", face, weight, size, 12, false}}});
    DrawnLabel d;
    const auto image = ScreenImage::decode(std::string(screen.png.begin(), screen.png.end()));
    if (!image || screen.labels.size() != 1u) return d;
    d.gray.reset(pixConvertRGBToLuminance(image->pix()));
    const auto& b = screen.labels.front().box;
    d.box = {b.x, b.y, b.width, b.height};
    return d;
}

} // namespace kelvora::testing
