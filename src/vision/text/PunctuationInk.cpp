#include "vision/text/PunctuationInk.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/Text.h"
#include "vision/text/HangulCells.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/InkGaps.h"
#include "vision/text/InkWindow.h"
#include "vision/text/MarkedScriptWords.h"
#include "vision/text/ScriptReading.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SquareCellWords.h"
#include "vision/text/SymbolWords.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

namespace kelvora::PunctuationInk {
namespace {

bool isDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

bool isCurrencySign(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return u.length() > 0 && u_charType(u.char32At(0)) == U_CURRENCY_SYMBOL;
}

bool isTallSymbol(std::string_view s) {
    return s.size() == 1 && ((s[0] >= '0' && s[0] <= '9') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// Whether two boxes share a column of pixels: one stands over or under the other.
bool shareColumns(const PixelRect& a, const PixelRect& b) { return std::min(a.right(), b.right()) > std::max(a.x, b.x); }

bool isLetterOrDigit(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    return u.length() > 0 && u_isalnum(u.char32At(u.length() - 1));
}

// The detector's smallest mark under the middle of `box`, if any.
std::optional<PixelRect> glyphUnder(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    const double cx = box.centerX(), cy = box.centerY();
    std::optional<PixelRect> best;
    for (const auto& g : glyphs)
        if (cx >= g.x - 2 && cx <= g.right() + 2 && cy >= g.y - 2 && cy <= g.bottom() + 2 && (!best || g.area() < best->area()))
            best = g;
    return best;
}

// The height of the label's line: the median of its words' boxes.
int lineHeightOf(const std::vector<RecognizedWord>& words) {
    std::vector<int> heights;
    for (const auto& w : words)
        if (!w.symbols.empty()) heights.push_back(w.box.height);
    return upperMedian(heights);
}

// A Thai line's words read one letter apiece stand a letter's body high: its marks above and
// below, and so the height its dots are told against, are the span of all its words.
std::optional<int> thaiLineHeightOf(const std::vector<RecognizedWord>& words) {
    PixelRect span;
    bool thai = false;
    for (const auto& w : words) {
        if (w.symbols.empty()) continue;
        span = span.united(w.box);
        thai = thai || thai::holdsConsonant(w.text);
    }
    if (!thai) return std::nullopt;
    return span.height;
}

// The longest run of columns of `ink` whose ink is one thin flat stroke in the middle of the
// window's height (a dash between two figures, the window from one's middle to the other's),
// and the height of the window's ink; nullopt where the window shows no such stroke. A column
// that also holds a figure's stroke above or below the dash does not count.
std::optional<std::pair<int, int>> flatStrokeLength(const InkWindow& ink) {
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    int top = -1, bottom = -1;
    for (int y = r.y; y < r.bottom(); ++y)
        if (ink.rowHasInk(y)) bottom = y, top = top < 0 ? y : top;
    const int height = bottom - top + 1;
    if (top < 0 || height < 8) return std::nullopt;
    int best = 0, run = 0, runTop = 0, runBottom = 0;
    for (int x = r.x; x < r.right(); ++x) {
        int first = -1, last = -1;
        for (int y = top; y <= bottom; ++y)
            if (ink.ink(x, y)) last = y, first = first < 0 ? y : first;
        const bool flat = first >= 0 && last - first + 1 <= 0.25 * height && first - top >= 0.3 * height &&
                          bottom - last >= 0.1 * height;
        if (!flat) {
            run = 0;
            continue;
        }
        // The run's columns must share rows: a figure's slanted stroke drifts off them.
        if (run > 0 && (first > runBottom || last < runTop || std::max(last, runBottom) - std::min(first, runTop) + 1 > 0.25 * height))
            run = 0;
        runTop = run > 0 ? std::min(runTop, first) : first;
        runBottom = run > 0 ? std::max(runBottom, last) : last;
        best = std::max(best, ++run);
    }
    if (best == 0) return std::nullopt;
    return std::pair{best, height};
}

// A dash opening a word right after a letter or a digit, closer to it than a word space, joins
// the two ("3日–7日", "3일–7일"): the line model reads it as the minus of an amount. As wide as
// a digit it is the range's en dash, else a hyphen.
void mendRangeDashes(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray) {
    // The engine's box of a digit may stray over the glyph beside it: the label's digits' median.
    // A box stretched over the syllable after it ("6월") finds the syllable's mark, which tells no
    // digit's size: the digits whose marks are their own measure, where there are any.
    std::vector<PixelRect> digits, own;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (isDigit(s.text))
                if (const auto g = glyphUnder(s.box, glyphs)) digits.push_back(*g);
    for (const auto& g : digits)
        if (const auto over = HangulCells::symbolsOver(g, words); over.symbols < 2 || !over.syllable) own.push_back(g);
    if (!own.empty()) digits = std::move(own);
    std::vector<int> widths, heights;
    for (const auto& g : digits) widths.push_back(g.width), heights.push_back(g.height);
    if (widths.empty()) return;
    const int digitWidth = upperMedian(widths), digitHeight = upperMedian(heights);
    for (std::size_t k = 1; k < words.size(); ++k) {
        auto& w = words[k];
        const auto& before = words[k - 1];
        if (w.symbols.size() < 2 || before.symbols.empty() || !ScriptText::isDash(w.symbols[0].text) || !isDigit(w.symbols[1].text) ||
            !isLetterOrDigit(before.symbols.back().text))
            continue;
        const auto dash = glyphUnder(w.symbols[0].box, glyphs), left = glyphUnder(before.symbols.back().box, glyphs);
        if (!dash || !left || dash->height > 0.4 * dash->width || digitHeight < 2 * dash->height) continue;
        if (dash->x - left->right() >= 0.25 * digitHeight) continue;
        w.symbols[0].text = dash->width >= 0.75 * digitWidth ? "\u2013" : "-";
        w.rejoinText();
    }
    // A dash between a number and the letters of its ending ("1-й", "3-fach"), or between a
    // Hebrew prefix letter and the number it governs ("ב-9:25"), is read long as often as short.
    // Its length is told against the digits' height: such a number is often a lone "1", too
    // narrow to measure by. A bold face's hyphen is thick: its mark, grown a pixel on each side,
    // stands over half as tall as it is wide.
    for (auto& w : words)
        for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i) {
            const std::string &before = w.symbols[i - 1].text, &after = w.symbols[i + 1].text;
            const bool ending = isDigit(before) && isLetterOrDigit(after) && !isDigit(after);
            const bool prefix = ScriptText::isLetterOf(before, USCRIPT_HEBREW) && isDigit(after);
            if (!ScriptText::isDash(w.symbols[i].text) || (!ending && !prefix)) continue;
            const auto dash = glyphUnder(w.symbols[i].box, glyphs);
            if (!dash || dash->height > 0.6 * dash->width || digitHeight < 2 * dash->height) continue;
            w.symbols[i].text = dash->width >= 0.55 * digitHeight ? "\u2013" : "-";
            w.rejoinText();
        }
    // Between two abbreviations ("lun.–ven.", "Mo.–Fr.") a dash is the range's en dash unless
    // plainly shorter than a digit: its length is told against the label's figures as well.
    for (auto& w : words)
        for (std::size_t i = 2; i + 1 < w.symbols.size(); ++i) {
            if (w.symbols[i].text != "-" || w.symbols[i - 1].text != "." || !ScriptText::isSpacedScriptLetter(w.symbols[i - 2].text) ||
                !ScriptText::isSpacedScriptLetter(w.symbols[i + 1].text))
                continue;
            // The detector joins a dash set tight to the letter beside it: its ink from the
            // screenshot, between the stop's middle and the letter's. The detector's marks are
            // grown by a pixel on each side; the screenshot's are not.
            const auto flat = [&](const PixelRect& r) { return r.height > 0 && r.height <= 0.5 * r.width && 2 * r.height <= digitHeight; };
            int width = 0;
            if (const auto g = glyphUnder(w.symbols[i].box, glyphs); g && flat(*g)) {
                width = g->width;
            } else if (gray) {
                const int left = w.symbols[i - 1].box.centerX(), right = w.symbols[i + 1].box.centerX();
                const InkWindow ink(gray, {left, w.box.y - 2, right - left, w.box.height + 4});
                for (const auto& points : ink.marks()) {
                    const PixelRect r = smallMarkOf(points).box;
                    if (flat(r) && r.x > ink.rect().x && r.right() < ink.rect().right() && width == 0) width = r.width + 2;
                }
            }
            if (width < 0.75 * digitWidth) continue;
            w.symbols[i].text = "\u2013";
            w.rejoinText();
        }
}

bool isDot(const PixelRect& g, int lineHeight) {
    return g.height <= 0.35 * lineHeight && g.width <= 0.35 * lineHeight && g.width <= 1.8 * g.height &&
           g.height <= 1.8 * g.width;
}

} // namespace

std::optional<PixelRect> dotRunAt(const std::vector<PixelRect>& marks, std::size_t from, int lineHeight) {
    if (from + 3 > marks.size()) return std::nullopt;
    const PixelRect& a = marks[from];
    PixelRect run;
    for (std::size_t k = from; k < from + 3; ++k) {
        const PixelRect& d = marks[k];
        if (!isDot(d, lineHeight) || std::abs(d.height - a.height) > std::max(2.0, 0.35 * a.height) ||
            std::abs(d.width - a.width) > std::max(2.0, 0.35 * a.width) ||
            std::abs(d.centerY() - a.centerY()) > std::max(2.0, 0.3 * a.height))
            return std::nullopt;
        if (k > from && (d.x - marks[k - 1].right() > 1.6 * a.width + 2 || d.x < marks[k - 1].right() - 1)) return std::nullopt;
        run = run.united(d);
    }
    return run;
}

bool symbolReadOver(const std::vector<RecognizedWord>& words, const PixelRect& run, const std::string& text) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(),
                           [&](const RecognizedSymbol& s) { return s.text == text && !s.box.intersected(run).empty(); });
    });
}

void closeWithEllipsis(RecognizedWord& word, const PixelRect& run) {
    word.symbols.push_back({"\u2026", run, word.symbols.back().confidence});
    word.fitToSymbols();
}

namespace {

// A Thai letter's marks come after it ("ครู่"), in symbols of their own or in its symbol: the
// letter under them ends the word.
bool endsOnLetterOrDigit(const RecognizedWord& word) {
    auto end = word.symbols.rbegin();
    while (end != word.symbols.rend() && MarkedScriptWords::isOnlyMarks(end->text)) ++end;
    if (end == word.symbols.rend()) return false;
    auto cps = text::codePoints(end->text);
    while (!cps.empty() && (thai::isMarkAbove(cps.back()) || thai::isMarkBelow(cps.back()))) cps.pop_back();
    return !cps.empty() && u_isalnum(static_cast<UChar32>(cps.back()));
}

// Whether the word's last symbol ends in a Thai mark over or under its letter, which may stand
// out past the engine's box of the word ("ครู่").
bool endsInThaiMark(const RecognizedWord& word) {
    if (word.symbols.empty()) return false;
    const auto cps = text::codePoints(word.symbols.back().text);
    return !cps.empty() && (thai::isMarkAbove(cps.back()) || thai::isMarkBelow(cps.back()));
}

// The ellipsis after the label's last word (`last`), its dots `gap` off the word's ink: set a word
// space apart ("Anna schreibt …"), it is a word of its own. The space is told against the gaps
// between the label's words, or, on a line of one word, against its height.
void endWithEllipsis(std::vector<RecognizedWord>& words, std::vector<RecognizedWord>::iterator last, const PixelRect& run,
                     int gap, const std::vector<PixelRect>& glyphs, int lineHeight) {
    std::vector<int> spaces;
    for (std::size_t k = 1; k < words.size(); ++k)
        if (const auto g = InkGaps::widestGap(glyphs, words[k - 1].box.right(), words[k].box.x); g && *g > 0) spaces.push_back(*g);
    const bool spaced = spaces.empty() ? gap >= 0.25 * lineHeight : gap >= 0.7 * upperMedian(spaces);
    if (!spaced) {
        closeWithEllipsis(*last, run);
        return;
    }
    RecognizedWord word = *last;
    word.symbols = {RecognizedSymbol{"\u2026", run, last->symbols.back().confidence}};
    word.inkLeft = word.inkRight = 0;
    word.fitToSymbols();
    words.insert(last + 1, std::move(word));
}

// An ellipsis ending a word that the line model read as one stop, a bar ("正在載入一") or a
// run of other marks: the detector's marks under those symbols are three dots in a row.
void mendEllipsisOfGlyphs(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int lineHeight) {
    std::vector<PixelRect> marks = glyphs;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const int pitch = SquareCellWords::pitch(glyphs), lineLeft = marks.empty() ? 0 : marks.front().x;
    for (std::size_t from = 0; from + 3 <= marks.size(); ++from) {
        const auto dots = dotRunAt(marks, from, lineHeight);
        if (!dots) continue;
        const PixelRect run = *dots;
        // Read as an ellipsis already, whatever the symbols before it were read as.
        bool mended = symbolReadOver(words, run, "\u2026");
        for (auto& w : words) {
            if (mended) break;
            // The symbols over the run, which must end the word.
            std::size_t first = w.symbols.size();
            for (std::size_t i = 0; i < w.symbols.size(); ++i) {
                const PixelRect& b = w.symbols[i].box;
                const int overlap = std::min(b.right(), run.right()) - std::max(b.x, run.x);
                if (b.centerX() >= run.x - 1 && b.centerX() <= run.right() + 1 && overlap >= 0.5 * b.width) {
                    first = i;
                    break;
                }
            }
            if (first == w.symbols.size() || w.symbols.back().box.centerX() > run.right() + 1) continue;
            // The dots over or under an Arabic word's letters ("تتبع" in a heavy face, "بيتزا") stand
            // in a row too, but with letters of the word read past them on their left, where the
            // word's ellipsis would end it.
            const bool lettersPast = std::any_of(w.symbols.begin() + first + 1, w.symbols.end(), [&](const RecognizedSymbol& s) {
                const auto cps = text::codePoints(s.text);
                return s.box.centerX() < run.x && std::any_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
            });
            if (lettersPast) continue;
            RecognizedSymbol ellipsis{"\u2026", run, w.symbols[first].confidence};
            // Where the cells before the dots outnumber the Han, kana or Hangul read there, the
            // glyph read over the dots is the last of them, its box set astray by the engine.
            std::size_t counted = 0;
            bool square = true;
            for (const auto& other : words)
                for (std::size_t i = 0; i < (&other == &w ? first : other.symbols.size()); ++i)
                    if (&other == &w || other.symbols[i].box.centerX() < run.x) {
                        square = square && ScriptReading::isCompoundWord(other.symbols[i].text);
                        ++counted;
                    }
            const long cells = pitch > 0 ? std::lround(static_cast<double>(run.x - lineLeft) / pitch) : 0;
            while (square && first < w.symbols.size() && ScriptReading::isCompoundWord(w.symbols[first].text) &&
                   static_cast<long>(counted) < cells)
                ++first, ++counted;
            w.symbols.resize(first);
            w.symbols.push_back(std::move(ellipsis));
            w.fitToSymbols();
            mended = true;
        }
        // Read as nothing, the dots after every symbol, the last word's box reaching them.
        const auto last = std::max_element(words.begin(), words.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
            return a.box.right() < b.box.right();
        });
        const bool after = std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return std::all_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) { return s.box.centerX() < run.x; });
        });
        if (!mended && from > 0 && last != words.end() && !last->symbols.empty() && after &&
            (last->box.right() >= marks[from - 1].centerX() || (endsInThaiMark(*last) && last->box.right() > marks[from - 1].x)) &&
            run.x - marks[from - 1].right() <= 0.6 * lineHeight &&
            endsOnLetterOrDigit(*last)) {
            endWithEllipsis(words, last, run, run.x - marks[from - 1].right(), glyphs, lineHeight);
        }
        from += 2;
    }
}

// An ellipsis after the label's last word that the detector left out of the line (its dots too
// small to keep) is looked for in the screenshot: three dots in a row, a letter space or so on.
void mendEllipsisAfterLine(std::vector<RecognizedWord>& words, Pix* gray, int lineHeight) {
    if (!gray || words.empty() || lineHeight < 8) return;
    auto last = std::max_element(words.begin(), words.end(),
                                 [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.right() < b.box.right(); });
    if (last->symbols.empty() || last->symbols.back().text == "\u2026" || !endsOnLetterOrDigit(*last)) return;
    const PixelRect& box = last->box;
    const int reach = static_cast<int>(std::lround(1.5 * lineHeight));
    const int pad = std::max(2, lineHeight / 5);
    const InkWindow ink(gray, {box.right() - 1, box.y - pad, reach, box.height + 2 * pad});
    if (ink.empty()) return;
    const PixelRect& r = ink.rect();
    std::vector<PixelRect> marks;
    for (const auto& points : ink.marks()) {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (const auto& [x, y] : points)
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
        // What the window's left edge cuts is the word's last letter.
        if (left <= r.x) continue;
        marks.push_back({left, top, right - left, bottom - top});
    }
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const auto dots = dotRunAt(marks, 0, lineHeight);
    if (!dots || marks[0].x - box.right() > 0.6 * lineHeight) return;
    // The dots stand on the line or halfway up it, never above its middle's top.
    const PixelRect run = *dots;
    if (run.centerY() < box.y + 0.35 * box.height || run.bottom() > box.bottom() + pad) return;
    if (marks.size() > 3 && marks[3].x - run.right() < 0.5 * lineHeight) return;
    closeWithEllipsis(*last, run);
}

// One mark of a quote: its box and slant, and how much of its ink lies in its upper and lower third.
struct QuoteMark : SmallMark {
    int top = 0, bottom = 0;
};

QuoteMark quoteMarkOf(const std::vector<std::pair<int, int>>& points) {
    QuoteMark m{smallMarkOf(points), 0, 0};
    const int third = std::max(1, m.box.height / 3);
    for (const auto& [x, y] : points) {
        if (y < m.box.y + third) ++m.top;
        else if (y >= m.box.bottom() - third) ++m.bottom;
    }
    return m;
}

// A pair of curly marks' head, where their ink gathers: +1 at the top (a "9", as in "”" and
// "„"), -1 at the bottom (a "6", as in "“"), 0 for straight or unclear marks. Small marks differ
// by a few pixels only: both must agree, and the pair must lean one way (`lean`, in pixels).
int headOf(const QuoteMark& a, const QuoteMark& b, double lean) {
    if (lean < std::max(1.0, 0.1 * a.box.height)) return 0;
    if (a.top > a.bottom && b.top > b.bottom && a.top + b.top >= 1.1 * (a.bottom + b.bottom)) return 1;
    if (a.bottom > a.top && b.bottom > b.top && a.bottom + b.bottom >= 1.1 * (a.top + b.top)) return -1;
    return 0;
}

bool isQuoteLike(const std::string& s) {
    return s == "\"" || s == "\u201C" || s == "\u201D" || s == "\u201E" || s == "\u2018" || s == "\u2019" || s == "'" ||
           s == "`" || s == "," || s == "\u05F4";
}

// The two marks of one double quote: of a size, on one level, side by side.
bool twinQuoteMarks(const QuoteMark& a, const QuoteMark& b) {
    return std::abs(a.box.height - b.box.height) <= std::max(2.0, 0.3 * a.box.height) &&
           std::abs(a.box.centerY() - b.box.centerY()) <= std::max(2.0, 0.3 * a.box.height) && !shareColumns(a.box, b.box);
}

// The marks of a quote about the engine's box of it: the two the box's window holds, else the one
// mark it holds and a twin beside it (of its size, on its level, with no letter over or under
// either), which the engine's box of a double quote read as a single one leaves out. A twin under
// another quote read (`quotes`) is that quote's own. A mark with no twin at all is a single quote's.
std::optional<std::vector<QuoteMark>> quoteMarksAt(Pix* gray, const PixelRect& box, const PixelRect& line, int lineHeight,
                                                   const std::vector<PixelRect>& quotes) {
    const int pad = std::max(3, lineHeight / 6), reach = box.width + 2 * pad;
    const InkWindow ink(gray, {box.x - reach, line.y - pad, box.width + 2 * reach, line.height + 2 * pad});
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    std::vector<QuoteMark> all, near;
    std::vector<PixelRect> every;  // with the letters the window's sides cut
    for (const auto& points : ink.marks()) {
        const QuoteMark m = quoteMarkOf(points);
        every.push_back(m.box);
        if (m.box.height < 3 || m.box.x <= r.x || m.box.right() >= r.right()) continue;
        all.push_back(m);
        if (m.box.x > box.x - pad && m.box.right() < box.right() + pad) near.push_back(m);
    }
    // A letter in the box's window: no quote.
    if (std::any_of(near.begin(), near.end(), [&](const QuoteMark& m) { return m.box.height > 0.55 * lineHeight; }))
        return std::nullopt;
    if (near.size() == 2) return near;
    if (near.size() != 1 || quotes.empty()) return std::nullopt;
    const QuoteMark& one = near.front();
    auto alone = [&](const QuoteMark& m) {
        return std::none_of(every.begin(), every.end(), [&](const PixelRect& o) {
            return o != m.box && shareColumns(o, m.box);
        });
    };
    if (!alone(one)) return std::nullopt;
    std::optional<QuoteMark> twin;
    for (const auto& m : all) {
        const int gap = std::max(m.box.x - one.box.right(), one.box.x - m.box.right());
        if (m.box == one.box || !twinQuoteMarks(one, m) || gap > std::max(3, one.box.width) || !alone(m)) continue;
        const bool read = std::any_of(quotes.begin(), quotes.end(), [&](const PixelRect& q) {
            return q != box && shareColumns(q, m.box);
        });
        if (read || twin) return std::nullopt;
        twin = m;
    }
    // Set tight, a quote's second mark runs into the letter beside it ("“V"): ink as close as the
    // twin would stand, its top level with the mark's, may hold it.
    const bool merged = std::any_of(every.begin(), every.end(), [&](const PixelRect& o) {
        const int gap = std::max(o.x - one.box.right(), one.box.x - o.right());
        return o != one.box && gap >= 0 && gap <= std::max(1.0, 0.4 * one.box.width) && std::abs(o.y - one.box.y) <= 1;
    });
    if (!twin) return merged ? std::nullopt : std::optional<std::vector<QuoteMark>>(std::vector<QuoteMark>{one});
    return twin->box.x < one.box.x ? std::vector<QuoteMark>{*twin, one} : std::vector<QuoteMark>{one, *twin};
}

// A quote's glyph from its marks. Two: low, it is the opening "„"; high, a "6" opens ("“") and a
// "9" closes ("”"). One, high: "‘" and "’" alike ("‘짐 목록’" read as "“짐 목록`"). A straight or
// unclear mark keeps its reading.
std::optional<std::string> quoteOf(Pix* gray, const PixelRect& box, const PixelRect& line, int lineHeight,
                                   const std::vector<PixelRect>& quotes) {
    const auto marks = quoteMarksAt(gray, box, line, lineHeight, quotes);
    if (!marks) return std::nullopt;
    if (marks->size() == 1) {
        const QuoteMark& m = marks->front();
        if (m.box.bottom() > line.y + line.height / 2) return std::nullopt;
        // One mark is weighed at twice its lean: a pair's two tell the slant more surely, and a
        // straight mark has none to double.
        const int head = headOf(m, m, 2 * m.lean);
        if (head == 0) return std::nullopt;
        return std::string(head > 0 ? "\u2019" : "\u2018");
    }
    const QuoteMark &a = (*marks)[0], &b = (*marks)[1];
    if (!twinQuoteMarks(a, b)) return std::nullopt;
    const int head = headOf(a, b, (a.lean + b.lean) / 2);
    if (a.box.y > line.y + line.height / 2) return head >= 0 ? std::optional<std::string>("\u201E") : std::nullopt;
    if (head == 0) return std::nullopt;
    return std::string(head > 0 ? "\u201D" : "\u201C");
}

// The line's band: the words that hold letters or digits.
PixelRect letterBand(const std::vector<RecognizedWord>& words) {
    PixelRect line;
    for (const auto& w : words)
        if (std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return isLetterOrDigit(s.text); }))
            line = line.united(w.box);
    return line;
}

void mendQuotes(std::vector<RecognizedWord>& words, Pix* gray, int lineHeight, bool latinLine) {
    if (!gray || lineHeight < 8) return;
    const PixelRect line = letterBand(words);
    if (line.empty()) return;
    // The quotes read, whose marks a twin is looked for beside; not where a single mark beside
    // a letter is one of the script's own (a Hebrew geresh).
    std::vector<PixelRect> quotes;
    if (std::none_of(words.begin(), words.end(), [](const RecognizedWord& w) { return ScriptText::isRightToLeft(w.text); }))
        for (const auto& w : words)
            for (const auto& s : w.symbols)
                if (isQuoteLike(s.text) && s.text != ",") quotes.push_back(s.box);
    for (auto& w : words) {
        bool changed = false;
        // A low double quote read as two commas ("„Liste" as ",,Liste") is one mark of two
        // strokes: both are weighed together, as one quote's box.
        if (w.symbols.size() >= 3 && w.symbols[0].text == "," && w.symbols[1].text == "," && isLetterOrDigit(w.symbols[2].text)) {
            const PixelRect both = w.symbols[0].box.united(w.symbols[1].box);
            if (quoteOf(gray, both, line, lineHeight, {}) == std::optional<std::string>("\u201E")) {
                w.symbols[0] = {"\u201E", both, std::min(w.symbols[0].confidence, w.symbols[1].confidence)};
                w.symbols.erase(w.symbols.begin() + 1);
                changed = true;
            }
        }
        for (auto& s : w.symbols) {
            // A low double quote opening a word may be read as a guillemet ("»Morgenlauf" for
            // "„Morgenlauf"): its two marks stand on the baseline, where a guillemet's stand higher.
            const bool guillemet = latinLine && s.text == "\u00BB" && &s == &w.symbols.front() && w.symbols.size() >= 2 &&
                                   isLetterOrDigit(w.symbols[1].text);
            if (!isQuoteLike(s.text) && !guillemet) continue;
            // A comma inside a word or after one is a comma.
            if (s.text == "," && &s != &w.symbols.front()) continue;
            const auto quote = quoteOf(gray, s.box, line, lineHeight, s.text == "," ? std::vector<PixelRect>{} : quotes);
            // A gershayim is two straight strokes; a "9" after a Hebrew letter is one as well.
            if (!quote || (s.text == "\u05F4" && *quote != "\u201C") || ((s.text == "," || guillemet) && *quote != "\u201E")) continue;
            changed = changed || s.text != *quote;
            s.text = *quote;
        }
        if (changed) w.rejoinText();
    }
    // An opening low quote read as a word of its own belongs to the word it hugs.
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
        auto& w = words[k];
        auto& next = words[k + 1];
        if (w.symbols.size() != 1 || w.text != "\u201E" || next.symbols.empty() || !isLetterOrDigit(next.symbols.front().text))
            continue;
        if (next.symbols.front().box.x - w.box.right() >= 0.25 * lineHeight) continue;
        next.symbols.insert(next.symbols.begin(), w.symbols.front());
        next.fitToSymbols();
        next.inkLeft = next.inkRight = 0;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// German sets "„…“": what closes a low opening quote is the high "6", however the line model or
// the marks' lean read it ("„Morgenlauf”"), or one of its two marks left ("„Morgenlauf’"), or
// its two marks read as two quotes of a kind ("„Morgenlauf““"). The closing mark is the last
// one ending a word before the next low quote; an apostrophe between letters ("geht’s") is no
// quote, and a single quote closed before the double one ("‘“") is a quote of its own.
void closeLowQuotes(std::vector<RecognizedWord>& words) {
    static const std::string kDouble[] = {"\u201C", "\u201D", "\""}, kSingle[] = {"\u2018", "\u2019", "'"};
    auto isDouble = [](const std::string& t) { return std::find(std::begin(kDouble), std::end(kDouble), t) != std::end(kDouble); };
    auto isSingle = [](const std::string& t) { return std::find(std::begin(kSingle), std::end(kSingle), t) != std::end(kSingle); };
    struct Close {
        std::size_t word, symbol;
        bool twice;  // the symbol before it is the other half of the same mark
    };
    std::vector<Close> closes;
    std::optional<Close> close;
    bool open = false;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t i = 0; i < words[w].symbols.size(); ++i) {
            const auto& word = words[w].symbols;
            const std::string& t = word[i].text;
            if (t == "\u201E") {
                if (open && close) closes.push_back(*close);
                open = true, close.reset();
                continue;
            }
            if (!open || (!isDouble(t) && !isSingle(t)) ||
                std::any_of(word.begin() + static_cast<std::ptrdiff_t>(i) + 1, word.end(), [](const RecognizedSymbol& r) { return isLetterOrDigit(r.text); }))
                continue;
            const std::string before = i > 0 ? word[i - 1].text : std::string();
            const bool second = i >= 2 && isLetterOrDigit(word[i - 2].text) && (isDouble(before) || isSingle(before));
            const bool twice = second && isDouble(t) == isDouble(before);
            if (second || isLetterOrDigit(before)) close = Close{w, i, twice};
        }
    if (open && close) closes.push_back(*close);
    for (auto c = closes.rbegin(); c != closes.rend(); ++c) {
        auto& symbols = words[c->word].symbols;
        if (symbols[c->symbol].text == "\u201C" && !c->twice) continue;
        symbols[c->symbol].text = "\u201C";
        if (c->twice) {
            symbols[c->symbol].box = symbols[c->symbol].box.united(symbols[c->symbol - 1].box);
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(c->symbol) - 1);
            words[c->word].fitToSymbols();
        }
        words[c->word].rejoinText();
    }
}

// A quotation's two marks come from one set: one opened by a high curly "“" closes with "”",
// where the line model read the closing mark straight ("“Morning run\""), and one closed by "”"
// opened with "“", where it read the opening mark straight or single ("‘Porta da frente”"). The
// closing mark is the first quote ending a word after the opening one; an apostrophe between
// letters is none, and a closing single quote is a quotation of its own. Latin letters only:
// other scripts' lines pair their quotes otherwise.
void pairHighQuotes(std::vector<RecognizedWord>& words) {
    for (const auto& w : words)
        for (const char32_t c : text::codePoints(w.text))
            if (u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) != USCRIPT_LATIN) return;
    auto mayOpen = [](const std::string& t) { return t == "\u201C" || t == "\"" || t == "\u2018"; };
    auto mayClose = [](const std::string& t) { return t == "\u201D" || t == "\"" || t == "\u2019"; };
    RecognizedSymbol* opening = nullptr;
    RecognizedWord* openingWord = nullptr;
    for (auto& w : words)
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            auto& s = w.symbols[i];
            const bool letterBefore = i > 0 && isLetterOrDigit(w.symbols[i - 1].text);
            const bool letterAfter = i + 1 < w.symbols.size() && isLetterOrDigit(w.symbols[i + 1].text);
            if (!opening) {
                if (mayOpen(s.text) && letterAfter && !letterBefore) opening = &s, openingWord = &w;
                continue;
            }
            if (!mayClose(s.text) || letterAfter || i == 0) continue;
            if (opening->text == "\u201C" && s.text == "\"") {
                s.text = "\u201D";
                w.rejoinText();
            } else if (opening->text != "\u201C" && s.text == "\u201D") {
                opening->text = "\u201C";
                openingWord->rejoinText();
            }
            opening = nullptr;
        }
}

// An exclamation mark whose stroke the line model takes for nothing, leaving its dot: a stop
// with a tall narrow stroke over it, up from near the line's top, is the mark ("Listo!").
void mendExclamations(std::vector<RecognizedWord>& words, Pix* gray, int lineHeight) {
    if (!gray || lineHeight < 8) return;
    const PixelRect line = letterBand(words);
    if (line.empty()) return;
    const int pad = std::max(2, lineHeight / 8);
    for (auto& w : words) {
        bool changed = false;
        for (auto& s : w.symbols) {
            if (s.text != ".") continue;
            const InkWindow ink(gray, {s.box.x - pad, line.y - pad, s.box.width + 2 * pad, s.box.bottom() - line.y + 2 * pad});
            if (ink.empty()) continue;
            const PixelRect& r = ink.rect();
            std::vector<PixelRect> marks;
            for (const auto& points : ink.marks()) {
                const PixelRect m = smallMarkOf(points).box;
                // What the window's sides cut belongs to the letters beside it.
                if (m.x > r.x && m.right() < r.right()) marks.push_back(m);
            }
            // The engine's box of the stop may take in the letter before it: the lowest dot, and
            // over it the stroke, with no other mark in their column.
            std::optional<PixelRect> dot;
            for (const auto& m : marks)
                if (isDot(m, lineHeight) && m.centerY() >= line.y + 0.6 * line.height && (!dot || m.bottom() > dot->bottom()))
                    dot = m;
            if (!dot) continue;
            auto column = [&](const PixelRect& m) { return shareColumns(m, *dot); };
            if (std::count_if(marks.begin(), marks.end(), column) != 2) continue;
            const PixelRect stroke =
                *std::find_if(marks.begin(), marks.end(), [&](const PixelRect& m) { return column(m) && m != *dot; });
            if (stroke.height < 0.4 * lineHeight || stroke.height < 2 * dot->height || stroke.width > 2 * dot->width + 2 ||
                stroke.y > line.y + 0.35 * line.height || stroke.bottom() > dot->y ||
                std::abs(stroke.centerX() - dot->centerX()) > std::max(2.0, 0.6 * dot->width))
                continue;
            s.text = "!";
            s.box = stroke.united(*dot);
            changed = true;
        }
        if (changed) w.fitToSymbols();
    }
}

// What the line model reads a corner bracket as: a mark, a bar-like letter or a Hangul vowel
// letter; never a letter of a Latin word beside it ("r").
bool mayBeBracket(const std::string& s) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (u.countChar32() != 1) return false;
    const UChar32 c = u.char32At(0);
    if (c >= 0x3130 && c <= 0x318F) return true;
    if (u_isalnum(c)) return s == "l" || s == "I" || s == "i" || s == "j" || s == "J" || s == "L";
    return !ScriptReading::isCompoundWord(s);
}

// A corner bracket's one stroke: a bar across its whole width at the top with a stem down its
// left ("「", +1), or a bar at the bottom with a stem up its right ("」", -1); 0 for any other
// mark. Hangul's "ㄱ" and "ㄴ" hang their stems from the other ends, square brackets have both bars.
int cornerOf(const std::vector<std::pair<int, int>>& points) {
    const PixelRect box = smallMarkOf(points).box;
    if (box.height < 8 || box.width < 3 || box.width > 0.9 * box.height || box.width < 0.2 * box.height) return 0;
    std::vector<int> left(static_cast<std::size_t>(box.height), INT_MAX), right(static_cast<std::size_t>(box.height), INT_MIN);
    for (const auto& [x, y] : points) {
        auto& l = left[static_cast<std::size_t>(y - box.y)];
        auto& r = right[static_cast<std::size_t>(y - box.y)];
        l = std::min(l, x), r = std::max(r, x + 1);
    }
    // The bar: a row across the whole width among the first (or last) eighth of the rows; a
    // serif face tapers the bar's end.
    auto wide = [&](bool top) {
        const int rows = std::max(2, box.height / 8);
        for (int k = 0; k < rows; ++k) {
            const auto row = static_cast<std::size_t>(top ? k : box.height - 1 - k);
            if (right[row] - left[row] >= 0.85 * box.width) return true;
        }
        return false;
    };
    // The stem: every row of the far half narrow and against one side.
    auto stem = [&](int from, int to, bool atLeft) {
        for (int row = from; row < to; ++row) {
            const int l = left[static_cast<std::size_t>(row)], r = right[static_cast<std::size_t>(row)];
            if (l == INT_MAX || r - l > 0.5 * box.width) return false;
            if (atLeft ? l > box.x + 0.2 * box.width : r < box.right() - 0.2 * box.width) return false;
        }
        return true;
    };
    const int half = box.height / 2;
    if (wide(true) && stem(half - box.height / 10, box.height, true)) return 1;
    if (wide(false) && stem(0, half + box.height / 10, false)) return -1;
    return 0;
}

// A corner bracket the line model reads as "!", "'" or a bar, or leaves out, in a line of Han,
// kana or Hangul: a mark of the bracket's shape, the opening one hanging from the line's top,
// the closing one standing on its bottom.
void mendCornerBrackets(std::vector<RecognizedWord>& words, Pix* gray, int lineHeight) {
    if (!gray || lineHeight < 12) return;
    // Han, kana and Hangul set corner brackets.
    if (!ScriptReading::holdsCompoundGlyphs(words)) return;
    const PixelRect line = letterBand(words);
    if (line.empty()) return;
    const int pad = std::max(3, lineHeight / 6);
    const InkWindow ink(gray, {line.x - lineHeight, line.y - pad, line.width + 2 * lineHeight, line.height + 2 * pad});
    if (ink.empty()) return;
    const auto marks = ink.marks();
    std::vector<PixelRect> boxes;
    for (const auto& points : marks) boxes.push_back(smallMarkOf(points).box);
    // The bracket marks: the opening ones hanging from the line's top, the closing ones standing
    // on its bottom.
    std::vector<std::pair<int, PixelRect>> found;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const int corner = cornerOf(marks[m]);
        if (corner == 0) continue;
        const PixelRect mark = boxes[m];
        if (mark.height < 0.3 * line.height || mark.height > 0.8 * line.height) continue;
        if (corner > 0 ? mark.y > line.y + 0.3 * line.height : mark.bottom() < line.bottom() - 0.3 * line.height) continue;
        // A bracket stands alone in its column, its em empty on its open side (after "」",
        // before "「"); a stroke of a Han glyph shaped so ("前", "家") has the glyph's other
        // strokes over, under or close beside it.
        const bool stroke = std::any_of(boxes.begin(), boxes.end(), [&](const PixelRect& b) {
            if (b == mark) return false;
            if (std::min(b.right(), mark.right()) - std::max(b.x, mark.x) > 0.3 * mark.width) return true;
            const int gap = corner > 0 ? mark.x - b.right() : b.x - mark.right();
            return gap >= 0 && gap < 0.25 * lineHeight;
        });
        if (!stroke) found.emplace_back(corner, mark);
    }
    // The engine's boxes stray far along such lines: a reading that holds as many brackets of a
    // kind as the ink shows is left as it is.
    auto count = [&](const std::string& bracket) {
        std::size_t n = 0;
        for (const auto& w : words)
            for (const auto& s : w.symbols) n += s.text == bracket ? 1 : 0;
        return n;
    };
    const auto opening = static_cast<std::size_t>(std::count_if(found.begin(), found.end(), [](const auto& f) { return f.first > 0; }));
    const bool openingRead = count("\u300C") >= opening, closingRead = count("\u300D") >= found.size() - opening;
    for (const auto& [corner, mark] : found) {
        if (corner > 0 ? openingRead : closingRead) continue;
        const std::string bracket = corner > 0 ? "\u300C" : "\u300D";
        // The symbol read over the mark, when its box is about the mark's: the engine's boxes
        // stray a little off thin strokes.
        RecognizedWord* over = nullptr;
        RecognizedSymbol* read = nullptr;
        double nearest = 0.5 * mark.width + pad;
        for (auto& w : words)
            for (auto& s : w.symbols)
                if (const double d = std::abs(s.box.centerX() - mark.centerX()); d <= nearest) nearest = d, over = &w, read = &s;
        const bool readAlready = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                return s.text == bracket && s.box.right() + pad >= mark.x && s.box.x - pad <= mark.right();
            });
        });
        if (readAlready) continue;
        // A glyph whose box only stretches over the bracket ("「사진」") has its ink on the closed
        // side: the bracket was left out, where it closes (or opens) a pair the line reads.
        const bool pairs = corner > 0 ? count("\u300D") > count("\u300C") : count("\u300C") > count("\u300D");
        if (read && pairs && !mayBeBracket(read->text) &&
            (corner > 0 ? read->box.right() > mark.right() + mark.width : read->box.x < mark.x - mark.width))
            read = nullptr;
        if (read) {
            if (!mayBeBracket(read->text) || read->box.width > 1.6 * mark.width + pad) continue;
            read->text = bracket;
            read->box = mark;
            over->rejoinText();
            continue;
        }
        // Left out: the opening bracket hugs the glyph after it, the closing one the glyph before.
        // That glyph's box may stretch over the bracket ("진」"); its middle still lies beside it.
        RecognizedWord* beside = nullptr;
        std::ptrdiff_t at = 0;
        int gap = INT_MAX;
        double middle = 0;  // how far the chosen glyph's middle lies from the bracket
        for (auto& w : words)
            for (std::size_t k = 0; k < w.symbols.size(); ++k) {
                const PixelRect& b = w.symbols[k].box;
                const double m = corner > 0 ? b.centerX() - mark.right() : mark.x - b.centerX();
                const bool over = m >= 0 && (corner > 0 ? b.x < mark.right() : b.right() > mark.x);
                const int g = over ? 0 : corner > 0 ? b.x - mark.right() : mark.x - b.right();
                if (g >= -1 && (g < gap || (g == gap && m < middle)))
                    gap = g, middle = m, beside = &w, at = static_cast<std::ptrdiff_t>(corner > 0 ? k : k + 1);
            }
        if (!beside || gap > 0.6 * lineHeight) continue;
        beside->symbols.insert(beside->symbols.begin() + at, RecognizedSymbol{bracket, mark, beside->confidence});
        beside->fitToSymbols();
        beside->inkLeft = beside->inkRight = 0;
    }
}

// The ink band of the label's digits and Latin capitals: the medians of their tops and bottoms,
// where `atLeast` of them are read.
struct CapBand {
    int top = 0, baseline = 0;
};

std::optional<CapBand> capBandOf(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                 std::size_t atLeast, bool alphabetCapitals = false) {
    std::vector<int> tops, bottoms;
    const auto collect = [&](bool (*tall)(std::string_view)) {
        for (const auto& w : words)
            for (const auto& s : w.symbols)
                if (tall(s.text)) {
                    const PixelRect ink = glyphUnder(s.box, glyphs).value_or(s.box);
                    tops.push_back(ink.y), bottoms.push_back(ink.bottom());
                }
    };
    collect(isTallSymbol);
    // Greek and Cyrillic capitals, where asked, only on a line without figures or Latin capitals:
    // the model reads some of their small letters as capitals.
    if (tops.empty() && alphabetCapitals) collect(ScriptText::isCyrillicOrGreekCapital);
    if (tops.empty() || tops.size() < atLeast) return std::nullopt;
    return CapBand{upperMedian(tops), upperMedian(bottoms)};
}

} // namespace

void restoreFigureRangeDashes(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray) return;
    for (auto& w : words)
        for (std::size_t i = 1; i + 1 < w.symbols.size(); ++i) {
            const std::string& t = w.symbols[i].text;
            const bool afterFigure =
                isDigit(w.symbols[i - 1].text) || (i >= 2 && w.symbols[i - 1].text == "." && isDigit(w.symbols[i - 2].text));
            if ((t != "-" && t != "\u2014") || !afterFigure || !isDigit(w.symbols[i + 1].text)) continue;
            const int left = w.symbols[i - 1].box.centerX(), right = w.symbols[i + 1].box.centerX();
            const InkWindow ink(gray, {left, w.box.y - 2, right - left, w.box.height + 4});
            const auto length = flatStrokeLength(ink);
            if (!length) continue;
            const double height = length->second;
            if ((t == "-" && length->first >= 0.55 * height) || (t == "\u2014" && length->first < 1.0 * height)) {
                w.symbols[i].text = "\u2013";
                w.rejoinText();
            }
        }
}

void separateSpacedDashes(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    // A Greek or Cyrillic line may hold no Latin capital or figure to measure its spaces by.
    const auto band = capBandOf(words, glyphs, 1, true);
    if (!band || band->baseline - band->top < 8) return;
    const double apart = 0.25 * (band->baseline - band->top);
    auto inkOf = [&](const PixelRect& box) { return glyphUnder(box, glyphs).value_or(box); };
    const bool alphabetLine = holdsGreekOrCyrillicLetter(words);
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            auto& symbols = words[k].symbols;
            if (!ScriptText::isDash(symbols[i].text)) continue;
            std::size_t end = i + 1;
            while (end < symbols.size() && ScriptText::isDash(symbols[end].text)) ++end;
            const std::size_t run = end - i;
            // The run's one flat mark; a dash the detector joined to a letter has no gap to tell.
            std::optional<PixelRect> dash;
            bool one = true;
            for (std::size_t j = i; j < end; ++j)
                if (const auto g = glyphUnder(symbols[j].box, glyphs)) one = one && (!dash || *dash == *g), dash = g;
            i = end - 1;
            if ((run == 1 && run == symbols.size()) || !dash || !one || dash->height > 0.5 * dash->width) continue;
            // A sign opening an amount ("−₪18.20") keeps to it, whatever the face's spacing.
            if (end - run == 0 && end < symbols.size() && (isDigit(symbols[end].text) || isCurrencySign(symbols[end].text)))
                continue;
            const RecognizedSymbol* before = end - run > 0 ? &symbols[end - run - 1] : nullptr;
            const RecognizedSymbol* after = end < symbols.size() ? &symbols[end] : nullptr;
            if (!before && k > 0 && !words[k - 1].symbols.empty()) before = &words[k - 1].symbols.back();
            if (!after && k + 1 < words.size() && !words[k + 1].symbols.empty()) after = &words[k + 1].symbols.front();
            // A serif or slanted side of the letter after it may reach toward the dash ("4 – Α"):
            // between two glyphs, one gap a word space and the other nearly one set it apart.
            const int gapBefore = before ? dash->x - inkOf(before->box).right() : 0;
            const int gapAfter = after ? inkOf(after->box).x - dash->right() : 0;
            // The Greek and Cyrillic models read a long dash set a narrow space off a figure as two
            // hyphens run into it ("4--" for "4 —"): read so, the mark needs less space to stand apart.
            const bool longRead = run > 1 && alphabetLine;
            const double near = longRead ? 0.6 : 0.8, wide = longRead ? 0.8 : 1.0;
            const bool spaced = before && after ? std::min(gapBefore, gapAfter) >= near * apart && std::max(gapBefore, gapAfter) >= wide * apart
                                                : (!before || gapBefore >= apart) && (!after || gapAfter >= apart);
            // A word of dashes only was set apart by the line model already.
            if (!spaced && run < symbols.size()) continue;
            const std::size_t from = end - run;
            RecognizedSymbol mark = symbols[from];
            mark.box = *dash;
            for (std::size_t j = from; j < end; ++j) mark.confidence = std::min(mark.confidence, symbols[j].confidence);
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                          symbols.begin() + static_cast<std::ptrdiff_t>(end));
            symbols[from] = std::move(mark);
            words[k].fitToSymbols();
            if (from + 1 < words[k].symbols.size()) splitWordAt(words, k, from + 1);
            if (from > 0) splitWordAt(words, k, from);
            break;
        }
}

void restoreMiddleDots(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray) {
    if (glyphs.empty()) return;
    auto inkOf = [&](const PixelRect& box) { return glyphUnder(box, glyphs).value_or(box); };
    const auto band = capBandOf(words, glyphs, 2);
    if (!band) return;
    const int top = band->top, baseline = band->baseline;
    const double cap = baseline - top;
    if (cap < 8) return;
    auto isDotShaped = [&](const PixelRect& ink) {
        if (ink.width > 1.6 * ink.height || ink.height > 1.6 * ink.width || ink.height > 0.35 * cap) return false;
        const double up = (baseline - ink.centerY()) / cap;
        return up >= 0.3 && up <= 0.7;
    };
    auto isMiddleDot = [&](const PixelRect& ink) {
        return isDotShaped(ink) && std::none_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            return g != ink && g.height <= 0.35 * cap && shareColumns(g, ink);
        });
    };
    // The screenshot's marks between the middles of two glyphs, over the line's height: the
    // detector joins a dot set close to a letter to it, and sheds the other dot of a colon.
    // What the window's sides cut belongs to those glyphs.
    struct InkMark {
        PixelRect box;
        bool solid = false;
    };
    auto marksBetween = [&](double left, double right) {
        std::vector<InkMark> marks;
        const int pad = static_cast<int>(std::lround(0.3 * cap));
        const InkWindow ink(gray, {static_cast<int>(std::lround(left)), top - pad,
                                   static_cast<int>(std::lround(right - left)), baseline - top + 2 * pad});
        if (ink.empty()) return marks;
        const PixelRect& r = ink.rect();
        for (const auto& points : ink.marks()) {
            const PixelRect m = boxOfPoints(points);
            const bool solid = static_cast<double>(points.size()) >= 0.5 * static_cast<double>(m.area());
            if (m.x > r.x && m.right() < r.right()) marks.push_back({m, solid});
        }
        return marks;
    };
    // The one dot among `marks` with nothing over or under it, near `near`. A serif figure's
    // hairline ("4" after "2.") breaks into slivers halfway up: a dot is solid ink.
    auto loneDotOf = [&](const std::vector<InkMark>& marks, const PixelRect& near) -> std::optional<PixelRect> {
        std::optional<PixelRect> dot;
        for (const auto& mark : marks) {
            const PixelRect& m = mark.box;
            if (!mark.solid || !isDotShaped(m) || m.right() < near.x - 0.25 * cap || m.x > near.right() + 0.25 * cap) continue;
            const bool alone = std::none_of(marks.begin(), marks.end(), [&](const InkMark& o) {
                return o.box != m && shareColumns(o.box, m);
            });
            if (!alone) return std::nullopt;
            if (dot) return std::nullopt;
            dot = m;
        }
        return dot;
    };
    const double apart = 0.25 * cap;
    for (std::size_t k = 0; k < words.size(); ++k) {
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& symbols = words[k].symbols;
            const std::string& t = symbols[i].text;
            // The Korean model has an old vowel drawn as this very dot ("ㆍ"); some faces' dot
            // reads as a plus or an asterisk, whose strokes would reach far wider than a dot.
            if (t != ":" && t != "." && t != "-" && t != "\u00B7" && t != "'" && t != "\u2019" && t != "\u2018" &&
                t != "\u2022" && t != "\u2219" && t != "\u318D" && t != "+" && t != "*")
                continue;
            const PixelRect& box = symbols[i].box;
            std::optional<PixelRect> dot;
            if (gray) {
                const RecognizedSymbol* prev = i > 0 ? &symbols[i - 1] : nullptr;
                const RecognizedSymbol* next = i + 1 < symbols.size() ? &symbols[i + 1] : nullptr;
                if (!prev && k > 0 && !words[k - 1].symbols.empty()) prev = &words[k - 1].symbols.back();
                if (!next && k + 1 < words.size() && !words[k + 1].symbols.empty()) next = &words[k + 1].symbols.front();
                const double left = prev ? std::min(prev->box.centerX(), box.x - 1.0) : box.x - 0.5 * cap;
                const double right = next ? std::max(next->box.centerX(), box.right() + 1.0) : box.right() + 0.5 * cap;
                const auto marks = marksBetween(left, right);
                // A full stop read where the screenshot shows one on the baseline under it stays:
                // a speck of the figure beside it is no dot.
                const bool stop = t == "." && std::any_of(marks.begin(), marks.end(), [&](const InkMark& m) {
                    return m.solid && shareColumns(m.box, box) && m.box.height <= 0.35 * cap && m.box.width <= 0.35 * cap &&
                           (baseline - m.box.centerY()) / cap < 0.25;
                });
                if (!stop) dot = loneDotOf(marks, box);
            } else if (const PixelRect ink = inkOf(box); ink != box && isMiddleDot(ink)) {
                dot = ink;
            }
            if (!dot) continue;
            // A Hebrew letter's geresh reads as an apostrophe too, and stands high enough beside
            // the line's figures: it is set close to its letter, where such a dot stands apart.
            if (i > 0 && (t == "'" || t == "\u2019" || t == "\u2018") && HebrewMarks::isLetter(symbols[i - 1].text)) {
                const PixelRect letter = inkOf(symbols[i - 1].box);
                if (std::max(letter.x - dot->right(), dot->x - letter.right()) < apart) continue;
            }
            const bool after = i + 1 < symbols.size() && inkOf(symbols[i + 1].box).x - dot->right() >= apart;
            const bool before = i > 0 && dot->x - inkOf(symbols[i - 1].box).right() >= apart;
            words[k].symbols[i].text = "\u00B7";
            words[k].symbols[i].box = *dot;
            words[k].rejoinText();
            if (after) splitWordAt(words, k, i + 1);
            if (before) {
                splitWordAt(words, k, i);
                break;
            }
        }
    }
    const bool alphabetLine = holdsGreekOrCyrillicLetter(words);
    // Left out: such a dot between two words, that no symbol's box holds. The engine's boxes
    // stray a pixel or two off the ink: a space off either word sets it apart, else it joins them.
    for (std::size_t k = 1; k < words.size(); ++k) {
        const PixelRect& left = words[k - 1].box;
        const PixelRect& right = words[k].box;
        std::optional<PixelRect> dot;
        const auto g = std::find_if(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            return g.x >= left.right() && right.x >= g.right() && isMiddleDot(g);
        });
        if (g != glyphs.end()) dot = *g;
        // Han and kana lines set a dot of their own, which the line model reads.
        if (!dot && gray && !words[k - 1].symbols.empty() && !words[k].symbols.empty() && left.right() < right.x &&
            !ScriptReading::holdsCompoundGlyphs(words)) {
            const double from = words[k - 1].symbols.back().box.centerX(), to = words[k].symbols.front().box.centerX();
            const PixelRect gap{left.right(), top, right.x - left.right(), baseline - top};
            if (const auto found = loneDotOf(marksBetween(from, to), gap); found && found->x >= gap.x - 1 && found->right() <= gap.right() + 1)
                dot = found;
        }
        // The Greek and Cyrillic models box a dot they read as a word of its own off its ink: a
        // dot beside such a word is that one, not one left out ("сент. · · 7:15").
        const auto loneDot = [](const RecognizedWord& w) { return w.symbols.size() == 1 && w.symbols[0].text == "\u00B7"; };
        if (dot && (loneDot(words[k - 1]) || loneDot(words[k])) && alphabetLine) continue;
        if (!dot) continue;
        // The Greek and Cyrillic models read such a dot as a colon run into the word before
        // ("Οκτ: ·"): a colon past a letter there with no two marks stacked under its place is none.
        if (auto& before = words[k - 1].symbols; gray && before.size() >= 2 && before.back().text == ":" &&
                                                  (ScriptText::isLetterOf(before[before.size() - 2].text, USCRIPT_GREEK) ||
                                                   ScriptText::isLetterOf(before[before.size() - 2].text, USCRIPT_CYRILLIC))) {
            const auto marks = marksBetween(before[before.size() - 2].box.centerX(), dot->x);
            const bool colon = std::any_of(marks.begin(), marks.end(), [&](const InkMark& a) {
                return a.box.height <= 0.35 * cap && std::any_of(marks.begin(), marks.end(), [&](const InkMark& b) {
                           return b.box != a.box && b.box.height <= 0.35 * cap && shareColumns(a.box, b.box);
                       });
            });
            if (!colon) before.pop_back(), words[k - 1].fitToSymbols();
        }
        const RecognizedSymbol mark("\u00B7", *dot, std::min(words[k - 1].confidence, words[k].confidence));
        const int leftInk = words[k - 1].symbols.empty() ? left.right() : inkOf(words[k - 1].symbols.back().box).right();
        const int rightInk = words[k].symbols.empty() ? right.x : inkOf(words[k].symbols.front().box).x;
        if (dot->x - leftInk < apart && rightInk - dot->right() < apart) {
            words[k - 1].symbols.push_back(mark);
            words[k - 1].symbols.insert(words[k - 1].symbols.end(), words[k].symbols.begin(), words[k].symbols.end());
            words[k - 1].fitToSymbols();
            words[k - 1].inkLeft = words[k - 1].inkRight = 0;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
            --k;
            continue;
        }
        RecognizedWord word = words[k];
        word.symbols = {mark};
        word.inkLeft = word.inkRight = 0;
        word.fitToSymbols();
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(k), std::move(word));
        ++k;
    }
}

void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray) { mend(words, glyphs, gray, false); }

void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray, bool latinLine) {
    const int lineHeight = lineHeightOf(words);
    mendRangeDashes(words, glyphs, gray);
    const int dotScale = thaiLineHeightOf(words).value_or(lineHeight);
    mendEllipsisOfGlyphs(words, glyphs, dotScale);
    mendEllipsisAfterLine(words, gray, dotScale);
    mendQuotes(words, gray, lineHeight, latinLine);
    closeLowQuotes(words);
    pairHighQuotes(words);
    mendExclamations(words, gray, lineHeight);
    mendCornerBrackets(words, gray, lineHeight);
}

} // namespace kelvora::PunctuationInk
