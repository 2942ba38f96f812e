#pragma once

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Each Chinese line model lacks some glyphs of the other forms' text or reads them as a
// look-alike the whole time ("裹" of "包裹" as "事" or "庄" at every size), while the model of the
// other forms reads the same ink surely, in its own forms ("寢" for "寝"). That model's reading,
// its glyphs put in this line's forms, is one more reading to weigh against the dictionary.
class HanVariantForms {
public:
    // The model of the other Chinese forms for a line read with `model`, where it is worth a
    // reading: the traditional one for simplified lines; empty for any other.
    static std::string otherModel(const std::string& model);

    // `words` as read with otherModel(`model`), each Han glyph in the forms `model` reads.
    static void intoFormsOf(std::vector<RecognizedWord>& words, const std::string& model);
};

} // namespace kelvora
