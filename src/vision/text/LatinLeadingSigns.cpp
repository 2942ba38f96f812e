/*
 * Moves a sign read at the front of a Latin word to the word's end, in right-to-left lines only.
 * Each word is tested by its text, then by where its symbols are drawn, and a word that fails any
 * test keeps its order.
 */
#include "vision/text/LatinLeadingSigns.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool clauseSign(const std::string& s) {
    static constexpr std::array<std::string_view, 6> signs = {"?", "!", ".", ",", ":", ";"};
    return std::find(signs.begin(), signs.end(), s) != signs.end();
}

const std::string degree = "\u00B0";

} // namespace

void LatinLeadingSigns::moveToWordEnds(std::vector<RecognizedWord>& words) {
    std::string all;
    for (const auto& w : words) all += w.text + " ";
    // Direction is judged on the whole line, since the words mended here hold no right-to-left
    // letter themselves.
    if (!ScriptText::isRightToLeft(all)) return;
    for (auto& w : words) {
        auto& symbols = w.symbols;
        if (symbols.size() < 2 || ScriptText::hasRightToLeft(w.text)) continue;
        const auto& sign = symbols.front();
        if (!clauseSign(sign.text) && sign.text != degree) continue;
        // The word's own symbols, drawn right of the sign, up to the clause signs that end the
        // word, drawn further left.
        auto end = symbols.end();
        while (end - symbols.begin() > 1 && clauseSign((end - 1)->text) && (end - 1)->box.centerX() < sign.box.centerX()) --end;
        // The loop above stops short of the first symbol, so a word of signs alone leaves nothing
        // between `body` and `end`.
        const auto body = symbols.begin() + 1;
        if (body == end || !std::all_of(body, end, [&](const RecognizedSymbol& s) {
                return s.box.centerX() > sign.box.centerX() && !clauseSign(s.text) && s.text != degree;
            }))
            continue;
        const std::string own = symbolsText(symbols, 1, static_cast<std::size_t>(end - symbols.begin()));
        if (!text::hasLetterOrDigit(own)) continue;
        // A degree follows its figures.
        if (sign.text == degree && own.find_first_not_of("0123456789") != std::string::npos) continue;
        // Turns the range left by one: "°31," has `end` at the comma and becomes "31°,". `sign`
        // refers to the front slot, which holds another symbol from here on.
        std::rotate(symbols.begin(), body, end);
        w.rejoinText();
    }
}

} // namespace kelvora
