#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Arabic letters' dots taken for an ellipsis: the dots of "فة" or "قة" stand three in a row, so
// a title's "غرفة" becomes "غر…". `read` is the label as read before the ellipsis was told from
// the ink; each word of `label` whose end became an ellipsis gets its letters back where the
// dictionary knows them and the ellipsis cannot be one: another word follows it (on its left),
// or its dots stand over the letters' middle rather than on their baseline. A whole word that
// became the ellipsis (a Kufi "تتبع", its dots in a row) comes back so as read before, known or
// not where it holds three letters or more (its dots are mended later), unless the label holds it still.
class ArabicDottedLetters {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    static void keep(const std::vector<RecognizedWord>& read, std::vector<RecognizedWord>& label, const Dictionary& isWord);
};

} // namespace kelvora
