#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Gimel (ג) and nun (נ) are both a stem on the right with a stroke leftwards at the foot, and the
// line model takes a serif gimel for a nun ("רגע" as "רנע", "יגיע" as "יניע"). Nun's base runs
// from the stem along the line; gimel's foot kicks out from the stem above the line, so the two
// stand apart where they reach it. Tav (ת) and het (ח) are both a roof on two legs, and the line
// model takes a sans het for a tav ("נשלח" as "נשלת"): tav's left leg turns out into a foot on the
// line, het's comes down to it straight.
class HebrewLetterFeet {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each nun of a word whose ink stands on the line as two strokes apart, the right one the
    // stem, becomes a gimel where the dictionary knows the word so (whether or not it knows it
    // as read: "יניע" is a word too); so does each tav whose left leg stands straight on the
    // line, as a het. `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);

    // Whether the dictionary knows `w` with one of its nuns a gimel: a reading worth keeping for
    // `mend` to decide on its ink.
    static bool knownWithGimel(const RecognizedWord& w, const Dictionary& isWord);
};

} // namespace kelvora
