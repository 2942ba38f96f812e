#include "vision/text/HebrewUnreadLines.h"

#include <algorithm>
#include <string>

#include "vision/text/HebrewFinalForms.h"
#include "vision/text/HebrewMarks.h"

namespace kelvora {

namespace {

// The line's own words as surely read as this are left alone.
constexpr float kSureLine = 0.75f;
// A reading of Hebrew letters alone the engine doubts some, of a word the dictionary knows.
constexpr float kKnownWord = 0.4f;
// Each letter read this surely, the engine's doubt is of the word as spelled: where the ink
// reads one of its letters otherwise ("כיבןל" for "כיבוי"), that doubt is answered.
constexpr float kSureLetter = 0.85f;
constexpr float kSpelledWord = 0.2f;

} // namespace

bool HebrewUnreadLines::worthReading(const std::vector<RecognizedWord>& words) {
    return !HebrewMarks::holdsLetter(words) &&
           std::all_of(words.begin(), words.end(), [](const RecognizedWord& w) { return w.confidence < kSureLine; });
}

std::optional<RecognizedWord> HebrewUnreadLines::read(const std::vector<RecognizedWord>& words, Pix* gray,
                                                      const Reader& readHebrewOnly, const Dictionary& isWord) {
    if (!isWord || !worthReading(words)) return std::nullopt;
    auto again = readHebrewOnly();
    if (again.size() != 1 || again[0].symbols.size() < 3 ||
        !std::all_of(again[0].symbols.begin(), again[0].symbols.end(),
                     [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); }))
        return std::nullopt;
    const bool sureLetters = std::all_of(again[0].symbols.begin(), again[0].symbols.end(),
                                         [](const RecognizedSymbol& s) { return s.confidence >= kSureLetter; });
    if (again[0].confidence < (sureLetters ? kSpelledWord : kKnownWord)) return std::nullopt;
    const std::string spelled = again[0].text;
    HebrewMarks::readFromInk(again, gray);
    HebrewFinalForms::mend(again, gray);
    if (again.size() != 1 || !isWord(again[0].text)) return std::nullopt;
    if (again[0].confidence < kKnownWord && again[0].text == spelled) return std::nullopt;
    if (!words.empty()) again[0].line = words[0].line;
    return again[0];
}

} // namespace kelvora
