#include "vision/text/HanWordSpaces.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkGaps.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SquareCellWords.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// Han ink fills about this share of the em's height.
constexpr double kInkPerEm = 0.92;
// What a cell must move on past its neighbour's to be a space, in ems (a space is about 0.2).
constexpr double kSpaceShare = 0.1;
// The same between Han, kana or a bracket and a Latin letter or a digit.
constexpr double kMixedSpaceShare = 0.15;
// The same between a Han glyph and a Latin letter or a digit in a line without kana, less the
// pixels that the ink's soft edges take off their gap whatever the size: a space in small type
// is a few pixels.
constexpr double kHanMixedSpaceShare = 0.175;
constexpr double kSoftEdgePixels = 1.25;
// The same beside kana, whose narrow glyphs ("し", "ン") lean to one side of their cells.
constexpr double kKanaSpaceShare = 0.18;
// The least share of its em a whole Han glyph's ink fills.
constexpr double kWholeGlyph = 0.75;
// The least width, in ems, of one column of ink that Han glyphs set touching fill.
constexpr double kTouchingHanColumn = 1.75;
// The most figures that one column of ink may hold.
constexpr std::size_t kTouchingFigures = 8;
// The most Han or kana glyphs that one column of small type may hold, and the em, in pixels, of
// type that small: its glyphs' edges run together.
constexpr std::size_t kTouchingSmallGlyphs = 4;
constexpr double kSmallTypeEm = 32;
// The widest gap, in ems, between the ink of two Latin letters or figures of one word.
constexpr double kLetterSpacing = 0.1;
// The share of its em a full-width bracket's ink and its empty side fill, less its bearing.
constexpr double kBracketCell = 0.9;
// The most of its em a full-width bracket's ink spans alone.
constexpr double kBracketAlone = 0.5;

bool allHanGlyphs(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && std::all_of(cps.begin(), cps.end(), ScriptText::isHanGlyph);
}

bool holdsKana(const std::string& s) {
    const auto cps = text::codePoints(s);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) {
        const UScriptCode script = ScriptText::scriptOf(c);
        return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
    });
}

// Whether the text's last (or first) character passes `pred`.
template <typename Pred>
bool atEnd(const std::string& s, bool last, Pred pred) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && pred(last ? cps.back() : cps.front());
}

// A Latin letter, a digit or an amount's sign (not kana, whose ink stands as loose as Han's).
bool isProportional(char32_t c) {
    const UScriptCode s = ScriptText::scriptOf(c);
    return u_isdigit(static_cast<UChar32>(c)) || (u_charType(static_cast<UChar32>(c)) == U_CURRENCY_SYMBOL && c < 0x3000) ||
           (u_isalpha(static_cast<UChar32>(c)) && (s == USCRIPT_LATIN || s == USCRIPT_GREEK || s == USCRIPT_CYRILLIC));
}

// An en or em dash, or a horizontal bar: its ink runs across its whole cell.
bool isRuleDash(char32_t c) { return c == 0x2013 || c == 0x2014 || c == 0x2015; }

// A dash keeps no margin beside its ink, as a figure keeps little; a minus sign keeps a figure's.
bool isProportionalOrDash(char32_t c) { return isProportional(c) || isRuleDash(c) || c == 0x2212; }

bool hasKnownInk(const RecognizedWord& w) { return w.inkRight > w.inkLeft; }

// The box of the glyphs of `ink` that lie whole inside `column` (one of InkGaps::columns).
PixelRect glyphsInColumn(const std::vector<PixelRect>& ink, const std::pair<int, int>& column) {
    PixelRect span;
    for (const auto& g : ink)
        if (g.x >= column.first && g.right() <= column.second) span = span.united(g);
    return span;
}

bool isHanOrKana(char32_t c) {
    const UScriptCode s = ScriptText::scriptOf(c);
    return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA;
}

bool isBracket(char32_t c, bool closing) {
    return u_charType(static_cast<UChar32>(c)) == (closing ? U_END_PUNCTUATION : U_START_PUNCTUATION);
}

bool isFullWidthForm(char32_t c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65); }

bool isLoneBracket(const std::string& s, bool closing) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && isBracket(cps.front(), closing);
}

// A bracket the engine read as a word of its own joins the Han or kana it hugs.
void joinLoneBrackets(std::vector<RecognizedWord>& words) {
    for (std::size_t k = 1; k < words.size();) {
        RecognizedWord &before = words[k - 1], &after = words[k];
        const bool closes = isLoneBracket(after.text, true) && atEnd(before.text, true, isHanOrKana);
        const bool opens = isLoneBracket(before.text, false) && atEnd(after.text, false, isHanOrKana);
        if (!closes && !opens) {
            ++k;
            continue;
        }
        RecognizedWord& kept = closes ? before : after;
        const RecognizedWord& bracket = closes ? after : before;
        kept.symbols.insert(closes ? kept.symbols.end() : kept.symbols.begin(), bracket.symbols.begin(), bracket.symbols.end());
        kept.rejoinText();
        kept.box = kept.box.united(bracket.box);
        if (hasKnownInk(bracket)) {
            kept.inkLeft = hasKnownInk(kept) ? std::min(kept.inkLeft, bracket.inkLeft) : bracket.inkLeft;
            kept.inkRight = hasKnownInk(kept) ? std::max(kept.inkRight, bracket.inkRight) : bracket.inkRight;
        }
        kept.confidence = std::min(kept.confidence, bracket.confidence);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(closes ? k : k - 1));
    }
}

// How a glyph keeps its ink in its cell.
enum class Cell {
    han,           // about the middle of an em
    kana,          // about the middle of an em, less surely
    proportional,  // near its edges (a Latin letter, a figure)
    bracket,       // to the far side of an em from the gap
};

Cell cellAtEnd(const std::string& s, bool last) {
    if (atEnd(s, last, ScriptText::isHanGlyph)) return Cell::han;
    if (atEnd(s, last, isHanOrKana)) return Cell::kana;
    return HanWordSpaces::fullWidthBracketAtEnd(s, last) ? Cell::bracket : Cell::proportional;
}

struct CellGap {
    int from = 0, to = 0;  // free columns [from, to)
};

// Columns of ink the characters laid over them share with a Han glyph before the rest ("次/"
// where a slash leans into the glyph), by their left edges: that glyph's left edge is the
// column's.
struct SharedHanColumns {
    std::vector<int> hanFirst;
    // The same where figures or signs lead the column and a Han glyph ends it ("12月"), by
    // their right edges.
    std::vector<int> hanLast;
    // The width of a column that Han glyphs set touching fill alone ("剩餘"), per glyph: a
    // little under their pitch, which their height tells less surely in small text.
    std::vector<int> touchingHanWidths;

    bool leads(int left) const { return std::find(hanFirst.begin(), hanFirst.end(), left) != hanFirst.end(); }
    bool ends(int right) const { return std::find(hanLast.begin(), hanLast.end(), right) != hanLast.end(); }
};

class GlyphCells {
public:
    GlyphCells(const std::vector<PixelRect>& ink, double em) : columns_(InkGaps::columns(ink)), em_(em) {
        for (const auto& c : columns_) heights_.push_back(glyphsInColumn(ink, c).height);
    }

    // The columns whose ink a figure, a Latin letter, a dash or an amount's sign ends (by their
    // right edges) or starts (by their left edges): a glyph's gap to such a neighbour tells
    // nothing of its own margin there, set tight as figures are beside Han.
    void setProportionalEdges(std::vector<int> ends, std::vector<int> starts) {
        proportionalEnds_ = std::move(ends), proportionalStarts_ = std::move(starts);
    }

    // A gap between Han and a figure or a Latin letter is taken with the pixels soft edges take
    // off it: not in a line of kana, which sets its figures close to Han.
    void allowSoftEdges() { softEdges_ = true; }

    // The free runs between the columns inside [left, right].
    std::vector<CellGap> runsWithin(int left, int right) const {
        std::vector<CellGap> runs;
        for (std::size_t k = 1; k < columns_.size(); ++k) {
            const CellGap r{columns_[k - 1].second, columns_[k].first};
            if (r.to > r.from && r.from >= left && r.to <= right) runs.push_back(r);
        }
        return runs;
    }

    // Whether the glyphs on either side of `run` stand a space apart: the ink next to the run,
    // as far as one em reaches, is taken as one Han glyph about the middle of its cell where
    // `left` (`right`) is Han; a bracket's ink (the column next to the run) leaves the rest of
    // its em on the run's side but for a bearing; a Latin letter or a digit keeps its ink near
    // its edges.
    // Nothing is told where a Han glyph's ink touches a narrower glyph's (one column wider than
    // an em, short of two): its margin is not known. Han glyphs that touch fill their cells. Where
    // the Han glyph leads the column after the run (`shared`), its ink is taken to fill its em as
    // a glyph's ink fills it in height. (A glyph after the narrower one, "2月", may be narrow.)
    std::optional<bool> spaced(const CellGap& run, Cell left = Cell::han, Cell right = Cell::han,
                               const SharedHanColumns* shared = nullptr) const {
        // The column next to the run always counts: glyphs set tight may share one column.
        int leftInk = run.from, rightInk = run.to;
        // The bracket's column: its width, and its height, which is about its em (the engine's
        // boxes of Han stand lower in some faces).
        std::pair<int, int> leftColumn{0, 0}, rightColumn{0, 0};
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            const auto& c = columns_[k];
            if (c.second == run.from || (c.second <= run.from && run.from - c.first <= em_)) leftInk = std::min(leftInk, c.first);
            if (c.first == run.to || (c.first >= run.to && c.second - run.to <= em_)) rightInk = std::max(rightInk, c.second);
            if (c.second == run.from) leftColumn = {c.second - c.first, heights_[k]};
            if (c.first == run.to) rightColumn = {c.second - c.first, heights_[k]};
        }
        const auto touching = [&](std::pair<int, int> column, Cell cell) {
            return cell == Cell::han && column.first > 1.1 * em_ && column.first < kTouchingHanColumn * em_;
        };
        const bool rightShared = shared && right == Cell::han && shared->leads(run.to) && touching(rightColumn, right);
        if (touching(leftColumn, left) || (touching(rightColumn, right) && !rightShared)) return std::nullopt;
        // A Han glyph whose ink touches the figures before it ("12月") leaves its margin unknown.
        if (shared && left == Cell::han && shared->ends(run.from)) return std::nullopt;
        if (rightShared) rightInk = run.to + static_cast<int>(std::lround(kInkPerEm * em_));
        // The free run on the far side of a glyph's ink, from its neighbour there.
        std::optional<int> farLeft, farRight;
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            if (k > 0 && columns_[k].first == leftInk && !holds(proportionalEnds_, columns_[k - 1].second))
                farLeft = leftInk - columns_[k - 1].second;
            if (k + 1 < columns_.size() && columns_[k].second == rightInk && !holds(proportionalStarts_, columns_[k + 1].first))
                farRight = columns_[k + 1].first - rightInk;
        }
        const auto margin = [&](int span, std::pair<int, int> column, Cell cell, std::optional<int> far) {
            if (cell == Cell::bracket) {
                // A bracket touching the glyph it encloses ("二）") shares its column: its own ink
                // is what the column holds past that glyph's em.
                const double ink = column.first > kBracketAlone * em_ ? std::max(0.0, column.first - em_) : column.first;
                return std::max(0.0, kBracketCell * std::max<double>(em_, column.second) - ink);
            }
            if (cell != Cell::han && cell != Cell::kana) return 0.0;
            // A glyph whose ink leans to one side of its cell ("月") leaves the rest of its
            // margins on the other: its neighbour there stands closer than half of them. (Ink
            // narrower than that is likely a part of a glyph whose other part stands apart.)
            // Han glyphs set touching, one column of ink, leave the rest of all their cells at its
            // ends (beside Han: a figure's gap is told by the glyphs' pitch already).
            const double cells = left == Cell::han && right == Cell::han && span >= kTouchingHanColumn * em_
                                     ? std::round(span / em_)
                                     : 1.0;
            const double free = std::max(0.0, cells * em_ - std::min<double>(span, cells * em_));
            return far && span >= kWholeGlyph * em_ ? std::max(free / 2, free - *far) : free / 2;
        };
        const double moved = (run.to - run.from) - margin(run.from - leftInk, leftColumn, left, farLeft) -
                             margin(rightInk - run.to, rightColumn, right, farRight);
        // A figure's or a letter's own margin varies more ("1"): it takes more to be a space,
        // and beside one that margin, not a kana's lean, decides.
        const bool proportional = left == Cell::proportional || right == Cell::proportional;
        if (softEdges_ && ((left == Cell::han && right == Cell::proportional) || (left == Cell::proportional && right == Cell::han)))
            return moved + kSoftEdgePixels >= kHanMixedSpaceShare * em_;
        const bool kana = left == Cell::kana || right == Cell::kana;
        return moved >= (proportional ? kMixedSpaceShare : kana ? kKanaSpaceShare : kSpaceShare) * em_;
    }

private:
    static bool holds(const std::vector<int>& edges, int edge) { return std::find(edges.begin(), edges.end(), edge) != edges.end(); }

    std::vector<std::pair<int, int>> columns_;
    std::vector<int> proportionalEnds_, proportionalStarts_;
    std::vector<int> heights_;  // of each column's ink
    double em_;
    bool softEdges_ = false;
};

// The ink columns [from, to) laid under one symbol of a word.
struct SymbolInk {
    std::size_t word = 0, symbol = 0;
    int from = 0, to = 0;
};

// How wide a character's ink stands, in ems.
struct InkBand {
    double low = 0, high = 0;
};

// A long sound mark or a wave dash: a stroke drawn across its whole em.
bool isEmWideStroke(char32_t c) { return c == 0x30FC || c == 0x301C || c == 0xFF5E; }

InkBand bandOf(const std::string& symbol) {
    const auto cps = text::codePoints(symbol);
    const auto c = static_cast<UChar32>(cps.empty() ? U' ' : cps.front());
    // Kana ink is smaller and less centred in its cell than Han's.
    if (ScriptText::isHanGlyph(static_cast<char32_t>(c))) return {0.45, 1.05};
    if (isHanOrKana(static_cast<char32_t>(c)) && !u_ispunct(c)) return {0.3, 1.05};
    if (isEmWideStroke(static_cast<char32_t>(c))) return {0.5, 1.05};
    if (u_isalnum(c)) return {0.1, 0.8};
    // Signs and punctuation; a full-width one keeps its ink to one side of its em.
    return {0.03, 0.7};
}

double outsideBand(const InkBand& band, double width) {
    return 2 * std::max({0.0, band.low - width, width - band.high});
}

// The engine's boxes in a Han line drift off their glyphs by up to a glyph, while the order and
// the count of what it read hold: each word's ink is found again by laying its characters over
// the line's ink columns in order, a character over one column or a few close ones (a glyph of
// parts), or a few over one (glyphs set touching). Words keep their ink where no such laying fits.
// Returns the columns that such a few share with a Han glyph before the rest; `symbolInk` takes
// the ink laid under each symbol. In a `japanese` line of small type a few glyphs may lie over a
// few close columns, and a closing bracket joins the figures it touches as a figure would.
SharedHanColumns alignInkToCells(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& ink, double em,
                                 std::vector<SymbolInk>& symbolInk, bool japanese) {
    const bool smallType = japanese && em <= kSmallTypeEm;
    struct Char {
        std::size_t word;
        std::size_t symbol;
        InkBand band;
        double centre;
        bool figure;
        bool han;
        bool glyph;  // Han or kana
        bool closer;  // a closing bracket
    };
    std::vector<Char> chars;
    int left = 0, right = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i)
            if (const auto& s = words[k].symbols[i]; s.text != " " && !s.text.empty())
                chars.push_back({k, i, bandOf(s.text), s.box.x + s.box.width / 2.0, DigitRuns::isDigit(s.text), allHanGlyphs(s.text),
                                 bandOf(s.text).low >= 0.3 && !atEnd(s.text, false, isEmWideStroke),
                                 isLoneBracket(s.text, true)});
        left = k == 0 ? words[k].box.x : std::min(left, words[k].box.x);
        right = k == 0 ? words[k].box.right() : std::max(right, words[k].box.right());
    }
    // Another label's ink on the region lies more than a glyph's height away.
    std::vector<std::pair<int, int>> columns;
    for (const auto& c : InkGaps::columns(ink)) {
        const double middle = (c.first + c.second) / 2.0;
        if (middle >= left - 0.6 * em && middle <= right + 0.6 * em) columns.push_back(c);
    }
    const std::size_t n = chars.size(), m = columns.size();
    if (n == 0 || m == 0 || n > 4 * m || m > 4 * n) return {};
    constexpr double kNone = 1e9;
    std::vector<std::vector<double>> cost(n + 1, std::vector<double>(m + 1, kNone));
    struct Step {
        std::size_t chars = 0, columns = 0;
    };
    std::vector<std::vector<Step>> from(n + 1, std::vector<Step>(m + 1));
    cost[0][0] = 0;
    const auto drift = [&](std::size_t i, double middle) { return 0.1 * std::min(1.5, std::abs(middle - chars[i].centre) / em); };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            if (cost[i][j] >= kNone) continue;
            const auto reach = [&](std::size_t u, std::size_t t, double c) {
                if (cost[i][j] + c < cost[i + u][j + t]) cost[i + u][j + t] = cost[i][j] + c, from[i + u][j + t] = {u, t};
            };
            // `u` characters of the joined `band` over up to `most` close columns, each character
            // after the first costing `perChar`.
            const auto overColumns = [&](std::size_t u, const InkBand& band, double perChar, std::size_t most) {
                for (std::size_t t = 1; t <= most && j + t <= m; ++t) {
                    if (t > 1 && columns[j + t - 1].first - columns[j + t - 2].second > 0.25 * em) break;
                    const double middle = (columns[j].first + columns[j + t - 1].second) / 2.0;
                    const double width = (columns[j + t - 1].second - columns[j].first) / em;
                    double c = outsideBand(band, width) + perChar * static_cast<double>(u - 1) + 0.15 * static_cast<double>(t - 1);
                    for (std::size_t k = i; k < i + u; ++k) c += drift(k, middle);
                    reach(u, t, c);
                }
            };
            // One character over one column or a few close ones.
            overColumns(1, chars[i].band, 0.0, 3);
            // A few characters over one column. Figures set tight touch more often than glyphs,
            // a whole number at a time in some serif faces ("48213").
            InkBand together = chars[i].band;
            bool figures = chars[i].figure, glyphs = chars[i].glyph;
            for (std::size_t u = 2; u <= kTouchingFigures && i + u <= n; ++u) {
                together.low += chars[i + u - 1].band.low, together.high += chars[i + u - 1].band.high;
                // A closing bracket keeps its ink to the side of its em by the figures it closes
                // ("2024」"): set tight, it touches them as they touch each other.
                const bool closedFigures = japanese && figures && chars[i + u - 1].closer;
                figures = figures && chars[i + u - 1].figure;
                glyphs = glyphs && chars[i + u - 1].glyph;
                if (u > (smallType && glyphs ? kTouchingSmallGlyphs : 3) && !figures) break;
                // In small type glyphs touching over a stroke that parts from its glyph ("心")
                // span a few close columns.
                overColumns(u, together, figures || closedFigures ? 0.1 : 0.3, smallType && glyphs ? 3 : 1);
            }
        }
    if (cost[n][m] > 0.25 * static_cast<double>(n)) return {};
    std::vector<std::pair<int, int>> inkOf(n);
    SharedHanColumns shared;
    for (std::size_t i = n, j = m; i > 0;) {
        const Step s = from[i][j];
        for (std::size_t k = i - s.chars; k < i; ++k) inkOf[k] = {columns[j - s.columns].first, columns[j - 1].second};
        // Two glyphs set touching may both be narrow ("予定"): the first one's edge tells nothing.
        const bool signsAfter = std::none_of(chars.begin() + static_cast<std::ptrdiff_t>(i - s.chars + 1),
                                             chars.begin() + static_cast<std::ptrdiff_t>(i), [](const Char& c) { return c.glyph; });
        if (s.chars > 1 && chars[i - s.chars].han && signsAfter) shared.hanFirst.push_back(columns[j - 1].first);
        const bool signsBefore = std::none_of(chars.begin() + static_cast<std::ptrdiff_t>(i - s.chars),
                                              chars.begin() + static_cast<std::ptrdiff_t>(i - 1), [](const Char& c) { return c.glyph; });
        if (s.chars > 1 && chars[i - 1].han && signsBefore) shared.hanLast.push_back(columns[j - 1].second);
        const bool allHan = std::all_of(chars.begin() + static_cast<std::ptrdiff_t>(i - s.chars),
                                        chars.begin() + static_cast<std::ptrdiff_t>(i), [](const Char& c) { return c.han; });
        if (s.chars > 1 && s.columns == 1 && allHan) {
            const double width = columns[j - 1].second - columns[j - 1].first;
            shared.touchingHanWidths.push_back(static_cast<int>(std::lround(width / static_cast<double>(s.chars))));
        }
        i -= s.chars, j -= s.columns;
    }
    std::vector<bool> seen(words.size(), false);
    for (std::size_t i = 0; i < n; ++i) {
        RecognizedWord& w = words[chars[i].word];
        if (!seen[chars[i].word]) w.inkLeft = inkOf[i].first;
        w.inkRight = inkOf[i].second;
        seen[chars[i].word] = true;
        symbolInk.push_back({chars[i].word, chars[i].symbol, inkOf[i].first, inkOf[i].second});
    }
    return shared;
}

// Tells `cells` the edges of the columns a figure, a Latin letter, a dash or an amount's sign
// ends or starts, by the ink laid under each symbol (in the line's order).
void setProportionalEdges(GlyphCells& cells, const std::vector<RecognizedWord>& words, const std::vector<SymbolInk>& symbolInk) {
    std::vector<int> ends, starts;
    std::optional<int> lastStart;
    for (std::size_t k = 0; k < symbolInk.size(); ++k) {
        const SymbolInk& si = symbolInk[k];
        const bool proportional = atEnd(words[si.word].symbols[si.symbol].text, false, isProportionalOrDash);
        const bool lastOfColumn = k + 1 == symbolInk.size() || symbolInk[k + 1].to != si.to;
        if (proportional && lastOfColumn) ends.push_back(si.to);
        if (proportional && lastStart != si.from) starts.push_back(si.from);
        lastStart = si.from;
    }
    cells.setProportionalEdges(std::move(ends), std::move(starts));
}

// The step between the middles of neighbouring glyphs of the words of Han alone, which stand in
// the middles of their cells whatever their width ("日" beside "用"): the cell pitch. The words'
// boxes take the em some way too wide in small text, and the margin beside a figure with it; 0
// where no two such glyphs stand side by side.
int hanCellPitch(const std::vector<PixelRect>& ink, const std::vector<RecognizedWord>& words, double em) {
    std::vector<int> steps;
    std::optional<double> lastMiddle;
    for (const auto& c : InkGaps::columns(ink)) {
        const PixelRect span = glyphsInColumn(ink, c);
        const double middle = (c.first + c.second) / 2.0;
        const bool han = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return hasKnownInk(w) && middle > w.inkLeft && middle < w.inkRight && allHanGlyphs(w.text);
        });
        const bool glyph = han && span.width >= 0.45 * em && span.width <= 1.05 * em && span.height >= 0.9 * kInkPerEm * em;
        if (glyph && lastMiddle && middle - *lastMiddle >= 0.8 * em && middle - *lastMiddle <= 1.1 * em)
            steps.push_back(static_cast<int>(std::lround(middle - *lastMiddle)));
        lastMiddle = glyph ? std::optional<double>(middle) : std::nullopt;
    }
    return steps.empty() ? 0 : upperMedian(std::move(steps));
}

// The same step between the kana of a word the engine read whole, which holds no space: kana
// stand about the middles of their cells too. In a Japanese line whose Han glyphs are few and
// short ("3月14日 チーム") the height tells the em too small, the kana tell it.
int kanaCellPitch(const std::vector<PixelRect>& ink, const std::vector<RecognizedWord>& words, double em) {
    std::vector<int> steps;
    std::optional<double> lastMiddle;
    auto lastWord = words.end();
    for (const auto& c : InkGaps::columns(ink)) {
        const PixelRect span = glyphsInColumn(ink, c);
        const double middle = (c.first + c.second) / 2.0;
        const auto under = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return hasKnownInk(w) && middle > w.inkLeft && middle < w.inkRight && holdsKana(w.text);
        });
        const bool glyph = under != words.end() && span.width >= 0.6 * em && span.width <= 1.3 * em && span.height >= 0.7 * em;
        if (glyph && lastMiddle && under == lastWord && middle - *lastMiddle >= 0.8 * em && middle - *lastMiddle <= 1.3 * em)
            steps.push_back(static_cast<int>(std::lround(middle - *lastMiddle)));
        lastMiddle = glyph ? std::optional<double>(middle) : std::nullopt;
        lastWord = under;
    }
    return steps.empty() ? 0 : upperMedian(std::move(steps));
}

// The word at `k` of `words` joined to the one before it.
void joinCellWordAt(std::vector<RecognizedWord>& words, std::size_t k) {
    RecognizedWord &before = words[k - 1], &after = words[k];
    before.symbols.insert(before.symbols.end(), after.symbols.begin(), after.symbols.end());
    before.rejoinText();
    before.box = before.box.united(after.box);
    before.inkRight = after.inkRight;
    before.confidence = std::min(before.confidence, after.confidence);
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
}

RecognizedSymbol spaceSymbolOver(const CellGap& run, const RecognizedWord& w) {
    return RecognizedSymbol(" ", {run.from, w.box.y, std::max(1, run.to - run.from), w.box.height}, w.confidence);
}

// `w` cut into parts at its spaces among `runs` (inside its ink), each part but the last
// ending in a space symbol; the symbols on either side counted by the word's pitch.
std::vector<RecognizedWord> partsAtSpaces(RecognizedWord w, const std::vector<CellGap>& runs, const GlyphCells& cells) {
    const std::size_t n = w.symbols.size();
    if (n < 2 || !hasKnownInk(w) || !allHanGlyphs(w.text)) return {std::move(w)};
    const double pitch = static_cast<double>(w.inkRight - w.inkLeft) / static_cast<double>(n);
    std::vector<std::pair<std::size_t, CellGap>> cuts;
    for (const auto& r : runs) {
        if (r.from <= w.inkLeft || r.to >= w.inkRight || !cells.spaced(r).value_or(false)) continue;
        // A gap inside one glyph ("八") lies off the cells' edges.
        const double at = (r.from - w.inkLeft + (r.to - r.from) / 2.0) / pitch;
        const auto k = static_cast<std::size_t>(std::lround(at));
        if (std::abs(at - static_cast<double>(k)) > 0.3 || k < 1 || k >= n) continue;
        if (cuts.empty() || k > cuts.back().first) cuts.emplace_back(k, r);
    }
    if (cuts.empty()) return {std::move(w)};
    std::vector<RecognizedWord> parts;
    std::size_t first = 0;
    int inkLeft = w.inkLeft;
    for (const auto& [k, run] : cuts) {
        RecognizedWord part;
        part.symbols.assign(w.symbols.begin() + static_cast<std::ptrdiff_t>(first),
                            w.symbols.begin() + static_cast<std::ptrdiff_t>(k));
        part.symbols.push_back(spaceSymbolOver(run, w));
        part.rejoinText();
        part.confidence = w.confidence;
        part.line = w.line;
        part.box = {std::max(w.box.x, std::min(inkLeft, run.from - 1)), w.box.y, 1, w.box.height};
        part.box.width = std::max(1, run.from - part.box.x);
        part.inkLeft = inkLeft;
        part.inkRight = run.from;
        parts.push_back(std::move(part));
        first = k, inkLeft = run.to;
    }
    RecognizedWord rest;
    rest.symbols.assign(w.symbols.begin() + static_cast<std::ptrdiff_t>(first), w.symbols.end());
    rest.rejoinText();
    rest.confidence = w.confidence;
    rest.line = w.line;
    rest.inkLeft = inkLeft;
    rest.inkRight = w.inkRight;
    rest.box = {inkLeft, w.box.y, std::max(1, w.box.right() - inkLeft), w.box.height};
    parts.push_back(std::move(rest));
    return parts;
}

} // namespace

bool HanWordSpaces::fullWidthBracketAtEnd(const std::string& text, bool last) {
    const auto cps = text::codePoints(text);
    if (cps.size() < 2) return false;
    const std::size_t at = last ? cps.size() - 1 : 0, inner = last ? at - 1 : 1;
    return isBracket(cps[at], last) && (isFullWidthForm(cps[at]) || isHanOrKana(cps[inner]));
}

void HanWordSpaces::mark(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, bool japanese) {
    std::vector<PixelRect> ink;
    std::vector<PixelRect> hanBoxes;
    for (const auto& w : words)
        if (allHanGlyphs(w.text)) hanBoxes.push_back(w.box);
    double hanHeight = LabelSplitter::medianHeight(hanBoxes);
    // Between two Han glyphs the upper of two middle heights, not their mean: a flat glyph read
    // as a word of its own ("周" "五") stands lower than its em, and a mean takes the em too
    // small and their margins for a space. (Beside figures the mean holds.)
    std::vector<int> hanHeights;
    for (const auto& b : hanBoxes) hanHeights.push_back(b.height);
    const double upperHanHeight = upperMedian(hanHeights);
    // A line with no word of Han alone ("（周一）") tells the em by its Han glyphs (flat ones such
    // as "一" stand lower than the rest) for its brackets alone: the engine's words of Han and
    // kana together tell their spaces well.
    const bool hanWords = !hanBoxes.empty();
    if (!hanWords) {
        std::vector<int> heights;
        for (const auto& w : words)
            for (const auto& s : w.symbols)
                if (allHanGlyphs(s.text)) heights.push_back(s.box.height);
        hanHeight = upperMedian(std::move(heights));
    }
    if (hanHeight <= 0 || glyphs.empty()) return;
    const double em = hanHeight / kInkPerEm;
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(ink), [](const PixelRect& g) { return !g.empty(); });
    const GlyphCells cells(ink, em);
    GlyphCells hanCells(ink, hanWords ? std::max(em, upperHanHeight / kInkPerEm) : em);
    // Glyphs set tighter than their em stand a cell pitch apart: a figure's space moves the Han
    // cell on from there. The pitch is told by whole glyphs alone, not by figures (shorter) or
    // narrow glyphs. (Between two Han glyphs both margins count, and the em tells them better.)
    std::vector<PixelRect> whole;
    for (const auto& c : InkGaps::columns(ink)) {
        std::vector<PixelRect> column;
        PixelRect span;
        for (const auto& g : ink)
            if (g.x >= c.first && g.right() <= c.second) column.push_back(g), span = span.united(g);
        if (span.width >= kWholeGlyph * em && span.height >= 0.9 * kInkPerEm * em) whole.insert(whole.end(), column.begin(), column.end());
    }
    const int pitch = SquareCellWords::pitch(whole);
    // A Japanese line of kana and Han sets few spaces: a word the engine read whole is kept so.
    const bool kana = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return holdsKana(w.text); });
    std::stable_sort(words.begin(), words.end(),
                     [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    // Hangul's word spaces are told from its syllables' own ink before.
    const bool hangul = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return ScriptText::scriptOf(c) == USCRIPT_HANGUL; });
    });
    std::vector<SymbolInk> symbolInk;
    const SharedHanColumns shared = hangul ? SharedHanColumns{} : alignInkToCells(words, ink, em, symbolInk, japanese);
    setProportionalEdges(hanCells, words, symbolInk);
    joinLoneBrackets(words);
    const int centrePitch = hanWords && !hangul ? hanCellPitch(ink, words, em) : 0;
    double figureEm = pitch > 0 ? std::min<double>(em, pitch) : em;
    if (centrePitch > 0) {
        figureEm = std::min<double>(figureEm, centrePitch);
    } else if (!shared.touchingHanWidths.empty()) {
        const int touching = upperMedian(shared.touchingHanWidths);
        if (touching >= 0.85 * figureEm) figureEm = std::min<double>(figureEm, touching);
    }
    // Kana set a clear step wider than the em told: the em was told by short glyphs.
    if (const int kanaPitch = kana && !hangul ? kanaCellPitch(ink, words, em) : 0; kanaPitch >= 1.05 * em) figureEm = kanaPitch;
    GlyphCells figureCells(ink, figureEm);
    if (!kana) figureCells.allowSoftEdges();
    std::vector<RecognizedWord> out;
    for (auto& w : words) {
        const auto runs = hasKnownInk(w) && !kana ? cells.runsWithin(w.inkLeft, w.inkRight) : std::vector<CellGap>{};
        for (auto& part : partsAtSpaces(std::move(w), runs, hanCells)) out.push_back(std::move(part));
    }
    // Between two words that meet at Han: the one gap of their ink, told by the cells, set as the
    // line's separator would not.
    std::vector<PixelRect> boxes;
    for (const auto& w : out) boxes.push_back(w.box);
    const int height = static_cast<int>(LabelSplitter::medianHeight(boxes));
    for (std::size_t k = 1; k < out.size();) {
        RecognizedWord &before = out[k - 1], &after = out[k];
        const Cell left = cellAtEnd(before.text, true), right = cellAtEnd(after.text, false);
        const bool leftHan = left == Cell::han, rightHan = right == Cell::han;
        // Kana's cells tell a space beside Han's alone: beside kana their margins are too loose
        // to tell one.
        const bool glyphs = (leftHan && rightHan) || (leftHan && right == Cell::kana) || (left == Cell::kana && rightHan);
        const bool leftProportional = atEnd(before.text, true, isProportionalOrDash),
                   rightProportional = atEnd(after.text, false, isProportionalOrDash);
        // Kana before a figure or a Latin letter keeps its margin on that side as Han does; after
        // one its marks ("で") and its lean tell its margin less surely.
        const bool leftCell = left == Cell::han || left == Cell::bracket || left == Cell::kana,
                   rightCell = right == Cell::han || right == Cell::bracket;
        // A bracket's or a dash's ink tells its side of the gap whatever the em.
        const bool filled = left == Cell::bracket || right == Cell::bracket || atEnd(before.text, true, isRuleDash) ||
                            atEnd(after.text, false, isRuleDash);
        const bool pair = (hanWords || filled) &&
                          (glyphs || (leftCell && rightProportional) || (rightCell && leftProportional));
        const CellGap run{before.inkRight, after.inkLeft};
        const auto inside = cells.runsWithin(run.from, run.to);
        // Latin letters and figures that a Japanese line's engine read as two words, their ink
        // found closer than a letter's spacing ("B" "2" of "B2"), are one word. Ink laid a glyph
        // off leaves a wider gap inside one of them.
        const bool oneRun = inside.empty() ? run.to == run.from
                                           : inside.size() == 1 && inside.front().from == run.from && inside.front().to == run.to;
        const auto closeSet = [&](const RecognizedWord& w) {
            const auto gaps = cells.runsWithin(w.inkLeft, w.inkRight);
            return std::all_of(gaps.begin(), gaps.end(), [&](const CellGap& g) { return g.to - g.from < kLetterSpacing * em; });
        };
        if (japanese && !symbolInk.empty() && atEnd(before.text, true, isProportional) && atEnd(after.text, false, isProportional) &&
            hasKnownInk(before) && hasKnownInk(after) && oneRun && run.to - run.from < kLetterSpacing * em && closeSet(before) &&
            closeSet(after)) {
            joinCellWordAt(out, k);
            continue;
        }
        if (!pair || !hasKnownInk(before) || !hasKnownInk(after) || run.to <= run.from || inside.size() != 1 ||
            inside.front().from != run.from || inside.front().to != run.to) {
            ++k;
            continue;
        }
        const GlyphCells& judge = leftProportional || rightProportional ? figureCells : leftHan && rightHan ? hanCells : cells;
        const auto spaced = judge.spaced(run, leftProportional ? Cell::proportional : left,
                                         rightProportional ? Cell::proportional : right, &shared);
        if (!spaced) {
            ++k;
            continue;
        }
        const bool space = *spaced;
        const bool separated = ScriptText::separator(before.text, after.text, after.box.x - before.box.right(), height,
                                                     run.to - run.from) == " ";
        // Beside Han the space is set here even where the separator sets one: the separator
        // weighs the gap by the label's height, which the stages after this one change (a stop
        // joining the word after it), and sets nothing more where it meets the space and Han.
        if (space && (!separated || leftHan || rightHan)) {
            if (rightHan) {
                before.symbols.push_back(spaceSymbolOver(run, before));
                before.rejoinText();
            } else {
                after.symbols.insert(after.symbols.begin(), spaceSymbolOver(run, after));
                after.rejoinText();
            }
        } else if (!space && separated) {
            // A figure set close to Han ("2時間") is one word with it.
            joinCellWordAt(out, k);
            continue;
        }
        ++k;
    }
    words = std::move(out);
}

} // namespace kelvora
