#pragma once

#include <string>
#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora {

// One character as the engine read it, in screenshot pixels.
struct RecognizedSymbol {
    std::string text;
    PixelRect box;
    float confidence = 0;  // 0..1
};

// One word as the engine read it, in screenshot pixels; `text` is its symbols' texts joined.
struct RecognizedWord {
    std::string text;
    PixelRect box;
    float confidence = 0;  // 0..1
    int line = 0;
    std::vector<RecognizedSymbol> symbols;
};

} // namespace kelvora
