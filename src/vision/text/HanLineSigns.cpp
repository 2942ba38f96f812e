#include "vision/text/HanLineSigns.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

bool HanLineSigns::isHanOrKana(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), [](char32_t c) {
        const UScriptCode script = ScriptText::scriptOf(c);
        // The kana bar "ー" is shared by both kana scripts.
        return c == U'\u30FC' || (!u_ispunct(static_cast<UChar32>(c)) &&
                                   (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA));
    });
}

namespace {

bool isLatinLetterSymbol(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == USCRIPT_LATIN;
}

bool charTypeIs(const std::string& s, int type) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_charType(static_cast<UChar32>(cps[0])) == type;
}

bool isDashSign(const std::string& s) { return s == "-" || s == "\u2212" || s == "\u2013" || s == "\u2014"; }

// The symbols of a label in order: (word, symbol).
std::vector<std::pair<std::size_t, std::size_t>> symbolsOf(const std::vector<RecognizedWord>& words) {
    std::vector<std::pair<std::size_t, std::size_t>> at;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t s = 0; s < words[w].symbols.size(); ++s) at.emplace_back(w, s);
    return at;
}

bool isYenLookalike(const std::string& s) { return s == "\\" || s == "Y" || s == "\uFFE5"; }

void restoreMinus(std::vector<RecognizedWord>& words) {
    const auto at = symbolsOf(words);
    if (at.size() < 3 || at[0] != std::make_pair<std::size_t, std::size_t>(0, 0)) return;
    auto& bar = words[0].symbols[0];
    if (bar.text != "\u4E00" && bar.text != "\u30FC") return;
    const std::string& next = words[at[1].first].symbols[at[1].second].text;
    const bool opensAmount =
        DigitRuns::isDigit(next) || charTypeIs(next, U_CURRENCY_SYMBOL) || isYenLookalike(next) || isLatinLetterSymbol(next);
    bool digit = false, glyphs = false;
    for (std::size_t k = 1; k < at.size(); ++k) {
        const std::string& t = words[at[k].first].symbols[at[k].second].text;
        digit = digit || DigitRuns::isDigit(t);
        glyphs = glyphs || HanLineSigns::isHanOrKana(t);
    }
    if (!opensAmount || !digit || glyphs) return;
    bar.text = "-";
    words[0].rejoinText();
    // Read as a glyph, the bar came with a glyph's spacing: set close, it joins the amount.
    if (words[0].symbols.size() == 1 && words.size() > 1 && words[1].box.x - bar.box.right() < 0.4 * words[1].box.height) {
        words[1].symbols.insert(words[1].symbols.begin(), bar);
        words[1].fitToSymbols();
        if (words[0].inkRight > words[0].inkLeft && words[1].inkRight > words[1].inkLeft) words[1].inkLeft = words[0].inkLeft;
        words[1].confidence = std::min(words[1].confidence, words[0].confidence);
        words.erase(words.begin());
    }
}

// The partner of an opening bracket or quote, or empty.
std::string closingOf(const std::string& s) {
    static const std::pair<const char*, const char*> pairs[] = {
        {"\uFF08", "\uFF09"}, {"\u300C", "\u300D"}, {"\u300E", "\u300F"}, {"\u201C", "\u201D"}, {"\u2018", "\u2019"},
        {"\u3008", "\u3009"}, {"\u300A", "\u300B"}, {"\u3010", "\u3011"}, {"(", ")"}, {"[", "]"},
    };
    for (const auto& [open, close] : pairs)
        if (s == open) return close;
    return {};
}

std::string openingOf(const std::string& s) {
    static const char* const openers[] = {"\uFF08", "\u300C", "\u300E", "\u201C", "\u2018", "\u3008", "\u300A", "\u3010", "(", "["};
    for (const char* open : openers)
        if (closingOf(open) == s) return open;
    return {};
}

}  // namespace

void HanLineSigns::restore(std::vector<RecognizedWord>& words) {
    const bool han = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isHanOrKana(s.text); });
    });
    if (!han) return;
    restoreMinus(words);
}

bool HanLineSigns::mayOpenWithMisreadBracket(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (glyphs.size() < 3 || words.empty() || words.front().symbols.empty()) return false;
    const std::string& first = words.front().symbols.front().text;
    if (!closingOf(first).empty() || !openingOf(first).empty()) return false;
    const bool misread = std::any_of(words.front().symbols.begin(), words.front().symbols.end(), [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return cps.size() == 1 && (u_isdigit(static_cast<UChar32>(cps[0])) || isLatinLetterSymbol(s.text));
    });
    if (!misread || hanAndKanaCount(words) == 0) return false;
    PixelRect line;
    for (const auto& g : glyphs) line = line.united(g);
    const PixelRect& mark = glyphs.front();
    // The bracket's bar stands at the em's top and its stem ends well above the line's bottom.
    return mark.width <= 0.5 * line.height && mark.y <= line.y + 0.1 * line.height &&
           mark.bottom() <= line.bottom() - 0.15 * line.height && mark.height >= 0.4 * line.height;
}

bool HanLineSigns::mayBeMisreadFigure(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> symbols;
    std::vector<PixelRect> boxes;
    for (const auto& w : words)
        for (const auto& s : w.symbols) symbols.push_back(s.text), boxes.push_back(s.box);
    std::vector<std::size_t> digits;
    for (std::size_t k = 0; k < symbols.size(); ++k)
        if (DigitRuns::isDigit(symbols[k])) digits.push_back(k);
    if (digits.size() < 2) return false;
    bool misread = false;
    std::size_t glyphs = 0;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        if (isHanOrKana(symbols[k])) {
            // A sign stands close to what follows it (the engine's boxes stray some way off
            // thin signs); a word before the amount ("合计 ¥35") stands apart.
            if (k > digits.front() || ++glyphs > 1 ||
                boxes[k + 1].x - boxes[k].right() > 0.6 * std::max(boxes[k].height, boxes[k + 1].height))
                return false;
            misread = true;
        } else if (isLatinLetterSymbol(symbols[k])) {
            if (k < digits.front() || k > digits.back()) return false;
            misread = true;
        } else if (symbols[k] == "/") {
            // A fraction's or a date's slash stands between digits; one after a sign is a digit.
            misread = misread || k == 0 || k + 1 == symbols.size() || !DigitRuns::isDigit(symbols[k - 1]) ||
                      !DigitRuns::isDigit(symbols[k + 1]);
        } else if (!DigitRuns::isDigit(symbols[k]) && text::hasLetterOrDigit(symbols[k])) {
            return false;
        }
    }
    return misread;
}

std::size_t HanLineSigns::hanAndKanaCount(const std::vector<RecognizedWord>& words) {
    std::size_t n = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) n += isHanOrKana(s.text) ? 1 : 0;
    return n;
}

void HanLineSigns::pairBrackets(std::vector<RecognizedWord>& words) {
    const auto at = symbolsOf(words);
    auto symbol = [&](std::size_t k) -> RecognizedSymbol& { return words[at[k].first].symbols[at[k].second]; };
    std::vector<std::size_t> open;  // the opening brackets not closed yet
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::string t = symbol(k).text;
        if (!closingOf(t).empty()) {
            open.push_back(k);
            continue;
        }
        const std::string opener = openingOf(t);
        if (opener.empty() || k == 0 || !HanLineSigns::isHanOrKana(symbol(k - 1).text)) continue;
        if (!open.empty()) {
            // A Han line's brackets are full-width: an ASCII closer after a full-width opener is
            // read off its form.
            auto& first = symbol(open.back());
            if (t == ")" && first.text == "\uFF08") symbol(k).text = "\uFF09";
            else first.text = opener;
            open.pop_back();
            continue;
        }
        // Unpaired: the dash that opens the glyphs it closes.
        std::size_t j = k;
        while (j > 0 && HanLineSigns::isHanOrKana(symbol(j - 1).text)) --j;
        if (j > 0 && isDashSign(symbol(j - 1).text) && (j == 1 || at[j - 1].second == 0)) symbol(j - 1).text = opener;
    }
    for (auto& w : words) w.rejoinText();
}

}  // namespace kelvora
