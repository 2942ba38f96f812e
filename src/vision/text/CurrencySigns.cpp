#include "vision/text/CurrencySigns.h"

#include <algorithm>
#include <utility>

namespace kelvora {

namespace {

struct CurrencySignRule {
    const char* language;  // the engine's first language
    const char* sign;
    bool leading;          // before the amount ("¥350") or after it ("350 ₽")
    std::vector<std::string> lookalikes;
};

const std::vector<CurrencySignRule>& currencySignRules() {
    static const std::vector<CurrencySignRule> rules = {
        {"rus", "\u20BD", false, {"\u0420", "P", "\u0440", "p"}},
        {"ukr", "\u20B4", false, {"\u0454", "\u0404", "@", "]", "\u0433", "\u0413"}},
        {"jpn", "\u00A5", true, {"\\", "Y", "\uFFE5"}},
        {"chi_sim", "\u00A5", true, {"\\", "Y", "\uFFE5"}},
        {"kor", "\u20A9", true, {"W", "\\", "\uFFE6"}},
        {"tha", "\u0E3F", true, {"B"}},
    };
    return rules;
}

bool isAmountDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// Digits, their separators and signs: what an amount holds besides its currency sign.
bool isAmountPart(const std::string& s) {
    return isAmountDigit(s) || s == "." || s == "," || s == " " || s == "-" || s == "+" || s == "\u2212" || s == "%" ||
           s == "\u2013" || s == "\u2014";
}

} // namespace

void restoreCurrencySigns(std::vector<RecognizedWord>& words, const std::string& languages) {
    const std::string first = languages.substr(0, languages.find('+'));
    const auto rule = std::find_if(currencySignRules().begin(), currencySignRules().end(),
                                   [&](const CurrencySignRule& r) { return first == r.language; });
    if (rule == currencySignRules().end()) return;
    // The label's symbols in order, each with its word.
    std::vector<std::pair<std::size_t, std::size_t>> at;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t s = 0; s < words[w].symbols.size(); ++s) at.emplace_back(w, s);
    auto text = [&](std::size_t k) -> std::string& { return words[at[k].first].symbols[at[k].second].text; };
    auto isLookalike = [&](std::size_t k) {
        return std::find(rule->lookalikes.begin(), rule->lookalikes.end(), text(k)) != rule->lookalikes.end();
    };
    for (std::size_t k = 0; k < at.size(); ++k) {
        if (!isLookalike(k)) continue;
        // Only one amount: every other symbol a digit, separator or sign, at least one digit.
        bool figure = true, digit = false;
        for (std::size_t j = 0; j < at.size(); ++j) {
            if (j == k) continue;
            figure = figure && isAmountPart(text(j));
            digit = digit || isAmountDigit(text(j));
        }
        if (!figure || !digit) return;
        // The sign stands at the amount's own end: first (after a sign of the number) or last.
        bool placed = false;
        if (rule->leading) {
            placed = k + 1 < at.size() && isAmountDigit(text(k + 1));
            for (std::size_t j = 0; j < k; ++j) placed = placed && !isAmountDigit(text(j));
        } else {
            placed = k > 0 && k + 1 == at.size();
        }
        if (!placed) return;
        text(k) = rule->sign;
        // A sign after the amount that the engine ran into it ("350Р") keeps the space the
        // screen leaves before it.
        auto& word = words[at[k].first];
        const std::size_t s = at[k].second;
        if (!rule->leading && s > 0 &&
            word.symbols[s].box.x - word.symbols[s - 1].box.right() >= 0.2 * word.symbols[s].box.height) {
            RecognizedWord sign = word;
            sign.symbols.assign(word.symbols.begin() + static_cast<std::ptrdiff_t>(s), word.symbols.end());
            word.symbols.resize(s);
            word.fitToSymbols();
            sign.fitToSymbols();
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(at[k].first) + 1, std::move(sign));
            return;
        }
        word.rejoinText();
        return;
    }
}

} // namespace kelvora
