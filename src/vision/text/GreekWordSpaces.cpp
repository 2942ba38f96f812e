#include "vision/text/GreekWordSpaces.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace greekWordSpaces {

bool isGreekLetter(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == USCRIPT_GREEK;
}

// Opening and closing punctuation around a word's letters ("«τρέξ", "μο»") stays outside them.
bool isMarkAroundWord(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_ispunct(static_cast<UChar32>(cps[0]));
}

// The word's letters, after its opening marks (`leading`) or before its closing ones, all Greek;
// empty where it holds anything else.
std::string greekLettersOf(const RecognizedWord& w, bool leading) {
    std::size_t from = 0, to = w.symbols.size();
    if (leading) while (from < to && isMarkAroundWord(w.symbols[from].text)) ++from;
    else while (to > from && isMarkAroundWord(w.symbols[to - 1].text)) --to;
    if (from == to || !std::all_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(from), w.symbols.begin() + static_cast<std::ptrdiff_t>(to),
                                   [](const RecognizedSymbol& s) { return isGreekLetter(s.text); }))
        return {};
    return symbolsText(w.symbols, from, to);
}

// The one mark of the screenshot between the two symbols' boxes, if it is a bare stem: at least
// twice as tall as wide, two fifths as tall as the letters beside it at least and no taller
// than they. Ink the window's sides cut is theirs.
std::optional<PixelRect> unreadStemBetween(const RecognizedSymbol& left, const RecognizedSymbol& right, Pix* gray) {
    const PixelRect rows = left.box.united(right.box);
    const PixelRect window{left.box.right(), rows.y - 2, right.box.x - left.box.right(), rows.height + 4};
    if (window.width < 3) return std::nullopt;
    const InkWindow ink(gray, window);
    std::optional<PixelRect> stem;
    for (const auto& points : ink.marks()) {
        const PixelRect mark = boxOfPoints(points);
        if (mark.x <= ink.rect().x || mark.right() >= ink.rect().right()) continue;
        if (stem) return std::nullopt;
        stem = mark;
    }
    const int shorter = std::min(left.box.height, right.box.height), taller = std::max(left.box.height, right.box.height);
    if (!stem || stem->height < 2 * stem->width || 5 * stem->height < 2 * shorter || stem->height > taller + 2) return std::nullopt;
    return stem;
}

} // namespace greekWordSpaces
} // namespace

void GreekWordSpaces::restoreUnreadIotas(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    using namespace greekWordSpaces;
    for (std::size_t k = 1; k < label.size(); ++k) {
        RecognizedWord &a = label[k - 1], &b = label[k];
        if (a.symbols.empty() || b.symbols.empty() || a.line != b.line || !isGreekLetter(a.symbols.back().text) ||
            !isGreekLetter(b.symbols.front().text))
            continue;
        const std::string first = greekLettersOf(a, true), second = greekLettersOf(b, false);
        if (first.empty() || second.empty() || (isWord(first) && isWord(second)) ||
            !AlphabetWordSpaces::isKnown(first + "\u03B9" + second, isWord))
            continue;
        const auto stem = unreadStemBetween(a.symbols.back(), b.symbols.front(), gray);
        if (!stem) continue;
        a.symbols.push_back({"\u03B9", *stem, std::min(a.confidence, b.confidence)});
        AlphabetWordSpaces::joinToPrevious(label, k--);
    }
}

void GreekWordSpaces::mend(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    using namespace greekWordSpaces;
    // The space read a letter late ("έωςτ ις" for "έως τις"): the one letter after a final sigma
    // opens the next word where the dictionary knows both words so, and not the next as read.
    for (std::size_t k = 0; k + 1 < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        const std::size_t n = symbols.size();
        if (n < 3 || symbols[n - 2].text != "\u03C2" || !isGreekLetter(symbols[n - 1].text) || label[k].line != label[k + 1].line ||
            label[k + 1].symbols.empty() || !isGreekLetter(label[k + 1].symbols.front().text))
            continue;
        const std::string next = greekLettersOf(label[k + 1], false);
        if (next.empty() || isWord(next) || AlphabetWordSpaces::isKnown(label[k].text, isWord) ||
            !AlphabetWordSpaces::isKnown(symbolsText(symbols, 0, n - 1), isWord) || !isWord(symbols[n - 1].text + next))
            continue;
        splitWordAt(label, k, n - 1);
        AlphabetWordSpaces::joinToPrevious(label, k + 2);
    }
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        if (symbols.size() < 4 || AlphabetWordSpaces::isKnown(label[k].text, isWord) ||
            !std::all_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return isGreekLetter(s.text); }))
            continue;
        // A final sigma inside a word ends a word the engine ran into the next, however tight
        // the face sets them (the engine's boxes are too rough there to tell the gap).
        std::size_t cut = 0;
        for (std::size_t i = 2; i + 1 < symbols.size() && !cut; ++i)
            if (symbols[i - 1].text == "\u03C2" &&
                (isWord(symbolsText(symbols, 0, i)) || isWord(symbolsText(symbols, i, symbols.size()))))
                cut = i;
        if (!cut) {
            std::vector<int> gaps;
            for (std::size_t i = 1; i < symbols.size(); ++i) gaps.push_back(symbols[i].box.x - symbols[i - 1].box.right());
            // The widest gap, against the others' usual width.
            const auto widest = static_cast<std::size_t>(std::max_element(gaps.begin(), gaps.end()) - gaps.begin());
            std::vector<int> others = gaps;
            others.erase(others.begin() + static_cast<std::ptrdiff_t>(widest));
            const int usual = std::max(1, upperMedian(others));
            const std::size_t at = widest + 1;
            if (gaps[widest] >= 2 * usual && gaps[widest] >= std::max(3, label[k].box.height / 6) && at >= 2 &&
                symbols.size() - at >= 2 && isWord(symbolsText(symbols, 0, at)) && isWord(symbolsText(symbols, at, symbols.size())))
                cut = at;
        }
        if (cut) {
            splitWordAt(label, k, cut);
            continue;
        }
        // Where it parts no known words, it is a misread letter: the medial sigma, or a xi,
        // whose tail reaches below the line as its own does ("ταςί" for "ταξί").
        RecognizedWord& w = label[k];
        for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i) {
            if (w.symbols[i].text != "\u03C2") continue;
            for (const char* letter : {"\u03C3", "\u03BE"}) {
                std::string spelled = symbolsText(w.symbols, 0, i) + letter + symbolsText(w.symbols, i + 1, w.symbols.size());
                if (!AlphabetWordSpaces::isKnown(spelled, isWord)) continue;
                w.symbols[i].text = letter;
                w.fitToSymbols();
                break;
            }
        }
    }
}

} // namespace kelvora
