#include "vision/text/ThaiAbbreviations.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/MarkedScriptWords.h"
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
    bool stopLast = false, stopsApart = true;
    for (const auto& w : read) {
        // Only the letters are held to the bar: a mark read as a word of its own is its letter's.
        const bool stopsAlone = thaiabbreviations::isStopsAlone(w);
        if (w.confidence < thaiabbreviations::sureThai && !stopsAlone && !MarkedScriptWords::isOnlyMarks(w.text)) return false;
        // A dot read twice alone (".,") is one stop.
        const auto cs = stopsAlone ? std::u32string(1, U'.') : text::codePoints(w.text);
        for (const char32_t c : cs) {
            const bool stop = thaiabbreviations::isStop(c);
            // A mark stands over or under a letter before it.
            if (consonants == 0 && !stop && !thai::isConsonant(c)) return false;
            if (stop) {
                stopsApart = stopsApart && !stopLast;
                ++stops;
            } else if (thai::isConsonant(c)) {
                ++consonants;
            } else if (!thai::isMarkAbove(c) && !thai::isMarkBelow(c)) {
                return false;
            }
            stopLast = stop;
        }
    }
    // A looped letter may read as two Latin ones ("ศ." as "Fl."), never one as two.
    const std::string& t = before.text;
    const auto firstStops = static_cast<std::size_t>(std::count(t.begin(), t.end(), '.'));
    // The first reading may run a month's two parts into one ("มี.ค." as "Ha."): more stops stand
    // where each closes letters of its own.
    return consonants >= 1 &&
           consonants <= static_cast<std::size_t>(std::count_if(t.begin(), t.end(), thaiabbreviations::isLatinLetter)) &&
           (stops == firstStops || (stops > firstStops && stopLast && stopsApart));
}

void ThaiAbbreviations::readInto(std::vector<RecognizedWord>& words, const Reader& readThai) {
    if (std::none_of(words.begin(), words.end(), mayBeThai)) return;
    const auto again = readThai();
    for (auto& w : words) {
        if (!mayBeThai(w)) continue;
        std::vector<RecognizedWord> over;
        for (std::size_t i = 0; i < again.size(); ++i) {
            const double middle = again[i].box.centerX();
            if (middle < w.box.x || middle >= w.box.right()) continue;
            // The reading's boxes stray off the ink: a mark's letter, read as a word of its
            // own, may stand just before the word.
            if (over.empty() && i > 0 && MarkedScriptWords::isOnlyMarks(again[i].text)) over.push_back(again[i - 1]);
            over.push_back(again[i]);
        }
        if (!takes(over, w)) continue;
        std::vector<RecognizedSymbol> symbols;
        float confidence = 1;
        for (const auto& r : over) {
            if (thaiabbreviations::isStopsAlone(r) && !r.symbols.empty()) {
                symbols.push_back(r.symbols.front());
                for (const auto& s : r.symbols) symbols.back().box = symbols.back().box.united(s.box);
                continue;
            }
            symbols.insert(symbols.end(), r.symbols.begin(), r.symbols.end());
            if (!MarkedScriptWords::isOnlyMarks(r.text)) confidence = std::min(confidence, r.confidence);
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
