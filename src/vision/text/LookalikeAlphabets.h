#pragma once

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Latin, Greek and Cyrillic share many letter shapes, and a line model reads a short word of one
// alphabet set in a line of another with the look-alikes of its own: a Latin code in a Cyrillic
// line as Cyrillic ("PS" as "РЅ"), a Latin unit after figures in a Greek line as Greek capitals
// ("420 MB" as "420 ΜΒ"), a Greek unit after figures as Latin ("350 γρ" as "350 yp"), or an
// ordinal's ending run into its figures ("1η" as "1n"). Each is
// given back in the alphabet its context tells, letter for look-alike letter.
class LookalikeAlphabets {
public:
    // `greek` for a Greek line, else Cyrillic.
    static void mend(std::vector<RecognizedWord>& label, bool greek);

    // Words a label's script put into look-alikes of its own (`harmonized`, from `read`) stay as
    // read where they spell a letter none of the screen's `languages` writes ("PS" as "РЅ"), or
    // on a Greek screen a Latin unit after figures ("420 MB" as "420 ΜΒ").
    static void keepLatinCodes(const std::vector<std::string>& read, std::vector<std::string>& harmonized,
                               const std::string& languages);
};

} // namespace kelvora
