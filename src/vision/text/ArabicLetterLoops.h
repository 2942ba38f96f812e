#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Kufi teh read as a qaf ("تم" as "قم"): joined to the next letter the two stand alike, save
// that the qaf's head closes round a counter and the teh's tooth never does.
class ArabicLetterLoops {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each Arabic word holding a qaf or feh joined to a next letter takes a teh or noon there,
    // the same dots over a tooth, where the dictionary knows the word so and the word's ink in
    // `gray` (8 bits per pixel) encloses fewer counters than the letters read need, and as many
    // as the word taken so needs at least; only where the strokes run `minStrokeDepth` deep.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);

    // The counters enclosed by the ink about `box`: background that no path out of the box,
    // padded, reaches.
    static int countersIn(Pix* gray, const PixelRect& box);
    // The median depth of that ink: how far its pixels lie from the background, in pixels.
    static int strokeDepth(Pix* gray, const PixelRect& box);

    static constexpr int minStrokeDepth = 2;
};

} // namespace kelvora
