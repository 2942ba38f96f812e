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

// The mark's own size first; a bold serif pair reads whole only larger or smaller.
constexpr double sizes[] = {1.0, 1.4, 0.7};

} // namespace

bool HebrewJoinedLetters::worthReading(const std::vector<RecognizedWord>& words, const PixelRect& glyph) {
    return words.size() == 1 && words[0].symbols.size() == 1 && HebrewMarks::isLetter(words[0].symbols[0].text) &&
           glyph.width >= glyph.height;
}

std::optional<RecognizedWord> HebrewJoinedLetters::read(const std::vector<RecognizedWord>& words, const PixelRect& glyph,
                                                        const Reader& readAsWord, const Dictionary& isWord) {
    if (!worthReading(words, glyph)) return std::nullopt;
    const std::string& first = words[0].symbols[0].text;
    auto pair = [&](const std::vector<RecognizedWord>& again) {
        if (again.size() != 1 || again[0].confidence < sureJoinedWord) return false;
        const auto& symbols = again[0].symbols;
        return symbols.size() >= 2 && symbols.size() <= 3 &&
               std::all_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); }) &&
               std::any_of(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) { return s.text == first; }) &&
               std::none_of(symbols.begin(), symbols.end(), [&](const RecognizedSymbol& s) { return s.text != first && readForGeresh(s.text); }) &&
               isWord(again[0].text);
    };
    for (const double factor : sizes) {
        const auto again = readAsWord(factor);
        if (!pair(again)) continue;
        RecognizedWord w = again[0];
        w.box = glyph, w.line = words[0].line;
        return w;
    }
    return std::nullopt;
}

} // namespace kelvora
