#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A word's last letters the line model read in the wrong form: a closing vav and yod ("כיבוי")
// as a final nun and a question mark ("כיבן?"), a closing vav as a final nun ("כמן") or a zayin
// ("כמז"), a final kaf as a resh ("המשר"). Their ink tells: a final form hangs below the line
// and a question mark stands on it with its dot, where a vav or resh stops at the line and a yod
// is a short stroke at its top; a vav's head reaches out to the left of its stem only.
class HebrewWordEnds {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each word ending in a final nun and a question mark that the dictionary knows with a vav
    // and a yod there takes them where the ink under the two reaches no lower than the line and
    // the second is one short piece at the top of the line. A word the dictionary does not know
    // whose last letter is a vav, a resh or their final forms takes the other form where the
    // dictionary knows the word so and the ink under the letter shows its tail, or none; one
    // whose last letter is a zayin takes a vav where the dictionary knows it so and its ink
    // draws one.
    // `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
