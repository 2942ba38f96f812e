#include "vision/text/ThaiDoubledLetters.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetterShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// Where a word reads a consonant twice in a row: the symbol of the first, the one holding the
// second (the same one where a symbol reads both), and the first's place among the symbol's
// code points.
struct Doubled {
    std::size_t word = 0, first = 0, second = 0, at = 0;
};

void addDoubled(const RecognizedWord& w, std::size_t word, std::vector<Doubled>& found) {
    for (std::size_t i = 0; i < w.symbols.size(); ++i) {
        const auto cps = text::codePoints(w.symbols[i].text);
        for (std::size_t k = 0; k + 1 < cps.size(); ++k)
            if (thai::isConsonant(cps[k]) && cps[k + 1] == cps[k]) found.push_back({word, i, i, k});
        if (i + 1 == w.symbols.size() || cps.empty() || !thai::isConsonant(cps.back())) continue;
        const auto next = text::codePoints(w.symbols[i + 1].text);
        if (!next.empty() && next.front() == cps.back()) found.push_back({word, i, i + 1, cps.size() - 1});
    }
}

// Whether the line's `piece`-th piece of ink is there and one letter wide, not two letters run
// together.
bool pieceOneLetterWide(const ThaiGlyphShapes::LineInk& ink, std::size_t piece) {
    if (piece >= ink.letters.size()) return false;
    std::vector<int> widths;
    for (const auto& l : ink.letters) widths.push_back(l.width);
    return ink.letters[piece].width <= 1.5 * upperMedian(widths);
}

// Whether the engine's other choice for the letter at `p`, a symbol of its own, is `other`.
bool otherChoiceIs(const std::vector<RecognizedWord>& words, const ThaiStackedMarks::Place& p, char32_t other) {
    const auto& s = words[p.word].symbols[p.symbol];
    return text::codePoints(s.text).size() == 1 && s.alternative == text::fromCodePoints(std::u32string(1, other));
}

// Whether the engine, at both letters of the pair at `first`, took the other letter for nearly as
// likely (`kDoubtedShare` of the reading taken, at least).
constexpr float kDoubtedShare = 0.6f;
// Under this height (pixels) a letter read alone loses the curls that tell it from its look-alike.
constexpr int kLookalikeAloneHeight = 20;
bool pairDoubtedBothWays(const std::vector<RecognizedWord>& words, const std::vector<ThaiStackedMarks::Place>& places,
                         std::size_t first) {
    const auto doubted = [&](std::size_t at, char32_t other) {
        return otherChoiceIs(words, places[at], other) &&
               words[places[at].word].symbols[places[at].symbol].alternativeShare >= kDoubtedShare;
    };
    return doubted(first, places[first + 1].c) && doubted(first + 1, places[first].c);
}

// The line's piece of ink (of `pieces`, its letters left to right) under the pair whose first
// letter is `places[first]`, where the ink shows one letter fewer than read: on the whole line,
// or else in the run of Thai letters holding the pair, between the figures, signs or Latin
// letters read beside it (a sign such as the baht sign stands on the line as a letter does).
std::optional<std::size_t> pieceOfPair(const std::vector<RecognizedWord>& words, const std::vector<ThaiStackedMarks::Place>& places,
                                       std::size_t first, const std::vector<PixelRect>& pieces) {
    const auto lettersOf = [&](std::size_t from, std::size_t to) {
        int letters = 0;
        for (std::size_t i = from; i < to; ++i)
            letters += ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, places[i].c)));
        return letters;
    };
    if (static_cast<int>(pieces.size()) + 1 == ThaiGlyphShapes::lettersOnTheLine(words))
        return static_cast<std::size_t>(lettersOf(0, first));
    std::size_t from = first, to = first + 2;
    while (from > 0 && thai::isLetterOrMark(places[from - 1].c)) --from;
    while (to < places.size() && thai::isLetterOrMark(places[to].c)) ++to;
    if (from == 0 && to == places.size()) return std::nullopt;
    const auto boxOf = [&](std::size_t i) { return words[places[i].word].symbols[places[i].symbol].box; };
    const int left = from > 0 ? boxOf(from - 1).right() : INT_MIN, right = to < places.size() ? boxOf(to).x : INT_MAX;
    std::size_t ahead = 0, inside = 0;
    for (const auto& p : pieces) {
        if (p.centerX() < left) ++ahead;
        else if (p.centerX() < right) ++inside;
    }
    if (static_cast<int>(inside) + 1 != lettersOf(from, to)) return std::nullopt;
    return ahead + static_cast<std::size_t>(lettersOf(from, first));
}

constexpr char32_t kPairKhoKhai = 0x0E02, kPairYoYak = 0x0E22, kPairChoChang = 0x0E0A, kPairNoNu = 0x0E19,
                 kPairBoBaimai = 0x0E1A;

// The letter of `pair` that the line's piece of ink boxed by `piece` shows, if its shape tells
// it: a looped face's kho khai, its stroke straight down from its loop, where yo yak's kinks;
// cho chang, its stem jogging in under its top, where kho khai's runs straight; no nu, its right
// stem run on down to a foot of its own, where bo baimai's bowl rounds into it.
std::optional<char32_t> letterTheInkShows(const std::vector<RecognizedWord>& words, Pix* gray, const PixelRect& piece,
                                          const std::u32string& pair) {
    const auto holds = [&](char32_t c) { return pair.find(c) != std::u32string::npos; };
    const bool khoKhai = holds(kPairKhoKhai) && (holds(kPairYoYak) || holds(kPairChoChang));
    const bool noNu = holds(kPairNoNu) && holds(kPairBoBaimai);
    if (!khoKhai && !noNu) return std::nullopt;
    const InkWindow window(gray, ThaiGlyphShapes::lineArea(words));
    const std::vector<std::pair<int, int>>* largest = nullptr;
    PixelRect largestBox;
    const auto marks = window.marks();
    for (const auto& points : marks) {
        const PixelRect box = boxOfPoints(points);
        if (piece.containsPoint(box.centerX(), box.centerY()) && (!largest || box.area() > largestBox.area()))
            largest = &points, largestBox = box;
    }
    if (!largest) return std::nullopt;
    if (khoKhai && holds(kPairYoYak) && ThaiLetterShapes::drawnAsKhoKhai(*largest, largestBox)) return kPairKhoKhai;
    if (khoKhai && holds(kPairChoChang) && ThaiLetterShapes::drawnAsChoChang(*largest, largestBox)) return kPairChoChang;
    if (noNu && ThaiLetterShapes::drawnAsNoNu(*largest, largestBox)) return kPairNoNu;
    return std::nullopt;
}

} // namespace

void ThaiDoubledLetters::readLookalikesAlone(std::vector<RecognizedWord>& words, Pix* gray, const LetterReader& readAs,
                                             const MarkedScriptWords::Dictionary& isWord) {
    if (!readAs || !isWord) return;
    const auto places = ThaiStackedMarks::placesLeftToRight(words);
    std::vector<std::size_t> pairs;  // the place of each pair's first letter
    std::vector<std::size_t> sameTwice;  // the place of the second of a letter read twice the same
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
        const char32_t a = places[i].c, b = places[i + 1].c;
        if (!thai::isConsonant(a) || !thai::isConsonant(b)) continue;
        if (a == b) sameTwice.push_back(i + 1);
        else if (otherChoiceIs(words, places[i], b) || otherChoiceIs(words, places[i + 1], a)) pairs.push_back(i);
    }
    if (pairs.size() != 1) return;
    const std::size_t first = pairs.front();
    const auto ink = ThaiGlyphShapes::lineInk(words, gray);
    if (!ink) return;
    const auto piece = pieceOfPair(words, places, first, ink->letters);
    if (!piece || !pieceOneLetterWide(*ink, *piece)) return;
    const std::u32string pair{places[first].c, places[first + 1].c};
    const auto shown = letterTheInkShows(words, gray, ink->letters[*piece], pair);
    const bool inkTold = shown.has_value();
    const auto read = shown ? std::u32string(1, *shown) : text::codePoints(readAs(ink->letters[*piece], text::fromCodePoints(pair)));
    if (read.size() != 1 || pair.find(read[0]) == std::u32string::npos) return;
    // Read alone between the two, a letter of some faces reads as the other (a looped kho khai as
    // yo yak, small type most of all): the dictionary must take the letter read, not the other;
    // where it takes both alike, a letter read alone at a good size stands if the engine doubted
    // between the two at both of them, and a letter whose ink shows it stands.
    const auto without = [&](std::size_t dropped) {
        auto changed = words;
        ThaiStackedMarks::applyEdits(changed, {{places[dropped], 0, std::nullopt}});
        std::erase_if(changed, [](const RecognizedWord& w) { return w.symbols.empty(); });
        return changed;
    };
    auto kept = without(read[0] == pair[0] ? first + 1 : first);
    auto other = without(read[0] == pair[0] ? first : first + 1);
    auto fit = MarkedScriptWords::dictionaryFit(kept, isWord).first;
    const auto otherFit = MarkedScriptWords::dictionaryFit(other, isWord).first;
    const auto readFit = MarkedScriptWords::dictionaryFit(words, isWord).first;
    const bool tieTold = ink->letters[*piece].height >= kLookalikeAloneHeight && pairDoubtedBothWays(words, places, first);
    // Where the engine doubted between the two at both letters, the piece read alone yields to
    // the words where they take the other letter better than both the letter read and the line.
    if (tieTold && !inkTold && otherFit < fit && otherFit < readFit) kept = std::move(other), fit = otherFit;
    if (fit > otherFit || (fit == otherFit && !tieTold && !inkTold) || fit > readFit) return;
    // A letter read twice the same may be the one too many instead (the other mend leaves one
    // the ink does not tell): the words must fit better with the pair's letter gone.
    const auto keptFit = MarkedScriptWords::dictionaryFit(kept, isWord);
    for (const std::size_t again : sameTwice)
        if (keptFit >= MarkedScriptWords::dictionaryFit(without(again), isWord)) return;
    words = std::move(kept);
}

void ThaiDoubledLetters::mend(std::vector<RecognizedWord>& words, Pix* gray) {
    std::vector<Doubled> pairs;
    for (std::size_t i = 0; i < words.size(); ++i) addDoubled(words[i], i, pairs);
    // The line model parts a Thai label into its letters' clusters now and then: a cluster of
    // the consonant alone, right after one ending in it, reads it twice as well.
    std::vector<std::size_t> lone;  // the words that are such clusters
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const auto& a = words[i].symbols;
        const auto& b = words[i + 1].symbols;
        if (a.empty() || b.size() != 1) continue;
        const auto end = text::codePoints(a.back().text), next = text::codePoints(b.front().text);
        if (!end.empty() && next.size() == 1 && thai::isConsonant(next[0]) && end.back() == next[0] &&
            words[i + 1].box.x >= words[i].box.x)
            pairs.push_back({i, a.size() - 1, 0, end.size() - 1}), lone.push_back(i + 1);
    }
    // Or reads it again after a sliver of its ink read as a Thai digit, a word of its own
    // ("ต.ค." as "ต๓ต.ค."): a digit a third of the letter's height wide at most.
    std::vector<std::size_t> sliver;  // the digit's word
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        const auto& a = words[i].symbols;
        const auto& d = words[i + 1].symbols;
        const auto& b = words[i + 2].symbols;
        if (a.empty() || d.size() != 1 || b.empty()) continue;
        const auto end = text::codePoints(a.back().text), digit = text::codePoints(d[0].text), next = text::codePoints(b.front().text);
        if (!end.empty() && digit.size() == 1 && thai::isDigit(digit[0]) && 3 * d[0].box.width <= a.back().box.height &&
            next.size() == 1 && thai::isConsonant(next[0]) && end.back() == next[0] && words[i + 2].box.x >= words[i].box.x)
            pairs.push_back({i, a.size() - 1, 0, end.size() - 1}), sliver.push_back(i + 1);
    }
    // Two such pairs: which one the ink lacks cannot be told.
    if (pairs.size() != 1) return;
    const Doubled* found = &pairs.front();
    const auto ink = ThaiGlyphShapes::lineInk(words, gray);
    const int extra = sliver.empty() ? 1 : 2;
    if (!ink || static_cast<int>(ink->letters.size()) + extra != ThaiGlyphShapes::lettersOnTheLine(words)) return;
    // The letters read before the pair stand one piece each, so that the pair's piece comes
    // next: one letter wide, not two letters run together.
    RecognizedWord& w = words[found->word];
    int before = 0;
    for (const auto& other : words)
        if (other.box.x < w.box.x) before += ThaiGlyphShapes::lettersOnTheLine(other.text);
    for (std::size_t i = 0; i < found->first; ++i) before += ThaiGlyphShapes::lettersOnTheLine(w.symbols[i].text);
    auto cps = text::codePoints(w.symbols[found->first].text);
    before += ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(cps.begin(), cps.begin() + static_cast<std::ptrdiff_t>(found->at))));
    const auto piece = static_cast<std::size_t>(before);
    if (!pieceOneLetterWide(*ink, piece)) return;
    if (!sliver.empty() || !lone.empty()) {
        // The letter read again goes, its box to the first; after a digit, the digit's word too.
        const std::size_t from = sliver.empty() ? lone[0] : sliver[0];
        auto& again = words[sliver.empty() ? from : from + 1];
        PixelRect& box = w.symbols[found->first].box;
        if (sliver.empty()) {
            box = box.united(words[from].box);
            w.box = w.box.united(words[from].box);
        } else {
            box = box.united(again.symbols.front().box).united(words[from].box);
            w.box = w.box.united(box);
        }
        w.rejoinText();
        again.symbols.erase(again.symbols.begin());
        if (!again.symbols.empty()) again.fitToSymbols();
        const auto at = words.begin() + static_cast<std::ptrdiff_t>(from);
        words.erase(at, at + (sliver.empty() ? 0 : 1) + (again.symbols.empty() ? 1 : 0));
        return;
    }
    if (found->first == found->second) {
        cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(found->at) + 1);
        w.symbols[found->first].text = text::fromCodePoints(cps);
    } else if (text::codePoints(w.symbols[found->second].text).size() == 1) {
        w.symbols[found->first].box = w.symbols[found->first].box.united(w.symbols[found->second].box);
        w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(found->second));
    } else {
        auto next = text::codePoints(w.symbols[found->second].text);
        next.erase(next.begin());
        w.symbols[found->second].text = text::fromCodePoints(next);
    }
    w.rejoinText();
}

} // namespace kelvora
