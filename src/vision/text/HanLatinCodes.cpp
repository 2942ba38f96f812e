#include "vision/text/HanLatinCodes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool lineHoldsHanOrKana(const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), [](char32_t c) {
            const UScriptCode s = ScriptText::scriptOf(c);
            return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA;
        });
    });
}

bool isLatinCapital(char32_t c) { return c >= U'A' && c <= U'Z'; }

// Capitals, figures and small l's alone, one capital at least beside an l: a word of one l
// ("l") or an l after a figure alone tells no case.
bool isCodeWithSmallL(const std::string& text) {
    const auto cps = text::codePoints(text);
    bool capital = false, small = false;
    for (const char32_t c : cps) {
        // The space symbols the word spaces stages set.
        if (c == U' ') continue;
        if (c == U'l') small = true;
        else if (isLatinCapital(c)) capital = true;
        else if (!(c >= U'0' && c <= U'9')) return false;
    }
    return capital && small;
}

} // namespace

void HanLatinCodes::restoreCapitalI(std::vector<RecognizedWord>& words) {
    if (!lineHoldsHanOrKana(words)) return;
    for (auto& w : words) {
        if (!isCodeWithSmallL(w.text)) continue;
        for (auto& s : w.symbols)
            if (s.text == "l") s.text = "I";
        w.rejoinText();
    }
}

} // namespace kelvora
