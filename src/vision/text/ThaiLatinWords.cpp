#include "vision/text/ThaiLatinWords.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/LettersAfterDigits.h"

namespace kelvora {
namespace {

// Ink of figures read with Latin letters only comes back as nothing, or doubted: letters read
// this sure are letters.
constexpr float sureLetters = 0.9f;

// Codes and units run to a few letters; longer runs of figures are numbers.
constexpr std::size_t mostFigures = 4;

bool latinCodeDigit(char c) { return c >= '0' && c <= '9'; }
bool latinCodeLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

bool ThaiLatinWords::mayBeLetters(const RecognizedWord& w) {
    const std::string& t = w.text;
    // A lone glyph's ink is too little to read alone.
    if (t.size() < 2) return false;
    if (std::all_of(t.begin(), t.end(), latinCodeDigit)) return t.size() <= mostFigures;
    return w.confidence < sureLetters && std::all_of(t.begin(), t.end(), latinCodeLetter);
}

bool ThaiLatinWords::takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before) {
    if (read.size() != 1) return false;
    const RecognizedWord& w = read[0];
    return w.confidence >= sureLetters && w.confidence > before.confidence && w.text.size() == before.text.size() &&
           std::all_of(w.text.begin(), w.text.end(), latinCodeLetter) && w.text != before.text;
}

void ThaiLatinWords::readInto(std::vector<RecognizedWord>& words, const Reader& readLetters) {
    for (auto& w : words) {
        if (!mayBeLetters(w)) continue;
        auto again = readLetters(w);
        if (!takes(again, w)) continue;
        // The word's own box: the ink cut out for it may take in a piece of the Thai beside it.
        w.symbols = std::move(again[0].symbols);
        w.confidence = again[0].confidence;
        w.rejoinText();
    }
}

void ThaiLatinWords::readOpenCapitals(std::vector<RecognizedWord>& words, Pix* gray) {
    for (auto& w : words) {
        const std::string& t = w.text;
        if (t.size() < 2 || t.size() > mostFigures || !std::all_of(t.begin(), t.end(), latinCodeDigit) ||
            (t[0] != '6' && t[0] != '0') || w.symbols.size() != t.size())
            continue;
        // Thin strokes of a light face fade under the halfway mark and break a ring open: the
        // glyph is a letter only where it stays open at the lighter threshold too.
        std::optional<PixelRect> letter;
        for (const double share : DigitRuns::kInkShares) {
            // The cells under the first two symbols' middles: the glyph, and a figure beside it.
            const auto ink = DigitRuns::cells(gray, w.box, share);
            auto cellUnder = [&](const RecognizedSymbol& s) {
                const double middle = s.box.centerX();
                return std::find_if(ink.begin(), ink.end(),
                                    [&](const DigitRuns::Cell& c) { return middle >= c.box.x && middle < c.box.right(); });
            };
            const auto first = cellUnder(w.symbols[0]), second = cellUnder(w.symbols[1]);
            letter.reset();
            if (first == ink.end() || second == ink.end() || first == second ||
                !DigitRuns::isOpenLetter(*first, second->box.height))
                break;
            letter = first->box;
        }
        if (!letter) continue;
        w.symbols[0].text = LettersAfterDigits::showsSpur(gray, *letter) ? "G" : "C";
        w.rejoinText();
    }
}

} // namespace kelvora
