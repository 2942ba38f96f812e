#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A zain read as a waw with a hamza ("المزيد" as "المؤيد"): in heavy type the zain's dot is
// big enough to pass for a hamza. The two marks differ in shape: a dot is a solid round or
// diamond, each of its rows and columns one run of ink; a hamza's head hooks over its tail.
class ArabicHamzaDots {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each waw with a hamza of the label becomes a zain where the dictionary knows the word so
    // and the one mark the ink shows over the letter is dot-shaped and large enough to tell
    // (small type draws a hamza as a blob). `gray`: 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
