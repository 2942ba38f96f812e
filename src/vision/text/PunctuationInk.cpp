#include "vision/text/PunctuationInk.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora::PunctuationInk {
namespace {

bool isDash(const std::string& s) { return s == "-" || s == "\u2212" || s == "\u2013" || s == "\u2014"; }
bool isDigit(const std::string& s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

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

// A dash opening a word right after a letter or a digit, closer to it than a word space, joins
// the two ("3日–7日", "3일–7일"): the line model reads it as the minus of an amount. As wide as
// a digit it is the range's en dash, else a hyphen.
void mendRangeDashes(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    // The engine's box of a digit may stray over the glyph beside it: the label's digits' median.
    std::vector<int> widths, heights;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (isDigit(s.text))
                if (const auto g = glyphUnder(s.box, glyphs)) widths.push_back(g->width), heights.push_back(g->height);
    if (widths.empty()) return;
    const int digitWidth = upperMedian(widths), digitHeight = upperMedian(heights);
    for (std::size_t k = 1; k < words.size(); ++k) {
        auto& w = words[k];
        const auto& before = words[k - 1];
        if (w.symbols.size() < 2 || before.symbols.empty() || !isDash(w.symbols[0].text) || !isDigit(w.symbols[1].text) ||
            !isLetterOrDigit(before.symbols.back().text))
            continue;
        const auto dash = glyphUnder(w.symbols[0].box, glyphs), left = glyphUnder(before.symbols.back().box, glyphs);
        if (!dash || !left || dash->height > 0.4 * dash->width || digitHeight < 2 * dash->height) continue;
        if (dash->x - left->right() >= 0.25 * digitHeight) continue;
        w.symbols[0].text = dash->width >= 0.75 * digitWidth ? "\u2013" : "-";
        w.rejoinText();
    }
}

bool isDot(const PixelRect& g, int lineHeight) {
    return g.height <= 0.35 * lineHeight && g.width <= 0.35 * lineHeight && g.width <= 1.8 * g.height &&
           g.height <= 1.8 * g.width;
}

// Three dots of one size in a row, evenly set, starting at `marks[from]` (sorted by x).
bool dotRunAt(const std::vector<PixelRect>& marks, std::size_t from, int lineHeight) {
    if (from + 3 > marks.size()) return false;
    const PixelRect& a = marks[from];
    for (std::size_t k = from; k < from + 3; ++k) {
        const PixelRect& d = marks[k];
        if (!isDot(d, lineHeight) || std::abs(d.height - a.height) > std::max(2.0, 0.35 * a.height) ||
            std::abs(d.width - a.width) > std::max(2.0, 0.35 * a.width) ||
            std::abs(d.centerY() - a.centerY()) > std::max(2.0, 0.3 * a.height))
            return false;
        if (k > from && (d.x - marks[k - 1].right() > 1.6 * a.width + 2 || d.x < marks[k - 1].right() - 1)) return false;
    }
    return true;
}

PixelRect unitedOf(const std::vector<PixelRect>& marks, std::size_t from, std::size_t count) {
    PixelRect r;
    for (std::size_t k = from; k < from + count; ++k) r = r.united(marks[k]);
    return r;
}

// An ellipsis ending a word that the line model read as one stop, a bar ("正在載入一") or a
// run of other marks: the detector's marks under those symbols are three dots in a row.
void mendEllipsisOfGlyphs(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int lineHeight) {
    std::vector<PixelRect> marks = glyphs;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    for (std::size_t from = 0; from + 3 <= marks.size(); ++from) {
        if (!dotRunAt(marks, from, lineHeight)) continue;
        const PixelRect run = unitedOf(marks, from, 3);
        // Read as an ellipsis already, whatever the symbols before it were read as.
        const bool read = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                return s.text == "\u2026" && !s.box.intersected(run).empty();
            });
        });
        for (auto& w : words) {
            if (read) break;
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
            RecognizedSymbol ellipsis{"\u2026", run, w.symbols[first].confidence};
            w.symbols.resize(first);
            w.symbols.push_back(std::move(ellipsis));
            w.fitToSymbols();
            break;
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
    if (last->symbols.empty() || last->symbols.back().text == "\u2026" || !isLetterOrDigit(last->symbols.back().text)) return;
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
    if (marks.size() < 3 || !dotRunAt(marks, 0, lineHeight) || marks[0].x - box.right() > 0.6 * lineHeight) return;
    // The dots stand on the line or halfway up it, never above its middle's top.
    const PixelRect run = unitedOf(marks, 0, 3);
    if (run.centerY() < box.y + 0.35 * box.height || run.bottom() > box.bottom() + pad) return;
    if (marks.size() > 3 && marks[3].x - run.right() < 0.5 * lineHeight) return;
    last->symbols.push_back({"\u2026", run, last->symbols.back().confidence});
    last->fitToSymbols();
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
// by a few pixels only: both must agree, and the pair's sum must lean one way.
int headOf(const QuoteMark& a, const QuoteMark& b) {
    if ((a.lean + b.lean) / 2 < std::max(1.0, 0.1 * a.box.height)) return 0;
    if (a.top > a.bottom && b.top > b.bottom && a.top + b.top >= 1.1 * (a.bottom + b.bottom)) return 1;
    if (a.bottom > a.top && b.bottom > b.top && a.bottom + b.bottom >= 1.1 * (a.top + b.top)) return -1;
    return 0;
}

bool isQuoteLike(const std::string& s) {
    return s == "\"" || s == "\u201C" || s == "\u201D" || s == "\u201E" || s == "\u2018" || s == "\u2019" || s == "'" ||
           s == "," || s == "\u05F4";
}

// A double quote's glyph from its two marks: low, it is the opening "„"; high, a "6" opens
// ("“") and a "9" closes ("”"). A straight or unclear pair keeps its reading.
std::optional<std::string> doubleQuoteOf(Pix* gray, const PixelRect& box, const PixelRect& line, int lineHeight) {
    const int pad = std::max(3, lineHeight / 6);
    const InkWindow ink(gray, {box.x - pad, line.y - pad, box.width + 2 * pad, line.height + 2 * pad});
    if (ink.empty()) return std::nullopt;
    const PixelRect& r = ink.rect();
    std::vector<QuoteMark> marks;
    for (const auto& points : ink.marks()) {
        const QuoteMark m = quoteMarkOf(points);
        if (m.box.height < 3 || m.box.x <= r.x || m.box.right() >= r.right()) continue;
        if (m.box.height > 0.55 * lineHeight) return std::nullopt;  // a letter in the window
        marks.push_back(m);
    }
    if (marks.size() != 2) return std::nullopt;
    const QuoteMark &a = marks[0], &b = marks[1];
    if (std::abs(a.box.height - b.box.height) > std::max(2.0, 0.3 * a.box.height) ||
        std::abs(a.box.centerY() - b.box.centerY()) > std::max(2.0, 0.3 * a.box.height) ||
        std::min(a.box.right(), b.box.right()) > std::max(a.box.x, b.box.x))
        return std::nullopt;
    const int head = headOf(a, b);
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

void mendQuotes(std::vector<RecognizedWord>& words, Pix* gray, int lineHeight) {
    if (!gray || lineHeight < 8) return;
    const PixelRect line = letterBand(words);
    if (line.empty()) return;
    for (auto& w : words) {
        bool changed = false;
        for (auto& s : w.symbols) {
            if (!isQuoteLike(s.text)) continue;
            // A comma inside a word or after one is a comma.
            if (s.text == "," && &s != &w.symbols.front()) continue;
            const auto quote = doubleQuoteOf(gray, s.box, line, lineHeight);
            // A gershayim is two straight strokes; a "9" after a Hebrew letter is one as well.
            if (!quote || (s.text == "\u05F4" && *quote != "\u201C") || (s.text == "," && *quote != "\u201E")) continue;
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
            auto column = [&](const PixelRect& m) { return std::min(m.right(), dot->right()) > std::max(m.x, dot->x); };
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

} // namespace

void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray) {
    const int lineHeight = lineHeightOf(words);
    mendRangeDashes(words, glyphs);
    mendEllipsisOfGlyphs(words, glyphs, lineHeight);
    mendEllipsisAfterLine(words, gray, lineHeight);
    mendQuotes(words, gray, lineHeight);
    mendExclamations(words, gray, lineHeight);
}

} // namespace kelvora::PunctuationInk
