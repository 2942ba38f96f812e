#include "vision/text/CurrencySigns.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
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
        {"ukr", "\u20B4", false, {"\u0454", "\u0404", "e", "@", "]", "\u0433", "\u0413"}},
        {"jpn", "\u00A5", true, {"\\", "Y", "\uFFE5"}},
        {"chi_sim", "\u00A5", true, {"\\", "Y", "\uFFE5"}},
        {"kor", "\u20A9", true, {"W", "\\", "\uFFE6"}},
        {"tha", "\u0E3F", true, {"B", "\u0E27"}},
    };
    return rules;
}

bool isAmountDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// Digits, their separators and signs: what an amount holds besides its currency sign.
bool isAmountPart(const std::string& s) {
    return isAmountDigit(s) || s == "." || s == "," || s == " " || s == "-" || s == "+" || s == "\u2212" || s == "%" ||
           s == "\u2013" || s == "\u2014";
}

// A word of digits, their separators and signs only.
bool isFigure(const RecognizedWord& w) {
    return std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isAmountPart(s.text); });
}

// A sign's mark just before an amount's box: at most half the amount's height to its left
// (touching it a little at most), its middle within the amount's height.
bool standsJustBefore(const PixelRect& mark, const PixelRect& amount) {
    const int gap = amount.x - mark.right();
    return gap >= -0.1 * amount.height && gap <= 0.5 * amount.height && mark.centerY() >= amount.y &&
           mark.centerY() <= amount.bottom();
}

// A sign that follows an amount: a currency sign or a percent or per-mille sign.
bool isSignAfterAmount(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.length() == 0 || u.countChar32() != 1) return false;
    const UChar32 c = u.char32At(0);
    return u_charType(c) == U_CURRENCY_SYMBOL || c == U'%' || c == 0x2030 || c == 0x066A;
}

// The glyphs whose middle lies in the symbol's box, left to right.
std::vector<PixelRect> glyphsUnder(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> under;
    for (const auto& g : glyphs)
        if (g.centerX() >= s.box.x && g.centerX() < s.box.right() && g.centerY() >= s.box.y && g.centerY() < s.box.bottom())
            under.push_back(g);
    return under;
}

// The marks whose middle lies in the symbol's box, else the symbol's own box.
PixelRect inkUnder(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    PixelRect ink;
    for (const auto& g : glyphsUnder(s, glyphs)) ink = ink.united(g);
    return ink.empty() ? s.box : ink;
}

// The rule of the engine's first language, if it has one.
const CurrencySignRule* ruleOf(const std::string& languages) {
    const std::string first = languages.substr(0, languages.find('+'));
    const auto rule = std::find_if(currencySignRules().begin(), currencySignRules().end(),
                                   [&](const CurrencySignRule& r) { return first == r.language; });
    return rule == currencySignRules().end() ? nullptr : &*rule;
}

// A minus sign's bar beside a digit: long and thin, standing across the digit's middle.
bool isMinusBarBeside(const PixelRect& bar, const PixelRect& digit) {
    return bar.width >= 2 * bar.height && bar.height <= 0.3 * digit.height && bar.width <= 1.4 * digit.height &&
           bar.centerY() > digit.y + 0.3 * digit.height && bar.centerY() < digit.y + 0.75 * digit.height &&
           bar.right() <= digit.x + 1 && digit.x - bar.right() <= 0.6 * digit.height;
}

// A currency sign, or a Latin letter or backslash the line model reads for one it has no glyph for.
bool isSignOrLookalike(const std::string& s) {
    if (s.size() == 1 && (std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '\\')) return true;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return u.countChar32() == 1 && u_charType(u.char32At(0)) == U_CURRENCY_SYMBOL;
}

} // namespace

void separateSignsAfterAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        auto& symbols = words[k].symbols;
        const std::size_t n = symbols.size();
        if (n < 2 || !isSignAfterAmount(symbols[n - 1].text) || !isAmountDigit(symbols[n - 2].text)) continue;
        const PixelRect digit = inkUnder(symbols[n - 2], glyphs), sign = inkUnder(symbols[n - 1], glyphs);
        if (digit == sign || sign.x - digit.right() < 0.25 * digit.height) continue;
        RecognizedWord tail = words[k];
        tail.symbols.assign(symbols.end() - 1, symbols.end());
        symbols.pop_back();
        words[k].fitToSymbols();
        tail.fitToSymbols();
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(tail));
        ++k;
    }
}

void joinLoneCurrencySigns(std::vector<std::vector<RecognizedWord>>& labels, const std::string& languages) {
    const auto rule = ruleOf(languages);
    if (!rule || !rule->leading) return;
    auto isSignLike = [&](const std::string& s) {
        return s == rule->sign || std::find(rule->lookalikes.begin(), rule->lookalikes.end(), s) != rule->lookalikes.end();
    };
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].size() != 1 || labels[i][0].symbols.size() != 1 || !isSignLike(labels[i][0].text)) continue;
        const PixelRect sign = labels[i][0].box;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j == i || labels[j].empty() || labels[j][0].symbols.empty()) continue;
            auto& first = labels[j][0];
            const bool figure = std::all_of(labels[j].begin(), labels[j].end(), isFigure);
            if (!figure || !isAmountDigit(first.symbols.front().text) || !standsJustBefore(sign, first.box)) continue;
            RecognizedSymbol s = labels[i][0].symbols.front();
            s.text = rule->sign;
            first.symbols.insert(first.symbols.begin(), std::move(s));
            first.fitToSymbols();
            labels[i].clear();
            break;
        }
    }
    std::erase_if(labels, [](const std::vector<RecognizedWord>& l) { return l.empty(); });
}

void restoreCurrencySigns(std::vector<RecognizedWord>& words, const std::string& languages) {
    const auto rule = ruleOf(languages);
    if (!rule) return;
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

void separateLeadingMinus(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (words.empty() || words.front().symbols.empty()) return;
    auto& word = words.front();
    auto& first = word.symbols.front();
    if (!isAmountDigit(first.text)) return;
    const auto under = glyphsUnder(first, glyphs);
    if (under.size() < 2 || !isMinusBarBeside(under.front(), under.back())) return;
    PixelRect digit;
    for (std::size_t k = 1; k < under.size(); ++k) digit = digit.united(under[k]);
    if (digit.x < under.front().right()) return;
    RecognizedSymbol minus = first;
    minus.text = "-";
    minus.box = under.front();
    first.box = digit;
    word.symbols.insert(word.symbols.begin(), std::move(minus));
    word.fitToSymbols();
}

void mendCommasInAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    for (auto& w : words) {
        if (!isFigure(w)) continue;
        int digitBottom = 0, digitHeight = 0;
        for (const auto& s : w.symbols)
            if (isAmountDigit(s.text)) {
                const PixelRect ink = inkUnder(s, glyphs);
                digitBottom = std::max(digitBottom, ink.bottom());
                digitHeight = std::max(digitHeight, ink.height);
            }
        if (digitHeight == 0) continue;
        for (std::size_t k = 1; k + 1 < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (s.text != "." || !isAmountDigit(w.symbols[k - 1].text) || !isAmountDigit(w.symbols[k + 1].text)) continue;
            const auto under = glyphsUnder(s, glyphs);
            if (under.size() != 1) continue;
            const PixelRect& mark = under.front();
            // A comma's tail reaches below the digits' baseline; a full stop sits on it.
            if (mark.height >= 1.6 * mark.width && mark.bottom() - digitBottom >= 0.1 * digitHeight) s.text = ",";
        }
        w.rejoinText();
    }
}

bool joinSignMarkToAmount(std::vector<RecognizedWord>& amount, const PixelRect& mark, const std::string& sign) {
    const bool figure = !amount.empty() && std::all_of(amount.begin(), amount.end(), [](const RecognizedWord& w) {
        return !w.symbols.empty() && isFigure(w);
    });
    if (!figure || !isAmountDigit(amount.front().symbols.front().text)) return false;
    const PixelRect digit = amount.front().symbols.front().box;
    if (!standsJustBefore(mark, digit) || mark.height < 0.6 * digit.height || mark.height > 1.5 * digit.height)
        return false;
    auto& first = amount.front();
    first.symbols.insert(first.symbols.begin(), RecognizedSymbol(sign, mark, first.confidence));
    first.fitToSymbols();
    return true;
}

bool opensWithMinusBar(const std::vector<PixelRect>& glyphs) {
    return glyphs.size() >= 3 && isMinusBarBeside(glyphs[0], glyphs[1]);
}

bool joinMinusBarToAmount(std::vector<RecognizedWord>& amount, const PixelRect& bar) {
    std::vector<const RecognizedSymbol*> symbols;
    for (const auto& w : amount)
        for (const auto& s : w.symbols) symbols.push_back(&s);
    if (symbols.empty()) return false;
    std::size_t digits = 0;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const std::string& t = symbols[k]->text;
        digits += isAmountDigit(t);
        const bool end = k == 0 || k + 1 == symbols.size();
        if (!isAmountPart(t) && !(end && isSignOrLookalike(t))) return false;
    }
    const RecognizedSymbol& first = *symbols.front();
    if (digits < 2 || first.text == "-" || first.text == "\u2212" || !isMinusBarBeside(bar, first.box)) return false;
    auto& word = amount.front();
    word.symbols.insert(word.symbols.begin(), RecognizedSymbol("-", bar, word.confidence));
    word.fitToSymbols();
    return true;
}

} // namespace kelvora
