#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A hamza seated on an alif (أ, إ) that the line model read as a bare alif ("ألبوم" as "البوم"),
// or, on a word's last alif, as a doubled fatha on the letter before it ("ابدأ" as "ابدًا"): the
// two marks differ little, but the doubled fatha stands over the letter before its seat.
class ArabicSeatedHamzas {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each Arabic word of the label takes a hamza over or under one of its alifs where the
    // dictionary knows the word so and the ink shows a mark apart from that alif's stroke, over
    // or under it, and no other alif would do as well; the dictionary knows many words both
    // ways ("البوم", "ألبوم"), the ink decides. An alif joined to the lam before it ("الأحد")
    // is the left arm of one piece: its hamza stands over that arm at the lam's height, drawn
    // onto it in heavy type, or under its foot. A word read with a doubled fatha before its last
    // alif gives the mark up for it.
    // `gray`: 8 bits per pixel.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
