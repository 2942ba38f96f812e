#include "vision/text/LetteredAmounts.h"

#include <cstddef>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

namespace {

// Whether a word may be an amount read with letters for digits: two digits or more, a letter
// before the last of them, no more than three letters, and no two letters together before it.
bool mayHoldLettersForDigits(const RecognizedWord& w) {
    const auto& symbols = w.symbols;
    std::size_t lastDigit = symbols.size(), digits = 0, letters = 0;
    for (std::size_t k = 0; k < symbols.size(); ++k)
        if (DigitRuns::isDigit(symbols[k].text)) lastDigit = k, ++digits;
    if (digits < 2) return false;
    bool inside = false;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const bool letter = !DigitRuns::isDigit(symbols[k].text) && text::hasLetterOrDigit(symbols[k].text);
        if (!letter) continue;
        ++letters;
        if (k < lastDigit) {
            inside = true;
            if (k > 0 && !DigitRuns::isDigit(symbols[k - 1].text) && text::hasLetterOrDigit(symbols[k - 1].text)) return false;
        }
    }
    return inside && letters <= 3;
}

} // namespace

bool LetteredAmounts::readInto(std::vector<RecognizedWord>& words, const std::string& sign, const Reader& readAgain) {
    if (sign.empty() || words.size() != 1 || !mayHoldLettersForDigits(words[0])) return false;
    auto read = readAgain("0123456789,.-\u2212" + sign);
    if (read.empty()) return false;
    // One amount: an opening minus, digits and their separators, the sign last after a digit.
    std::vector<const RecognizedSymbol*> symbols;
    for (const auto& w : read)
        for (const auto& s : w.symbols) symbols.push_back(&s);
    if (symbols.size() < 3 || symbols.back()->text != sign || !DigitRuns::isDigit(symbols[symbols.size() - 2]->text)) return false;
    std::size_t digits = 0;
    for (std::size_t k = 0; k + 1 < symbols.size(); ++k) {
        const std::string& t = symbols[k]->text;
        if (DigitRuns::isDigit(t)) ++digits;
        else if (!(t == "," || t == "." ? k > 0 && DigitRuns::isDigit(symbols[k - 1]->text) : k == 0 && ScriptText::isDash(t)))
            return false;
    }
    const std::size_t before = words[0].symbols.size(), after = symbols.size();
    if (digits < 2 || after + 1 < before || after > before + 2) return false;
    for (auto& w : read) w.confidence = words[0].confidence, w.line = words[0].line;
    words = std::move(read);
    return true;
}

} // namespace kelvora
