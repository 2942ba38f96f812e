#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Latin number and its unit alone in a label of an Arabic screen ("5.8 km"): the Arabic
// model may spell all of it, or the unit, with Arabic letters ("لل[", "للا 5.8"), which no
// other mend takes for Latin since the line then holds no Latin letter. Such a reading mixes
// Arabic letters with Latin digits or scraps, and the ink shows no dot under the baseline,
// which Latin never has.
class ArabicReadUnits {
public:
    // Whether `lineRead`, the line as read, may be such a label: Arabic letters beside Latin
    // digits or a bracket (a Latin letter's scrap), and no other character but their stops. The
    // ink's test is the caller's.
    static bool mayBeUnitReadAsArabic(const std::vector<RecognizedWord>& lineRead);

    // Whether `latin`, the Latin model's reading of that line, stands for it: a number and a
    // unit known to be written in Latin whatever the line's script, the number's figures any the
    // first reading has. The Latin model reads such a line unsurely where it opens with
    // look-alikes ("5.8 km" at 0.1): its assurance is not asked.
    static bool takesNumberWithUnit(const std::vector<RecognizedWord>& lineRead, const std::vector<RecognizedWord>& latin);
};

} // namespace kelvora
