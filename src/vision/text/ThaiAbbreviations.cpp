#include "vision/text/ThaiAbbreviations.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace thaiabbreviations {
namespace {

// Latin barred, the line model reads Latin ink as some Thai letters too, unsure.
constexpr float sureThai = 0.7f;

constexpr std::size_t mostLetters = 3;

// Byte-wise: any byte of a multi-byte character is none.
bool isLatinLetter(char c) { return ScriptText::isLatinLetter(static_cast<unsigned char>(c)); }

// A closing stop, which the line model, Latin barred, may take for a comma: it sits on the baseline,
// past the letters' ink.
bool isStop(char32_t c) { return c == '.' || c == ','; }

// A word of stops alone: the first reading already read a stop there surely, so only the letters
// are held to the bar.
bool isStopsAlone(const RecognizedWord& w) {
    const auto cs = text::codePoints(w.text);
    return !cs.empty() && std::all_of(cs.begin(), cs.end(), isStop);
}

// The vowels and tone marks over and under a consonant.

} // namespace
} // namespace thaiabbreviations

bool ThaiAbbreviations::mayBeThai(const RecognizedWord& w) {
    using thaiabbreviations::isLatinLetter;
    const std::string& t = w.text;
    if (t.size() < 2 || t.back() != '.') return false;
    if (!std::all_of(t.begin(), t.end(), [](char c) { return c == '.' || isLatinLetter(c); })) return false;
    const auto letters = static_cast<std::size_t>(std::count_if(t.begin(), t.end(), isLatinLetter));
    return letters >= 1 && letters <= thaiabbreviations::mostLetters &&
           std::any_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool ThaiAbbreviations::takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before) {
    if (read.empty()) return false;
    std::size_t consonants = 0, stops = 0;
    for (const auto& w : read) {
        if (w.confidence < thaiabbreviations::sureThai && !thaiabbreviations::isStopsAlone(w)) return false;
        for (const char32_t c : text::codePoints(w.text)) {
            if (thaiabbreviations::isStop(c)) ++stops;
            else if (thai::isConsonant(c)) ++consonants;
            else if (!thai::isMarkAbove(c) && !thai::isMarkBelow(c)) return false;
        }
    }
    // A looped letter may read as two Latin ones ("ศ." as "Fl."), never one as two.
    const std::string& t = before.text;
    return consonants >= 1 &&
           consonants <= static_cast<std::size_t>(std::count_if(t.begin(), t.end(), thaiabbreviations::isLatinLetter)) &&
           stops == static_cast<std::size_t>(std::count(t.begin(), t.end(), '.'));
}

void ThaiAbbreviations::readInto(std::vector<RecognizedWord>& words, const Reader& readThai) {
    if (std::none_of(words.begin(), words.end(), mayBeThai)) return;
    const auto again = readThai();
    for (auto& w : words) {
        if (!mayBeThai(w)) continue;
        std::vector<RecognizedWord> over;
        for (const auto& r : again)
            if (const double middle = r.box.centerX(); middle >= w.box.x && middle < w.box.right()) over.push_back(r);
        if (!takes(over, w)) continue;
        std::vector<RecognizedSymbol> symbols;
        float confidence = 1;
        for (const auto& r : over) {
            symbols.insert(symbols.end(), r.symbols.begin(), r.symbols.end());
            if (!thaiabbreviations::isStopsAlone(r)) confidence = std::min(confidence, r.confidence);
        }
        // The first reading's stops stand: it read them surely.
        for (auto& s : symbols)
            if (s.text == ",") s.text = ".";
        // The word's own box: the reading's boxes stray off the ink.
        w.symbols = std::move(symbols);
        w.confidence = confidence;
        w.rejoinText();
    }
}

} // namespace kelvora
