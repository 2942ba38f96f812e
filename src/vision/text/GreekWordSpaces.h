#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Greek line model runs short words into the next one where a face sets its word space
// tight ("σεχρήση" for "σε χρήση", "έωςτις" for "έως τις"). A word the dictionary does not know
// is cut after a final sigma inside it, which only ends a word, where either part is a known
// word; else where the gap between two letters stands plainly wider than its other letter gaps
// and both parts are known words. One that parts no known words is a misread medial sigma or xi
// where the dictionary knows the word so ("ταςί" for "ταξί").
class GreekWordSpaces {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    static void mend(std::vector<RecognizedWord>& label, const Dictionary& isWord);

    // The model leaves a small iota out now and then, one bare stem in a face that sets it
    // narrow, and parts the word there ("Περ μένετε", "Φορτ στές"): two neighbours of Greek
    // letters, not both known, with one unread stem between them (the one mark the screenshot,
    // `gray` at 8 bits per pixel, shows between their boxes, at least twice as tall as wide) are
    // one word with an iota there where the dictionary knows that word.
    static void restoreUnreadIotas(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
