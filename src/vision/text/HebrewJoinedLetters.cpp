#include "vision/text/HebrewJoinedLetters.h"

#include <algorithm>

#include "vision/text/HebrewMarks.h"

namespace kelvora {

namespace {

// The engine doubts the pair it reads right on a joined mark (0.23 to 0.64), and the known
// word holding the letter read alone is what vouches for it.
constexpr float sureJoinedWord = 0.2f;

// A geresh set close enough to touch its letter ("ב׳") is read as a yod or a vav beside it.
bool readForGeresh(const std::string& s) { return s == "\u05D9" || s == "\u05D5"; }

} // namespace

bool HebrewJoinedLetters::worthReading(const std::vector<RecognizedWord>& words, const PixelRect& glyph) {
    return words.size() == 1 && words[0].symbols.size() == 1 && HebrewMarks::isLetter(words[0].symbols[0].text) &&
           glyph.width >= glyph.height;
}

std::optional<RecognizedWord> HebrewJoinedLetters::read(const std::vector<RecognizedWord>& words, const PixelRect& glyph,
                                                        const Reader& readAsWord, const Dictionary& isWord) {
    if (!worthReading(words, glyph)) return std::nullopt;
    const auto again = readAsWord();
    if (again.size() != 1 || again[0].confidence < sureJoinedWord) return std::nullopt;
    const auto& symbols = again[0].symbols;
    if (symbols.size() < 2 || symbols.size() > 3 ||
        !std::all_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); }) ||
        std::none_of(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) { return s.text == words[0].symbols[0].text; }) ||
        std::any_of(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) { return s.text != words[0].symbols[0].text && readForGeresh(s.text); }) ||
        !isWord(again[0].text))
        return std::nullopt;
    RecognizedWord w = again[0];
    w.box = glyph, w.line = words[0].line;
    return w;
}

} // namespace kelvora
