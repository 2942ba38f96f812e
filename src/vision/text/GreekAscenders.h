#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Greek line model reads a small letter that rises to the ascenders as its look-alike of the
// x-height ("Επιρίβαση" for "Επιβίβαση": a beta as a rho, whose bowl and stem it shares). Where
// a letter so read stands well above the x-height the label's other small letters set, and the
// word the dictionary does not know is known with the tall look-alike there, it is read so.
class GreekAscenders {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    static void mend(std::vector<RecognizedWord>& label, const Dictionary& isWord);
};

} // namespace kelvora
