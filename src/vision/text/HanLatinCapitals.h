#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Latin capital set among Han glyphs ("3号厅 F排8座", "F列 7〜8番") that the line model of Han
// reads as a Han glyph of like strokes ("了", "下"). A capital's ink is one mark, narrower than a
// Han cell and no taller than a figure: it stands on the line's foot and stops well short of the
// Han glyphs' tops, where the Han glyphs it is taken for reach the cell's top.
class HanLatinCapitals {
public:
    // The ink of each Han glyph of the line whose cell holds one mark of a capital's shape and
    // that a Han glyph of its word follows, by place (word, symbol); empty for most lines, so
    // that no read is spent on them.
    struct Doubt {
        std::size_t word = 0, symbol = 0;
        PixelRect ink;
    };
    // With the screenshot's `gray`, a capital whose ink runs into the Han glyph after it is
    // doubted too, from the ink left of the gap between them.
    static std::vector<Doubt> doubts(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                     Pix* gray = nullptr);

    // Each doubted glyph that `readCapital` reads alone as one sure capital takes it, and the
    // capital opens a word of its own where the ink stands apart from the glyph before it.
    // Whether any did.
    static bool mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                     const std::function<std::optional<RecognizedSymbol>(const PixelRect&)>& readCapital, Pix* gray = nullptr);
};

} // namespace kelvora
