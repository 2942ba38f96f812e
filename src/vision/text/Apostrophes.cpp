#include "vision/text/Apostrophes.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/AccentMarks.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora::Apostrophes {

namespace {

// Only letters of the alphabets that write an apostrophe between letters: Han strokes, kana,
// Hangul and the marks of Thai, Arabic and Hebrew stand high in such gaps as well.
bool isLetter(const std::string& s) { return ScriptText::isSpacedScriptLetter(s); }

// An apostrophe's mark beside letters whose top is `top` and height `h`: small, at the top of
// the letters.
bool isApostropheMark(const PixelRect& m, int top, int h) {
    return m.height >= 0.15 * h && m.height <= 0.5 * h && m.width <= 0.35 * h && m.y >= top - 0.25 * h &&
           m.y <= top + 0.2 * h && m.bottom() <= top + 0.55 * h;
}

// The window over the columns `from` to `to` reaching a third of the letters' height `h` above
// and below them.
PixelRect lineWindow(int from, int to, int top, int h) { return {from, top - h / 3, to - from, h + 2 * (h / 3)}; }

// The boxes of the marks of `ink` of `fewest` points or more that touch neither of its sides:
// ink touching them is the letters' own, spilling past their boxes.
std::vector<PixelRect> marksClearOfSides(const InkWindow& ink, std::size_t fewest = 1) {
    const PixelRect& r = ink.rect();
    std::vector<PixelRect> clear;
    for (const auto& points : ink.marks()) {
        const PixelRect m = boxOfPoints(points);
        if (points.size() >= fewest && m.x > r.x && m.right() < r.right()) clear.push_back(m);
    }
    return clear;
}

// The one whole mark standing in the gap between the letters boxed `left` and `right`, whose top
// is `top` and baseline `base`, when it is an apostrophe's. A kerned Latin face sets the mark
// partly over the letter before it ("S’a"): with `kerned`, the window holds both letters, and a
// mark stands in the gap with half its width or more.
std::optional<PixelRect> apostropheBetween(Pix* gray, const PixelRect& left, const PixelRect& right, int top, int base,
                                           bool kerned) {
    const int h = base - top, from = left.right(), to = right.x;
    const int x0 = kerned ? std::min(left.x, from) : from, x1 = kerned ? std::max(right.right(), to) : to;
    const InkWindow ink(gray, lineWindow(x0, x1, top, h));
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    std::vector<PixelRect> inGap;
    for (const auto& m : marksClearOfSides(ink))
        if (2 * (std::min(m.right(), to) - std::max(m.x, from)) >= m.width) inGap.push_back(m);
    if (inGap.size() != 1) return std::nullopt;
    const PixelRect& m = inGap.front();
    if (m.y <= r.y || !isApostropheMark(m, top, h)) return std::nullopt;
    return m;
}

// The apostrophe between the letters boxed `left` and `right` when their gap is 3 to `widest` columns.
std::optional<PixelRect> apostropheInGap(Pix* gray, const PixelRect& left, const PixelRect& right, int top, int base, bool kerned,
                                         double widest) {
    const int gap = right.x - left.right();
    if (gap < 3 || gap > widest) return std::nullopt;
    return apostropheBetween(gray, left, right, top, base, kerned);
}

// The apostrophe a kerned face sets over the arm of an "L" or the foot of a serif "l" ("L’i",
// "l’e"), whose ink leaves the upper right of the letter's box empty: the window's one whole
// mark, of an apostrophe's shape, right of the letter's middle and left of the letter boxed
// `right` after it, with no ink under it down to the foot (a dot over the next letter has its
// stem there).
std::optional<PixelRect> apostropheOverArm(Pix* gray, const RecognizedSymbol& left, const PixelRect& right, int top, int base) {
    const int h = base - top;
    const PixelRect& box = left.box;
    // A letter's box about as tall as the line's, not a mark's the line model misread.
    if ((left.text != "L" && left.text != "l") || box.height < 0.7 * h) return std::nullopt;
    const InkWindow ink(gray, lineWindow(box.x, std::max(box.right(), right.x), top, h));
    if (ink.empty()) return std::nullopt;
    // The letter's own ink reaches the window's left side: a mark of its own is no letter's.
    const auto clear = marksClearOfSides(ink);
    if (clear.size() != 1) return std::nullopt;
    const PixelRect& m = clear.front();
    if (m.y <= ink.rect().y || m.centerX() <= box.centerX() || m.right() >= right.x || !isApostropheMark(m, top, h))
        return std::nullopt;
    for (int x = m.x; x < m.right(); ++x)
        if (ink.columnInk(x, m.bottom() + 1, base - h / 3) > 0) return std::nullopt;
    return m;
}

// The stem and the apostrophe of an elided "l" in the columns `from` to `to`: the window's only
// two whole marks, a plain stem as tall as the letters and, just after it, an apostrophe's mark.
std::optional<std::pair<PixelRect, PixelRect>> elidedL(Pix* gray, int from, int to, int top, int base) {
    const int h = base - top;
    const InkWindow ink(gray, lineWindow(from, to, top, h));
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    std::vector<PixelRect> whole;
    // The thin end of a small comma's tail may come apart as a speck.
    for (const auto& m : marksClearOfSides(ink, 3))
        if (m.y > r.y && m.bottom() < r.bottom()) whole.push_back(m);
    if (whole.size() != 2) return std::nullopt;
    const PixelRect &stem = whole[0].x < whole[1].x ? whole[0] : whole[1], &mark = whole[0].x < whole[1].x ? whole[1] : whole[0];
    const bool tall = stem.y <= top + 0.15 * h && std::abs(stem.bottom() - base) <= std::max(2.0, 0.1 * h) && stem.width <= 0.45 * h;
    const int gap = mark.x - stem.right();
    if (!tall || gap < 1 || gap > 0.4 * h || !isApostropheMark(mark, top, h)) return std::nullopt;
    return std::pair{stem, mark};
}

void curlBetweenCyrillicLetters(RecognizedWord& w) {
    bool curled = false;
    for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i)
        if ((w.symbols[i].text == "'" || w.symbols[i].text == "\u2018") && ScriptText::isLetterOf(w.symbols[i - 1].text, USCRIPT_CYRILLIC) &&
            ScriptText::isLetterOf(w.symbols[i + 1].text, USCRIPT_CYRILLIC))
            w.symbols[i].text = "\u2019", curled = true;
    if (curled) w.rejoinText();
}

// How the ink of the mark boxed `m` curves, weighing each pixel by its contrast with the
// background round the mark: at a few pixels wide, a comma's lean shows only in the grey of its
// edges. `lean`: how far the middle of its top quarter stands right of its bottom quarter's;
// `bend`: how far the middle of the rows between stands right of halfway between those two.
struct MarkCurve {
    double lean = 0, bend = 0;
};

MarkCurve greyCurve(Pix* gray, const PixelRect& m) {
    const PixelRect ring = PixelRect{m.x - 2, m.y - 2, m.width + 4, m.height + 4}.intersected({0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    if (ring.empty()) return {};
    const l_uint32* data = pixGetData(gray);
    const int wpl = pixGetWpl(gray);
    auto at = [&](int x, int y) { return static_cast<int>(GET_DATA_BYTE(data + static_cast<std::ptrdiff_t>(y) * wpl, x)); };
    const int background = edgeMedian(gray, ring);
    const int x0 = std::max(ring.x, m.x - 1), x1 = std::min(ring.right(), m.right() + 1);
    auto middle = [&](int y0, int y1) {
        double sum = 0, weight = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int v = std::abs(at(x, y) - background);
                sum += static_cast<double>(v) * x, weight += v;
            }
        return weight > 0 ? sum / weight : 0.0;
    };
    const int quarter = std::max(1, m.height / 4);
    const double top = middle(m.y, m.y + quarter), bottom = middle(m.bottom() - quarter, m.bottom());
    const double between = m.height > 2 * quarter ? middle(m.y + quarter, m.bottom() - quarter) : (top + bottom) / 2;
    return {top - bottom, between - (top + bottom) / 2};
}

// Small Latin letters with nothing over their x-height: no ascender, dot or accent.
bool topsAtXHeight(const std::string& s) {
    return s.size() == 1 && std::string_view("acemnorsuvwxzgpqy").find(s[0]) != std::string_view::npos;
}

// An apostrophe set tight against a small letter ("y’s") is one mark of the ink with the
// letter's arm; above the small letters' top it stands alone. Between two letters boxed `before`
// and `after` that reach no higher, the one mark of that band, of an apostrophe's shape.
std::optional<PixelRect> apostropheAboveSmallLetters(Pix* gray, const PixelRect& before, const PixelRect& after, int top, int h) {
    const int xTop = std::max(before.y, after.y), from = top - h / 3;
    if (xTop < top + 0.2 * h) return std::nullopt;
    const InkWindow ink(gray, {before.x + 1, from, after.right() - 2 - before.x, xTop - from});
    if (ink.empty()) return std::nullopt;
    const auto clear = marksClearOfSides(ink);
    if (clear.size() != 1 || !isApostropheMark(clear.front(), top, h) || clear.front().centerX() >= after.x + 0.3 * after.width)
        return std::nullopt;
    return clear.front();
}

// A straight apostrophe or an opening quote read after a Latin letter and before a letter or a
// figure ("l'embarquement", "jusqu‘au", "all'80%") where the ink leans right, or bends right
// between its ends, as a curly apostrophe's comma does and an upright straight wedge does not:
// the line model reads a small ’ in a thin face as either. The mark's window runs from just
// inside the letter before, whose box may end past its stem; an accent over the letter after
// stands over its middle, an apostrophe left of it.
void curlBetweenLatinLetters(RecognizedWord& w, Pix* gray, int top, int base) {
    const int h = base - top;
    bool curled = false;
    for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i) {
        RecognizedSymbol& s = w.symbols[i];
        if (s.text != "'" && s.text != "\u2018") continue;
        const PixelRect &before = w.symbols[i - 1].box, &after = w.symbols[i + 1].box;
        const std::string& next = w.symbols[i + 1].text;
        const bool digitAfter = next.size() == 1 && next[0] >= '0' && next[0] <= '9';
        if (!ScriptText::isLetterOf(w.symbols[i - 1].text, USCRIPT_LATIN) || (!digitAfter && !ScriptText::isLetterOf(next, USCRIPT_LATIN)))
            continue;
        const InkWindow ink(gray, lineWindow(before.x + 1, after.right() - 1, top, h));
        if (ink.empty()) continue;
        std::optional<PixelRect> mark;
        for (const auto& m : marksClearOfSides(ink)) {
            if (!isApostropheMark(m, top, h) || m.centerX() >= after.x + 0.3 * after.width) continue;
            if (!mark || m.x < mark->x) mark = m;
        }
        if (!mark && topsAtXHeight(w.symbols[i - 1].text) && topsAtXHeight(next))
            mark = apostropheAboveSmallLetters(gray, before, after, top, h);
        if (!mark) continue;
        // A face that hangs the comma's tail from the right of its head and ends it under the
        // head's middle shows a bend, not a lean.
        const MarkCurve curve = greyCurve(gray, *mark);
        if (curve.lean >= 0.15 || (curve.bend >= 0.4 && curve.lean > -0.15)) s.text = "\u2019", curled = true;
    }
    if (curled) w.rejoinText();
}

// Word `k + 1` of `words` joined onto word `k`.
void joinNext(std::vector<RecognizedWord>& words, std::size_t k) {
    RecognizedWord& a = words[k];
    const RecognizedWord& b = words[k + 1];
    a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
    a.confidence = std::min(a.confidence, b.confidence);
    a.fitToSymbols();
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(k) + 1);
}

// A middle dot read between two Latin letters, alone or with a word space on one side
// ("L· autista", "jusqu ·au"), whose ink stands at the letters' top as an apostrophe's does, not
// at mid-height: the line model reads a serif ’ with a round head so. It is the apostrophe of one word.
void restoreFromMiddleDots(std::vector<RecognizedWord>& words, Pix* gray, int top, int base) {
    const int h = base - top;
    auto isLatin = [](const RecognizedSymbol& s) { return ScriptText::isLetterOf(s.text, USCRIPT_LATIN); };
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            RecognizedWord& w = words[k];
            if (w.symbols[i].text != "\u00B7") continue;
            const bool first = i == 0, last = i + 1 == w.symbols.size();
            if ((first && (k == 0 || words[k - 1].symbols.empty())) || (last && (k + 1 == words.size() || words[k + 1].symbols.empty())) ||
                (first && last))
                continue;
            const RecognizedSymbol& before = first ? words[k - 1].symbols.back() : w.symbols[i - 1];
            const RecognizedSymbol& after = last ? words[k + 1].symbols.front() : w.symbols[i + 1];
            if (!isLatin(before) || !isLatin(after)) continue;
            // A kerned mark stands over the letter before's box ("L’").
            const PixelRect& dot = w.symbols[i].box;
            const InkWindow ink(gray, lineWindow(std::min(before.box.right(), dot.x), std::max(after.box.x, dot.right()), top, h));
            if (ink.empty()) continue;
            // The thin end of a small comma's tail may come apart from its head as a speck.
            const std::vector<PixelRect> inGap = marksClearOfSides(ink, 3);
            if (inGap.size() != 1 || !isApostropheMark(inGap.front(), top, h)) continue;
            w.symbols[i] = {"\u2019", inGap.front(), w.symbols[i].confidence};
            w.fitToSymbols();
            if (last) joinNext(words, k);
            else if (first) joinNext(words, --k);
        }
}

// A quote mark of either side, straight or curly, or the comma a low opening quote reads as.
bool isQuoteGlyph(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.length() != 1) return false;
    const int8_t type = u_charType(u[0]);
    return type == U_INITIAL_PUNCTUATION || type == U_FINAL_PUNCTUATION || u[0] == u'\u201E' || u[0] == u'\u201A' ||
           u[0] == u'"' || u[0] == u'\'' || u[0] == u',';
}

bool isApostropheGlyph(const std::string& s) { return s == "'" || s == "\u2019"; }

// The marks a word the engine is sure of glyph by glyph may have been doubted for.
enum class SureMarks { none, elision, quotes, signedFigure };

// A dash, figures, and a unit after them or none ("—2°C", "-4"), every glyph sure.
bool isSureSignedFigure(const std::vector<RecognizedSymbol>& sy) {
    if (sy.size() < 2 || !ScriptText::isDash(sy[0].text) || !DigitRuns::isDigit(sy[1].text)) return false;
    std::size_t i = 1;
    while (i < sy.size() && DigitRuns::isDigit(sy[i].text)) ++i;
    if (i < sy.size() && (sy[i].text == "\u00B0" || sy[i].text == "\u00BA")) ++i;
    for (; i < sy.size(); ++i)
        if (!isLetter(sy[i].text)) return false;
    return std::all_of(sy.begin(), sy.end(), [](const RecognizedSymbol& s) { return s.confidence >= 0.9f; });
}

// Letters, one apostrophe, letters ("d'écran"), or letters between two quote marks
// ("„Morgenlauf'"), or a signed figure; an elided word may open with a quote and close with one
// or a stop ("“Luca's").
SureMarks sureMarksOf(const RecognizedWord& w) {
    const auto& sy = w.symbols;
    if (isSureSignedFigure(sy)) return SureMarks::signedFigure;
    if (sy.size() < 3) return SureMarks::none;
    const auto sure = [](const RecognizedSymbol& s, bool mark) { return s.confidence >= (mark ? 0.8f : 0.9f) && (mark || isLetter(s.text)); };
    const bool opened = isQuoteGlyph(sy.front().text);
    const bool closed = isQuoteGlyph(sy.back().text) || (sy.back().text.size() == 1 && std::string_view(".;:!?").find(sy.back().text) != std::string_view::npos);
    const std::size_t first = opened ? 1 : 0, last = closed ? sy.size() - 1 : sy.size();
    if (opened && !sure(sy.front(), true)) return SureMarks::none;
    if (closed && !sure(sy.back(), true)) return SureMarks::none;
    std::size_t marks = 0, at = 0;
    for (std::size_t i = first; i < last; ++i) {
        const bool mark = isApostropheGlyph(sy[i].text);
        if (mark) ++marks, at = i;
        if (!sure(sy[i], mark)) return SureMarks::none;
    }
    if (marks == 1 && at > first && at + 1 < last) return SureMarks::elision;
    const bool quoted = opened && closed && isQuoteGlyph(sy.back().text) && sy.back().text != ",";
    return marks == 0 && quoted && last - first >= 2 ? SureMarks::quotes : SureMarks::none;
}

} // namespace

void keepSureMarkedWords(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept) {
    std::vector<bool> keep(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        keep[i] = holdsSameWord(kept, all[i]);
    bool added = false;
    // A signed figure is kept only as the one word dropped: beside a sign dropped too ("−15" "%"),
    // the line is better read again.
    const auto dropped = std::count(keep.begin(), keep.end(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (keep[i]) continue;
        const SureMarks marks = sureMarksOf(all[i]);
        // A quoted word may be a label of its own; an elided one is read beside the rest of its line.
        const bool besideKept = (i > 0 && keep[i - 1]) || (i + 1 < all.size() && keep[i + 1]);
        if (marks == SureMarks::quotes || (marks == SureMarks::signedFigure && dropped == 1) ||
            (marks == SureMarks::elision && besideKept))
            keep[i] = added = true;
    }
    if (!added) return;
    std::vector<RecognizedWord> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (keep[i]) out.push_back(all[i]);
    kept = std::move(out);
}

void restore(std::vector<RecognizedWord>& words, Pix* gray, bool latin) {
    for (auto& w : words) curlBetweenCyrillicLetters(w);
    if (!gray || words.empty()) return;
    std::vector<int> tops, bases;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (isLetter(s.text)) tops.push_back(s.box.y), bases.push_back(s.box.bottom());
    if (tops.empty()) return;
    std::sort(bases.begin(), bases.end());
    const int top = *std::min_element(tops.begin(), tops.end()), base = bases[bases.size() / 2];
    const int h = base - top;
    if (h < 8) return;
    if (latin) {
        // An accent over a capital ("Été") stands above the letters' top, which an apostrophe's
        // mark does not pass.
        int plainTop = std::numeric_limits<int>::max();
        for (const auto& w : words)
            for (const auto& s : w.symbols)
                if (isLetter(s.text) && AccentMarks::accentedLetters(s.text) == 0) plainTop = std::min(plainTop, s.box.y);
        if (plainTop == std::numeric_limits<int>::max() || base - plainTop < 8) plainTop = top;
        for (auto& w : words) curlBetweenLatinLetters(w, gray, plainTop, base);
        restoreFromMiddleDots(words, gray, top, base);
    }
    for (std::size_t k = 0; k + 1 < words.size();) {
        RecognizedWord& a = words[k];
        RecognizedWord& b = words[k + 1];
        if (a.symbols.empty() || b.symbols.empty() || !isLetter(a.symbols.back().text) || !isLetter(b.symbols.front().text)) {
            ++k;
            continue;
        }
        const PixelRect &left = a.symbols.back().box, &right = b.symbols.front().box;
        const auto mark = apostropheInGap(gray, left, right, top, base, latin, 0.8 * h);
        if (!mark) {
            ++k;
            continue;
        }
        a.symbols.push_back({"\u2019", *mark, std::min(a.confidence, b.confidence)});
        joinNext(words, k);
    }
    // The line model drops the mark inside a word as well ("lembarquement", "Звязатися").
    const auto inWord = [latin](const std::string& a, const std::string& b) {
        return latin ? isLetter(a) && isLetter(b)
                     : ScriptText::isLetterOf(a, USCRIPT_CYRILLIC) && ScriptText::isLetterOf(b, USCRIPT_CYRILLIC);
    };
    for (auto& w : words) {
        bool restored = false;
        for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i) {
            const PixelRect &left = w.symbols[i].box, &right = w.symbols[i + 1].box;
            if (!inWord(w.symbols[i].text, w.symbols[i + 1].text)) continue;
            auto mark = apostropheInGap(gray, left, right, top, base, true, std::numeric_limits<double>::infinity());
            if (!mark && latin) mark = apostropheOverArm(gray, w.symbols[i], right, top, base);
            // Between Cyrillic letters the mark must be a comma's stroke, taller than wide: an
            // "і"'s round dot may stand past its stem's box.
            if (mark && (latin || mark->height >= 1.25 * mark->width)) {
                w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(i) + 1, {"\u2019", *mark, w.confidence});
                restored = true;
            }
        }
        if (restored) w.fitToSymbols();
    }
    if (!latin) return;
    for (std::size_t k = 0; k < words.size(); ++k) {
        RecognizedWord& w = words[k];
        if (w.symbols.size() < 2 || !ScriptText::isLetterOf(w.symbols[1].text, USCRIPT_LATIN, u_islower)) continue;
        // The line model reads the pair as the apostrophe, a capital or a question mark.
        const bool apostrophe = w.symbols[0].text == "\u2019" || w.symbols[0].text == "'" || w.symbols[0].text == "?";
        if (!apostrophe && !ScriptText::isLetterOf(w.symbols[0].text, USCRIPT_LATIN, u_isupper)) continue;
        const int from = k > 0 && !words[k - 1].symbols.empty() ? words[k - 1].symbols.back().box.right() : w.symbols[0].box.x - h / 2;
        const int to = w.symbols[1].box.x;
        const auto l = to - from >= 3 && to - from <= 2 * h ? elidedL(gray, from, to, top, base) : std::nullopt;
        if (!l) continue;
        const float confidence = w.symbols[0].confidence;
        w.symbols[0] = {"\u2019", l->second, confidence};
        w.symbols.insert(w.symbols.begin(), RecognizedSymbol{"l", l->first, confidence});
        w.fitToSymbols();
    }
}

} // namespace kelvora::Apostrophes
