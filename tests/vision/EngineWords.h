#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora::testing {

// A symbol as the engine placed it on a line: its text, its box's left edge and width.
struct SymbolAt {
    const char* text;
    int x;
    int width;
};

// A word of the engine, its symbols' boxes 30 px tall at y = 10.
inline RecognizedWord engineWord(const std::vector<SymbolAt>& symbols) {
    RecognizedWord w;
    w.confidence = 0.9f;
    for (const auto& s : symbols) w.symbols.emplace_back(s.text, PixelRect{s.x, 10, s.width, 30}, 0.9f);
    w.fitToSymbols();
    return w;
}

} // namespace kelvora::testing
