#include "vision/text/LookalikeAlphabets.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/LetterCase.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace lookalikeAlphabets {

using Twins = std::u32string_view;

// Each pair: a letter and its look-alike in the other alphabet, at the same index.
constexpr Twins cyrillicShapes = U"АВЕКМНОРСТХУІЅЈԚԜаеорсхуіѕјԛԝ";
constexpr Twins cyrillicAsLatin = U"ABEKMHOPCTXYISJQWaeopcxyisjqw";
// Letters of neither Russian nor Ukrainian: a model reads them only on Latin glyphs.
constexpr Twins foreignToCyrillicLanguages = U"ЅЈԚԜѕјԛԝ";

constexpr Twins greekCapitalShapes = U"ΑΒΕΖΗΙΚΜΝΟΡΤΥΧ";
constexpr Twins greekCapitalsAsLatin = U"ABEZHIKMNOPTYX";
// The Latin lowercase letters a Greek line model reads on Greek lowercase glyphs.
constexpr Twins latinShapes = U"ypuvxikon";
constexpr Twins latinAsGreek = U"γρυνχικοη";

// Units written in Latin letters whatever the language of the line.
constexpr std::array<std::u32string_view, 16> latinUnits = {U"B",  U"KB",  U"kB",  U"MB",  U"GB",  U"TB",
                                                             U"Hz", U"kHz", U"MHz", U"GHz", U"kW",  U"kWh",
                                                             U"MW", U"kV",  U"mAh", U"Mbps"};

char32_t twinOf(char32_t c, Twins from, Twins to) {
    const auto at = from.find(c);
    return at == Twins::npos ? 0 : to[at];
}

// The word's letters and the punctuation closing it ("ΜΒ;").
std::pair<std::u32string, std::u32string> lettersAndClose(const std::string& text) {
    const std::u32string s = text::codePoints(text);
    std::size_t end = s.size();
    while (end > 0 && u_ispunct(static_cast<UChar32>(s[end - 1]))) --end;
    return {s.substr(0, end), s.substr(end)};
}

// Every letter of the word's symbols put through `swap`, which gives 0 to leave a letter be.
template <typename Swap>
void swapLetters(RecognizedWord& w, Swap swap) {
    for (auto& symbol : w.symbols) {
        std::u32string s = text::codePoints(symbol.text);
        for (char32_t& c : s)
            if (const char32_t t = swap(c)) c = t;
        symbol.text = text::fromCodePoints(s);
    }
    w.rejoinText();
}

// A Cyrillic-read word holding a letter foreign to the line's languages, every letter a Latin
// look-alike, is a Latin word.
void mendCyrillic(RecognizedWord& w) {
    const auto [letters, close] = lettersAndClose(w.text);
    bool foreign = false;
    for (char32_t c : letters) {
        if (foreignToCyrillicLanguages.find(c) != Twins::npos) foreign = true;
        if (u_isalpha(static_cast<UChar32>(c)) && !ScriptText::isLatinLetter(c) && !twinOf(c, cyrillicShapes, cyrillicAsLatin)) return;
        if (!u_isalnum(static_cast<UChar32>(c))) return;
    }
    if (!foreign) return;
    swapLetters(w, [](char32_t c) { return twinOf(c, cyrillicShapes, cyrillicAsLatin); });
}

bool isLatinUnit(const std::u32string& letters) {
    return std::find(latinUnits.begin(), latinUnits.end(), letters) != latinUnits.end();
}

// Greek capitals that spell a Latin unit ("ΜΒ" for "MB") are given back in Latin.
bool mendGreekCapitalUnit(RecognizedWord& w) {
    const auto [letters, close] = lettersAndClose(w.text);
    std::u32string latin;
    bool greekRead = false;
    for (char32_t c : letters) {
        if (ScriptText::isLatinLetter(c)) {
            latin += c;
        } else if (const char32_t t = twinOf(c, greekCapitalShapes, greekCapitalsAsLatin)) {
            latin += t;
            greekRead = true;
        } else {
            return false;
        }
    }
    if (!greekRead || latin.size() < 2 || !isLatinUnit(latin)) return false;
    swapLetters(w, [](char32_t c) { return twinOf(c, greekCapitalShapes, greekCapitalsAsLatin); });
    return true;
}

// A word after figures: Greek capitals that spell a Latin unit, or Latin lowercase letters that
// are all Greek look-alikes.
void mendGreekAfterFigures(RecognizedWord& w) {
    const auto [letters, close] = lettersAndClose(w.text);
    if (letters.empty() || letters.size() > 4) return;
    if (!std::all_of(letters.begin(), letters.end(), [](char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; }))
        return;
    if (mendGreekCapitalUnit(w)) return;
    // One letter alone is as likely a Latin sign ("2 x 3").
    if (letters.size() >= 2 &&
        std::all_of(letters.begin(), letters.end(), [](char32_t c) { return latinShapes.find(c) != Twins::npos; }))
        swapLetters(w, [](char32_t c) { return twinOf(c, latinShapes, latinAsGreek); });
}

// An ordinal's ending run into its figures ("1n" for "1η", "2o" for "2ο"): a letter or two after
// the digits, each the look-alike of an ending's letter, which a count's "2x" or "1k" is not.
void mendGreekOrdinalEnding(RecognizedWord& w) {
    const auto [letters, close] = lettersAndClose(w.text);
    std::size_t digits = 0;
    while (digits < letters.size() && u_isdigit(static_cast<UChar32>(letters[digits]))) ++digits;
    const std::u32string ending = letters.substr(digits);
    if (digits == 0 || ending.empty() || ending.size() > 2 ||
        !std::all_of(ending.begin(), ending.end(), [](char32_t c) { return std::u32string_view(U"nou").find(c) != Twins::npos; }))
        return;
    swapLetters(w, [](char32_t c) { return twinOf(c, latinShapes, latinAsGreek); });
}

// The model parts an ordinal's ending from its figures where the face sets it tight ("1 n" for
// "1η"): a lone item of a word of figures alone and one of a letter or two of an ending, less
// than half the figures' height apart (a word space and the side bearings leave more), is one word.
void joinGreekOrdinalEnding(std::vector<RecognizedWord>& label) {
    if (label.size() != 2) return;
    RecognizedWord &figures = label[0], &ending = label[1];
    const std::u32string digits = text::codePoints(figures.text), letters = text::codePoints(ending.text);
    if (digits.empty() || letters.empty() || letters.size() > 2 || figures.line != ending.line ||
        !std::all_of(digits.begin(), digits.end(), [](char32_t c) { return u_isdigit(static_cast<UChar32>(c)); }) ||
        !std::all_of(letters.begin(), letters.end(), [](char32_t c) { return std::u32string_view(U"nouηου").find(c) != Twins::npos; }))
        return;
    const int gap = ending.box.x - figures.box.right();
    if (gap < 0 || gap >= 0.5 * figures.box.height) return;
    AlphabetWordSpaces::joinToPrevious(label, 1);
}

// The Greek letters the model reads as each Latin one, the likeliest first.
std::u32string_view greekFor(char32_t c) {
    switch (c) {
    case U'a': return U"α";
    // A final sigma's open bowl, or an epsilon whose middle stroke the face draws short.
    case U'c': return U"ες";
    case U'd': return U"δ";
    case U'e': return U"ε";
    // A small serif epsilon whose lower bowl the face curls below the line.
    case U'g': return U"ε";
    case U'é': return U"έ";
    case U'i': return U"ι";
    case U'í': return U"ί";
    case U'k': return U"κ";
    // A serif pi's two stems and flared feet.
    case U'm': return U"π";
    case U'n': return U"ηπ";
    case U'o': return U"οσ";
    case U'ó': return U"ό";
    case U'p': return U"μρ";
    // An iota's accent joins its stem into a t; a tau's bar is the t's.
    case U't': return U"τί";
    case U'u': return U"υμ";
    case U'ú': return U"ύ";
    case U'v': return U"ν";
    case U'w': return U"ω";
    case U'x': return U"χκ";
    case U'y': return U"γυ";
    case U'A': return U"ΑΔΛ";
    case U'B': return U"Β";
    // A zeta's tail curling below the line, read as a cedilla.
    case U'Ç': return U"ζ";
    case U'E': return U"Ε";
    case U'H': return U"Η";
    case U'I': return U"Ι";
    case U'K': return U"Κ";
    // A serif Sigma's slanted arms thin out, and the model keeps its stem and its foot; a serif
    // mu's left stem and its foot.
    case U'L': return U"Σμ";
    case U'M': return U"Μ";
    case U'N': return U"Ν";
    case U'O': return U"Ο";
    case U'P': return U"Ρ";
    case U'T': return U"Τ";
    case U'X': return U"Χ";
    case U'Y': return U"Υ";
    case U'Z': return U"Ζ";
    default: return {};
    }
}

// The spellings of one letter from each of `choices`, counted as an odometer over them, that
// `take` (which may respell what it is given) accepts, the cheapest kept in `found` at cost
// `best`: a spelling costs the sum of its letters' places among their choices.
template <typename Take>
void cheapestSpellings(const std::vector<std::u32string>& choices, const Take& take, std::size_t& best,
                       std::vector<std::u32string>& found) {
    std::vector<std::size_t> at(choices.size(), 0);
    for (bool more = !choices.empty(); more;) {
        std::u32string spelled(choices.size(), U' ');
        std::size_t cost = 0;
        for (std::size_t k = 0; k < choices.size(); ++k) spelled[k] = choices[k][at[k]], cost += at[k];
        if (cost <= best && take(spelled)) {
            if (cost < best) found.clear();
            best = cost, found.push_back(spelled);
        }
        more = false;
        for (std::size_t k = 0; k < choices.size() && !more; ++k) {
            if (++at[k] < choices[k].size()) more = true;
            else at[k] = 0;
        }
    }
}

// The Cyrillic letters the model reads as each Latin one, the likeliest first: a pe's two stems
// under its bar read as an n, and a short i whose breve runs into a bold face's stems.
constexpr Twins latinForCyrillic = U"aceiknopruxyABCEHIKMOPTXY";
constexpr std::array<Twins, 25> cyrillicForLatin = {U"а", U"с", U"е", U"і", U"к", U"пй", U"о", U"р", U"г", U"и", U"х", U"у",
                                                    U"А", U"В", U"С", U"Е", U"Н", U"І", U"К", U"М", U"О", U"Р", U"Т", U"Х", U"У"};

// More would let a long Latin word stumble on some Greek one.
constexpr std::size_t kMostLetters = 7;

// A Greek vowel with its tonos; 0 for any other letter.
char32_t withTonos(char32_t c) {
    constexpr Twins plain = U"αεηιουωΑΕΗΙΟΥΩ", marked = U"άέήίόύώΆΈΉΊΌΎΏ";
    return twinOf(c, plain, marked);
}

// For each letter of `label[word]` (its boxes `letterBoxes`), whether it reaches below the baseline
// the label's other words on its line set; empty where they hold too few glyphs to set it.
std::vector<bool> lettersBelowBaseline(const std::vector<RecognizedWord>& label, std::size_t word,
                                       const std::vector<PixelRect>& letterBoxes) {
    std::vector<int> feet, heights;
    for (std::size_t k = 0; k < label.size(); ++k) {
        if (k == word || label[k].line != label[word].line) continue;
        for (const auto& s : label[k].symbols) feet.push_back(s.box.bottom()), heights.push_back(s.box.height);
    }
    if (feet.size() < 3) return {};
    const int baseline = upperMedian(feet);
    const double reach = 0.2 * upperMedian(heights);
    std::vector<bool> below;
    for (const auto& b : letterBoxes) below.push_back(b.bottom() > baseline + reach);
    return below;
}

} // namespace lookalikeAlphabets
} // namespace

void LookalikeAlphabets::keepLatinCodes(const std::vector<std::string>& read, std::vector<std::string>& harmonized,
                                        const std::string& languages) {
    using namespace lookalikeAlphabets;
    const std::string first = languages.substr(0, languages.find('+'));
    if (first == "ell") {
        for (std::size_t k = 0; k < read.size() && k < harmonized.size(); ++k) {
            const auto [letters, close] = lettersAndClose(read[k]);
            // A unit opening a line is its figure's, wrapped from the line above.
            const std::u32string before = k == 0 ? U"0" : text::codePoints(read[k - 1]);
            if (harmonized[k] != read[k] && !before.empty() && u_isdigit(static_cast<UChar32>(before.back())) &&
                isLatinUnit(letters))
                harmonized[k] = read[k];
        }
        return;
    }
    if (first != "rus" && first != "ukr") return;
    // Russian writes no dotted I, Ukrainian does.
    const Twins dottedI = first == "rus" ? U"\u0406\u0456" : U"";
    const auto foreign = [&](char32_t c) { return foreignToCyrillicLanguages.find(c) != Twins::npos || dottedI.find(c) != Twins::npos; };
    for (std::size_t k = 0; k < read.size() && k < harmonized.size(); ++k) {
        if (harmonized[k] == read[k]) continue;
        const std::u32string s = text::codePoints(harmonized[k]);
        if (std::any_of(s.begin(), s.end(), foreign))
            harmonized[k] = read[k];
    }
}

void LookalikeAlphabets::dropPartsReadInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& taken) {
    std::erase_if(words, [&](const RecognizedWord& w) {
        const int middle = w.box.x + w.box.width / 2;
        return std::find(taken.begin(), taken.end(), w.box) == taken.end() &&
               std::any_of(taken.begin(), taken.end(), [&](const PixelRect& b) { return middle >= b.x && middle < b.right(); });
    });
}

bool LookalikeAlphabets::spellsLookalikes(const std::string& latin, const std::string& other) {
    using namespace lookalikeAlphabets;
    const auto a = text::codePoints(latin), b = text::codePoints(other);
    if (a.size() != b.size()) return false;
    auto upper = [](char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char32_t c = upper(b[i]);
        char32_t twin = twinOf(c, cyrillicShapes, cyrillicAsLatin);
        if (!twin) twin = twinOf(c, greekCapitalShapes, greekCapitalsAsLatin);
        if (c != upper(a[i]) && upper(twin) != upper(a[i])) return false;
    }
    return true;
}

void LookalikeAlphabets::mend(std::vector<RecognizedWord>& label, bool greek) {
    using namespace lookalikeAlphabets;
    if (greek) joinGreekOrdinalEnding(label);
    for (std::size_t k = 0; k < label.size(); ++k) {
        if (!greek) mendCyrillic(label[k]);
        else if (k > 0 && DigitRuns::endsInFigure(label[k - 1])) mendGreekAfterFigures(label[k]);
        // A unit opening a line is its figure's, wrapped from the line above ("420" / "MB;").
        else if (k == 0 && mendGreekCapitalUnit(label[k])) continue;
        else mendGreekOrdinalEnding(label[k]);
    }
}

bool LookalikeAlphabets::knowsWord(const std::string& word, const Dictionary& isWord) {
    if (isWord(word)) return true;
    std::u32string s = text::codePoints(word);
    if (s.size() < 2 || !u_isupper(static_cast<UChar32>(s[0])) || u_isupper(static_cast<UChar32>(s[1]))) return false;
    s[0] = static_cast<char32_t>(u_tolower(static_cast<UChar32>(s[0])));
    return isWord(text::fromCodePoints(s));
}

void LookalikeAlphabets::restoreGreekWords(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    using namespace lookalikeAlphabets;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        std::vector<std::u32string> symbols;
        std::u32string letters;
        std::vector<PixelRect> letterBoxes;
        for (const auto& s : w.symbols) {
            symbols.push_back(text::codePoints(s.text)), letters += symbols.back();
            letterBoxes.insert(letterBoxes.end(), symbols.back().size(), s.box);
        }
        // Punctuation closing the word stays as read.
        std::size_t end = letters.size();
        while (end > 0 && u_ispunct(static_cast<UChar32>(letters[end - 1]))) --end;
        // After figures a Latin word is a unit, whatever the dictionary says, but for a capital
        // opening a month's or a weekday's short name ("14 Oxt" for "14 Οκτ").
        if (i > 0 && DigitRuns::endsInFigure(label[i - 1]) &&
            (end == 0 || !u_isupper(static_cast<UChar32>(letters[0])) || isLatinUnit(letters.substr(0, end))))
            continue;
        if (end < 2 || end > kMostLetters || w.symbols.empty() || isWord(w.text)) continue;
        const auto below = lettersBelowBaseline(label, i, letterBoxes);
        const auto descends = [](char32_t c) { return LetterCase::descenders.find(c) != std::u32string_view::npos; };
        std::vector<std::u32string> choices;
        bool latinRead = false;
        for (std::size_t k = 0; k < end; ++k) {
            // A word the model read partly in Greek keeps its Greek letters ("τic" for "τις").
            const bool own = ScriptText::scriptOf(letters[k]) == USCRIPT_GREEK && u_isalpha(static_cast<UChar32>(letters[k]));
            latinRead = latinRead || !own;
            std::u32string greek = own ? std::u32string(1, letters[k]) : std::u32string(greekFor(letters[k]));
            // An epsilon under its tonos stands as tall as a capital: opening a word amid the
            // label, it is likelier than a capital ("Ewe" for "έως").
            if (k == 0 && i > 0 && letters[k] == U'E') greek = U"έΕ";
            if (greek.empty()) break;
            // A glyph reaching below the baseline the label's other words set is a descender
            // ("Lou" is "μου" where the L does).
            std::u32string fitting;
            for (char32_t c : greek)
                if (!below.empty() && below[k] && descends(c)) fitting.push_back(c);
            choices.push_back(fitting.empty() ? greek : fitting);
        }
        if (choices.size() != end || !latinRead) continue;
        // Capitals alone are a Latin code ("MB", "OK").
        if (std::all_of(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(end), [](char32_t c) { return u_isupper(static_cast<UChar32>(c)) != 0; }))
            continue;
        // Every spelling, counted as an odometer over the choices; the one of the likeliest
        // letters wins. Known words as likely are told by the letters' feet where the label's
        // other words set its baseline ("oc" is "σε", not "ος", where the c stays on the line);
        // a tie they leave leaves the word as read. Latin glyphs carry no tonos: where no plain
        // spelling is known, each spelling is tried again with the tonos on one of its vowels
        // (`Z w v n` for "Ζώνη").
        const auto known = [&](const std::u32string& spelled) { return knowsWord(text::fromCodePoints(spelled), isWord); };
        std::vector<std::u32string> found;
        std::size_t best = SIZE_MAX;
        const auto search = [&] {
            for (std::size_t stressed = 0; stressed <= end; ++stressed) {
                // `stressed` 0: no tonos; else the tonos on letter `stressed - 1`.
                cheapestSpellings(choices, [&](std::u32string& spelled) {
                    const char32_t marked = stressed > 0 ? withTonos(spelled[stressed - 1]) : 0;
                    if (stressed > 0 && !marked) return false;
                    if (marked) spelled[stressed - 1] = marked;
                    // A sigma ending a word is written final.
                    if (spelled.back() == U'σ') spelled.back() = U'ς';
                    return known(spelled);
                }, best, found);
                // A tie between vowels stressed leaves the word as read too.
                if (stressed == 0 && !found.empty()) break;
            }
        };
        search();
        // A final sigma whose tail a face curls up to its bowl reads as an "e" ("Ewe" for
        // "έως"): where no spelling is known, one ending in it is tried.
        if (found.empty() && letters[end - 1] == U'e') {
            choices.back().assign(1, U'\u03C2');
            search();
        }
        for (auto& spelled : found) spelled += letters.substr(end);
        if (found.size() > 1) {
            const auto fit = [&](const std::u32string& spelled) {
                std::size_t n = 0;
                for (std::size_t k = 0; k < below.size(); ++k) n += below[k] == descends(spelled[k]);
                return n;
            };
            std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return fit(a) > fit(b); });
            if (below.empty() || fit(found[0]) == fit(found[1])) continue;
        }
        if (found.empty()) continue;
        std::size_t next = 0;
        for (std::size_t s = 0; s < w.symbols.size(); ++s) {
            w.symbols[s].text = text::fromCodePoints(found[0].substr(next, symbols[s].size()));
            next += symbols[s].size();
        }
        w.rejoinText();
    }
}

void LookalikeAlphabets::restoreCyrillicWords(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    using namespace lookalikeAlphabets;
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        const auto [letters, close] = lettersAndClose(w.text);
        // After figures a Latin word is a unit.
        if (letters.size() < 2 || letters.size() > kMostLetters || (i > 0 && DigitRuns::endsInFigure(label[i - 1])) ||
            knowsWord(w.text, isWord) || knowsWord(text::fromCodePoints(letters), isWord))
            continue;
        // Capitals alone are a Latin code ("SU", "HDR").
        if (std::all_of(letters.begin(), letters.end(), [](char32_t c) { return u_isupper(static_cast<UChar32>(c)) != 0; })) continue;
        std::vector<std::u32string> choices;
        bool latinRead = false;
        for (char32_t c : letters) {
            const bool own = ScriptText::scriptOf(c) == USCRIPT_CYRILLIC && u_isalpha(static_cast<UChar32>(c));
            latinRead = latinRead || !own;
            const auto at = latinForCyrillic.find(c);
            if (!own && at == Twins::npos) break;
            choices.push_back(own ? std::u32string(1, c) : std::u32string(cyrillicForLatin[at]));
        }
        if (choices.size() != letters.size() || !latinRead) continue;
        std::vector<std::u32string> found;
        std::size_t best = SIZE_MAX;
        cheapestSpellings(choices, [&](const std::u32string& spelled) { return knowsWord(text::fromCodePoints(spelled), isWord); }, best, found);
        // Two words as likely leave the word as read.
        if (found.size() != 1) continue;
        const std::u32string spelled = found[0] + close;
        std::size_t next = 0;
        for (auto& symbol : w.symbols) {
            const std::size_t n = text::codePoints(symbol.text).size();
            symbol.text = text::fromCodePoints(spelled.substr(next, n));
            next += n;
        }
        w.rejoinText();
    }
}

} // namespace kelvora
