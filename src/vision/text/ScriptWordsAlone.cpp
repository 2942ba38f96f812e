#include "vision/text/ScriptWordsAlone.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/AccentMarks.h"
#include "vision/text/LatinUnits.h"

namespace kelvora {
namespace {
namespace scriptWordsAlone {

using Script = ScriptPreference::Script;

// Glyph by glyph the engine is this sure of a word it reads right.
constexpr float kSureGlyph = 0.85f;

bool stray(const RecognizedSymbol& s) { return !text::hasLetterOrDigit(s.text); }

std::size_t lettersAndDigits(const std::vector<RecognizedSymbol>& symbols) {
    const auto n = std::count_if(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return !stray(s); });
    return static_cast<std::size_t>(n);
}

// Every letter of `script`, and small where `small`.
bool lettersOf(const std::string& s, Script script, bool small) {
    const std::string own = ScriptPreference::lettersOf(script);
    bool any = false;
    for (char32_t c : text::codePoints(s)) {
        if (!u_isalpha(static_cast<UChar32>(c))) continue;
        const bool ofScript = own.find(text::fromCodePoints(std::u32string(1, c))) != std::string::npos;
        if (!ofScript || (small && !u_islower(static_cast<UChar32>(c)))) return false;
        any = true;
    }
    return any;
}

// The first `letters` symbols: a capital, then small letters only.
bool titled(const std::vector<RecognizedSymbol>& symbols, std::ptrdiff_t letters) {
    if (letters < 2) return false;
    for (std::ptrdiff_t i = 0; i < letters; ++i) {
        const auto cps = text::codePoints(symbols[static_cast<std::size_t>(i)].text);
        const bool upper = std::all_of(cps.begin(), cps.end(), [](char32_t c) { return u_isupper(static_cast<UChar32>(c)); });
        const bool lower = std::all_of(cps.begin(), cps.end(), [](char32_t c) {
            return !u_isalpha(static_cast<UChar32>(c)) || u_islower(static_cast<UChar32>(c));
        });
        if (cps.empty() || (i == 0 ? !upper : !lower)) return false;
    }
    return true;
}

// The letters of `script` in `s`, none where it holds a letter of another script.
std::u32string scriptLettersOf(const std::string& s, Script script) {
    std::u32string letters;
    for (char32_t c : text::codePoints(s)) {
        if (!u_isalpha(static_cast<UChar32>(c))) continue;
        if (!lettersOf(text::fromCodePoints(std::u32string(1, c)), script, false)) return {};
        letters += c;
    }
    return letters;
}

// The one word of `line` whose middle lies over `w`, if one does.
const RecognizedWord* onlyWordOver(const std::vector<RecognizedWord>& line, const RecognizedWord& w) {
    const RecognizedWord* over = nullptr;
    for (const auto& b : line)
        if (const int middle = b.box.x + b.box.width / 2; middle >= w.box.x && middle < w.box.right()) {
            if (over) return nullptr;
            over = &b;
        }
    return over;
}

} // namespace scriptWordsAlone
} // namespace

void ScriptWordsAlone::readInto(std::vector<RecognizedWord>& words, ScriptPreference::Script lineScript,
                                const Dictionary& isWord, const ReadAlone& readAlone, const ReadLine& readLine) {
    using namespace scriptWordsAlone;
    if (lineScript == Script::latin) return;
    std::optional<std::vector<RecognizedWord>> line;
    for (std::size_t k = 0; k < words.size(); ++k) {
        RecognizedWord& w = words[k];
        // Letters only, but for an abbreviation's stop or the sign that ends a clause after them
        // ("Lem:" for "Σεπ ·"): figures and signs read as they are.
        const bool stop = !w.symbols.empty() && w.symbols.back().text == ".";
        const bool endSign = w.symbols.size() > 1 && stray(w.symbols.back());
        const std::ptrdiff_t letters = static_cast<std::ptrdiff_t>(w.symbols.size()) - (endSign ? 1 : 0);
        const auto latin = [](const RecognizedSymbol& s) { return lettersOf(s.text, Script::latin, false); };
        // The dictionary is asked about the letters alone where a sign other than a stop ends them.
        const auto bare = [clause = endSign && !stop](const RecognizedWord& r) {
            return clause && r.symbols.size() > 1 && stray(r.symbols.back()) ? symbolsText(r.symbols, 0, r.symbols.size() - 1) : r.text;
        };
        if (letters < 2 || isWord(bare(w)) || !std::all_of(w.symbols.begin(), w.symbols.begin() + letters, latin)) continue;
        // Sure Latin in small letters that no dictionary knows may be the line's word all the same,
        // and so may such a word opening with a capital ("Agua" for "Δέμα") that is no look-alike
        // of one (those are put into the line's script later): no Latin word of that case is set
        // in such a line.
        const bool small = lettersOf(w.text, Script::latin, true);
        const bool capital = !small && titled(w.symbols, letters) && ScriptPreference::convertWord(w.text, lineScript) == w.text;
        const bool doubted = ScriptPreference::scriptInDoubt(w.text, lineScript, w.confidence) == Script::latin;
        if (!doubted && !small && !capital) continue;
        auto read = readAlone(w);
        if (read.size() != 1) continue;
        auto& alone = read[0].symbols;
        if (!alone.empty() && stray(alone.front()) && !stray(w.symbols.front())) alone.erase(alone.begin());
        if (!alone.empty() && stray(alone.back()) && !stray(w.symbols.back())) alone.pop_back();
        if (alone.empty()) continue;
        const bool sure = lettersAndDigits(alone) <= lettersAndDigits(w.symbols) &&
                          std::none_of(alone.begin(), alone.end(), [](const RecognizedSymbol& s) { return s.confidence < kSureGlyph; });
        if (!sure && !(readLine && (small || capital))) continue;
        read[0].fitToSymbols();
        if (lineScript == Script::greek) AccentMarks::toMonotonicGreek(read[0]);
        if (!lettersOf(read[0].text, lineScript, false)) continue;
        // The line read with Latin barred spells the same letters over the Latin word.
        const auto agreed = [&] {
            const std::u32string letters = scriptLettersOf(read[0].text, lineScript);
            if (letters.size() < 3 || lettersAndDigits(alone) != letters.size() || !isWord(read[0].text)) return false;
            if (!line) line = readLine();
            const RecognizedWord* over = onlyWordOver(*line, w);
            if (!over) return false;
            RecognizedWord same = *over;
            if (lineScript == Script::greek) AccentMarks::toMonotonicGreek(same);
            return scriptLettersOf(same.text, lineScript) == letters;
        };
        if (!sure) {
            if (!agreed()) continue;
            read[0].line = w.line;
            read[0].confidence = std::max(read[0].confidence, w.confidence);
            w = std::move(read[0]);
            continue;
        }
        // A unit of the line's script after a figure is abbreviated with a stop ("χλμ."); Latin
        // units are not ("bpm").
        const bool unit = doubted && stop && k > 0 && LatinUnits::endsWithFigure(words[k - 1]) && read[0].text.ends_with(".") &&
                          lettersOf(read[0].text, lineScript, true);
        // Short readings are too often some word of the dictionary, and small letters read
        // as capitals are no reading of that ink.
        const bool known =
            small && lettersAndDigits(alone) >= 3 && lettersOf(read[0].text, lineScript, true) && isWord(bare(read[0]));
        // A capital and small letters of the line's script where the Latin had the same, letter
        // for letter, is that word; but for a tonos read alone on the capital, which stands apart
        // before it, where the Latin read no mark ("Όκτ" for "Okt").
        const bool titledAlone = capital && lettersAndDigits(alone) >= 3 && lettersAndDigits(alone) == lettersAndDigits(w.symbols) &&
                                 titled(alone, static_cast<std::ptrdiff_t>(alone.size())) &&
                                 AccentMarks::accentedLetters(alone.front().text) == 0;
        if (!unit && !known && !titledAlone && !((small || capital) && readLine && agreed())) continue;
        read[0].line = w.line;
        read[0].confidence = std::max(read[0].confidence, w.confidence);
        w = std::move(read[0]);
    }
}

} // namespace kelvora
