#pragma once

#include <algorithm>
#include <cstddef>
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
    // Left and right edge of the region's ink under the word, when known (inkRight > inkLeft):
    // the engine's boxes around Han glyphs are too loose to tell a space from a glyph's margin.
    int inkLeft = 0, inkRight = 0;

    // After its symbols changed: the text joined again, and for `fitToSymbols` the box around them.
    void rejoinText() {
        text.clear();
        for (const auto& s : symbols) text += s.text;
    }
    // Code point `at` of the text becomes `c`, in the symbol that holds it where the symbols
    // hold the text; a symbol's index alone would miss where they do not.
    void setCodePoint(std::size_t at, char32_t c);
    void fitToSymbols() {
        rejoinText();
        box = {};
        for (const auto& s : symbols) box = box.united(s.box);
    }
    // The symbols from `first` on give way to one glyph read again alone over `glyphBox`; the
    // word's box takes the glyph in and its confidence is no higher than the glyph's.
    void endWithGlyph(std::size_t first, const std::string& glyph, const PixelRect& glyphBox, float glyphConfidence) {
        symbols.resize(first);
        symbols.emplace_back(glyph, glyphBox, glyphConfidence);
        rejoinText();
        box = box.united(glyphBox);
        confidence = std::min(confidence, glyphConfidence);
    }

    // The engine now and then stretches one character's box far along the line (an Arabic alif
    // across three words), and the word's box with it, which puts the word out of its place in
    // the line. Such a box (over four times the word's height wide) is cut back to a glyph's
    // width beside the word's other characters, and the word's box fitted again.
    void cutStretchedSymbol();
};

// Cuts `words[k]` before its symbol `i`; the tail becomes the next word.
void splitWordAt(std::vector<RecognizedWord>& words, std::size_t k, std::size_t i);

// The texts of `symbols[from, to)` run together.
std::string symbolsText(const std::vector<RecognizedSymbol>& symbols, std::size_t from, std::size_t to);

// Whether `words` holds `w`: the same text read at the same place.
inline bool holdsSameWord(const std::vector<RecognizedWord>& words, const RecognizedWord& w) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& k) { return k.text == w.text && k.box == w.box; });
}

} // namespace kelvora
