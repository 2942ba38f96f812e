#include "vision/text/HangulAmountCommas.h"

#include <cstddef>
#include <string>

#include "vision/text/AlphabetWordSpaces.h"

namespace kelvora {

namespace {

bool isFigureByte(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is a sign or none, then one to three figures and whole groups, ending in a comma.
bool opensAmountAtComma(const std::string& text) {
    if (text.size() < 2 || text.back() != ',') return false;
    // Only a sign may lead: a word run into the figures is no amount.
    std::size_t i = 0;
    while (i < text.size() && !isFigureByte(text[i])) ++i;
    const std::string lead = text.substr(0, i);
    if (!lead.empty() && lead != "+" && lead != "-" && lead != "\u2212" && lead != "\u20A9" && lead != "\u2212\u20A9" && lead != "-\u20A9" && lead != "$")
        return false;
    std::size_t run = 0, groups = 0;
    for (; i + 1 < text.size(); ++i) {
        if (isFigureByte(text[i])) {
            ++run;
        } else if (text[i] == ',' && run > 0 && (groups == 0 ? run <= 3 : run == 3)) {
            ++groups;
            run = 0;
        } else {
            return false;
        }
    }
    return run > 0 && (groups == 0 ? run <= 3 : run == 3);
}

// Whether `text` opens with exactly three figures.
bool opensWithGroupOfThree(const std::string& text) {
    return text.size() >= 3 && isFigureByte(text[0]) && isFigureByte(text[1]) && isFigureByte(text[2]) &&
           (text.size() == 3 || !isFigureByte(text[3]));
}

}  // namespace

void HangulAmountCommas::join(std::vector<RecognizedWord>& label) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        const RecognizedWord &before = label[k - 1], &after = label[k];
        if (before.line != after.line || before.symbols.empty() || after.symbols.empty()) continue;
        if (opensAmountAtComma(before.text) && opensWithGroupOfThree(after.text)) AlphabetWordSpaces::joinToPrevious(label, k--);
    }
}

}  // namespace kelvora
