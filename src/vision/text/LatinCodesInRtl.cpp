#include "vision/text/LatinCodesInRtl.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/FlaggedOnes.h"
#include "vision/text/LatinUnits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

namespace {

constexpr std::string_view codeCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,:/%+-";

bool isCodeDigit(char c) { return c >= '0' && c <= '9'; }
bool isCodeLower(char c) { return c >= 'a' && c <= 'z'; }
bool isCodeCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool isCodeLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char caseless(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool allCodeCharacters(const std::string& s, std::string_view allowed) {
    return std::all_of(s.begin(), s.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

long latinCodeCount(const std::string& s, bool (*is)(char)) { return std::count_if(s.begin(), s.end(), is); }

// A word of Latin code characters and Arabic-Indic digits both ("5١/" for "SV"): the Arabic
// model spelled Latin capitals with digits of both kinds, which no number mixes.
bool mixesArabicIndicDigits(const std::string& s) {
    bool latin = false, arabicIndic = false;
    for (const char32_t c : text::codePoints(s)) {
        if (ArabicIndicDigits::isDigit(c)) {
            arabicIndic = true;
        } else if (c < 0x80 && codeCharacters.find(static_cast<char>(c)) != std::string_view::npos) {
            latin = latin || isCodeLetterOrDigit(static_cast<char>(c));
        } else {
            return false;
        }
    }
    return latin && arabicIndic;
}

// Latin figures with one Arabic letter at either end ("22A" as "م22"): the Arabic model took a
// code's capital for a letter of its own, which no Arabic word sets tight on Latin figures.
bool endsInArabicLetter(const std::string& s) {
    const auto cps = text::codePoints(s);
    if (cps.size() < 2) return false;
    const bool front = ScriptText::isArabicLetter(cps.front()), back = ScriptText::isArabicLetter(cps.back());
    if (front == back) return false;
    return std::all_of(cps.begin() + (front ? 1 : 0), cps.end() - (back ? 1 : 0), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// Capitals and figures only, a capital among them: a code, not a reading of Arabic ink.
bool isCapitalCode(const std::string& s) {
    return s.size() >= 2 && std::all_of(s.begin(), s.end(), [](char c) { return isCodeCapital(c) || isCodeDigit(c); }) &&
           latinCodeCount(s, isCodeCapital) > 0;
}

// The Latin model is unsure of a capital the Arabic model mirrored into a bracket, yet where its
// reading only puts a capital at one end in the bracket's stead ("14C" for ")14") the
// bracket was none: the two agree on the rest.
bool unmirrorsBracket(const std::string& lineRead, const std::string& latin) {
    if (lineRead.size() < 2 || latin.size() != lineRead.size() || latinCodeCount(lineRead, isCodeDigit) == 0) return false;
    auto bracket = [](char c) { return c == '(' || c == ')'; };
    if (std::count_if(lineRead.begin(), lineRead.end(), bracket) != 1) return false;
    std::string core = lineRead;
    if (bracket(core.front())) core.erase(core.begin());
    else if (bracket(core.back())) core.pop_back();
    else return false;
    return (isCodeCapital(latin.back()) && latin.compare(0, core.size(), core) == 0) ||
           (isCodeCapital(latin.front()) && latin.compare(1, core.size(), core) == 0);
}

// The Arabic model may spell one Latin capital as two glyphs of like strokes ("22A" as "2284"):
// where the Latin model reads a capital over both their boxes and the rest alike, symbol for
// symbol, the capital stands.
bool joinsSplitCapital(const RecognizedWord& lineRead, const RecognizedWord& latin) {
    const auto& a = lineRead.symbols;
    const auto& l = latin.symbols;
    if (l.size() < 2 || a.size() != l.size() + 1 || latinCodeCount(lineRead.text, isCodeDigit) == 0) return false;
    // A stop is no stroke of a capital: a Latin reading that runs it into one lost it ("7.4" as "7A").
    auto stop = [](const RecognizedSymbol& s) { return s.text == "." || s.text == ","; };
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (l[i].text.size() != 1 || l[i].text[0] < 'A' || l[i].text[0] > 'Z') continue;
        auto under = [&](const RecognizedSymbol& s) { return s.box.centerX() >= l[i].box.x && s.box.centerX() < l[i].box.right(); };
        if (!under(a[i]) || !under(a[i + 1]) || stop(a[i]) || stop(a[i + 1])) continue;
        bool same = true;
        for (std::size_t j = 0; j < l.size() && same; ++j)
            if (j != i) same = l[j].text == a[j < i ? j : j + 1].text;
        if (same) return true;
    }
    return false;
}

std::string withCapitalC(std::string_view s) {
    static constexpr std::string_view copyright = "\u00A9";
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.substr(i, copyright.size()) == copyright) out += 'C', i += copyright.size() - 1;
        else out += s[i];
    }
    return out;
}

// The Latin model may read a one whose flag falls far down its stem as a four or a seven ("+1" as
// "+4"): where the first reading has a one, the Latin one another figure, and the ink there is a
// narrow stem of one piece with no counter under such a flag, the one stands.
void keepFlaggedOnes(std::string& text, const std::string& lineRead, const RecognizedWord& latin, Pix* gray) {
    if (!gray || text.size() != lineRead.size() || latin.symbols.size() != text.size()) return;
    std::vector<DigitRuns::Cell> ink;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lineRead[i] != '1' || !isCodeDigit(text[i]) || text[i] == '1') continue;
        if (ink.empty()) ink = DigitRuns::cells(gray, latin.box);
        const auto cell = DigitRuns::cellAt(ink, latin.symbols[i].box.centerX());
        if (cell != ink.end() && cell->pieces.size() == 1 && cell->holes.empty() && 2 * cell->box.width <= cell->box.height &&
            FlaggedOnes::hasFlag(gray, cell->box))
            text[i] = '1';
    }
}

// The Arabic model may spell a code's closing capital as a sign and figures ("14C" as ":146",
// ":)14"): where the first reading has no letter and a sign at one end, and the Latin model reads
// a code of one capital at an end whose figures begin the first reading's, the code stands.
bool capitalSpelledWithSign(const std::string& lineRead, const std::string& latin) {
    if (!isCapitalCode(latin) || lineRead.size() < 2) return false;
    if (latinCodeCount(latin, isCodeCapital) != 1 || !(isCodeCapital(latin.front()) || isCodeCapital(latin.back()))) return false;
    if (std::any_of(lineRead.begin(), lineRead.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) return false;
    static constexpr std::string_view signs = ":()";
    if (signs.find(lineRead.front()) == std::string_view::npos && signs.find(lineRead.back()) == std::string_view::npos) return false;
    const std::string figures = LatinCodesInRtl::figuresOf(latin), first = LatinCodesInRtl::figuresOf(lineRead);
    return !figures.empty() && first.starts_with(figures) && first.size() <= figures.size() + 2;
}

} // namespace

std::string LatinCodesInRtl::figuresOf(const std::string& s) {
    std::string out;
    for (char c : s)
        if (isCodeDigit(c)) out += c;
    return out;
}

std::string LatinCodesInRtl::figuresOf(const std::vector<RecognizedWord>& words) {
    std::string out;
    for (const auto& w : words) out += figuresOf(w.text);
    return out;
}

bool LatinCodesInRtl::isNumber(const std::string& s) {
    return !s.empty() && isCodeDigit(s.front()) && isCodeDigit(s.back()) && allCodeCharacters(s, "0123456789.,");
}

bool LatinCodesInRtl::mayBeNumberWithUnit(const std::vector<RecognizedWord>& lineRead) {
    static const std::string allowed = std::string(codeCharacters) + "()";
    return !lineRead.empty() && !figuresOf(lineRead).empty() &&
           std::all_of(lineRead.begin(), lineRead.end(), [](const RecognizedWord& w) { return allCodeCharacters(w.text, allowed); });
}

bool LatinCodesInRtl::takesNumberWithUnit(const std::vector<RecognizedWord>& lineRead, const std::vector<RecognizedWord>& latin) {
    constexpr float sure = 0.8f, knownUnitSure = 0.6f;
    if (!mayBeNumberWithUnit(lineRead) || latin.size() != 2) return false;
    const std::string& number = latin[0].text;
    const std::string& unit = latin[1].text;
    const bool isUnit = !unit.empty() && unit.size() <= 4 && latinCodeCount(unit, isCodeLower) > 0 &&
                        std::all_of(unit.begin(), unit.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    // A unit known to be written in Latin whatever the line's script needs less assurance: the
    // Latin model reads a line that opens with look-alikes less surely ("3.2 kWh" at 0.7). Where
    // its number is the first reading's, figure for figure, the unit is all it adds: it stands
    // read as surely as that number, however unsure the Latin model is of the whole line (a Naskh
    // "3.2 kWh" comes back at no assurance).
    const bool agreed = lineRead.front().text == number && LatinUnits::isUnit(unit) && latin[1].confidence >= latin[0].confidence - 0.05f;
    const float needed = agreed ? 0.0f : LatinUnits::isUnit(unit) ? knownUnitSure : sure;
    if (!isNumber(number) || !isUnit || latin[0].confidence < needed || latin[1].confidence < needed) return false;
    const std::string digits = figuresOf(latin), first = figuresOf(lineRead);
    std::string before;
    for (const auto& w : lineRead) before += (before.empty() ? "" : " ") + w.text;
    return first.starts_with(digits) && before != number + " " + unit;
}

std::vector<RecognizedWord> LatinCodesInRtl::withUnitApart(const std::vector<RecognizedWord>& lineRead,
                                                           std::vector<RecognizedWord> latin) {
    const bool unitRead = std::any_of(lineRead.begin(), lineRead.end(), [](const RecognizedWord& w) {
        return std::any_of(w.text.begin(), w.text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    });
    if (latin.size() != 1 || unitRead) return latin;
    const auto& symbols = latin.front().symbols;
    const auto letter = std::find_if(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) {
        return s.text.size() == 1 && std::isalpha(static_cast<unsigned char>(s.text[0])) != 0;
    });
    if (letter == symbols.begin() || letter == symbols.end()) return latin;
    RecognizedWord number = latin.front(), unit = latin.front();
    number.symbols.assign(symbols.begin(), letter);
    unit.symbols.assign(letter, symbols.end());
    number.fitToSymbols();
    unit.fitToSymbols();
    if (!LatinUnits::isUnit(unit.text) || number.text.empty() || !isCodeDigit(number.text.back())) return latin;
    return {number, unit};
}

bool LatinCodesInRtl::worthReading(const std::string& word) {
    // The Arabic model mirrors a capital it cannot spell into a bracket ("14C" as ")14").
    static const std::string allowed = std::string(codeCharacters) + "()";
    if (word.empty() || !allCodeCharacters(word, allowed) || latinCodeCount(word, isCodeLetterOrDigit) == 0) return false;
    return latinCodeCount(word, isCodeDigit) > 0 || latinCodeCount(word, isCodeLower) == 0;
}

std::string LatinCodesInRtl::preferred(const std::string& lineRead, const std::string& latin, bool figuresKnown) {
    if (latin.empty() || !allCodeCharacters(latin, codeCharacters) || latin.size() < lineRead.size()) return {};
    if (latinCodeCount(latin, isCodeLetterOrDigit) < latinCodeCount(lineRead, isCodeLetterOrDigit)) return {};
    if (latinCodeCount(latin, isCodeDigit) == 0 && latinCodeCount(lineRead, isCodeDigit) == 0) return {};
    std::string out = latin;
    const bool aligned = out.size() == lineRead.size();
    // Each figure read stands: the Latin model tells a capital taken for one, or adds what was
    // lost around the figures, never another figure.
    for (std::size_t i = 0; figuresKnown && aligned && i < out.size(); ++i)
        if (isCodeDigit(lineRead[i]) && isCodeDigit(out[i]) && out[i] != lineRead[i]) return {};
    for (std::size_t i = 0, at = 0; figuresKnown && !aligned && i < lineRead.size(); ++i) {
        if (!isCodeDigit(lineRead[i])) continue;
        at = latin.find(lineRead[i], at);
        if (at == std::string::npos) return {};
        ++at;
    }
    for (std::size_t i = 0; aligned && i < out.size(); ++i)
        if (caseless(out[i]) == caseless(lineRead[i])) out[i] = lineRead[i];
    for (std::size_t i = 0; i < out.size(); ++i)
        if (isCodeLower(out[i]) && (aligned ? out[i] != lineRead[i] : lineRead.find(out[i]) == std::string::npos)) return {};
    return out == lineRead ? std::string{} : out;
}

void LatinCodesInRtl::mend(std::vector<RecognizedWord>& words,
                           const std::function<std::vector<RecognizedWord>(const RecognizedWord&)>& readLatin, Pix* gray,
                           bool figuresKnown) {
    for (auto& w : words) {
        const bool arabicLetter = endsInArabicLetter(w.text);
        if (mixesArabicIndicDigits(w.text) || arabicLetter) {
            auto read = readLatin(w);
            // The letter's case asks more: the Latin reading sure of it and keeping the figures.
            const bool sure = read.size() == 1 && (arabicLetter ? read[0].confidence >= 0.85f && figuresOf(read[0].text) == figuresOf(w.text)
                                                                : read[0].confidence >= 0.7f);
            if (sure && isCapitalCode(read[0].text)) {
                read[0].line = w.line;
                w = std::move(read[0]);
            }
            continue;
        }
        // Kufi's round capital C reads as the copyright sign ("C7" as "©7").
        const std::string spelled = withCapitalC(w.text);
        if (!worthReading(spelled) || (spelled != w.text && latinCodeCount(spelled, isCodeDigit) == 0)) continue;
        auto read = readLatin(w);
        if (read.size() != 1 || read[0].confidence < (unmirrorsBracket(spelled, read[0].text) ? 0.5f : 0.7f)) continue;
        std::string text = preferred(spelled, read[0].text, figuresKnown);
        if (text.empty() && spelled != w.text && read[0].text == spelled) text = spelled;
        if (text.empty() && joinsSplitCapital(w, read[0])) text = read[0].text;
        if (text.empty() && capitalSpelledWithSign(spelled, read[0].text)) text = read[0].text;
        keepFlaggedOnes(text, spelled, read[0], gray);
        if (text.empty() || text == w.text) continue;
        RecognizedWord& latin = read[0];
        // Only a letter's case may differ from what the Latin model read, symbol for symbol.
        if (latin.symbols.size() == text.size())
            for (std::size_t i = 0; i < text.size(); ++i) latin.symbols[i].text = std::string(1, text[i]);
        else if (text != latin.text)
            continue;
        latin.rejoinText();
        latin.line = w.line;
        w = std::move(latin);
    }
}

} // namespace kelvora
