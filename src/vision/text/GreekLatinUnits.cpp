#include "vision/text/GreekLatinUnits.h"

#include <unicode/uchar.h>

#include <cstdlib>

#include "support/Text.h"
#include "vision/text/LatinUnits.h"

namespace kelvora {
namespace {
namespace greekLatinUnits {

// Letters only, none a digit: a figure in the word makes it a code, which is read elsewhere.
int lettersOnly(const std::string& s) {
    int letters = 0;
    for (char32_t c : text::codePoints(s)) {
        if (u_isdigit(static_cast<UChar32>(c))) return 0;
        if (u_isalpha(static_cast<UChar32>(c))) ++letters;
    }
    return letters;
}

} // namespace greekLatinUnits
} // namespace

void GreekLatinUnits::readInto(std::vector<RecognizedWord>& words, const Dictionary& isWord, const ReadAlone& readWithLatinModel) {
    using namespace greekLatinUnits;
    for (std::size_t k = 1; k < words.size(); ++k) {
        RecognizedWord& w = words[k];
        const int letters = lettersOnly(w.text);
        // Units are short; a longer word the dictionary knows is the line's own ("30 λεπτά"), where
        // short readings are too often some word of it ("πρι" for "bpm").
        if (!LatinUnits::endsWithFigure(words[k - 1]) || letters < 2 || letters > 5 || LatinUnits::isUnit(w.text, true) ||
            (letters > 3 && isWord(w.text)))
            continue;
        auto read = readWithLatinModel(w);
        if (read.size() != 1 || !LatinUnits::isUnit(read[0].text) || std::abs(lettersOnly(read[0].text) - letters) > 1) continue;
        read[0].line = w.line;
        w = std::move(read[0]);
    }
}

} // namespace kelvora
