#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora {

// One character as the engine read it, in screenshot pixels.
struct RecognizedSymbol {
    RecognizedSymbol() = default;
    RecognizedSymbol(std::string t, const PixelRect& b, float c) : text(std::move(t)), box(b), confidence(c) {}

    std::string text;
    PixelRect box;
    float confidence = 0;  // 0..1
    // The engine's likeliest other reading of the glyph, when asked for, and how likely it
    // is beside the reading taken (0..1).
    std::string alternative;
    float alternativeShare = 0;
};

// One word as the engine read it, in screenshot pixels; `text` is its symbols' texts joined.
struct RecognizedWord {
    std::string text;
    PixelRect box;
    float confidence = 0;  // 0..1
    int line = 0;
    std::vector<RecognizedSymbol> symbols;

    // After its symbols changed: the text joined again, and for `fitToSymbols` the box around them.
    void rejoinText() {
        text.clear();
        for (const auto& s : symbols) text += s.text;
    }
    void fitToSymbols() {
        rejoinText();
        box = {};
        for (const auto& s : symbols) box = box.united(s.box);
    }
};

} // namespace kelvora
