#include "vision/text/FlaggedOnes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

// Letters the line model reads for a lone figure one, the flag taken for a dot or a circumflex
// by some ("ist", "îer"), or the stem for a "j" or the flag for a "t"'s bar ("jer", "ter"); their
// ink is one piece where a letter's dot stands apart.
bool looksLikeOne(const std::string& s) {
    return s == "l" || s == "I" || s == "|" || s == "i" || s == "\u00EE" || s == "j" || s == "t";
}

// The endings of the first in the languages read here: English, French.
bool isOrdinalEnding(std::string_view s) {
    static constexpr std::array<std::string_view, 5> endings = {"st", "er", "re", "\u00E8re", "ers"};
    return std::find(endings.begin(), endings.end(), s) != endings.end();
}

int medianOf(std::vector<int> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// What the top of a stem carries: a flag, a short one, ink right of the stem.
struct StemTop {
    bool flagged = false;
    // A light face's short flag: it falls less far than `flagged` asks but reaches out further
    // than a serif does.
    bool shortFlag = false;
    // Nothing stands right of the stem in the glyph's upper part, where a serif capital's top
    // and a "t"'s bar do.
    bool bareRight = false;
};

StemTop stemTopOf(Pix* gray, const PixelRect& box) {
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return {};
    const PixelRect& r = ink.rect();
    // Each row's leftmost ink, the run of ink from there, and its rightmost ink.
    std::vector<int> left(static_cast<std::size_t>(r.height), -1), run(static_cast<std::size_t>(r.height), 0),
        right(static_cast<std::size_t>(r.height), -1);
    int top = -1, bottom = -1;
    for (int y = r.y; y < r.bottom(); ++y) {
        const auto k = static_cast<std::size_t>(y - r.y);
        for (int x = r.x; x < r.right(); ++x)
            if (ink.ink(x, y)) {
                if (left[k] < 0) {
                    left[k] = x;
                    while (x + 1 < r.right() && ink.ink(x + 1, y)) ++run[k], ++x;
                    ++run[k];
                }
                right[k] = x;
            }
        if (left[k] < 0) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    const int h = bottom - top + 1;
    if (top < 0 || h < 10) return {};
    // The stem's edges and width, low in the glyph, clear of a foot's serif.
    std::vector<int> stemLeft, stemWidth;
    for (int y = top + h / 2; y <= top + h * 85 / 100; ++y) {
        const auto k = static_cast<std::size_t>(y - r.y);
        if (left[k] >= 0) stemLeft.push_back(left[k]), stemWidth.push_back(run[k]);
    }
    if (stemLeft.empty()) return {};
    const int stem = medianOf(stemLeft), stroke = std::max(1, medianOf(stemWidth));
    // The leftmost ink of the glyph's upper part, and the lowest row it reaches there.
    int leftmost = r.right(), row = top, rightmost = -1;
    for (int y = top; y <= top + h * 45 / 100; ++y) {
        const auto k = static_cast<std::size_t>(y - r.y);
        const int x = left[k];
        if (x < 0) continue;
        rightmost = std::max(rightmost, right[k]);
        if (x < leftmost) leftmost = x, row = y;
        else if (x == leftmost) row = y;
    }
    StemTop t;
    // A bold face's flag reaches out less than its stroke is wide, but two thirds of it.
    t.flagged = stem - leftmost >= 2 && 3 * (stem - leftmost) >= 2 * stroke && row - top >= 0.12 * h;
    t.shortFlag = 2 * (stem - leftmost) >= 3 * stroke && row - top >= 0.08 * h;
    t.bareRight = rightmost <= stem + stroke;
    return t;
}

} // namespace

bool FlaggedOnes::hasFlag(Pix* gray, const PixelRect& box) { return stemTopOf(gray, box).flagged; }

namespace {

// A bare stem read among figures ("3l" for "31"): the letters a stem alone makes.
bool isBareStemLetter(const std::string& s) { return s == "l" || s == "I" || s == "|"; }

// The symbol of `w` to read as a figure one: the first, before an ordinal's ending, or the one
// stem letter of a word whose other symbols are all figures, a closing stop aside ("l." for "1.").
std::optional<std::size_t> oneReadAsLetter(const RecognizedWord& w) {
    const auto& symbols = w.symbols;
    if (symbols.size() < 2) return std::nullopt;
    if (looksLikeOne(symbols.front().text) && isOrdinalEnding(symbolsText(symbols, 1, symbols.size()))) return 0;
    const std::size_t figures = symbols.size() - (symbols.back().text == "." ? 1 : 0);
    std::optional<std::size_t> stem;
    for (std::size_t k = 0; k < figures; ++k) {
        if (DigitRuns::isDigit(symbols[k].text)) continue;
        if (stem || !isBareStemLetter(symbols[k].text)) return std::nullopt;
        stem = k;
    }
    return stem;
}

} // namespace

void FlaggedOnes::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        const auto one = oneReadAsLetter(w);
        if (!one) continue;
        RecognizedSymbol& read = w.symbols[*one];
        // The glyph's own ink: its cell, one piece with no counter.
        const auto ink = DigitRuns::cells(gray, w.box);
        const auto cell = DigitRuns::cellAt(ink, read.box.centerX());
        if (cell == ink.end() || cell->pieces.size() != 1 || !cell->holes.empty()) continue;
        // A "t" has its bar on both sides of the stem; a short flag is told from a serif by that too.
        const StemTop top = stemTopOf(gray, cell->box);
        const bool bareAsked = read.text == "t" || !top.flagged;
        if (!(top.flagged || top.shortFlag) || (bareAsked && !top.bareRight)) continue;
        read.text = "1";
        w.rejoinText();
    }
}

void FlaggedOnes::restoreOnesReadAsSevens(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        const bool figuresAndSigns = std::none_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
            return text::hasLetterOrDigit(s.text) && !DigitRuns::isDigit(s.text);
        });
        if (!figuresAndSigns) continue;
        bool changed = false;
        std::vector<DigitRuns::Cell> ink;
        for (auto& read : w.symbols) {
            if (read.text != "7") continue;
            if (ink.empty()) ink = DigitRuns::cells(gray, w.box);
            const auto cell = DigitRuns::cellAt(ink, read.box.centerX());
            if (cell == ink.end() || cell->pieces.size() != 1 || !cell->holes.empty()) continue;
            const StemTop top = stemTopOf(gray, cell->box);
            if (!top.flagged || !top.bareRight) continue;
            read.text = "1";
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
