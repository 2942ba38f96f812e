#include "vision/text/PairedMarks.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptReading.h"

namespace kelvora {
namespace {

struct MarkPair {
    const char* opening;
    const char* closing;
    // Guillemets stand only at a word's edges: a letter's stroke inside a word ("ж") is no twin.
    bool atWordEdges = false;
    // In a line set in em cells, read alone as another sign ("「" as "！", "」" as "1") that the
    // ink shows it is not: a full-width form.
    bool fullWidth = false;
    // In a line set in em cells, turned half round about the line's middle, not its own: the
    // opening one stands in the upper part of its em, the closing one in the lower ("「", "」",
    // which the line model reads as "[" and "]" too).
    bool turnsAboutLine = false;
};

constexpr MarkPair kMarkPairs[] = {
    {"(", ")"},
    {"[", "]", false, true, true},
    {"\uFF08", "\uFF09", false, true},
    {"\uFF3B", "\uFF3D", false, true},
    {"\u300C", "\u300D", false, true, true},
    {"\u300E", "\u300F", false, true, true},
    {"\u2018", "\u2019"},
    {"\u201C", "\u201D"},
    {"\u300A", "\u300B", false, true},
    {"\u3008", "\u3009", false, true},
    {"\u3010", "\u3011", false, true},
    {"\u3014", "\u3015", false, true},
    {"\u00AB", "\u00BB", true},
};

using MarkPoints = std::vector<std::pair<int, int>>;

struct PairMark {
    PixelRect box;
    std::vector<bool> on;  // row by row over the box

    bool at(int x, int y) const {
        if (x < 0 || y < 0 || x >= box.width || y >= box.height) return false;
        return on[static_cast<std::size_t>(y * box.width + x)];
    }
};

PairMark pairMarkOf(const MarkPoints& points) {
    PairMark m{smallMarkOf(points).box, {}};
    m.on.assign(static_cast<std::size_t>(m.box.area()), false);
    for (const auto& [x, y] : points) m.on[static_cast<std::size_t>((y - m.box.y) * m.box.width + (x - m.box.x))] = true;
    return m;
}

// How well `b` covers `a` turned half round, both centred on each other: the shared ink over
// the ink of either, at the best shift of a pixel.
double halfTurnLikeness(const PairMark& a, const PairMark& b) {
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int offX = (b.box.width - a.box.width) / 2 + dx, offY = (b.box.height - a.box.height) / 2 + dy;
            long both = 0, either = 0;
            std::vector<bool> seen(b.on.size(), false);
            for (int y = 0; y < a.box.height; ++y)
                for (int x = 0; x < a.box.width; ++x) {
                    if (!a.at(a.box.width - 1 - x, a.box.height - 1 - y)) continue;
                    const int bx = x + offX, by = y + offY;
                    const bool hit = b.at(bx, by);
                    ++either;
                    if (hit) ++both, seen[static_cast<std::size_t>(by * b.box.width + bx)] = true;
                }
            for (std::size_t k = 0; k < b.on.size(); ++k) either += b.on[k] && !seen[k];
            if (either > 0) best = std::max(best, static_cast<double>(both) / static_cast<double>(either));
        }
    return best;
}

// A letter of a script that sets apostrophes: "’" between two of them is one ("Luca’s"), where
// after Hangul or Han it closes a quote a particle follows ("‘루카’에").
bool isApostropheLetter(const std::string& symbol) {
    const auto cps = text::codePoints(symbol);
    return cps.size() == 1 && u_isalpha(static_cast<UChar32>(cps[0])) && !ScriptReading::isCompoundWord(symbol);
}

// Quote marks of either side; guillemets only with `guillemets`, French sets a space inside them.
bool isQuoteMarkWord(const RecognizedWord& w, bool guillemets) {
    static const std::string kQuotes[] = {"\u201C", "\u201D", "\u201E", "\u2018", "\u2019", "\u201A", "\"", "'"};
    return !w.symbols.empty() && std::all_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
        return std::find(std::begin(kQuotes), std::end(kQuotes), s.text) != std::end(kQuotes) ||
               (guillemets && (s.text == "\u00AB" || s.text == "\u00BB"));
    });
}

}  // namespace

void PairedMarks::joinLoneQuotes(std::vector<RecognizedWord>& words, Pix* gray, bool guillemets) {
    if (words.size() < 2 || !gray) return;
    PixelRect label;
    for (const auto& w : words) label = label.united(w.box);
    // The detector's marks may leave a quote's second mark out: the screenshot's ink is measured,
    // in one window whose edge is the label's background.
    const int pad = std::max(3, label.height / 4);
    const InkWindow ink(gray, {label.x - pad, label.y - pad, label.width + 2 * pad, label.height + 2 * pad});
    if (ink.empty()) return;
    // The widest run of inkless columns between word k and word k + 1, from the middle of one's
    // edge symbol to the other's; -1 where unknown.
    auto gapAfter = [&](std::size_t k) {
        const int from = words[k].symbols.back().box.centerX(), to = words[k + 1].symbols.front().box.centerX();
        if (to - from < 3) return -1;
        int widest = 0, run = 0;
        for (int x = from; x < to; ++x) {
            bool any = false;
            for (int y = ink.rect().y; y < ink.rect().bottom() && !any; ++y) any = ink.ink(x, y);
            run = any ? 0 : run + 1;
            widest = std::max(widest, run);
        }
        return widest;
    };
    for (std::size_t k = 0; k < words.size() && words.size() > 1; ++k) {
        if (!isQuoteMarkWord(words[k], guillemets)) continue;
        std::vector<int> gaps;
        for (std::size_t j = 0; j + 1 < words.size(); ++j) gaps.push_back(gapAfter(j));
        const int before = k > 0 ? gaps[k - 1] : -1, after = k + 1 < words.size() ? gaps[k] : -1;
        // The label's narrowest word space away from the quote.
        int space = -1;
        for (std::size_t j = 0; j < gaps.size(); ++j)
            if (gaps[j] >= 0 && j + 1 != k && j != k) space = space < 0 ? gaps[j] : std::min(space, gaps[j]);
        const int height = words[after >= 0 ? k + 1 : k - 1].box.height;
        auto joins = [&](int near, int far) {
            if (near < 0 || (far >= 0 && 2 * near >= far) || (space >= 0 && 2 * near >= space)) return false;
            return far >= 0 || space >= 0 || near < 0.2 * height;
        };
        std::size_t into = k;
        if (k + 1 < words.size() && joins(after, before)) into = k + 1;
        else if (k > 0 && joins(before, after)) into = k - 1;
        if (into == k) continue;
        RecognizedWord& quote = words[k];
        RecognizedWord& word = words[into];
        const bool known = word.inkRight > word.inkLeft && quote.inkRight > quote.inkLeft;
        if (into > k) word.symbols.insert(word.symbols.begin(), quote.symbols.begin(), quote.symbols.end());
        else word.symbols.insert(word.symbols.end(), quote.symbols.begin(), quote.symbols.end());
        if (known) word.inkLeft = std::min(word.inkLeft, quote.inkLeft), word.inkRight = std::max(word.inkRight, quote.inkRight);
        word.confidence = std::min(word.confidence, quote.confidence);
        word.fitToSymbols();
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
        if (k > 0) --k;
    }
}

void PairedMarks::restoreTwins(std::vector<RecognizedWord>& words, Pix* gray, bool emCells) {
    if (!gray || words.empty()) return;
    std::vector<std::pair<std::size_t, std::size_t>> at;  // the label's symbols in order
    PixelRect label;
    for (std::size_t w = 0; w < words.size(); ++w)
        for (std::size_t s = 0; s < words[w].symbols.size(); ++s) at.emplace_back(w, s), label = label.united(words[w].symbols[s].box);
    if (at.size() < 2 || label.height < 8) return;
    auto symbol = [&](std::size_t k) -> const RecognizedSymbol& { return words[at[k].first].symbols[at[k].second]; };

    // One mark missing per label at most: the ink is read once.
    std::optional<std::pair<std::size_t, bool>> lone;  // the symbol, and whether it closes
    const MarkPair* pair = nullptr;
    for (const auto& p : kMarkPairs) {
        int depth = 0, unopened = -1;
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (symbol(k).text == p.opening) ++depth;
            else if (symbol(k).text == p.closing) {
                const bool apostrophe = k > 0 && k + 1 < at.size() && at[k - 1].first == at[k].first &&
                                        at[k + 1].first == at[k].first && isApostropheLetter(symbol(k - 1).text) &&
                                        isApostropheLetter(symbol(k + 1).text);
                if (apostrophe) continue;
                if (depth > 0) --depth;
                else if (unopened < 0) unopened = static_cast<int>(k);
            }
        }
        std::optional<std::pair<std::size_t, bool>> found;
        if (unopened >= 0 && depth == 0) found = {{static_cast<std::size_t>(unopened), true}};
        else if (unopened < 0 && depth == 1)
            for (std::size_t k = at.size(); k-- > 0;)
                if (symbol(k).text == p.opening) {
                    found = {{k, false}};
                    break;
                }
        if (!found) continue;
        if (lone) return;
        lone = found, pair = &p;
    }
    if (!lone) return;
    const auto [k, closes] = *lone;
    const RecognizedSymbol& sign = symbol(k);

    const int pad = std::max(3, label.height / 3);
    auto marksOut = [&](int reach) {
        const int left = closes ? reach : pad, right = closes ? pad : reach;
        const InkWindow window(gray, {label.x - left, label.y - pad, label.width + left + right, label.height + 2 * pad});
        std::vector<PairMark> found;
        for (const auto& points : window.marks()) found.push_back(pairMarkOf(points));
        return found;
    };
    // In em cells the twin's ink keeps to the side of its cell that faces the text, and the
    // engine's first box may start past it: the window reaches a whole em out on the twin's side,
    // unless it takes in the edge of a row or a button (its ground then is no label's).
    std::vector<PairMark> marks = marksOut(emCells ? std::max(pad, label.height) : pad);
    if (emCells && std::any_of(marks.begin(), marks.end(), [&](const PairMark& m) {
            return m.box.width > label.width && m.box.height > label.height;
        }))
        marks = marksOut(pad);
    if (marks.empty()) return;
    // The sign's own ink: its box's outermost mark on the pair's open side. In em cells a rule
    // or a button's edge that runs under the box (wider than the label is tall, or off the
    // sign's rows) is none.
    const PairMark* own = nullptr;
    for (const auto& m : marks) {
        if (m.box.centerX() < sign.box.x || m.box.centerX() >= sign.box.right() || m.box.height < 3) continue;
        if (emCells && (m.box.width > label.height || m.box.centerY() < sign.box.y || m.box.centerY() >= sign.box.bottom()))
            continue;
        if (!own || (closes ? m.box.right() > own->box.right() : m.box.x < own->box.x)) own = &m;
    }
    // The symbols read over a mark: under a symbol's middle, or half under a sign's box (one of a
    // double quote's two marks).
    auto readersOf = [&](const PixelRect& b) {
        std::vector<std::size_t> readers;
        for (std::size_t a = 0; a < at.size(); ++a) {
            const RecognizedSymbol& r = symbol(a);
            const double cx = r.box.centerX();
            const int across = std::min(r.box.right(), b.right()) - std::max(r.box.x, b.x);
            if ((cx >= b.x && cx < b.right()) || (!text::hasLetterOrDigit(r.text) && 2 * across >= b.width)) readers.push_back(a);
        }
        return readers;
    };
    const int slack = std::max(2, label.height / 8);
    if (!own && emCells) {
        // The engine boxes a mark in em cells a cell past its ink at times: the sign's ink is then
        // the nearest small unread mark within an em before its box (after it, for an opening one).
        for (const auto& m : marks) {
            const PixelRect& b = m.box;
            const int off = closes ? sign.box.x - b.right() : b.x - sign.box.right();
            if (off < -slack || off > label.height || b.height < 3 || 2 * b.height > label.height || 2 * b.width > label.height ||
                b.centerY() < sign.box.y || b.centerY() >= sign.box.bottom() || !readersOf(b).empty())
                continue;
            if (!own || (closes ? b.right() > own->box.right() : b.x < own->box.x)) own = &m;
        }
    }
    if (!own || own->box.width > label.height) return;
    const PixelRect& o = own->box;
    // The twin: on the pair's other side, unread, as tall and wide, at the same height (or, for a
    // pair turned about the line, the opening one higher by up to two thirds of its height).
    const PairMark* twin = nullptr;
    std::optional<std::size_t> misread;  // the symbol read over the twin's ink, where that is another sign
    for (const auto& m : marks) {
        const PixelRect& b = m.box;
        if (&m == own || (closes ? b.right() > o.x : b.x < o.right())) continue;
        const int lower = closes ? o.y - b.y : b.y - o.y;  // how far the closing one stands below
        const bool placed = emCells && pair->turnsAboutLine
                                ? lower >= -slack && 3 * lower <= 2 * o.height + 3 * slack && std::abs(b.height - o.height) <= slack
                                : std::abs(b.y - o.y) <= slack && std::abs(b.bottom() - o.bottom()) <= slack;
        if (!placed || std::abs(b.width - o.width) > std::max(2, o.width / 4)) continue;
        const std::vector<std::size_t> readers = readersOf(b);
        // A full-width mark read alone as one sign or figure that is no letter.
        std::optional<std::size_t> as;
        if (readers.size() == 1 && emCells && pair->fullWidth) {
            const std::string& r = symbol(readers[0]).text;
            const auto cps = text::codePoints(r);
            if (cps.size() == 1 && !u_isalpha(static_cast<UChar32>(cps[0])) && r != pair->opening && r != pair->closing &&
                readers[0] != k)
                as = readers[0];
        }
        if ((!readers.empty() && !as) || halfTurnLikeness(*own, m) < 0.6) continue;
        if (!twin || (closes ? b.x > twin->box.x : b.x < twin->box.x)) twin = &m, misread = as;
    }
    if (!twin) return;
    // Between the twins stands at least one read symbol.
    const PixelRect t = twin->box;
    if (misread) {
        if (closes ? *misread + 1 >= k : *misread <= k + 1) return;
        auto& word = words[at[*misread].first];
        word.symbols[at[*misread].second].text = closes ? pair->opening : pair->closing;
        word.rejoinText();
        return;
    }
    const double middle = t.centerX();
    std::size_t before = 0;  // the symbols left of the twin
    while (before < at.size() && symbol(before).box.centerX() < middle) ++before;
    if (emCells) {
        // A box that lies half over the twin's unread ink has slipped off its glyph, which stands
        // on the side of the text.
        auto onTwin = [&](std::size_t a) {
            const PixelRect& b = symbol(a).box;
            return 2 * (std::min(b.right(), t.right()) - std::max(b.x, t.x)) >= t.width;
        };
        if (closes)
            while (before > 0 && onTwin(before - 1)) --before;
        else
            while (before < at.size() && onTwin(before)) ++before;
    }
    if (closes ? before >= k : before <= k + 1) return;
    if (pair->atWordEdges) {
        // No letter or figure of the word between the twin and the word's edge.
        const auto& [word, symbolAt] = closes ? at[before] : at[before - 1];
        const auto& inWord = words[word].symbols;
        const auto from = inWord.begin() + static_cast<std::ptrdiff_t>(symbolAt);
        const auto hasLetter = [](const RecognizedSymbol& x) { return text::hasLetterOrDigit(x.text); };
        if (closes ? std::any_of(inWord.begin(), from, hasLetter) : std::any_of(from + 1, inWord.end(), hasLetter)) return;
    }
    RecognizedSymbol twinSign(closes ? pair->opening : pair->closing, t, sign.confidence);
    if (closes) {
        auto& word = words[at[before].first];
        word.symbols.insert(word.symbols.begin() + static_cast<std::ptrdiff_t>(at[before].second), std::move(twinSign));
        word.fitToSymbols();
    } else {
        auto& word = words[at[before - 1].first];
        word.symbols.insert(word.symbols.begin() + static_cast<std::ptrdiff_t>(at[before - 1].second) + 1, std::move(twinSign));
        word.fitToSymbols();
    }
}

}  // namespace kelvora
