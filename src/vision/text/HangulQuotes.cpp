#include "vision/text/HangulQuotes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// What the line model reads in a quote's place: a quote of another kind or count, or a sign of
// its size and height. The old vowel "ㆍ" is the model's middle dot, not a letter of today's words;
// an asterisk's ink spreads as wide as it stands, never a quote's mark.
bool readsAsQuote(const std::string& s) {
    static const char* const signs[] = {"\u2018", "\u2019", "\u201C", "\u201D", "'",      "\"", "`", ":", ";",
                                        ",",      ".",      "\u00B7", "\u318D", "\u00B4", "*"};
    return std::find(std::begin(signs), std::end(signs), s) != std::end(signs);
}

struct QuoteInk {
    PixelRect box;
    int top = 0, bottom = 0;  // ink in the mark's top and bottom thirds
};

QuoteInk quoteInkOf(const std::vector<std::pair<int, int>>& points) {
    QuoteInk m{boxOfPoints(points)};
    const int third = std::max(1, m.box.height / 3);
    for (const auto& [x, y] : points) {
        if (y < m.box.y + third) ++m.top;
        else if (y >= m.box.bottom() - third) ++m.bottom;
    }
    return m;
}

bool shareColumns(const PixelRect& a, const PixelRect& b) { return a.x < b.right() + 1 && b.x < a.right() + 1; }

// One quote on the line: its marks (one or two), and where the label reads it.
struct Quote {
    PixelRect box;
    std::vector<QuoteInk> marks;
    std::optional<std::pair<std::size_t, std::size_t>> readAt;  // (word, symbol) of a sign over it
    int head = 0;                                               // +1 a "9" (closes), -1 a "6" (opens)
};

// Where the ink of a quote gathers: at its top for "’" and "”", at its bottom for "‘" and "“".
int headOf(const std::vector<QuoteInk>& marks) {
    int top = 0, bottom = 0;
    for (const auto& m : marks) top += m.top, bottom += m.bottom;
    if (4 * top >= 5 * bottom && top > bottom) return 1;
    if (4 * bottom >= 5 * top && bottom > top) return -1;
    return 0;
}

}  // namespace

void HangulQuotes::restore(std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || words.empty()) return;
    std::vector<int> tops, bottoms;
    PixelRect label;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            label = label.united(s.box);
            if (HangulSyllables::isSyllableSymbol(s.text)) tops.push_back(s.box.y), bottoms.push_back(s.box.bottom());
        }
    if (tops.empty()) return;
    const int top = upperMedian(tops), bottom = upperMedian(bottoms), height = bottom - top;
    if (height < 10) return;
    // A quote before the first word or after the last lies outside the symbols' boxes.
    const int pad = height * 3 / 5;
    const InkWindow window(gray, {label.x - pad, top - height / 4, label.width + 2 * pad, height + height / 2});
    if (window.empty()) return;
    const PixelRect& r = window.rect();
    // The window's ink by columns: a thin stroke may break into pieces one over the other, and
    // a syllable's parts stand over or under one another too.
    auto pieces = window.marks();
    std::sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return boxOfPoints(a).x < boxOfPoints(b).x; });
    std::vector<std::vector<std::pair<int, int>>> columns;
    PixelRect last;
    for (auto& p : pieces) {
        const PixelRect b = boxOfPoints(p);
        if (columns.empty() || !shareColumns(last, b)) columns.emplace_back(), last = b;
        else last = last.united(b);
        columns.back().insert(columns.back().end(), p.begin(), p.end());
    }
    std::vector<QuoteInk> marks;
    for (const auto& c : columns) {
        const QuoteInk m = quoteInkOf(c);
        const PixelRect& b = m.box;
        if (b.x <= r.x || b.right() >= r.right() || b.y <= r.y) continue;
        // Small, upright and hung from the syllables' top.
        if (b.height < 0.2 * height || b.height > 0.5 * height || b.width < 2 || b.width > 0.3 * height ||
            5 * b.height < 6 * b.width || b.y > top + 0.2 * height || b.bottom() > top + 0.55 * height)
            continue;
        marks.push_back(m);
    }
    std::sort(marks.begin(), marks.end(), [](const QuoteInk& a, const QuoteInk& b) { return a.box.x < b.box.x; });
    // Each mark's reading: a sign over it, or a letter whose middle it holds (then no quote's).
    using At = std::optional<std::pair<std::size_t, std::size_t>>;
    std::vector<At> readAt(marks.size());
    std::vector<bool> letter(marks.size(), false);
    for (std::size_t n = 0; n < marks.size(); ++n)
        for (std::size_t k = 0; k < words.size(); ++k)
            for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
                const auto& s = words[k].symbols[i];
                const PixelRect& b = marks[n].box;
                const int across = std::min(s.box.right(), b.right()) - std::max(s.box.x, b.x);
                // A box the engine stretched over the next cell or two puts its middle anywhere.
                const bool inside = s.box.centerX() >= b.x && s.box.centerX() < b.right() && 2 * s.box.width <= 3 * height;
                // A sign's box may stray off the mark onto the syllable beside it, over all but a
                // pixel or two of its width.
                if (!readsAsQuote(s.text)) letter[n] = letter[n] || inside;
                else if ((inside || across > 0) && !readAt[n]) readAt[n] = {{k, i}};
            }
    std::vector<Quote> quotes;
    for (std::size_t n = 0; n < marks.size(); ++n) {
        if (letter[n]) continue;
        const QuoteInk& m = marks[n];
        // A double quote's second mark stands about its width from the first, at its level.
        if (!quotes.empty() && quotes.back().marks.size() == 1) {
            Quote& q = quotes.back();
            const QuoteInk& first = q.marks.front();
            const bool sameSign = q.readAt && readAt[n] && *q.readAt == *readAt[n];
            const bool twin = (!q.readAt || !readAt[n]) && m.box.x - first.box.right() <= std::max(3, 3 * first.box.width / 2) &&
                              std::abs(m.box.y - first.box.y) <= std::max(2, first.box.height / 4) &&
                              std::abs(m.box.height - first.box.height) <= std::max(2, first.box.height / 4);
            if (sameSign || twin) {
                q.marks.push_back(m);
                q.box = q.box.united(m.box);
                if (!q.readAt) q.readAt = readAt[n];
                continue;
            }
        }
        quotes.push_back({m.box, {m}, readAt[n], 0});
    }
    for (auto& q : quotes) q.head = headOf(q.marks);
    const auto readAs = [&](const Quote& q) {
        return q.readAt ? words[q.readAt->first].symbols[q.readAt->second].text : std::string{};
    };
    // A pair's two quotes are of one kind: a double quote's mark may run into the letter beside it.
    const auto isDouble = [&](const Quote& q) {
        return q.marks.size() == 2 || (quotes.size() == 2 && (quotes[0].marks.size() == 2 || quotes[1].marks.size() == 2));
    };
    // The first of a pair opens it and the second closes it; a lone one goes by its head, and
    // stays as read where that is a quote of its count.
    std::vector<std::pair<const Quote*, bool>> told;  // the quote, and whether it opens
    if (quotes.size() == 2) {
        told = {{&quotes[0], true}, {&quotes[1], false}};
    } else {
        for (const auto& q : quotes) {
            const std::string read = readAs(q);
            const bool asRead = isDouble(q) ? read == "\u201C" || read == "\u201D" : read == "\u2018" || read == "\u2019";
            if (q.head != 0 && !asRead) told.emplace_back(&q, q.head < 0);
        }
    }
    // From the last, so that a quote put in leaves the earlier symbols where they were.
    for (auto it = told.rbegin(); it != told.rend(); ++it) {
        const Quote& q = *it->first;
        const bool opens = it->second;
        const std::string sign = isDouble(q) ? (opens ? "\u201C" : "\u201D") : (opens ? "\u2018" : "\u2019");
        if (q.readAt) {
            auto& w = words[q.readAt->first];
            w.symbols[q.readAt->second].text = sign;
            w.rejoinText();
            continue;
        }
        // The symbol the quote hugs: the one after an opening quote, before a closing one.
        std::optional<std::pair<std::size_t, std::size_t>> beside;
        for (std::size_t k = 0; k < words.size(); ++k)
            for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
                const double middle = words[k].symbols[i].box.centerX();
                if (opens ? middle > q.box.centerX() && !beside : middle < q.box.centerX()) beside = {{k, i}};
            }
        if (!beside) continue;
        auto& w = words[beside->first];
        const float sure = w.symbols[beside->second].confidence;
        w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(beside->second + (opens ? 0 : 1)),
                         RecognizedSymbol(sign, q.box, sure));
        w.fitToSymbols();
    }
}

}  // namespace kelvora
