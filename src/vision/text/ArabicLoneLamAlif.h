#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A lone lam-alif ("لا") of a sans face, one mark of two strokes joined at a loop, reads as the
// figure "3" and the engine is sure of it. Read again with Latin barred, the ligature reads as a
// lam, or lam-alif, at most sizes; a real figure reads as nothing, or a lone alif at one size.
class ArabicLoneLamAlif {
public:
    // The mark read at `factor` times the crop's size, Latin letters and digits barred.
    using Reader = std::function<std::vector<RecognizedWord>(double factor)>;

    // "لا" in the place of `read`, one word of one Latin digit, where the mark read with Latin
    // barred gives one word opening with lam, at 0.5 at least, at two of its sizes or more.
    // None otherwise.
    static std::optional<RecognizedWord> readAsFigure(const std::vector<RecognizedWord>& read, const Reader& readBarred);
    // Whether `read` is one word of one Latin digit, the reading the ligature comes as.
    static bool isLoneFigure(const std::vector<RecognizedWord>& read);
    // Whether the ink of the mark inside `box` (of `gray`, 8 bits per pixel) may be the ligature:
    // its two strokes close a loop, or stand apart (small type), at either threshold. A figure of
    // open strokes ("3", "7", "5") is one piece without a counter at both, and is not read again.
    // Ink too faint to tell may be.
    static bool inkMayBeLigature(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
