#pragma once

#include <array>

namespace kelvora {

// A line read with the whole band of its marks (Thai, Arabic, Hebrew) takes in whatever lies
// above or below its letters. On a small filled key the band reaches past the key into the card
// around it, whose pixels outnumber the letters' own: by the band alone the card is the ink.
class LineBandInk {
public:
    struct Ink {
        bool dark = true;  // darker than the ground
        int grey = -1;     // the ink's grey; -1 where nothing tells it
    };

    // The ink of a line on the ground `ground`, from the histograms of its band and of its
    // glyphs' boxes. The glyphs tell the ink's side where the two disagree; otherwise the band
    // is what the line has always been read by.
    static Ink of(const std::array<long, 256>& band, const std::array<long, 256>& glyphs, int ground);
};

}  // namespace kelvora
