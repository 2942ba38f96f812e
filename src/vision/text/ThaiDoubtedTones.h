#pragma once

#include <vector>

#include "vision/text/InkWindow.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Mai tri and mai chattawa are rare in Thai words but for loanwords and names, and the line
// model now and then reads one for the mark a letter carries ("ลูก้า" as "ลูก๊า") while it
// reads the same ink right over other letters of the line ("ให้", "แล้ว"), or reads one beside
// that mark ("ลูก้๊า", "ตั๊ท") where the ink over the letter shows a single piece.
class ThaiDoubtedTones {
public:
    // Whether the ink of `a` and of `b` in `ink` is drawn alike: boxes as large within a pixel
    // or so, and nearly all their ink pixels in common, one shifted a pixel at most.
    static bool drawnAlike(const InkWindow& ink, const PixelRect& a, const PixelRect& b);
    // Where the letters read on the line of `label` and the pieces of its ink in `gray` (8 bits
    // per pixel, the screenshot) agree in number: a mai tri or mai chattawa read beside another
    // mark over a letter that carries one piece of ink fewer goes; one whose ink is drawn alike
    // with marks over other letters read more often as one other tone mark, mai han-akat or
    // maitaikhu than as itself becomes that mark.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
