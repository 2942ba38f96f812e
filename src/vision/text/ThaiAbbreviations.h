#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Thai abbreviations are a letter or two closed by a stop ("กม.", "ธ.ค."); the Thai line model
// reads some faces' letters there as Latin capitals ("AN.", "S.A."), sure of them, since a stop
// after Latin letters is common. With Latin barred, the line reads there Thai letters, as many,
// with the same stops.
class ThaiAbbreviations {
public:
    // Reads the line again with Latin letters barred.
    using Reader = std::function<std::vector<RecognizedWord>()>;

    // Whether `w` may be a Thai abbreviation read as Latin: up to three Latin letters, a capital
    // among them, and stops, a stop last.
    static bool mayBeThai(const RecognizedWord& w);

    // Whether `read` (the words read over it) is to stand for `before`: Thai letters, their marks
    // and stops alone, a letter before any mark, no more letters than `before`'s and the same
    // stops, or more where each closes letters of its own, its letters read surely (a stop or a
    // mark alone may read unsure, a stop as a comma or twice).
    static bool takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before);

    // `words`: one Thai line's words as the engine gives them; the line is read again only where
    // one of them may be an abbreviation.
    static void readInto(std::vector<RecognizedWord>& words, const Reader& readThai);
};

} // namespace kelvora
