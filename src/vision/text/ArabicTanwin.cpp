#include "vision/text/ArabicTanwin.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr char32_t fathatan = 0x064B, kasratan = 0x064D;

bool isVowelMark(char32_t c) { return c >= 0x064B && c <= 0x0652; }


// A short flat stroke's shape: `flat` times as wide as tall and `least` of the line's glyph height
// wide at the fewest. A lone stroke is wider than tall by half again and wider than a dot of the
// line; one of two stacked as the doubled mark may be looser, the pair telling it from a dot (a
// Naskh stroke's slant thickens its box, small type thins it).
struct StrokeShape {
    double flat, least;
};
constexpr StrokeShape loneStroke{1.5, 0.18}, stackedStroke{1.25, 0.15};

bool isStroke(const PixelRect& p, double h, const StrokeShape& shape) {
    return p.width >= shape.flat * p.height && p.width >= shape.least * h && p.width <= 0.45 * h && p.height <= 0.3 * h;
}

// Whether each column of the middle third of `p` crosses its ink twice, or one beside it does:
// two strokes that touch at their ends, where two dots side by side cross once. The gap between
// slanted strokes runs diagonally and may step over a column.
bool crossedTwice(const ArabicIndicDigits::Mark& m, const PixelRect& p) {
    const int from = p.x + p.width / 3, to = p.right() - p.width / 3;
    if (to <= from) return false;
    const auto twice = [&](int x) {
        if (x < p.x || x >= p.right()) return false;
        int runs = 0;
        bool inside = false;
        for (int y = p.y; y < p.bottom(); ++y) {
            const bool ink = m.ink[static_cast<std::size_t>((y - m.box.y) * m.box.width + (x - m.box.x))] != 0;
            if (ink && !inside) ++runs;
            inside = ink;
        }
        return runs >= 2;
    };
    for (int x = from; x < to; ++x)
        if (!twice(x) && !twice(x - 1) && !twice(x + 1)) return false;
    return true;
}

// Whether the last two letters of `w` (`letters`: its symbols holding letters) hold dots under
// the line, which its end's columns take in and small type runs into a flat piece.
bool dotsUnderEnd(const RecognizedWord& w, const std::vector<std::size_t>& letters) {
    for (std::size_t k = letters.size() >= 2 ? letters.size() - 2 : 0; k < letters.size(); ++k) {
        const auto cps = text::codePoints(w.symbols[letters[k]].text);
        if (std::any_of(cps.begin(), cps.end(), ArabicWords::hasDotsUnder)) return true;
    }
    return false;
}

// The ink of `m` that is its piece `p`'s own, row by row over `p`: other pieces may reach into
// its box. Pieces join on eight neighbours, and `p`'s own is the one whose box is `p`.
std::vector<std::uint8_t> ownInkOfPiece(const ArabicIndicDigits::Mark& m, const PixelRect& p) {
    const auto inkAt = [&](int x, int y) { return m.ink[static_cast<std::size_t>((y - m.box.y) * m.box.width + (x - m.box.x))] != 0; };
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(p.width * p.height), 0);
    for (int sx = p.x; sx < p.right(); ++sx) {
        if (!inkAt(sx, p.y) || seen[static_cast<std::size_t>(sx - p.x)]) continue;
        std::vector<std::uint8_t> part(seen.size(), 0);
        std::vector<std::pair<int, int>> stack{{sx, p.y}};
        part[static_cast<std::size_t>(sx - p.x)] = 1;
        int l = sx, r = sx, b = p.y;
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            l = std::min(l, x), r = std::max(r, x), b = std::max(b, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < p.x || nx >= p.right() || ny < p.y || ny >= p.bottom() || !inkAt(nx, ny)) continue;
                    auto& at = part[static_cast<std::size_t>((ny - p.y) * p.width + (nx - p.x))];
                    if (!at) at = 1, stack.emplace_back(nx, ny);
                }
        }
        if (l == p.x && r == p.right() - 1 && b == p.bottom() - 1) return part;
        for (std::size_t i = 0; i < part.size(); ++i) seen[i] |= part[i];
    }
    return {};
}

// Kufi type runs the lower of the two strokes into the top of the alif under them. Under the
// upper stroke `p`, the top rows of the piece that starts just below it (or, the strokes
// slanting, beside its lower half) span much of the stroke's width, and its rows further down
// narrow to a stem: the joined stroke's box.
std::optional<PixelRect> strokeOnStemTop(const std::vector<ArabicIndicDigits::Mark>& marks, const PixelRect& p, double h) {
    const int from = p.x - 1, to = p.right() + 1, band = p.height + 1;
    for (const auto& m : marks)
        for (const auto& q : m.pieces) {
            if (q == p || q.y < std::min(p.bottom() - 1, p.y + (p.height + 1) / 2) || q.y > p.bottom() + 1 ||
                q.bottom() < p.bottom() + 0.5 * h)
                continue;
            const auto own = ownInkOfPiece(m, q);
            if (own.empty()) continue;
            // The columns of `q` holding ink in rows [top, bottom), within the stroke's.
            const auto span = [&](int top, int bottom) {
                int l = to, r = from - 1;
                for (int y = top; y < std::min(bottom, q.bottom()); ++y)
                    for (int x = std::max(from, q.x); x < std::min(to, q.right()); ++x)
                        if (own[static_cast<std::size_t>((y - q.y) * q.width + (x - q.x))]) l = std::min(l, x), r = std::max(r, x);
                return std::pair{l, r - l + 1};
            };
            const auto [left, width] = span(q.y, q.y + band);
            const int stem = span(q.y + band + 1, q.y + 3 * band).second;
            if (width >= 0.6 * p.width && stem > 0 && 2 * stem <= width) return PixelRect{left, q.y, width, band};
        }
    return std::nullopt;
}

// A reh or zain's tail sweeps under the line to one tip. Where the type runs the doubled mark
// under it (kasratan) into the tail's end, a row of the piece well under the line crosses its
// own ink twice, the stroke under the tail that roofs the gap between them.
bool kasratanOnTail(const std::vector<ArabicIndicDigits::Mark>& marks, double h, int baseline, const PixelRect& columns) {
    for (const auto& m : marks)
        for (const auto& p : m.pieces) {
            if (p.centerX() < columns.x || p.centerX() >= columns.right() || p.y > baseline || p.bottom() < baseline + 0.4 * h ||
                p.bottom() > baseline + 1.05 * h || p.width > 1.2 * h)
                continue;
            const auto own = ownInkOfPiece(m, p);
            if (own.empty()) continue;
            const auto ownAt = [&](int x, int y) { return own[static_cast<std::size_t>((y - p.y) * p.width + (x - p.x))] != 0; };
            for (int y = std::max(baseline + static_cast<int>(0.3 * h), p.y); y < p.bottom(); ++y) {
                // The first gap between two runs of the row, which the tail over the stroke
                // roofs; a naskh tail's upturned tip leaves a gap open above.
                int x = p.x;
                while (x < p.right() && !ownAt(x, y)) ++x;
                while (x < p.right() && ownAt(x, y)) ++x;
                const int gapFrom = x;
                while (x < p.right() && !ownAt(x, y)) ++x;
                if (x >= p.right()) continue;
                const int middle = (gapFrom + x) / 2;
                for (int above = p.y; above < y; ++above)
                    if (ownAt(middle, above)) return true;
            }
        }
    return false;
}

// Whether a piece of ink besides `mark` crosses the line in `columns`, down to a fifth of a
// letter under it: a reh's tail, whose tip the ink's threshold may cut off as a flat piece that
// looks like the doubled mark under it.
bool tailUnderLine(const std::vector<ArabicIndicDigits::Mark>& marks, double h, int baseline, const PixelRect& columns,
                   const PixelRect& mark) {
    for (const auto& m : marks)
        for (const auto& p : m.pieces)
            if (!(p == mark) && p.centerX() >= columns.x && p.centerX() < columns.right() && p.y < baseline - 0.1 * h &&
                p.bottom() > baseline + 0.2 * h)
                return true;
    return false;
}

// Whether a column of `columns` holds a stem of ink near a letter's full height that stands on
// the baseline `baseline`: an alif, where a word's other last letters stay low.
bool seatStemAtEnd(const std::vector<ArabicIndicDigits::Mark>& marks, double h, int baseline, const PixelRect& columns) {
    for (const auto& m : marks)
        for (int x = std::max(columns.x, m.box.x); x < std::min(columns.right(), m.box.right()); ++x) {
            int run = 0;
            for (int y = m.box.y; y < m.box.bottom(); ++y) {
                run = m.ink[static_cast<std::size_t>((y - m.box.y) * m.box.width + (x - m.box.x))] ? run + 1 : 0;
                if (run >= 0.55 * h && y - run + 1 <= baseline - 0.55 * h && y >= baseline - 0.2 * h) return true;
            }
        }
    return false;
}

std::u32string withoutVowelMarks(const std::u32string& s) {
    std::u32string out;
    for (char32_t c : s)
        if (!isVowelMark(c)) out += c;
    return out;
}

// A word with the article ("ال", after a one-letter prefix or as the "لل" of li-) is definite,
// and a definite word never carries tanwin.
bool hasTheArticle(const std::u32string& bare) {
    const auto startsWithArticle = [&](std::size_t at) {
        return bare.size() > at + 2 && bare[at] == 0x0627 && bare[at + 1] == 0x0644;
    };
    if (startsWithArticle(0)) return true;
    if (bare.size() > 3 && bare[0] == 0x0644 && bare[1] == 0x0644) return true;
    const bool prefix = !bare.empty() && (bare[0] == 0x0648 || bare[0] == 0x0641 || bare[0] == 0x0628 || bare[0] == 0x0643);
    return prefix && startsWithArticle(1);
}

} // namespace

std::optional<PixelRect> ArabicTanwin::find(const std::vector<ArabicIndicDigits::Mark>& marks, double glyphHeight,
                                            const PixelRect& columns, bool under) {
    if (marks.empty() || glyphHeight <= 0) return std::nullopt;
    const double h = glyphHeight;
    const int baseline = ArabicWords::baselineOf(marks);
    auto placed = [&](const PixelRect& box) -> std::optional<PixelRect> {
        const int middle = box.centerX();
        if (middle < columns.x || middle >= columns.right()) return std::nullopt;
        if (under ? box.y <= baseline + 1 : box.bottom() >= baseline - 0.3 * h) return std::nullopt;
        return box;
    };
    for (const auto& m : marks)
        for (const auto& p : m.pieces) {
            // Two strokes run into one piece, about as tall as wide.
            if (p.height >= 4 && p.width >= 0.18 * h && p.width <= 0.45 * h && p.height <= 0.35 * h && crossedTwice(m, p))
                if (auto f = placed(p)) return f;
            // The looser shape holds over the line only: under it, dots of two letters may stack.
            const auto paired = [&](const PixelRect& r) { return isStroke(r, h, under ? loneStroke : stackedStroke); };
            if (!paired(p)) continue;
            const bool stroke = isStroke(p, h, loneStroke);
            // Small type runs the two strokes under the line into one flat piece.
            if (under)
                if (auto f = placed(p)) return f;
            // Two strokes apart, the lower one just under the upper, about as wide.
            for (const auto& n : marks)
                for (const auto& q : n.pieces) {
                    if (&q == &p || !paired(q) || q.y < p.y + (p.height + 1) / 2 || q.y - p.bottom() > p.height) continue;
                    if (2 * std::max(p.width, q.width) > 3 * std::min(p.width, q.width) ||
                        5 * p.columnOverlap(q) < 3 * std::min(p.width, q.width))
                        continue;
                    if (auto f = placed(p.united(q))) return f;
                }
            if (!under && stroke)
                if (const auto joined = strokeOnStemTop(marks, p, h))
                    if (auto f = placed(p.united(*joined))) return f;
        }
    return std::nullopt;
}

void ArabicTanwin::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord) {
    if (!gray || glyphHeight <= 0) return;
    const double h = glyphHeight;
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        // The engine may write the doubled fatha after the final alif, its seat; it belongs on
        // the letter before, as the ink would have placed it.
        const bool afterSeat = cps.size() >= 2 && cps.back() == fathatan && cps[cps.size() - 2] == 0x0627;
        if (std::none_of(cps.begin(), cps.end(), ScriptText::isArabicLetter) ||
            (!afterSeat && std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= fathatan && c <= 0x064D; })))
            continue;
        const std::u32string bare = withoutVowelMarks(cps);
        if (hasTheArticle(bare) || !isWord(text::fromCodePoints(bare))) continue;
        // The symbols holding letters, in reading order: the last one is the leftmost.
        std::vector<std::size_t> letters;
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            const auto s = text::codePoints(w.symbols[i].text);
            if (std::any_of(s.begin(), s.end(), ScriptText::isArabicLetter)) letters.push_back(i);
        }
        if (letters.empty()) continue;
        const int pad = static_cast<int>(h / 2);
        const auto marks = ArabicIndicDigits::marks(gray, {w.box.x - pad, w.box.y - pad, w.box.width + 2 * pad, w.box.height + 2 * pad});
        const int reach = static_cast<int>(std::min<double>(w.box.width, 1.2 * h));
        const PixelRect end{w.box.x - pad, w.box.y, reach + pad, w.box.height};
        std::size_t on = letters.back();
        const auto last = withoutVowelMarks(text::codePoints(w.symbols[on].text));
        if (last.empty()) continue;
        if (!afterSeat && !find(marks, h, end)) {
            // Under the line the doubled mark (kasratan) sits on the last letter itself, which
            // an alif never carries.
            if (last.back() == 0x0627 || last.back() == 0x0649 || dotsUnderEnd(w, letters)) continue;
            const bool tail = last.back() == 0x0631 || last.back() == 0x0632;
            const int baseline = ArabicWords::baselineOf(marks);
            // Its middle lies under the word, not in the space after it, where a next word's
            // hamza under an alif may stand, and under the last letter, not under the letter
            // before, whose tail (a waw's) may sweep under the line beside it.
            PixelRect below{w.box.x, w.box.y, reach, w.box.height};
            const int lastRight = w.symbols[on].box.right() + static_cast<int>(0.15 * h);
            if (w.symbols[on].box.width > 0 && lastRight > below.x && lastRight < below.right()) below.width = lastRight - below.x;
            const auto under = find(marks, h, below, true);
            if (under ? tail && !tailUnderLine(marks, h, baseline, end, *under)
                      : !(tail && kasratanOnTail(marks, h, baseline, below)))
                continue;
            w.symbols[on].text = text::fromCodePoints(last + kasratan);
            w.symbols.erase(std::remove_if(w.symbols.begin() + static_cast<std::ptrdiff_t>(on) + 1, w.symbols.end(),
                                           [](const RecognizedSymbol& s) { return withoutVowelMarks(text::codePoints(s.text)).empty(); }),
                            w.symbols.end());
            w.rejoinText();
            continue;
        }
        // The mark is written over the letter before its seat, a final alif; only a teh
        // marbuta or a hamza takes it with no alif after.
        const bool seated = last.back() == 0x0627 || last.back() == 0x0649;
        bool seatDropped = false;
        if (seated && last.size() < 2) {
            if (letters.size() < 2) continue;
            on = letters[letters.size() - 2];
        } else if (!seated && last.back() != 0x0629 && last.back() != 0x0621) {
            // Any other last letter takes the mark only with its seat after it: an alif the
            // engine dropped when its stem stands at the word's end under the mark.
            const PixelRect seatColumns{w.box.x - pad / 2, w.box.y, static_cast<int>(0.4 * h) + pad / 2, w.box.height};
            if (!isWord(text::fromCodePoints(bare + U'\u0627')) || !seatStemAtEnd(marks, h, ArabicWords::baselineOf(marks), seatColumns))
                continue;
            seatDropped = true;
        }
        // A single mark the engine read at the end gives way to the doubled one.
        for (std::size_t i = on; i < w.symbols.size(); ++i)
            w.symbols[i].text = text::fromCodePoints(withoutVowelMarks(text::codePoints(w.symbols[i].text)));
        w.symbols.erase(std::remove_if(w.symbols.begin() + static_cast<std::ptrdiff_t>(on) + 1, w.symbols.end(),
                                       [](const RecognizedSymbol& s) { return s.text.empty(); }),
                        w.symbols.end());
        auto cell = text::codePoints(w.symbols[on].text);
        // One symbol may hold the letter and its seat both.
        cell.insert(seated && on == letters.back() ? cell.end() - 1 : cell.end(), fathatan);
        if (seatDropped) cell += U'\u0627';
        w.symbols[on].text = text::fromCodePoints(cell);
        w.rejoinText();
    }
}

void ArabicTanwin::trustSureWords(std::vector<RecognizedWord>& words, const Dictionary& isWord) {
    constexpr float sure = 0.8f;
    for (auto& w : words) {
        if (w.symbols.empty()) continue;
        const auto cps = text::codePoints(w.text);
        if (!ArabicWords::lettersAndMarksOnly(cps)) continue;
        std::u32string letters;
        for (const char32_t c : cps)
            if (ScriptText::isArabicLetter(c)) letters += c;
        const auto mark = std::find(cps.begin(), cps.end(), fathatan);
        // The mark closes the word: nothing after it but a final alif.
        const auto after = mark == cps.end() ? 0 : cps.end() - mark - 1;
        if (mark == cps.end() || letters.size() < 2 || after > 1 || (after == 1 && cps.back() != 0x0627)) continue;
        float weakest = 1;
        for (const auto& s : w.symbols) weakest = std::min(weakest, s.confidence);
        if (weakest < sure || w.confidence >= weakest || !isWord(text::fromCodePoints(letters))) continue;
        w.confidence = weakest;
    }
}

} // namespace kelvora
