#include "vision/text/MiddleDots.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SymbolWords.h"
#include "vision/text/UpperMedian.h"

namespace kelvora::MiddleDots {
namespace {

const std::string kDot = "\u00B7";

// A dot set between items stands about as far off both: the side the engine set tight is spaced
// too when its gap is most of the spaced side's.
constexpr double kSpacedDotShare = 0.7;

// What the line model reads over a middle dot. A hyphen inside a word and the kana middle dot are
// left to stand: a short thick hyphen is as round, and Japanese writes its own dot.
bool mayBeDot(const std::string& s) {
    static const std::vector<std::string> alike = {
        ":", ";", ".", ",", "'", "\"", "*", "+", "\u00B0", "\u00BA", "\u2018", "\u2019", "\u201C", "\u201D",
        "\u2022", "\u2219", "\u02D9", "\u318D", "\u3002", "\uFF0C", "\u3001", "\u00B7"};
    return std::find(alike.begin(), alike.end(), s) != alike.end();
}

// Set a space off both neighbours, as items are, the dot is read as a hyphen or a guillemet too
// ("4 parts - 35 min", "6:45 « puerta"): a word of its own, where a hyphen seldom stands and a
// guillemet's two strokes are no one round mark.
bool mayBeLoneDot(const std::string& s) { return s == "-" || s == "\u00BB" || s == "\u00AB"; }

// The Cyrillic line model reads the dot as a capital "I" too (Latin or Cyrillic), and as a
// backtick, as the Greek one may: looked at only where the label holds letters of those scripts.
bool mayBeDotInAlphabet(const std::string& s) { return s == "I" || s == "\u0406" || s == "`"; }

// The traditional Chinese line model reads it as a hyphenation point ("‧") too: looked at only
// where the label holds Han.
bool mayBeDotBesideHan(const std::string& s) { return s == "\u2027"; }

bool holdsHanGlyph(const std::vector<RecognizedWord>& words) {
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            const std::u32string cps = text::codePoints(s.text);
            if (cps.size() == 1 && ScriptText::isHanGlyph(cps[0])) return true;
        }
    return false;
}

// The Arabic-Indic digits one to nine (U+0661 to U+0669): as tall as the line's Latin figures.
// Their zero is a small mark halfway up, no measure of the band.
bool isArabicFullDigit(const std::string& s) {
    const std::u32string cps = text::codePoints(s);
    return cps.size() == 1 && ArabicIndicDigits::isDigit(cps[0]) && cps[0] != 0x0660;
}

bool isLatinTall(const std::string& s) {
    return s.size() == 1 && ((s[0] >= '0' && s[0] <= '9') || (s[0] >= 'A' && s[0] <= 'Z'));
}

bool isTall(const std::string& s) { return isLatinTall(s) || isArabicFullDigit(s); }

const std::string kArabicZero = "\u0660";

// An Arabic zero sits a little below the middle of the digits, a middle dot at it or above.
constexpr double kDotOverZeroLift = 0.47;

struct Band {
    int top = 0, baseline = 0;
    int cap() const { return baseline - top; }
};

// The ink band of the label's digits and Latin capitals, from the screenshot: the engine's boxes
// and the detector's both stray onto marks beside a glyph.
std::optional<Band> bandOf(const std::vector<RecognizedWord>& words, Pix* gray) {
    std::vector<int> tops, bottoms;
    bool arabicDigit = false;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (!isTall(s.text)) continue;
            arabicDigit = arabicDigit || isArabicFullDigit(s.text);
            const InkWindow ink(gray, {s.box.x - 2, s.box.y - 2, s.box.width + 4, s.box.height + 4});
            std::size_t most = 0;
            PixelRect biggest;
            for (const auto& points : ink.marks())
                if (points.size() > most) most = points.size(), biggest = boxOfPoints(points);
            if (most > 0) tops.push_back(biggest.y), bottoms.push_back(biggest.bottom());
        }
    // An Arabic line often carries a single figure ("الاثنين، ٨ سبتمبر ·"), and no Latin at all.
    if (tops.size() < (arabicDigit ? 1u : 2u)) return std::nullopt;
    return Band{upperMedian(tops), upperMedian(bottoms)};
}

struct Mark {
    PixelRect box;
    std::size_t points = 0;
};

// The marks of the screenshot from column `left` to `right` over the band, but those the sides cut.
std::vector<Mark> marksIn(Pix* gray, const Band& band, int left, int right) {
    std::vector<Mark> marks;
    const int pad = static_cast<int>(std::lround(0.35 * band.cap()));
    const InkWindow ink(gray, {left, band.top - pad, right - left, band.cap() + 2 * pad});
    if (ink.empty()) return marks;
    const PixelRect& r = ink.rect();
    for (const auto& points : ink.marks()) {
        const PixelRect b = boxOfPoints(points);
        if (b.x > r.x && b.right() < r.right()) marks.push_back({b, points.size()});
    }
    return marks;
}

// The nearest ink left and right of `dot` from column `left` to `right` over the band (INT_MIN,
// INT_MAX where none); with `lone`, none at all where ink stands above or below the dot.
struct InkBeside {
    int left = INT_MIN, right = INT_MAX;
};
std::optional<InkBeside> inkBeside(Pix* gray, const Band& band, int left, int right, const PixelRect& dot, bool lone) {
    const int pad = static_cast<int>(std::lround(0.35 * band.cap()));
    const InkWindow ink(gray, {left, band.top - pad, right - left, band.cap() + 2 * pad});
    InkBeside beside;
    for (const auto& points : ink.marks()) {
        const PixelRect m = boxOfPoints(points);
        if (lone && m.containsPoint(dot.centerX(), dot.centerY())) continue;
        if (m.right() <= dot.x) beside.left = std::max(beside.left, m.right());
        else if (m.x >= dot.right()) beside.right = std::min(beside.right, m.x);
        else if (lone) return std::nullopt;  // ink above or below it: the dot is part of another sign
    }
    return beside;
}

// The dot read as a word of its own.
RecognizedWord dotWord(const PixelRect& dot, float confidence, int line) {
    return wordOfSymbol(RecognizedSymbol(kDot, dot, confidence), line);
}

// `read`: the engine read a sign of its own over the mark. A light face's dot at small sizes keeps
// only a pixel or two of ink past the threshold, a pixel off round either way; one the engine saw
// there may be that far off.
bool isMiddleDot(const Mark& m, const Band& band, bool read = false) {
    const PixelRect& b = m.box;
    const double cap = band.cap();
    const double slack = read ? 1.0 : 0.0;
    if (b.width > 1.6 * b.height + slack || b.height > 1.6 * b.width + slack || b.height > 0.35 * cap || b.width > 0.35 * cap)
        return false;
    if (b.height < std::max(2.0, 0.08 * cap)) return false;
    // Solid: a degree sign's ring leaves its middle bare.
    if (static_cast<double>(m.points) < 0.6 * static_cast<double>(b.area())) return false;
    const double up = (band.baseline - b.centerY()) / cap;
    return up >= 0.3 && up <= 0.7;
}

struct Place {
    std::size_t word = 0, symbol = 0;
};

// One pass over the label; true where a run of symbols was mended (the places change with it).
bool mendOne(std::vector<RecognizedWord>& words, Pix* gray, const Band& band, bool alphabet, bool han) {
    std::vector<Place> flat;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) flat.push_back({k, i});
    auto sym = [&](std::size_t f) -> const RecognizedSymbol& { return words[flat[f].word].symbols[flat[f].symbol]; };
    std::vector<std::size_t> order(flat.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sym(a).box.centerX() < sym(b).box.centerX(); });
    // The Arabic digit reader takes a dot for a zero; only a zero that stands alone, no figure
    // beside it in reading order, may be one.
    auto isLoneZero = [&](std::size_t f) {
        const Place& p = flat[f];
        if (words[p.word].symbols[p.symbol].text != kArabicZero || words[p.word].symbols.size() != 1) return false;
        auto figure = [&](std::size_t g) { return isTall(sym(g).text) || sym(g).text == kArabicZero; };
        return !(f > 0 && figure(f - 1)) && !(f + 1 < flat.size() && figure(f + 1));
    };
    auto dotLike = [&](std::size_t f) {
        const bool lone = words[flat[f].word].symbols.size() == 1 && flat[f].word > 0 && flat[f].word + 1 < words.size();
        return mayBeDot(sym(f).text) || (alphabet && mayBeDotInAlphabet(sym(f).text)) || (han && mayBeDotBesideHan(sym(f).text)) ||
               isLoneZero(f) ||
               (lone && mayBeLoneDot(sym(f).text));
    };
    const double cap = band.cap();
    const double apart = 0.25 * cap;
    for (std::size_t a = 0; a < order.size(); ++a) {
        if (!dotLike(order[a])) continue;
        std::size_t b = a;
        while (b + 1 < order.size() && dotLike(order[b + 1])) ++b;
        const std::size_t from = a;
        a = b;
        // The run, in reading order too.
        std::size_t f0 = SIZE_MAX, f1 = 0;
        PixelRect run;
        bool allDots = true, zero = false;
        for (std::size_t j = from; j <= b; ++j)
            f0 = std::min(f0, order[j]), f1 = std::max(f1, order[j]), run = run.united(sym(order[j]).box),
            allDots = allDots && sym(order[j]).text == kDot, zero = zero || sym(order[j]).text == kArabicZero;
        if (f1 - f0 != b - from) continue;
        // A word of its own read as a hyphen or a guillemet: the ink alone must tell it a dot.
        const bool loneSign = b == from && words[flat[f0].word].symbols.size() == 1 && mayBeLoneDot(sym(f0).text);
        const RecognizedSymbol* left = from > 0 ? &sym(order[from - 1]) : nullptr;
        const RecognizedSymbol* right = b + 1 < order.size() ? &sym(order[b + 1]) : nullptr;
        // A dot read as one keeps the engine's word spaces: a unit's dot ("кВт·ч") stands as far
        // off its letters as a word space. Only where the engine set a space on one side of it
        // ("4· 35") is the other side weighed, against that space.
        const bool readAsOne = allDots && b == from;
        const std::size_t ownSymbols = words[flat[f0].word].symbols.size();
        const bool spacedAfter = readAsOne && ownSymbols > 1 && flat[f0].symbol + 1 == ownSymbols;
        const bool spacedBefore = readAsOne && ownSymbols > 1 && flat[f0].symbol == 0;
        if (readAsOne && (!left || !right || (!spacedAfter && !spacedBefore))) continue;
        // Between the middles of the glyphs beside: what the window's sides cut is theirs.
        const int winLeft = static_cast<int>(std::lround(left ? std::min(left->box.centerX(), run.x - 1.0) : run.x - 0.5 * cap));
        const int winRight =
            static_cast<int>(std::lround(right ? std::max(right->box.centerX(), run.right() + 1.0) : run.right() + 0.5 * cap));
        auto marks = marksIn(gray, band, winLeft, winRight);
        // A letter beside with marks of its own ("ї" before "· 35"), or whose box the engine set
        // off its ink or stretched over a dot read as a sign of its own ("parts - 35"), keeps
        // them where they lie in its box and are no dot; a figure's box may stray over a colon's
        // dot, and so may a Hangul syllable's. A Han glyph beside is made of marks apart too
        // ("份": the right stroke of its "八").
        const auto letter = [](const RecognizedSymbol* s) {
            if (!s) return false;
            const std::u32string cps = text::codePoints(s->text);
            return !cps.empty() && u_isalpha(static_cast<UChar32>(cps.front()));
        };
        const auto hanGlyph = [](const RecognizedSymbol* s) {
            const std::u32string cps = s ? text::codePoints(s->text) : std::u32string{};
            return cps.size() == 1 && ScriptText::isHanGlyph(cps[0]);
        };
        if (alphabet || loneSign || hanGlyph(left) || hanGlyph(right))
            marks.erase(std::remove_if(marks.begin(), marks.end(),
                                       [&](const Mark& m) {
                                           const bool inLeft = letter(left) && m.box.right() <= left->box.right();
                                           const bool inRight = letter(right) && m.box.x >= right->box.x;
                                           return (inLeft || inRight) && !isMiddleDot(m, band, loneSign);
                                       }),
                        marks.end());
        if (marks.size() != 1 || !isMiddleDot(marks.front(), band, loneSign)) continue;
        const PixelRect dot = marks.front().box;
        if (dot.right() < run.x - 0.3 * cap || dot.x > run.right() + 0.3 * cap) continue;
        if (zero && band.baseline - dot.centerY() < kDotOverZeroLift * cap) continue;
        // The ink beside the dot, for the word spaces.
        int outLeft = left ? left->box.x - 1 : winLeft, outRight = right ? right->box.right() + 1 : winRight;
        // The engine's box of a glyph beside a dot read as one may shrink onto the dot: a glyph's
        // width off it on either side is looked at too.
        if (readAsOne) {
            outLeft = std::min(outLeft, dot.x - static_cast<int>(std::lround(cap)));
            outRight = std::max(outRight, dot.right() + static_cast<int>(std::lround(cap)));
        }
        const InkBeside beside = *inkBeside(gray, band, outLeft, outRight, dot, false);
        const int leftInk = beside.left, rightInk = beside.right;
        const bool leftApart = leftInk == INT_MIN || dot.x - leftInk >= apart;
        const bool rightApart = rightInk == INT_MAX || rightInk - dot.right() >= apart;
        // Which side comes first in reading: right to left, the glyph on the left follows.
        const bool leftFirst = !left || order[from - 1] < f0;
        if (readAsOne) {
            if (!leftFirst || leftInk == INT_MIN || rightInk == INT_MAX) continue;
            const int leftGap = dot.x - leftInk, rightGap = rightInk - dot.right();
            const int tight = spacedAfter ? leftGap : rightGap, spaced = spacedAfter ? rightGap : leftGap;
            if (tight < apart || tight < kSpacedDotShare * spaced) continue;
            const std::size_t k = flat[f0].word;
            splitWordAt(words, k, spacedAfter ? flat[f0].symbol : 1);
            return true;
        }
        const bool prevApart = leftFirst ? leftApart : rightApart;
        const bool nextApart = leftFirst ? rightApart : leftApart;
        const std::size_t k = flat[f0].word, s0 = flat[f0].symbol;
        // The run's words become one, the run one dot.
        for (std::size_t w = flat[f1].word; w > k; --w) {
            auto& into = words[k].symbols;
            into.insert(into.end(), words[k + 1].symbols.begin(), words[k + 1].symbols.end());
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        }
        auto& symbols = words[k].symbols;
        RecognizedSymbol mark(kDot, dot, symbols[s0].confidence);
        for (std::size_t j = s0; j <= s0 + (f1 - f0); ++j) mark.confidence = std::min(mark.confidence, symbols[j].confidence);
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(s0) + 1,
                      symbols.begin() + static_cast<std::ptrdiff_t>(s0 + (f1 - f0)) + 1);
        symbols[s0] = std::move(mark);
        words[k].fitToSymbols();
        words[k].inkLeft = words[k].inkRight = 0;
        if (nextApart && s0 + 1 < words[k].symbols.size()) splitWordAt(words, k, s0 + 1);
        if (prevApart && s0 > 0) splitWordAt(words, k, s0);
        return true;
    }
    return false;
}

// A dot left out at the label's either end ("Imbarco 6:45 ·", where the line breaks after it): the
// one mark within a glyph height or so past the outmost glyph, a word space off it.
void restoreAtEnds(std::vector<RecognizedWord>& words, Pix* gray, const Band& band) {
    const RecognizedSymbol* first = nullptr;
    const RecognizedSymbol* last = nullptr;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (!first || s.box.centerX() < first->box.centerX()) first = &s;
            if (!last || s.box.centerX() > last->box.centerX()) last = &s;
        }
    if (!first) return;
    const double cap = band.cap();
    const int reach = static_cast<int>(std::lround(1.5 * cap));
    const PixelRect leftmost = first->box, rightmost = last->box;
    for (const bool atRight : {true, false}) {
        const PixelRect& edge = atRight ? rightmost : leftmost;
        const int from = atRight ? static_cast<int>(std::lround(edge.centerX())) : edge.x - reach;
        const int to = atRight ? edge.right() + reach : static_cast<int>(std::lround(edge.centerX()));
        const auto marks = marksIn(gray, band, from, to);
        if (marks.empty()) continue;
        // The outmost glyph's own pieces lie under its box; the dot stands past it.
        std::vector<Mark> past;
        for (const auto& m : marks)
            if (atRight ? m.box.x >= edge.right() - 1 : m.box.right() <= edge.x + 1) past.push_back(m);
        if (past.size() != 1 || !isMiddleDot(past.front(), band)) continue;
        const PixelRect dot = past.front().box;
        int ink = atRight ? INT_MIN : INT_MAX;
        for (const auto& m : marks)
            if (m.box != dot) ink = atRight ? std::max(ink, m.box.right()) : std::min(ink, m.box.x);
        const int gap = atRight ? dot.x - (ink == INT_MIN ? edge.right() : ink) : (ink == INT_MAX ? edge.x : ink) - dot.right();
        if (gap < 0.25 * cap) continue;
        // Nothing further out: the line ends at the dot, it parts no two labels.
        const int pad = static_cast<int>(std::lround(0.35 * cap));
        const PixelRect beyond{atRight ? dot.right() + 1 : dot.x - 1 - reach, band.top - pad, reach, band.cap() + 2 * pad};
        if (!InkWindow(gray, beyond).marks().empty()) continue;
        std::string reading;
        for (const auto& w : words) reading += w.text;
        const bool atFront = atRight == ScriptText::isRightToLeft(reading);
        const RecognizedWord& outer = atFront ? words.front() : words.back();
        RecognizedWord mark = dotWord(dot, outer.confidence, outer.line);
        if (atFront) words.insert(words.begin(), std::move(mark));
        else words.push_back(std::move(mark));
        return;
    }
}

// A dot set between items stands about as far off both, a word space and its bearings off each
// (a share of the digits' height); a speck left in a glyph's margin by smoothing stands closer, and
// is smaller than a dot of the label's face.
constexpr double kCentredDotShare = 0.5;
constexpr double kDotSpace = 0.45;
constexpr double kLeastDot = 0.12;
// A condensed face of a Greek or Cyrillic line sets its word space narrower ("порції · 35"), a
// third of its capitals; its letters leave no specks that far off.
constexpr double kCondensedDotSpace = 0.3;

// The dot between `left` and `right`, where it is the one mark between the glyphs' middles.
std::optional<PixelRect> dotBetween(const RecognizedSymbol& left, const RecognizedSymbol& right, Pix* gray, const Band& band,
                                    double space) {
    if (right.box.centerX() <= left.box.centerX()) return std::nullopt;
    const double cap = band.cap();
    // From the middles of the glyphs beside: what the window's sides cut is theirs.
    const auto marks = marksIn(gray, band, static_cast<int>(std::lround(left.box.centerX())),
                               static_cast<int>(std::lround(right.box.centerX())));
    // A glyph's strokes apart from the rest of it lie under its box; the engine's box of a glyph
    // beside the dot may reach over the dot too, so the ink tells the gaps.
    std::vector<Mark> between;
    for (const auto& m : marks) {
        const bool dotted = isMiddleDot(m, band);
        const auto under = [&](const PixelRect& glyph) { return m.box.x >= glyph.x && m.box.right() <= glyph.right(); };
        if (dotted || !(under(left.box) || under(right.box))) between.push_back(m);
        if (between.size() > 1 || (!between.empty() && !isMiddleDot(between.back(), band))) return std::nullopt;
    }
    if (between.empty()) return std::nullopt;
    const PixelRect dot = between.front().box;
    if (std::min(dot.width, dot.height) < kLeastDot * cap) return std::nullopt;
    const auto beside = inkBeside(gray, band, left.box.x - 1, right.box.right() + 1, dot, true);
    if (!beside || beside->left == INT_MIN || beside->right == INT_MAX) return std::nullopt;
    const int leftGap = dot.x - beside->left, rightGap = beside->right - dot.right();
    if (std::min(leftGap, rightGap) < space * cap || std::min(leftGap, rightGap) < kCentredDotShare * std::max(leftGap, rightGap))
        return std::nullopt;
    return dot;
}

} // namespace

void restoreBetweenWords(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || words.size() < 2) return;
    const auto band = bandOf(words, gray);
    if (!band || band->cap() < 8) return;
    const double space = holdsGreekOrCyrillicLetter(words) ? kCondensedDotSpace : kDotSpace;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        if (words[k].symbols.empty() || words[k + 1].symbols.empty()) continue;
        // A sign read beside the gap may be the dot, read where its box strays.
        if (mayBeDot(words[k].symbols.back().text) || mayBeDot(words[k + 1].symbols.front().text)) continue;
        const auto dot = dotBetween(words[k].symbols.back(), words[k + 1].symbols.front(), gray, *band, space);
        if (!dot) continue;
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                     dotWord(*dot, std::min(words[k].confidence, words[k + 1].confidence), words[k].line));
        ++k;
    }
}

void mend(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || words.empty()) return;
    const auto band = bandOf(words, gray);
    if (!band || band->cap() < 8) return;
    std::size_t symbols = 0;
    for (const auto& w : words) symbols += w.symbols.size();
    const bool alphabet = holdsGreekOrCyrillicLetter(words), han = holdsHanGlyph(words);
    for (std::size_t round = 0; round < symbols && mendOne(words, gray, *band, alphabet, han); ++round) {
    }
    restoreAtEnds(words, gray, *band);
}

} // namespace kelvora::MiddleDots
