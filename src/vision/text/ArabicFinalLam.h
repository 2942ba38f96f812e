#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A word's final lam read as an alif ("التشغيل" as "التشغيا"): both rise as one stroke from
// the baseline, but the lam's ends in a bowl under the line, which an alif never has.
class ArabicFinalLam {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each Arabic word the dictionary does not know whose last letter is an alif ends with a
    // lam instead where the dictionary knows the word so and the ink of its last stroke, in
    // `gray` (8 bits per pixel), reaches a fifth of the word's height under the baseline.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
