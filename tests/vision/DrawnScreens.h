#pragma once

#include <leptonica/allheaders.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "testing/VisionFixtures.h"
#include "vision/generated/GeneratedScreens.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/TesseractTextRecognizer.h"
#include "vision/text/TextRegionDetector.h"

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

// The drawn label read as one word of the letters `read`, their boxes sharing the label's width
// evenly from the right, as the engine boxes a joined word's letters.
inline RecognizedWord evenlyBoxedReading(const DrawnLabel& d, const std::u32string& read) {
    std::vector<std::pair<std::string, PixelRect>> symbols;
    const int n = static_cast<int>(read.size());
    for (int i = 0; i < n; ++i) {
        const int right = d.box.right() - d.box.width * i / n, left = d.box.right() - d.box.width * (i + 1) / n;
        symbols.push_back({text::fromCodePoints(read.substr(static_cast<std::size_t>(i), 1)), {left, d.box.y, right - left, d.box.height}});
    }
    return engineWord(symbols);
}

// `drawn` drawn as one Arabic label, read as `read` (boxed as above) and mended by
// `mend(label, drawnLabel, isWord)` with a dictionary that knows `known` alone: the word's text
// then, or "not drawn".
template <typename Mend>
std::string mendedArabicReading(const std::string& name, const std::u32string& drawn, const std::u32string& read, const char* face,
                                int size, int weight, const std::set<std::u32string>& known, Mend mend) {
    const auto d = drawnArabicLabel(name, text::fromCodePoints(drawn), face, size, weight);
    if (!d.gray) return "not drawn";
    std::vector<RecognizedWord> label{evenlyBoxedReading(d, read)};
    mend(label, d, [&](const std::string& w) { return known.count(text::codePoints(w)) > 0; });
    return label[0].text;
}

// The connected pieces of a drawn label's ink, and of ink within half its height of it, left to
// right.
inline std::vector<PixelRect> inkPieces(const DrawnLabel& d) {
    const auto& b = d.box;
    const int pad = b.height / 2;
    std::vector<PixelRect> pieces;
    for (const auto& m : ArabicIndicDigits::marks(d.gray.get(), {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad}))
        pieces.insert(pieces.end(), m.pieces.begin(), m.pieces.end());
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; });
    return pieces;
}

// The label of `text` on the development screen `screen` of `specs`, drawn whole: the screenshot
// in gray and the label's ink box; no image where the screen or the label is not there.
inline DrawnLabel developmentLabel(const std::vector<ScreenSpec>& specs, const std::string& screen, const std::string& text) {
    DrawnLabel d;
    const auto spec = std::find_if(specs.begin(), specs.end(), [&](const ScreenSpec& s) { return s.name == screen; });
    if (spec == specs.end()) return d;
    const auto drawn = generateScreen(*spec);
    const auto label = std::find_if(drawn.labels.begin(), drawn.labels.end(), [&](const GeneratedLabel& l) { return l.text == text; });
    const auto image = ScreenImage::decode(std::string(drawn.png.begin(), drawn.png.end()));
    if (!image || label == drawn.labels.end()) return d;
    d.gray.reset(pixConvertRGBToLuminance(image->pix()));
    d.box = {label->box.x, label->box.y, label->box.width, label->box.height};
    return d;
}

} // namespace kelvora::testing
