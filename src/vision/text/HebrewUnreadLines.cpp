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

bool HebrewUnreadLines::spellsLetters(const std::vector<RecognizedWord>& read, std::size_t letters) {
    if (read.size() != 1 || read[0].symbols.size() < letters ||
        !std::all_of(read[0].symbols.begin(), read[0].symbols.end(),
                     [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); }))
        return false;
    const bool sureLetters = std::all_of(read[0].symbols.begin(), read[0].symbols.end(),
                                         [](const RecognizedSymbol& s) { return s.confidence >= kSureLetter; });
    return read[0].confidence >= (sureLetters ? kSpelledWord : kKnownWord);
}

std::optional<RecognizedWord> HebrewUnreadLines::read(const std::vector<RecognizedWord>& words, Pix* gray,
                                                      const Reader& readHebrewOnly, const Dictionary& isWord) {
    if (!isWord || !worthReading(words)) return std::nullopt;
    auto again = readHebrewOnly();
    if (!spellsLetters(again, 3)) return std::nullopt;
    const std::string spelled = again[0].text;
    HebrewMarks::readFromInk(again, gray);
    HebrewFinalForms::mend(again, gray);
    if (again.size() != 1 || !isWord(again[0].text)) return std::nullopt;
    if (again[0].confidence < kKnownWord && again[0].text == spelled) return std::nullopt;
    if (!words.empty()) again[0].line = words[0].line;
    return again[0];
}

} // namespace kelvora
