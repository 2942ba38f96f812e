#pragma once

#include <string_view>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Thai line closes a clock time with the hour's abbreviation, no nu and a stop ("19:40 น.").
// The sans face draws no nu's foot loop small, and the line model reads the letter as a Latin
// "u" or as bo baimai, and its stop now and then as a comma ("19:40 u.", "9:25 บ,"). Nothing
// else stands there.
class ThaiClockHours {
public:
    // Whether `text` is a clock time: one or two figures, a colon, two figures.
    static bool isClockTime(std::string_view text);

    // Whether `text` is a clock time or a span of two joined by a dash ("14:00–16:00").
    static bool isClockTimeOrSpan(std::string_view text);

    // Each word of `label` right after a clock time or a span of them that reads as one letter no nu is taken for
    // and a stop or a comma becomes "น."; so does one that reads two such letters and a stop where the
    // ink of `gray` (8 bits per pixel, the screenshot; none to leave such words) shows one letter there.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
