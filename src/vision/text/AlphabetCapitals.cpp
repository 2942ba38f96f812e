#include "vision/text/AlphabetCapitals.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <string_view>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace alphabetCapitals {

constexpr std::u32string_view greekCapitals =
    U"\u0391\u0392\u0393\u0394\u0395\u0396\u0397\u0398\u0399\u039A\u039B\u039C\u039D\u039E\u039F\u03A0\u03A1\u03A3"
    U"\u03A4\u03A5\u03A6\u03A7\u03A8\u03A9\u0386\u0388\u0389\u038A\u038C\u038E\u038F";
constexpr std::u32string_view cyrillicCapitals =
    U"\u0410\u0411\u0412\u0413\u0490\u0414\u0415\u0404\u0416\u0417\u0418\u0406\u0407\u0419\u041A\u041B\u041C\u041D"
    U"\u041E\u041F\u0420\u0421\u0422\u0423\u0424\u0425\u0426\u0427\u0428\u0429\u042E\u042F\u0401\u042B\u042D";

bool allLettersOf(const std::u32string& s, UScriptCode script) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [&](char32_t c) {
        return u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == script;
    });
}

} // namespace alphabetCapitals
} // namespace

void AlphabetCapitals::restore(std::vector<RecognizedWord>& label, bool greek, const Dictionary& isWord) {
    using namespace alphabetCapitals;
    if (label.empty()) return;
    const UScriptCode script = greek ? USCRIPT_GREEK : USCRIPT_CYRILLIC;
    // The lone character is a word of its own before the word, or the word's own first symbol.
    const bool apart = label[0].symbols.size() == 1;
    if (apart && label.size() < 2) return;
    const RecognizedSymbol& lone = label[0].symbols.front();
    RecognizedWord& word = label[apart ? 1 : 0];
    const std::u32string read = text::codePoints(lone.text);
    std::vector<RecognizedSymbol> letters(word.symbols.begin() + (apart ? 0 : 1), word.symbols.end());
    std::string rest;
    for (const auto& l : letters) rest += l.text;
    const std::u32string restCodes = text::codePoints(rest);
    // A letter of the script read as itself is no misreading; quotes and brackets open words.
    if (read.size() != 1 || (u_isalpha(static_cast<UChar32>(read[0])) && ScriptText::scriptOf(read[0]) == script)) return;
    const auto category = u_charType(static_cast<UChar32>(read[0]));
    if (category == U_START_PUNCTUATION || category == U_INITIAL_PUNCTUATION || category == U_FINAL_PUNCTUATION) return;
    if (restCodes.size() < 2 || !allLettersOf(restCodes, script) || !u_islower(static_cast<UChar32>(restCodes[0])) ||
        isWord(rest))
        return;
    // Set apart by no more than a letter's width: a figure and the word after it stand wider.
    if (apart && word.box.x - label[0].box.right() > word.box.height) return;
    std::u32string found;
    for (char32_t c : greek ? greekCapitals : cyrillicCapitals) {
        const std::string capitalised = text::fromCodePoints(std::u32string(1, c)) + rest;
        if (isWord(capitalised) || isWord(text::lowercased(capitalised))) found += c;
    }
    if (found.size() != 1) return;
    RecognizedSymbol capital = lone;
    capital.text = text::fromCodePoints(found);
    letters.insert(letters.begin(), capital);
    word.symbols = std::move(letters);
    word.fitToSymbols();
    if (apart) label.erase(label.begin());
}

} // namespace kelvora
