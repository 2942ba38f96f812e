#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model now and then reads two figures set tight in a bold face as one, its box over
// both ("71 %" read as "1 %"). The ink shows two: a figure whose box holds two of the line's
// marks, each as tall as the figure and read by no other symbol, or a "1" on one mark as wide as
// it is tall (two figures touching), is read again on that ink alone.
class FiguresReadAsOne {
public:
    // The symbols read on one mark alone.
    using ReadMark = std::function<std::vector<RecognizedSymbol>(const PixelRect&)>;

    // Each such figure of `words` takes the figures its marks (`glyphs`, the line's marks) read
    // as alone, where they read as two figures in all.
    static void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const ReadMark& read);
};

} // namespace kelvora
