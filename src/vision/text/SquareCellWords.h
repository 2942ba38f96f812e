#pragma once

#include <cstddef>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Han and Hangul glyphs fill square cells, while Latin letters stand narrower than tall: a word
// the engine read as Latin letters whose box gives each letter a cell about as wide as the word
// is tall is more likely glyphs of those scripts ("사용을" read as "AZS" beside "Bluetooth").
class SquareCellWords {
public:
    // The words of two or more Latin letters (no digit; punctuation allowed) set in such cells.
    static std::vector<std::size_t> latinInSquareCells(const std::vector<RecognizedWord>& words);
};

}  // namespace kelvora
