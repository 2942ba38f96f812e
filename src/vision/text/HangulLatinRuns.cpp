#include "vision/text/HangulLatinRuns.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HangulDegreeUnits.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LeftmostInk.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SymbolWords.h"

namespace kelvora {
namespace {

// The old vowel "ㆍ" stands for a middle dot, which both models read alike.
bool isJamo(char32_t c) { return c >= 0x3130 && c <= 0x318F && c != 0x318D; }
bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isCapital(char32_t c) { return c >= 'A' && c <= 'Z'; }

// What the Korean model reads in a Latin letter's place: a figure, a jamo, a bracket, a slash or
// a euro sign. Signs of amounts (".", "%", "₩") are read alike by both models and stay.
bool standsInForLetter(char32_t c) {
    // An angle bracket is a round capital's open side ("C" as "<"), a slash the diagonal of a
    // "W" or "V" ("kWh" as "10/01"), a euro sign a "C" whose ends it takes for its bars.
    if (isDigit(c) || isJamo(c) || c == '<' || c == '>' || c == '/' || c == U'\u20AC') return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_START_PUNCTUATION || type == U_END_PUNCTUATION || type == U_INITIAL_PUNCTUATION ||
           type == U_FINAL_PUNCTUATION;
}

// Letters a figure's ink passes for ("1O" for "10"): the Latin model's doubt, not a code's letters.
bool passesForFigure(char32_t c) { return std::u32string_view(U"OoIilSsZz").find(c) != std::u32string_view::npos; }

// A stand-in no figure or jamo: a sign the Korean model reads for part of a capital, or the
// comma it makes of a "J"'s foot.
bool readAsCapitalPart(char32_t c) { return c == ',' || (standsInForLetter(c) && !isDigit(c) && !isJamo(c)); }

std::u32string withoutClosingComma(std::u32string s) {
    if (s.size() > 1 && s.back() == ',') s.pop_back();
    return s;
}

// Whether a symbol of `w` in [begin, end) has the middles of two of `marks` in its box.
bool overTwoMarks(const RecognizedWord& w, std::size_t begin, std::size_t end, const std::vector<PixelRect>& marks) {
    for (std::size_t i = begin; i < end; ++i) {
        const PixelRect& box = w.symbols[i].box;
        const auto under = std::count_if(marks.begin(), marks.end(), [&](const PixelRect& g) {
            return g.centerX() >= box.x && g.centerX() < box.right();
        });
        if (under >= 2) return true;
    }
    return false;
}

bool isLatinOrFigure(const std::string& symbol) {
    const auto cps = text::codePoints(symbol);
    return cps.size() == 1 && (isAsciiLetter(cps.front()) || isDigit(cps.front()));
}

bool holdsDigit(std::u32string_view s) { return std::any_of(s.begin(), s.end(), isDigit); }

bool opens(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}
bool closes(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION;
}

// Whether `w`'s symbols before `end` are opening brackets, a syllable follows them (in `w` or
// opening the next word of the line), and no closing sign of the line comes after.
bool opensUnclosed(const std::vector<RecognizedWord>& words, const RecognizedWord& w, std::size_t end) {
    auto all = [&](std::size_t from, std::size_t to, auto&& test) {
        for (std::size_t i = from; i < to; ++i) {
            const auto cps = text::codePoints(w.symbols[i].text);
            if (!std::all_of(cps.begin(), cps.end(), test)) return false;
        }
        return true;
    };
    std::u32string next;
    if (end < w.symbols.size()) next = text::codePoints(w.symbols[end].text);
    else if (const auto at = static_cast<std::size_t>(&w - words.data()); at + 1 < words.size() && words[at + 1].line == w.line)
        next = text::codePoints(words[at + 1].text);
    if (!all(0, end, opens) || next.empty() || !HangulSyllables::isSyllable(next.front())) return false;
    bool after = false;
    for (const auto& o : words) {
        if (&o == &w) after = true;
        if (!after) continue;
        const auto cps = text::codePoints(o.text);
        if (std::any_of(cps.begin(), cps.end(), closes)) return false;
    }
    return true;
}


// The syllable set right after the symbols of `w` before `end`: the next one of `w`, or the
// first of the line's next word.
RecognizedSymbol* syllableAfterRun(std::vector<RecognizedWord>& words, RecognizedWord& w, std::size_t end) {
    if (end < w.symbols.size()) return HangulSyllables::isSyllableSymbol(w.symbols[end].text) ? &w.symbols[end] : nullptr;
    const auto at = static_cast<std::size_t>(&w - words.data());
    if (at + 1 >= words.size() || words[at + 1].line != w.line || words[at + 1].symbols.empty()) return nullptr;
    RecognizedSymbol& first = words[at + 1].symbols.front();
    return HangulSyllables::isSyllableSymbol(first.text) ? &first : nullptr;
}

// Whether mark `g` is a syllable's of `box`: its middle in the box, or under the box's middle.
bool underSyllable(const PixelRect& g, const PixelRect& box) {
    return (g.centerX() >= box.x && g.centerX() < box.right()) || (g.x <= box.centerX() && box.centerX() < g.right());
}

// Where the cell of `syllable` (a symbol of `words`) holds, among `glyphs` (the line's marks, `h`
// tall), ink wider than one cell that reaches under no symbol after it: the left edge of the cell
// that ends with the syllable's ink, at the column of least ink (in `gray`) between seven tenths
// and a little over one glyph height before that end (a syllable of a wide lead and a flat
// vowel, "를", runs over the height).
std::optional<int> cellEdgeOfSyllable(Pix* gray, const std::vector<PixelRect>& glyphs, const std::vector<RecognizedWord>& words,
                                      const RecognizedSymbol& syllable, int h) {
    const PixelRect& box = syllable.box;
    PixelRect ink;
    for (const auto& g : glyphs)
        if (underSyllable(g, box)) ink = ink.united(g);
    if (!gray || h < 8 || ink.empty() || ink.width <= 1.15 * h) return std::nullopt;
    // Ink run on into the next syllable ("장을") is no run's.
    for (const auto& o : words)
        for (const auto& t : o.symbols)
            if (&t != &syllable && t.box.centerX() > box.centerX() && t.box.centerX() < ink.right())
                return std::nullopt;
    const InkWindow window(gray, {ink.x, ink.y - 2, ink.width, ink.height + 4});
    if (window.empty()) return std::nullopt;
    const int from = ink.right() - static_cast<int>(1.15 * h), to = ink.right() - static_cast<int>(0.7 * h), middle = ink.right() - (9 * h) / 10;
    std::optional<int> edge;
    int least = INT_MAX;
    for (int x = std::max(from, ink.x + 1); x <= to; ++x) {
        const int count = window.columnInk(x, window.rect().y, window.rect().bottom());
        if (count < least || (count == least && std::abs(x - middle) < std::abs(*edge - middle))) least = count, edge = x;
    }
    return edge;
}

// Whether the ink in the columns of `last` (the last symbol of a word boxed `word`) tops well
// below the ink before it in the word, as a small letter's after taller ones: its top lies three
// tenths or more of its foot's depth under the word's.
bool smallLetterInk(Pix* gray, const PixelRect& word, const PixelRect& last) {
    const InkWindow ink(gray, {word.x - 2, word.y - 2, word.width + 4, word.height + 4});
    if (ink.empty() || last.x <= word.x) return false;
    const PixelRect before = ink.inkBox(word.x, last.x), own = ink.inkBox(last.x, last.right());
    if (before.empty() || own.empty()) return false;
    return own.y - before.y >= 0.3 * (own.bottom() - before.y);
}

// Whether `a` and `b` are one Latin letter in its two cases ("kK").
bool sameLetterOtherCase(char32_t a, char32_t b) {
    return isAsciiLetter(a) && isAsciiLetter(b) && a != b &&
           u_foldCase(static_cast<UChar32>(a), U_FOLD_CASE_DEFAULT) == u_foldCase(static_cast<UChar32>(b), U_FOLD_CASE_DEFAULT);
}

// Whether `korean` is `latin` with a letter read twice, the second time in the other case before
// another letter ("3.2kKWh" for "3.2kWh"): both models read the rest alike.
bool readsALetterTwice(const std::string& korean, const std::string& latin) {
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    if (k.size() != l.size() + 1) return false;
    for (std::size_t i = 1; i + 1 < k.size(); ++i)
        if (sameLetterOtherCase(k[i - 1], k[i]) && isAsciiLetter(k[i + 1]) && k.substr(0, i) + k.substr(i + 1) == l)
            return true;
    return false;
}

// HangulLatinRuns::preferred, with `inPieces` set where the Korean model read the letters it
// missed in more symbols than the Latin model spells, or read a syllable among them.
std::string hangulRunReading(const std::string& korean, const std::string& latin, bool& inPieces) {
    inPieces = false;
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    if (l.empty() || k == l) return {};
    if (!std::all_of(l.begin(), l.end(), [](char32_t c) { return c > ' ' && c < 0x7F; })) return {};
    std::size_t prefix = 0;
    while (prefix < k.size() && prefix < l.size() && k[prefix] == l[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < k.size() - prefix && suffix < l.size() - prefix && k[k.size() - 1 - suffix] == l[l.size() - 1 - suffix])
        ++suffix;
    std::u32string_view kMiddle(k.data() + prefix, k.size() - prefix - suffix);
    const std::u32string_view lMiddle(l.data() + prefix, l.size() - prefix - suffix);
    // The letter before the middle read once more in its other case ("3.2kK가h") is that letter
    // read twice over its wide neighbour, no stand-in of its own.
    if (prefix > 0 && !kMiddle.empty() && !lMiddle.empty() && sameLetterOtherCase(k[prefix - 1], kMiddle.front()))
        kMiddle.remove_prefix(1);
    // Both models read the figures alike: the run is a number with its code, not a guess at one.
    if (!holdsDigit(std::u32string_view(l).substr(0, prefix)) && !holdsDigit(std::u32string_view(l).substr(l.size() - suffix)))
        return {};
    // A letter the Korean model read twice over its wide neighbour ("3.2kWh" as "3.2kKWh").
    if (lMiddle.empty() && kMiddle.size() == 1 && isAsciiLetter(kMiddle.front()) && prefix > 0 && suffix > 0 &&
        isAsciiLetter(l[prefix - 1]) && isAsciiLetter(l[prefix]))
        return latin;
    // A syllable set among the run's letters ("3.2k가h", "14기bpm") stands in for a letter or a
    // figure: the Latin model reads no syllable.
    const bool syllable = std::any_of(kMiddle.begin(), kMiddle.end(), HangulSyllables::isSyllable);
    auto standsIn = [](char32_t c) { return standsInForLetter(c) || HangulSyllables::isSyllable(c); };
    auto spelled = [syllable](char32_t c) { return isAsciiLetter(c) || (syllable && isDigit(c)); };
    if (kMiddle.empty() || lMiddle.empty() || !std::all_of(kMiddle.begin(), kMiddle.end(), standsIn) ||
        !std::all_of(lMiddle.begin(), lMiddle.end(), spelled) ||
        // The Korean model reads a letter as one or two of its symbols ("M" as "17"), no more:
        // a shorter reading lost a letter's ink.
        2 * lMiddle.size() < kMiddle.size() ||
        std::all_of(lMiddle.begin(), lMiddle.end(), passesForFigure))
        return {};
    inPieces = syllable || kMiddle.size() > lMiddle.size();
    return latin;
}

}  // namespace

std::string HangulLatinRuns::preferred(const std::string& korean, const std::string& latin) {
    bool inPieces = false;
    return hangulRunReading(korean, latin, inPieces);
}

std::string HangulLatinRuns::preferredOverPieces(const std::string& korean, const std::string& latin) {
    bool inPieces = false;
    std::string reading = hangulRunReading(korean, latin, inPieces);
    return inPieces ? reading : std::string{};
}

std::vector<RecognizedWord> HangulLatinRuns::surelySpelled(std::vector<RecognizedWord> read) {
    const bool sure = !read.empty() && std::all_of(read.begin(), read.end(), [](const RecognizedWord& w) {
        return !w.symbols.empty() && text::hasLetterOrDigit(w.text) &&
               std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& c) { return c.confidence >= 0.85f; });
    });
    // Only a number's letters are taken on such a reading: its figures are what both models read alike.
    const bool figure = std::any_of(read.begin(), read.end(), [](const RecognizedWord& w) { return DigitRuns::hasDigit(w.text); });
    if (!sure || !figure) read.clear();
    return read;
}

std::string HangulLatinRuns::figuresForMarks(const std::string& korean, const std::string& latin, std::size_t marks) {
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    if (k.empty() || l.size() != marks || k.size() >= l.size() || !std::all_of(k.begin(), k.end(), isDigit) ||
        !std::all_of(l.begin(), l.end(), isDigit))
        return {};
    // A figure more at an end is ink of the next glyph ("14일" read "142"); figures read as one
    // stand within the number.
    if (l.front() != k.front() || l.back() != k.back()) return {};
    // The Korean figures in their order among the Latin ones: only figures it missed are added.
    std::size_t at = 0;
    for (const char32_t c : l)
        if (at < k.size() && c == k[at]) ++at;
    return at == k.size() ? latin : std::string{};
}

std::string HangulLatinRuns::capitalsForStandIns(const std::string& korean, const std::string& latin) {
    const std::u32string asRead = text::codePoints(korean), k = withoutClosingComma(asRead), l = text::codePoints(latin);
    if (k.size() < 2 || k == l) return {};
    // Capitals the Korean model read as more symbols ("CJ" as "091]"), one or two for each: every
    // one of them a stand-in, a sign among them.
    if (l.size() >= 2 && l.size() < k.size() && k.size() <= 2 * l.size()) {
        const bool capitals = std::all_of(l.begin(), l.end(), isCapital) &&
                              !std::all_of(l.begin(), l.end(), passesForFigure);
        const bool standIns = std::all_of(k.begin(), k.end(), standsInForLetter) &&
                              std::any_of(asRead.begin(), asRead.end(), readAsCapitalPart);
        return capitals && standIns ? latin : std::string{};
    }
    if (l.size() != k.size()) return {};
    bool sign = k.size() < asRead.size(), capital = false;
    for (std::size_t i = 0; i < k.size(); ++i) {
        const bool kLetter = isAsciiLetter(k[i]);
        if (!kLetter && !standsInForLetter(k[i])) return {};
        // A figure or a letter both models read is no letter's stand-in.
        if (!kLetter && !isDigit(k[i])) sign = true;
        if ((kLetter || isDigit(k[i])) && k[i] != l[i] && !(isDigit(k[i]) && isCapital(l[i]))) return {};
        if (isCapital(l[i])) capital = capital || !passesForFigure(l[i]);
        else if (!isDigit(l[i])) return {};
    }
    return sign && capital ? latin : std::string{};
}

std::string HangulLatinRuns::capitalsForFigures(const std::string& korean, const std::string& latin) {
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    // One or two figures for each capital, as the Korean model reads a capital's strokes ("H" as
    // "11"); none of the capitals one a figure passes for, or one neither model tells from its
    // figure ("B", "G").
    if (l.size() < 2 || k.size() < l.size() || k.size() > 2 * l.size() || !std::all_of(k.begin(), k.end(), isDigit))
        return {};
    const bool capitals = std::all_of(l.begin(), l.end(), [](char32_t c) {
        return isCapital(c) && !passesForFigure(c) && c != 'B' && c != 'G';
    });
    return capitals ? latin : std::string{};
}

std::string HangulLatinRuns::capitalsAfterRun(const std::string& korean, const std::string& latin) {
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    // Capitals alone have no figure to go by: one capital more at most, as a particle's box takes in.
    const bool capitalsAlone = k.size() >= 2 && std::all_of(k.begin(), k.end(), isCapital);
    if (k.empty() || l.size() <= k.size() || l.size() > k.size() + (capitalsAlone ? 1 : 2) || l.compare(0, k.size(), k) != 0 ||
        (!holdsDigit(k) && !capitalsAlone) ||
        !std::all_of(k.begin(), k.end(), [](char32_t c) { return isAsciiLetter(c) || isDigit(c); }))
        return {};
    // The capitals added are no round or straight stroke end of the syllable's edge ("420MBS").
    const bool capitals = std::all_of(l.begin() + static_cast<std::ptrdiff_t>(k.size()), l.end(), [](char32_t c) {
        return isCapital(c) && !passesForFigure(c);
    });
    return capitals ? latin : std::string{};
}

std::string HangulLatinRuns::capitalLeftOnSyllable(const std::string& korean, const std::string& latin) {
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    // Capitals alone, one more than the Latin model reads, the others read alike.
    if (l.size() < 2 || k.size() != l.size() + 1 || k.compare(0, l.size(), l) != 0 ||
        !std::all_of(k.begin(), k.end(), isCapital))
        return {};
    return latin;
}

std::string HangulLatinRuns::capitalsForSigns(const std::string& korean, const std::string& latin) {
    const std::u32string k = text::codePoints(korean), l = text::codePoints(latin);
    if (k.empty() || !std::all_of(k.begin(), k.end(), opens)) return {};
    // One capital for each sign, as the Korean model reads them; more is a word the brackets open.
    if (l.size() != k.size() || !std::all_of(l.begin(), l.end(), isCapital))
        return {};
    return latin;
}

void HangulLatinRuns::dropLettersReadTwice(std::vector<RecognizedWord>& words) {
    auto letterOf = [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return cps.size() == 1 && isAsciiLetter(cps.front()) ? cps.front() : U'\0';
    };
    for (auto& w : words) {
        bool dropped = false;
        for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i) {
            const char32_t before = letterOf(w.symbols[i - 1]), letter = letterOf(w.symbols[i]);
            if (!sameLetterOtherCase(before, letter)) continue;
            // The twin's box lies mostly over its neighbours': inside the wide letter's, or in the
            // serif faces astride the first letter's right side and the wide letter's left.
            const PixelRect& box = w.symbols[i].box;
            const PixelRect& prev = w.symbols[i - 1].box;
            const PixelRect& next = w.symbols[i + 1].box;
            if (3 * box.width > 2 * prev.width ||
                2 * (box.columnsShared(prev) + box.columnsShared(next)) < box.width)
                continue;
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
        }
        // A syllable's round lead read once more as a letter of its own ("o약"), or the syllable
        // read twice ("약약"), boxed inside the syllable's own box, a square one that reaches over
        // no neighbour; the letter's box may stick out a few pixels before the syllable's
        // ("420MBS를"), three quarters of it over the syllable.
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            const bool twin = i + 1 < w.symbols.size() && w.symbols[i].text == w.symbols[i + 1].text;
            if (!letterOf(w.symbols[i]) && !(twin && HangulSyllables::isSyllableSymbol(w.symbols[i].text))) continue;
            const PixelRect& box = w.symbols[i].box;
            auto holds = [&](std::size_t k) {
                if (k >= w.symbols.size() || !HangulSyllables::isSyllableSymbol(w.symbols[k].text)) return false;
                const PixelRect& syllable = w.symbols[k].box;
                const int inside = box.columnOverlap(syllable);
                return 10 * syllable.width <= 13 * syllable.height && 4 * inside >= 3 * box.width &&
                       box.right() <= syllable.right() + 1;
            };
            // A letter read over the meeting of two syllables ("현관t문"): its box nine tenths
            // over theirs, into both.
            auto astride = [&] {
                if (i == 0 || i + 1 >= w.symbols.size() || !letterOf(w.symbols[i])) return false;
                const RecognizedSymbol &prev = w.symbols[i - 1], &next = w.symbols[i + 1];
                if (!HangulSyllables::isSyllableSymbol(prev.text) || !HangulSyllables::isSyllableSymbol(next.text)) return false;
                const int leftEnd = std::min(box.right(), prev.box.right()), rightStart = std::max(box.x, next.box.x);
                if (leftEnd <= box.x || rightStart >= box.right()) return false;
                return 10 * std::max(0, rightStart - leftEnd) <= box.width;
            };
            if (!holds(i + 1) && !(i > 0 && holds(i - 1)) && !astride()) continue;
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
            --i;
        }
        if (dropped) w.fitToSymbols();
    }
    // The line's last letter or figure read once more from a taller window ("22A" as "22Aㅅ" or
    // "22A 4"): a last symbol half again as tall, above and below it and two thirds over its
    // columns, is its ink; a syllable there is a word of its own that the engine boxed wide.
    if (words.empty() || words.back().symbols.empty()) return;
    RecognizedWord& last = words.back();
    const RecognizedSymbol* before = last.symbols.size() > 1 ? &last.symbols[last.symbols.size() - 2]
                                     : words.size() > 1 && !words[words.size() - 2].symbols.empty()
                                         ? &words[words.size() - 2].symbols.back()
                                         : nullptr;
    if (!before) return;
    const auto cps = text::codePoints(before->text);
    if (cps.size() != 1 || !(isAsciiLetter(cps.front()) || isDigit(cps.front()))) return;
    const RecognizedSymbol& twin = last.symbols.back();
    const PixelRect& box = twin.box;
    if (HangulSyllables::isSyllableSymbol(twin.text) || 3 * box.columnsShared(before->box) < 2 * box.width ||
        2 * box.height < 3 * before->box.height || box.y >= before->box.y || box.bottom() <= before->box.bottom())
        return;
    last.symbols.pop_back();
    if (last.symbols.empty()) words.pop_back();
    else last.fitToSymbols();
}

void HangulLatinRuns::keepCodeLetters(const std::vector<RecognizedWord>& read, std::vector<RecognizedWord>& label) {
    auto codeSymbol = [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return cps.size() == 1 && (isCapital(cps.front()) || isDigit(cps.front()));
    };
    auto count = [&](auto&& test) {
        std::size_t n = 0;
        for (const auto& w : label) {
            const auto cps = text::codePoints(w.text);
            n += static_cast<std::size_t>(std::count_if(cps.begin(), cps.end(), test));
        }
        return n;
    };
    // A bracket the line pairs was read from its ink beside its twin.
    if (count(opens) == count(closes)) return;
    for (auto& w : label)
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            const auto cps = text::codePoints(w.symbols[i].text);
            if (cps.size() != 1 || !(opens(cps.front()) || closes(cps.front()))) continue;
            if (!(i > 0 && codeSymbol(w.symbols[i - 1])) && !(i + 1 < w.symbols.size() && codeSymbol(w.symbols[i + 1])))
                continue;
            // The same word before the mends, but for a letter where the bracket stands.
            const auto before = std::find_if(read.begin(), read.end(), [&](const RecognizedWord& r) {
                if (r.symbols.size() != w.symbols.size()) return false;
                for (std::size_t k = 0; k < r.symbols.size(); ++k)
                    if (k != i && r.symbols[k].text != w.symbols[k].text) return false;
                const auto letter = text::codePoints(r.symbols[i].text);
                return letter.size() == 1 && isAsciiLetter(letter.front());
            });
            if (before == read.end()) continue;
            w.symbols[i].text = before->symbols[i].text;
            w.fitToSymbols();
        }
}

void HangulLatinRuns::mend(std::vector<RecognizedWord>& words, const TextRegion& region,
                           const std::function<std::vector<RecognizedWord>(const TextRegion&)>& readLatin, Pix* gray) {
    // A jamo opening a word is no Korean word's start: the Korean model's stand-in for a letter
    // of the run before it ("420MB를" as "42017" and "ㅁ를").
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        auto& next = words[k + 1].symbols;
        bool moved = false;
        while (!words[k].symbols.empty() && !next.empty() && words[k + 1].line == words[k].line) {
            const auto cps = text::codePoints(next.front().text);
            const auto last = text::codePoints(words[k].symbols.back().text);
            if (cps.size() != 1 || !isJamo(cps.front()) || last.empty() || HangulSyllables::isSyllable(last.back())) break;
            words[k].symbols.push_back(next.front());
            next.erase(next.begin());
            moved = true;
        }
        if (!moved) continue;
        words[k].fitToSymbols();
        if (next.empty()) words.erase(words.begin() + static_cast<std::ptrdiff_t>(k + 1)), --k;
        else words[k + 1].fitToSymbols();
    }
    for (auto& w : words) {
        // Runs from the last, so that a replaced run leaves the earlier ones where they were.
        std::size_t end = w.symbols.size();
        bool readOnceMore = false;
        while (end > 0) {
            auto latinOrFigure = [&](std::size_t i) { return isLatinOrFigure(w.symbols[i].text); };
            auto opensWithLetter = [&](std::size_t i) {
                const auto cps = text::codePoints(w.symbols[i].text);
                return !cps.empty() && isAsciiLetter(cps.front());
            };
            auto inRun = [&](std::size_t i) {
                const auto cps = text::codePoints(w.symbols[i].text);
                // A lone syllable set tight between a Latin letter and a letter or figure is the
                // Korean model's stand-in for one ("3.2k가h"): no Korean word sets it there.
                if (cps.size() == 1 && HangulSyllables::isSyllable(cps.front()) && i > 0 && i + 1 < w.symbols.size() &&
                    latinOrFigure(i - 1) && latinOrFigure(i + 1) &&
                    (opensWithLetter(i - 1) || opensWithLetter(i + 1)))
                    return true;
                // So is one ending the word after a letter whose ink keeps well below the letters'
                // tops, as a small letter's does ("142bp개" for "142bpm"): a particle after a code
                // ("MB를") stands as tall as the capitals.
                if (cps.size() == 1 && HangulSyllables::isSyllable(cps.front()) && i > 0 && i + 1 == w.symbols.size() &&
                    opensWithLetter(i - 1) && gray &&
                    smallLetterInk(gray, w.box, w.symbols[i].box))
                    return true;
                return !cps.empty() && !std::any_of(cps.begin(), cps.end(), [](char32_t c) { return HangulSyllables::isSyllable(c) || c == 0x318D; });
            };
            while (end > 0 && !inRun(end - 1)) --end;
            std::size_t begin = end;
            while (begin > 0 && inRun(begin - 1)) --begin;
            // A bracket opening a word that no later sign closes ("『열" for "F열"): a capital
            // the Korean model took for a sign, as it does figures.
            const bool openedAlone = begin == 0 && end > 0 && opensUnclosed(words, w, end);
            // A word of capitals alone between Hangul and figures ("CJ" as "<)"): stand-ins, a
            // bracket among them, with no figure to go by; the comma after them is the foot of a "J".
            const auto asRead = text::codePoints(w.text);
            const auto whole = withoutClosingComma(asRead);
            const bool codeAlone = begin == 0 && end == w.symbols.size() && whole.size() >= 2 && whole.size() <= 4 &&
                                   std::all_of(whole.begin(), whole.end(), [](char32_t c) {
                                       return isCapital(c) || standsInForLetter(c);
                                   }) &&
                                   std::any_of(asRead.begin(), asRead.end(), readAsCapitalPart);
            if (end - begin < 2 && !openedAlone) {
                end = begin;
                continue;
            }
            std::string korean;
            for (std::size_t i = begin; i < end; ++i) korean += w.symbols[i].text;
            // The run's ink: the marks nearer one of its symbols than any other symbol of the line.
            TextRegion part;
            for (const auto& g : region.glyphs) {
                const RecognizedWord* nearWord = nullptr;
                std::size_t near = 0;
                int distance = 0;
                for (const auto& o : words)
                    for (std::size_t i = 0; i < o.symbols.size(); ++i)
                        if (const int d = std::abs(o.symbols[i].box.centerX() - g.centerX()); !nearWord || d < distance)
                            nearWord = &o, near = i, distance = d;
                if (nearWord == &w && near >= begin && near < end) part.glyphs.push_back(g), part.box = part.box.united(g);
            }
            // A capital touching the syllable after it is one mark with it, nearer the syllable's
            // middle ("F열"): its ink is that mark's up to the syllable's box.
            if (const RecognizedSymbol* syllable = openedAlone && part.glyphs.empty() ? syllableAfterRun(words, w, end) : nullptr) {
                const int from = w.symbols[begin].box.x, to = syllable->box.x;
                for (const auto& g : region.glyphs)
                    if (g.x <= from + 2 && g.right() > to && to - g.x >= 0.3 * region.glyphHeight)
                        part.glyphs.push_back({g.x, g.y, to - g.x, g.height}), part.box = part.box.united(part.glyphs.back());
            }
            part.glyphHeight = region.glyphHeight;
            // One mark under two symbols: a code whose letter touches its figure ("C7"), where it
            // spans more than one glyph's width.
            const bool oneGlyph = part.glyphs.size() < 2 && part.box.width <= 1.4 * part.box.height;
            // Figures alone under such a mark may be capitals a bold face sets tight ("CJ" read
            // "01"): read again, they are taken only as sure capitals none of which a figure
            // passes for, where one glyph read as two reads as a figure or a sign.
            const auto runRead = text::codePoints(korean);
            const bool tightCapitals = oneGlyph && !openedAlone && !codeAlone && runRead.size() >= 2 &&
                                       std::all_of(runRead.begin(), runRead.end(), isDigit);
            // Capitals alone before a syllable whose ink runs wider than one cell ("HDR로" read "HD로"):
            // read again only on the ink before that cell, for the capital the syllable took in.
            RecognizedSymbol* const tightSyllable = syllableAfterRun(words, w, end);
            const bool capitalsBeforeCell =
                !holdsDigit(runRead) && !openedAlone && !codeAlone && runRead.size() >= 2 &&
                std::all_of(runRead.begin(), runRead.end(), isCapital) && tightSyllable &&
                cellEdgeOfSyllable(gray, region.glyphs, words, *tightSyllable, region.glyphHeight).has_value();
            if ((!holdsDigit(runRead) && !openedAlone && !codeAlone && !capitalsBeforeCell) || part.glyphs.empty() ||
                (oneGlyph && !openedAlone && !codeAlone && !tightCapitals)) {
                end = begin;
                continue;
            }
            struct Reading {
                std::string latin;
                std::vector<RecognizedSymbol> symbols;
                bool taken = false;
            };
            auto readRun = [&](const TextRegion& ink, std::optional<int> cut) {
                RecognizedWord read = joinedReading(readLatin(ink));
                Reading out{std::move(read.text), std::move(read.symbols)};
                std::string& latin = out.latin;
                std::vector<RecognizedSymbol>& symbols = out.symbols;
                float sure = read.confidence;
                // A sign read beside a cut through the ink is the syllable's stroke ends left of
                // the cut ("420MB:").
                if (cut) {
                    while (!symbols.empty() && symbols.back().box.right() > *cut - 0.3 * region.glyphHeight &&
                           !isLatinOrFigure(symbols.back().text))
                        symbols.pop_back();
                    latin.clear();
                    for (const auto& c : symbols) latin += c.text;
                }
                // A reading of figures symbol for symbol ("C7" for "67"), or one that only drops a
                // letter read twice, needs less certainty than one that changes the run's length or
                // has no figure to go by.
                const float needed = !openedAlone && (text::codePoints(latin).size() == text::codePoints(korean).size() ||
                                                      readsALetterTwice(korean, latin))
                                         ? 0.65f
                                         : 0.8f;
                // A code with no figure read alike ("CJ" as "0]") has only the Latin model's certainty;
                // less of it where the Korean model read every mark as a stand-in, no letter among
                // them, and the Latin model spells a capital on each mark.
                const auto korean32 = text::codePoints(korean);
                const bool capitalPerMark = codeAlone && text::codePoints(latin).size() == ink.glyphs.size() &&
                                            std::none_of(korean32.begin(), korean32.end(), isAsciiLetter);
                bool taken = openedAlone ? !capitalsForSigns(korean, latin).empty()
                                         : !preferred(korean, latin).empty() ||
                                               ((sure >= 0.8f || capitalPerMark) && !capitalsForStandIns(korean, latin).empty()) ||
                                               (sure >= 0.9f && !capitalsForFigures(korean, latin).empty()) ||
                                               (overTwoMarks(w, begin, end, ink.glyphs) &&
                                                !figuresForMarks(korean, latin, ink.glyphs.size()).empty()) ||
                                               (cut && !capitalsAfterRun(korean, latin).empty());
                if (tightCapitals) taken = sure >= 0.9f && !capitalsForFigures(korean, latin).empty();
                // The run's last capital read on the syllable's first stroke ("HDR로" as "HDRE로"):
                // it reaches into the syllable's cell, past every letter read on the ink before it.
                const auto onSyllableCell = [&] {
                    const PixelRect& last = w.symbols[end - 1].box;
                    return cut && !symbols.empty() && last.right() > *cut && last.x >= symbols.back().box.right() &&
                           !capitalLeftOnSyllable(korean, latin).empty();
                };
                if (capitalsBeforeCell) taken = cut && (!capitalsAfterRun(korean, latin).empty() || onSyllableCell());
                // Read alone, the capitals' ink takes in the edge of the syllable after them ("F열" as
                // "Fe", or "FS" with the letter's middle on the syllable): a sure capital for each
                // sign, then one small letter or one over the syllable.
                if (openedAlone && !taken) {
                    const std::size_t signs = text::codePoints(korean).size();
                    auto symbolIs = [&](std::size_t i, char from, char to) {
                        const auto& t = symbols[i].text;
                        return t.size() == 1 && t[0] >= from && t[0] <= to;
                    };
                    const std::size_t at = static_cast<std::size_t>(&w - words.data());
                    const RecognizedSymbol* syllable = end < w.symbols.size() ? &w.symbols[end]
                                                       : at + 1 < words.size() && !words[at + 1].symbols.empty()
                                                           ? &words[at + 1].symbols.front()
                                                           : nullptr;
                    auto onSyllable = [&](std::size_t i) {
                        const int middle = symbols[i].box.centerX();
                        return syllable && (symbolIs(i, 'A', 'Z') || symbolIs(i, 'a', 'z')) && middle >= syllable->box.x &&
                               middle < syllable->box.right();
                    };
                    bool capitals = symbols.size() == signs + 1;
                    for (std::size_t i = 0; capitals && i < symbols.size(); ++i)
                        capitals = i < signs ? symbolIs(i, 'A', 'Z') && symbols[i].confidence >= 0.8f
                                             : symbolIs(i, 'a', 'z') || onSyllable(i);
                    if (capitals) {
                        symbols.resize(signs);
                        sure = 1.0f;
                        for (const auto& c : symbols) sure = std::min(sure, c.confidence);
                        taken = true;
                    }
                }
                // The Latin model's certainty of a word also weighs its dictionary's doubt of a run
                // no word spells ("3.2kWh" at 0.54, each of its symbols at 0.93 or more): a run both
                // models read figures of, spelled in letters where the Korean model read a syllable
                // or more stand-ins, goes by its least sure symbol. A figure read for one letter
                // ("7" for "T") is a shape either reading may take.
                float leastSymbol = symbols.empty() ? 0.0f : 1.0f;
                for (const auto& c : symbols) leastSymbol = std::min(leastSymbol, c.confidence);
                const bool spelledSurely = !openedAlone && !cut && !tightCapitals && !capitalsBeforeCell &&
                                           leastSymbol >= 0.85f && !preferredOverPieces(korean, latin).empty();
                out.taken = spelledSurely || (taken && sure >= needed);
                return out;
            };
            Reading best = capitalsBeforeCell ? Reading{} : readRun(part, std::nullopt);
            // A syllable set tight after the run ("420MB를") whose box took in the run's last
            // letter, or whose ink that letter touches in bold type: the syllable keeps the last
            // cell of its ink, and the run is read again on the ink before that cell. That reading
            // stands where the first did not, where the first read a letter more after it (the
            // syllable's edge, "420MBS"), or where it reads on the letter the first left under the
            // syllable's box ("HDR로" read "HD로").
            RecognizedSymbol* after = syllableAfterRun(words, w, end);
            if (const auto edge = after ? cellEdgeOfSyllable(gray, region.glyphs, words, *after, region.glyphHeight) : std::nullopt;
                edge && part.box.x < *edge) {
                TextRegion own;
                own.glyphHeight = region.glyphHeight;
                for (const auto& g : region.glyphs) {
                    const bool run = std::find(part.glyphs.begin(), part.glyphs.end(), g) != part.glyphs.end();
                    if ((!run && !underSyllable(g, after->box)) || g.x >= *edge) continue;
                    // Two pixels short of the edge: the crop takes in two more about each mark.
                    own.glyphs.push_back(g.right() <= *edge ? g : PixelRect{g.x, g.y, std::max(1, *edge - 2 - g.x), g.height});
                    own.box = own.box.united(own.glyphs.back());
                }
                Reading cut = readRun(own, *edge);
                const auto extends = [](const std::string& longer, const std::string& shorter) {
                    return longer.size() > shorter.size() && longer.starts_with(shorter);
                };
                if (cut.taken && (!best.taken || extends(best.latin, cut.latin) || extends(cut.latin, best.latin))) {
                    best = std::move(cut);
                    if (after->box.x < *edge) after->box = {*edge, after->box.y, std::max(1, after->box.right() - *edge), after->box.height};
                }
            }
            if (best.taken) {
                w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(begin),
                                w.symbols.begin() + static_cast<std::ptrdiff_t>(end));
                w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(begin), best.symbols.begin(), best.symbols.end());
                w.fitToSymbols();
                // The syllable after the run, set tight after the letter it now ends with, is a
                // stand-in too ("142bpm" as "1426이0" read "142b이0"): the run is read once more
                // with it and the symbols after it.
                std::size_t next = begin + best.symbols.size();
                const auto last = next > 0 ? text::codePoints(w.symbols[next - 1].text) : std::u32string{};
                if (!readOnceMore && next < w.symbols.size() && !last.empty() && isAsciiLetter(last.back()) &&
                    HangulSyllables::isSyllableSymbol(w.symbols[next].text) && inRun(next)) {
                    readOnceMore = true;
                    while (next < w.symbols.size() && inRun(next)) ++next;
                    end = next;
                    continue;
                }
            }
            end = begin;
        }
    }
    // A capital set tight before a syllable ("F열") that the Korean model reads into the syllable's
    // box: its mark stands apart from the syllable's own, lower and narrower, on its baseline.
    // Last, so that the runs read again above have taken their own capitals' marks.
    for (auto& w : words)
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            const auto cps = text::codePoints(w.symbols[i].text);
            if (cps.size() != 1 || !HangulSyllables::isSyllable(cps.front())) continue;
            const PixelRect box = w.symbols[i].box;
            std::vector<PixelRect> under;
            for (const auto& g : region.glyphs)
                if (g.centerX() >= box.x && g.centerX() < box.right()) under.push_back(g);
            if (under.size() < 2) continue;
            const PixelRect capital = under.front();
            PixelRect rest;
            for (std::size_t k = 1; k < under.size(); ++k) rest = rest.united(under[k]);
            const double h = rest.height;
            // The syllable keeps a whole cell: a lead consonant beside its vowel's stroke is no capital.
            if (capital.right() > rest.x || rest.width < 0.6 * h || rest.width > 1.2 * h || capital.height < 0.6 * h ||
                capital.height > 0.92 * h || capital.width > 0.8 * h || capital.y < rest.y + 0.05 * h ||
                std::abs(capital.bottom() - rest.bottom()) > 0.12 * h)
                continue;
            // Either mark under another symbol's middle: the box stretched over the next syllable.
            const auto readElsewhere = [&](const PixelRect& ink) {
                return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& o) {
                    return std::any_of(o.symbols.begin(), o.symbols.end(), [&](const RecognizedSymbol& t) {
                        return &t != &w.symbols[i] && t.box.centerX() >= ink.x && t.box.centerX() < ink.right();
                    });
                });
            };
            if (readElsewhere(capital) || readElsewhere(rest)) continue;
            TextRegion part;
            part.box = capital;
            part.glyphs = {capital};
            part.glyphHeight = region.glyphHeight;
            const auto read = readLatin(part);
            if (read.size() != 1 || read[0].symbols.size() != 1 || read[0].confidence < 0.8f) continue;
            const auto letter = text::codePoints(read[0].text);
            // A jamo's circle or a vowel's stroke reads as "O" or "I" as readily.
            if (letter.size() != 1 || !(isCapital(letter[0]) || isDigit(letter[0])) ||
                std::u32string_view(U"IO01").find(letter[0]) != std::u32string_view::npos)
                continue;
            w.symbols[i].box = {rest.x, box.y, box.right() - rest.x, box.height};
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(i),
                             RecognizedSymbol(read[0].text, capital, read[0].confidence));
            ++i;
            w.fitToSymbols();
        }
}

namespace {

// Whether the ink of `cell` stands on a straight stem at its left: the leftmost ink of each row
// keeps to one column over the cell's middle rows, and that column holds ink most of the height.
bool standsOnLeftStem(Pix* gray, const PixelRect& cell) {
    if (cell.height < 10 || cell.width < 5) return false;
    const InkWindow ink(gray, {cell.x - 2, cell.y - 2, cell.width + 4, cell.height + 4});
    if (ink.empty()) return false;
    int least = cell.right(), most = cell.x;
    for (const int x : leftmostInkOfMiddleRows(ink, cell)) {
        if (x == cell.right()) return false;
        least = std::min(least, x), most = std::max(most, x);
    }
    if (most - least > std::max(1, cell.height / 14)) return false;
    int run = 0, longest = 0;
    for (int y = cell.y; y < cell.bottom(); ++y) {
        bool on = false;
        for (int x = least; x <= most + 1; ++x) on = on || ink.ink(x, y);
        longest = std::max(longest, run = on ? run + 1 : 0);
    }
    return longest >= 0.85 * cell.height;
}

}  // namespace

void HangulLatinRuns::restoreCodeCapitals(std::vector<RecognizedWord>& words, Pix* gray) {
    const bool hangul = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return ScriptText::scriptOf(c) == USCRIPT_HANGUL; });
    });
    if (!hangul || !gray) return;
    for (auto& w : words) {
        auto& symbols = w.symbols;
        if (symbols.size() < 2 || !DigitRuns::isDigit(symbols[1].text)) continue;
        const bool eight = symbols[0].text == "8", round = symbols[0].text == "0" || symbols[0].text == "6";
        if (!eight && !round) continue;
        const auto cells = DigitRuns::cells(gray, w.box);
        const auto cell = DigitRuns::cellAt(cells, symbols[0].box.centerX());
        // The cell is the first symbol's alone.
        if (cell == cells.end() || symbols[1].box.centerX() < cell->box.right()) continue;
        double digitHeight = 0;
        for (const auto& c : cells) digitHeight = std::max(digitHeight, static_cast<double>(c.box.height));
        // A "C" has no counter, where both figures close one.
        if (eight ? !standsOnLeftStem(gray, cell->box)
                  : !DigitRuns::isOpenLetter(*cell, digitHeight) || !HangulDegreeUnits::drawsOpenBowl(gray, cell->box))
            continue;
        symbols[0].text = eight ? "B" : "C";
        w.rejoinText();
    }
    // A code's closing "C" read as a colon, or a figure and a colon ("14C" as "14:" or "140:"):
    // the symbols over the word's last cell of ink, after figures, where that ink draws a "C".
    for (auto& w : words) {
        auto& symbols = w.symbols;
        if (symbols.size() < 2 || symbols.back().text != ":") continue;
        const auto cells = DigitRuns::cells(gray, w.box);
        if (cells.size() < 2) continue;
        const DigitRuns::Cell& cell = cells.back();
        std::size_t first = symbols.size();
        while (first > 0 && symbols[first - 1].box.centerX() >= cell.box.x) --first;
        if (first == 0 || !std::all_of(symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(first),
                                       [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
            continue;
        std::string tail;
        float sure = 1;
        for (std::size_t k = first; k < symbols.size(); ++k) {
            tail += symbols[k].text;
            sure = std::min(sure, symbols[k].confidence);
        }
        if (tail != ":" && tail != "0:") continue;
        double digitHeight = 0;
        for (const auto& c : cells) digitHeight = std::max(digitHeight, static_cast<double>(c.box.height));
        if (!DigitRuns::isOpenLetter(cell, digitHeight) || !HangulDegreeUnits::drawsOpenBowl(gray, cell.box)) continue;
        symbols.resize(first);
        symbols.emplace_back("C", cell.box, sure);
        w.fitToSymbols();
    }
}

}  // namespace kelvora
