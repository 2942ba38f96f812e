#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Greek line model doubts some short words it reads right ("σε" at 0.29, "Δεκ." at 0, "με"
// spelled with a micro sign) and they fall out as junk, leaving a gap in the line. A word the
// dictionary knows, spelled in Greek letters with a small one among them, stands beside the
// line's kept words: an icon's edge read as letters spells no such word.
class GreekDoubtedWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // `all`: the line as the engine read it; `kept`: its words left after junk was dropped.
    // Puts back, in its place, each word of `all` that no kept word covers, next to one that a
    // kept word covers, whose letters, the marks closing it aside (a stop, or a dash the model ran
    // into it, "Περιμένετε--"), are two Greek letters or more with a small one and spell a word
    // `isWord` knows, of four letters or more in small letters too. A colon or semicolon it
    // closes with inside the line is left out.
    static void keepKnown(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept, const Dictionary& isWord);
};

} // namespace kelvora
