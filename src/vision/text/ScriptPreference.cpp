#include "vision/text/ScriptPreference.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "support/Text.h"

namespace kelvora {
namespace {

using Script = ScriptPreference::Script;

struct LookalikePair {
    char32_t latin;
    char32_t other;
};

// Letters drawn alike in Latin and Cyrillic.
constexpr LookalikePair cyrillicPairs[] = {
    {U'A', U'\u0410'}, {U'B', U'\u0412'}, {U'E', U'\u0415'}, {U'K', U'\u041A'}, {U'M', U'\u041C'},
    {U'H', U'\u041D'}, {U'O', U'\u041E'}, {U'P', U'\u0420'}, {U'C', U'\u0421'}, {U'T', U'\u0422'},
    {U'Y', U'\u0423'}, {U'X', U'\u0425'}, {U'I', U'\u0406'}, {U'J', U'\u0408'}, {U'S', U'\u0405'},
    {U'a', U'\u0430'}, {U'e', U'\u0435'}, {U'o', U'\u043E'}, {U'p', U'\u0440'}, {U'c', U'\u0441'},
    {U'y', U'\u0443'}, {U'x', U'\u0445'}, {U'i', U'\u0456'}, {U'j', U'\u0458'}, {U's', U'\u0455'},
};
// Letters drawn alike in Latin and Greek.
constexpr LookalikePair greekPairs[] = {
    {U'A', U'\u0391'}, {U'B', U'\u0392'}, {U'E', U'\u0395'}, {U'Z', U'\u0396'}, {U'H', U'\u0397'},
    {U'I', U'\u0399'}, {U'K', U'\u039A'}, {U'M', U'\u039C'}, {U'N', U'\u039D'}, {U'O', U'\u039F'},
    {U'P', U'\u03A1'}, {U'T', U'\u03A4'}, {U'Y', U'\u03A5'}, {U'X', U'\u03A7'}, {U'o', U'\u03BF'},
};

std::optional<Script> scriptOf(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_LATIN: return Script::latin;
    case USCRIPT_CYRILLIC: return Script::cyrillic;
    case USCRIPT_GREEK: return Script::greek;
    default: return std::nullopt;
    }
}

// The look-alike of `c` in `target`, `c` itself when it already is of that script.
std::optional<char32_t> lookAlike(char32_t c, Script target) {
    const auto own = scriptOf(c);
    if (own == target) return c;
    if (!own) return std::nullopt;
    auto search = [&](const auto& pairs, Script other) -> std::optional<char32_t> {
        for (const auto& p : pairs) {
            if (*own == Script::latin && target == other && p.latin == c) return p.other;
            if (*own == other && target == Script::latin && p.other == c) return p.latin;
        }
        return std::nullopt;
    };
    if (auto r = search(cyrillicPairs, Script::cyrillic)) return r;
    if (auto r = search(greekPairs, Script::greek)) return r;
    return std::nullopt;
}

bool isLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }

// A word whose every letter has a look-alike in some other script it could also be read in.
bool isAmbiguous(const std::u32string& word) {
    bool anyLetter = false;
    for (Script s : {Script::latin, Script::cyrillic, Script::greek}) {
        bool all = true;
        bool foreign = false;
        for (char32_t c : word) {
            if (!isLetter(c)) continue;
            anyLetter = true;
            const auto own = scriptOf(c);
            if (own == s) continue;
            foreign = true;
            if (!lookAlike(c, s)) all = false;
        }
        if (anyLetter && all && foreign) return true;
    }
    return false;
}

// Capitals run together with digits ("14C", "4K", "5G") make a code: seat, model, network;
// such codes are written in Latin letters whatever the script around them.
bool isCode(const std::u32string& word) {
    bool digit = false, letter = false;
    for (char32_t c : word) {
        if (c >= U'0' && c <= U'9') digit = true;
        else if (isLetter(c)) {
            if (!u_isupper(static_cast<UChar32>(c))) return false;
            letter = true;
        }
    }
    return digit && letter;
}

// A letter straight after a degree sign, the last of its word ("21,5 °C", "70°F."), names the
// scale, written in Latin whatever the script around it.
bool isDegreeUnit(const std::u32string& word) {
    const auto degree = word.find(U'\u00B0');
    if (degree == std::u32string::npos || degree + 1 == word.size() || !isLetter(word[degree + 1])) return false;
    return std::none_of(word.begin() + static_cast<std::ptrdiff_t>(degree) + 2, word.end(), isLetter);
}

} // namespace

ScriptPreference::Evidence ScriptPreference::evidence(const std::vector<std::string>& words) {
    Evidence e;
    for (const auto& w : words) {
        const auto chars = text::codePoints(w);
        if (isAmbiguous(chars)) continue;
        for (char32_t c : chars)
            if (isLetter(c))
                if (auto s = scriptOf(c)) ++e[*s];
    }
    return e;
}

std::optional<ScriptPreference::Script> ScriptPreference::preferred(const Evidence& evidence) {
    std::optional<Script> best;
    int count = 0;
    for (const auto& [script, n] : evidence)
        if (n > count) best = script, count = n;
    return best;
}

std::optional<ScriptPreference::Script> ScriptPreference::scriptOfLanguage(std::string_view name) {
    if (name == "rus" || name == "ukr") return Script::cyrillic;
    if (name == "ell") return Script::greek;
    if (name == "eng" || name == "fra" || name == "deu" || name == "spa" || name == "ita" || name == "por")
        return Script::latin;
    return std::nullopt;
}

std::string ScriptPreference::convertWord(const std::string& word, Script script) {
    std::u32string chars = text::codePoints(word);
    std::u32string out;
    for (char32_t c : chars) {
        if (!isLetter(c)) {
            out.push_back(c);
            continue;
        }
        const auto mapped = lookAlike(c, script);
        if (!mapped) return word;
        out.push_back(*mapped);
    }
    return text::fromCodePoints(out);
}

std::vector<std::string> ScriptPreference::harmonize(const std::vector<std::string>& words,
                                                     std::optional<Script> fallback) {
    std::vector<std::string> out = words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto chars = text::codePoints(words[i]);
        if (!isAmbiguous(chars)) continue;
        const bool afterDegree = i > 0 && words[i - 1].ends_with("\u00B0") && isDegreeUnit(U"\u00B0" + chars);
        if (isCode(chars) || isDegreeUnit(chars) || afterDegree) {
            out[i] = convertWord(words[i], Script::latin);
            continue;
        }
        std::vector<std::string> rest;
        for (std::size_t j = 0; j < words.size(); ++j)
            if (j != i) rest.push_back(words[j]);
        auto target = preferred(evidence(rest));
        if (!target) target = fallback;
        if (target) out[i] = convertWord(words[i], *target);
    }
    return out;
}

std::optional<ScriptPreference::Script> ScriptPreference::scriptInDoubt(const std::string& word, Script lineScript,
                                                                        float confidence) {
    if (lineScript == Script::latin) return std::nullopt;
    const auto chars = text::codePoints(word);
    int own = 0, latin = 0, other = 0, capitals = 0, alike = 0;
    bool digit = false, opensCapital = false, smallSeen = false, risesAgain = false;
    for (char32_t c : chars) {
        if (c >= U'0' && c <= U'9') digit = true;
        if (!isLetter(c)) continue;
        const auto s = scriptOf(c);
        if (s == lineScript) ++own;
        else if (s == Script::latin) ++latin;
        else ++other;
        const bool capital = u_isupper(static_cast<UChar32>(c));
        if (capital) ++capitals;
        if (own + latin + other == 1) opensCapital = capital;
        risesAgain = risesAgain || (capital && smallSeen);
        smallSeen = smallSeen || u_islower(static_cast<UChar32>(c));
        if (lookAlike(c, Script::latin)) ++alike;
    }
    const int letters = own + latin + other;
    // A short code of mixed case ("VoLTE" read "ΝοΙΤΕ" or "VбLТЕ"): a word of the line's script
    // that opens with a capital sets no other capital after a small letter.
    if (other == 0 && own > 0 && !digit && opensCapital && risesAgain && letters <= 5) return lineScript;
    if (letters == 0 || other > 0 || (own > 0 && latin > 0)) return std::nullopt;
    // Unsure Latin in such a line is as often the line's own letters.
    if (latin > 0) return confidence < 0.8f ? std::optional<Script>(Script::latin) : std::nullopt;
    // A network, unit or model code is Latin; the line's words seldom stand beside digits.
    if (digit && letters <= 2) return lineScript;
    if (letters <= 4 && capitals == letters && letters >= 3 && alike >= letters - 1 && alike < letters) return lineScript;
    return std::nullopt;
}

bool ScriptPreference::mayBeDigitCode(const std::string& word, Script lineScript) {
    if (lineScript == Script::latin) return false;
    const auto chars = text::codePoints(word);
    int letters = 0;
    bool digitAfterLetter = false, letterAfterDigit = false, letterSeen = false, digitSeen = false;
    for (char32_t c : chars) {
        if (c >= U'0' && c <= U'9') {
            digitAfterLetter = digitAfterLetter || letterSeen;
            digitSeen = true;
            continue;
        }
        if (!isLetter(c)) return false;
        if (scriptOf(c) != lineScript) return false;
        letterAfterDigit = letterAfterDigit || digitSeen;
        letterSeen = true;
        ++letters;
    }
    return letters >= 1 && letters <= 2 && digitAfterLetter && letterAfterDigit;
}

bool ScriptPreference::mayBeLatinCode(const std::string& word, Script lineScript) {
    if (lineScript == Script::latin) return false;
    const auto chars = text::codePoints(word);
    int letters = 0, capitals = 0;
    for (char32_t c : chars) {
        if (c >= U'0' && c <= U'9') return false;  // a code with digits is harmonized
        if (!isLetter(c)) continue;
        if (scriptOf(c) != lineScript || !lookAlike(c, Script::latin)) return false;
        if (letters == 0 && !u_isupper(static_cast<UChar32>(c))) return false;
        if (u_isupper(static_cast<UChar32>(c))) ++capitals;
        ++letters;
    }
    // Longer words of small letters are the line's own words.
    return letters > 0 && letters <= 4 && (capitals == letters || letters <= 2);
}

bool ScriptPreference::spellsLookAlikes(const std::string& word, const std::string& reading, Script script) {
    auto letters = [](const std::string& s) {
        std::u32string out;
        for (char32_t c : text::codePoints(s))
            if (isLetter(c)) out.push_back(c);
        return out;
    };
    return letters(convertWord(word, script)) == letters(reading);
}

std::string ScriptPreference::lettersOf(Script script) {
    std::u32string out;
    auto range = [&](char32_t from, char32_t to) {
        for (char32_t c = from; c <= to; ++c)
            if (isLetter(c) && scriptOf(c) == script) out.push_back(c);
    };
    switch (script) {
    case Script::latin: range(U'A', U'Z'), range(U'a', U'z'); break;
    case Script::cyrillic: range(U'\u0400', U'\u045F'), range(U'\u0490', U'\u0491'); break;
    case Script::greek: range(U'\u0386', U'\u03CE'); break;
    }
    return text::fromCodePoints(out);
}

} // namespace kelvora
