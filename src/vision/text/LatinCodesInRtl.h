#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Latin codes and figures in Arabic and Hebrew lines ("4K HDR", "SA 048217", "14C", "22A"): the
// engine reads such a line with its script's model, which takes some Latin capitals and digits
// for others of a like shape ("4K" as "AK", "SA" as "58", "22A" as "223") and drops or mirrors
// some ("4G" as "4", "B4" as "4", "14C" as ")14"). The Latin model, reading the word's ink alone,
// tells them.
class LatinCodesInRtl {
public:
    // Whether a word as the line's model read it is worth reading again: Latin letters, digits
    // and their signs only, with a digit or no lower-case letter (junk read over the script's
    // letters is lower case).
    static bool worthReading(const std::string& word);

    // What stands for `lineRead` given `latin`, the Latin model's reading of the same ink; empty
    // where the word stays as read. The Latin reading is taken where it or the first reading
    // holds a digit, it keeps as many characters and as many letters and digits, and it spells
    // no lower-case letter the first reading lacks (where the two are as long, a letter both
    // read keeps the first reading's case: small capitals pass for lower case). With
    // `figuresKnown` (a script written with Latin figures, whose model reads them well, as
    // Hebrew's), no figure of the first reading becomes another: where the two are as long, the
    // Latin one puts a capital or the same figure in its place, where longer, holds its figures
    // in their order.
    static std::string preferred(const std::string& lineRead, const std::string& latin, bool figuresKnown = false);

    // Each word worth reading again is read by `readLatin` on its ink and takes the reading
    // preferred, where that is one word the Latin model is sure of. A word that mixes Latin
    // characters with Arabic-Indic digits ("SV" as "5١/") takes the Latin reading where that
    // is a code of capitals and figures the Latin model is sure of. A copyright sign in a code
    // with a figure counts as the capital C its round Kufi form reads as ("©7" for "C7"). With
    // `gray` (the screenshot, 8 bits per pixel), a one the first reading has keeps its place where
    // the ink shows a flagged stem the Latin model took for a four or a seven ("+1" as "+4").
    // `figuresKnown` as for `preferred`.
    static void mend(std::vector<RecognizedWord>& words,
                     const std::function<std::vector<RecognizedWord>(const RecognizedWord&)>& readLatin, Pix* gray = nullptr,
                     bool figuresKnown = false);

    // A line of a Latin number and its unit ("3.2 kWh", "5.8 km"): the Arabic model spells the
    // unit's small letters with look-alikes or drops them ("3.2 1G", "3.210", "3.2"). Whether
    // `lineRead`, the line as read, is Latin characters alone with a digit, worth reading whole
    // with the Latin model.
    static bool mayBeNumberWithUnit(const std::vector<RecognizedWord>& lineRead);
    // Whether `latin`, the Latin model's reading of that line, stands for it: a number and a word
    // of letters after it, each read surely, whose digits open the first reading's digits.
    static bool takesNumberWithUnit(const std::vector<RecognizedWord>& lineRead, const std::vector<RecognizedWord>& latin);
    // The Latin model may run the number and its unit into one word ("5.8km"): where `lineRead`,
    // the first reading, holds no letter of the unit, a word of figures then a known Latin unit
    // comes back as the two words; any other reading as it is.
    static std::vector<RecognizedWord> withUnitApart(const std::vector<RecognizedWord>& lineRead, std::vector<RecognizedWord> latin);

    // The Latin figures of `s`, or of all of `words`, in their order.
    static std::string figuresOf(const std::string& s);
    static std::string figuresOf(const std::vector<RecognizedWord>& words);
    // Latin figures and their stops only, a figure at each end ("5.8", "1,200").
    static bool isNumber(const std::string& s);
};

} // namespace kelvora
