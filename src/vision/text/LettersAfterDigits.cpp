#include "vision/text/LettersAfterDigits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool isRoundDigit(const std::string& s) { return s == "0" || s == "6" || s == "9"; }

bool isLowercaseSymbol(const std::string& s) {
    const auto cps = text::codePoints(s);
    return cps.size() == 1 && u_islower(static_cast<UChar32>(cps[0]));
}

// Whether the right quarter of the glyph in `box` holds ink across the rows just below its
// middle, where a "G" has its spur and a "C" its opening.
bool hasSpur(Pix* gray, const PixelRect& box) {
    const int pad = std::max(2, box.height / 8);
    const InkWindow ink(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    const int from = box.y + box.height / 2, to = box.y + box.height * 7 / 10;
    int rows = 0, inked = 0;
    for (int y = from; y <= to; ++y, ++rows)
        for (int x = box.right() - box.width / 4; x < box.right(); ++x)
            if (ink.ink(x, y)) {
                ++inked;
                break;
            }
    return rows > 0 && 2 * inked >= rows;
}

// Whether every one of the bottom rows of the glyph in `box` has runs of ink (from, to) that
// `stand` accepts: how a glyph stands on its feet.
template <typename Stand>
bool bottomRowsStand(Pix* gray, const PixelRect& box, Stand stand) {
    const int pad = std::max(2, box.height / 8);
    const InkWindow ink(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    const int rows = std::max(1, box.height / 10);
    for (int y = box.bottom() - rows; y < box.bottom(); ++y) {
        std::vector<std::pair<int, int>> runs;
        for (int x = box.x; x < box.right(); ++x) {
            if (!ink.ink(x, y)) continue;
            if (!runs.empty() && runs.back().second == x) runs.back().second = x + 1;
            else runs.push_back({x, x + 1});
        }
        if (!stand(runs)) return false;
    }
    return true;
}

// Whether the bottom rows of the glyph in `box` hold two feet apart, at its left and right
// ends, as an "A" stands; a "4" stands on one stem.
bool standsOnTwoFeet(Pix* gray, const PixelRect& box) {
    return bottomRowsStand(gray, box, [&](const std::vector<std::pair<int, int>>& runs) {
        return runs.size() == 2 && runs.front().first <= box.x + box.width / 4 && runs.back().second >= box.right() - box.width / 4;
    });
}

// The letter a round digit's or a four's ink closing a number shows instead; none when it is
// the digit. `others` are the cells of the glyphs before it.
std::optional<std::string> letterOf(Pix* gray, const DigitRuns::Cell& last, const std::string& read,
                                    std::span<const DigitRuns::Cell> others) {
    std::vector<int> tops, bottoms;
    for (const auto& c : others) tops.push_back(c.box.y), bottoms.push_back(c.box.bottom());
    const int top = upperMedian(tops), bottom = upperMedian(bottoms);
    const double height = bottom - top;
    // A "g" hangs below the digits' line and stands no taller than a small letter.
    if ((read == "8" || read == "9") && last.box.bottom() - bottom >= 0.15 * height && last.box.y - top >= 0.2 * height)
        return "g";
    // No digit stands on two feet: a four's stem or an eight's bowl meets the line once.
    if ((read == "4" || read == "8") && std::abs(last.box.bottom() - bottom) <= 0.1 * height && standsOnTwoFeet(gray, last.box))
        return "A";
    // The Korean model reads an "A" as a syllable ("22스"): a syllable draws its jamo apart, where
    // the capital is one mark round one counter, on the digits' top and foot.
    if (HangulSyllables::isSyllableSymbol(read) && last.pieces.size() == 1 && last.holes.size() == 1 &&
        std::abs(last.box.y - top) <= 0.1 * height && std::abs(last.box.bottom() - bottom) <= 0.1 * height &&
        standsOnTwoFeet(gray, last.box))
        return "A";
    return std::nullopt;
}

// Whether the last glyph's cell holds the word's last symbol and no other.
bool holdsLastSymbolAlone(const DigitRuns::Cell& last, const std::vector<RecognizedSymbol>& symbols) {
    const auto inLast = [&](const RecognizedSymbol& s) {
        return s.box.centerX() >= last.box.x - 1 && s.box.centerX() <= last.box.right() + 1;
    };
    return inLast(symbols.back()) && !inLast(symbols[symbols.size() - 2]);
}

// Whether the last glyph's cell holds the word's last two symbols and none before them.
bool holdsLastTwoAlone(const DigitRuns::Cell& last, const std::vector<RecognizedSymbol>& symbols) {
    const std::size_t n = symbols.size();
    const auto inLast = [&](const RecognizedSymbol& s) {
        return s.box.centerX() >= last.box.x - 1 && s.box.centerX() <= last.box.right() + 1;
    };
    return n >= 3 && inLast(symbols[n - 1]) && inLast(symbols[n - 2]) && !inLast(symbols[n - 3]) &&
           DigitRuns::isDigit(symbols[n - 2].text);
}

// Whether `w` is a number alone: digits, and a decimal mark between them.
bool isBareNumber(const RecognizedWord& w) {
    if (w.symbols.empty() || !DigitRuns::isDigit(w.symbols.front().text) || !DigitRuns::isDigit(w.symbols.back().text)) return false;
    return std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
        return DigitRuns::isDigit(s.text) || s.text == "," || s.text == ".";
    });
}

// A gram sign set a space after its number ("350 g") read as a glyph of the same bowl ("350 8",
// "350 9", "350 q", "350 y"): a glyph with a counter, no taller than a small letter, hanging
// below the number's line.
void mendSpacedGrams(std::vector<RecognizedWord>& label, Pix* gray) {
    for (std::size_t k = 1; k < label.size(); ++k) {
        auto& w = label[k];
        if (w.symbols.size() != 1 || !isBareNumber(label[k - 1])) continue;
        const std::string& read = w.symbols.front().text;
        if (read != "8" && read != "9" && read != "q" && read != "y") continue;
        std::vector<int> tops, bottoms;
        for (const auto& c : DigitRuns::cells(gray, label[k - 1].box))
            if (c.box.height >= 0.5 * label[k - 1].box.height) tops.push_back(c.box.y), bottoms.push_back(c.box.bottom());
        const auto own = DigitRuns::cells(gray, w.box);
        if (tops.empty() || own.size() != 1 || own.front().holes.empty()) continue;
        const int top = upperMedian(tops), bottom = upperMedian(bottoms);
        const double height = bottom - top;
        const PixelRect& g = own.front().box;
        if (height < 6 || g.bottom() - bottom < 0.15 * height || g.y - top < 0.2 * height) continue;
        w.symbols.front().text = "g";
        w.rejoinText();
    }
}

// Whether the bottom rows of the glyph in `box` hold one foot alone, right of its middle, as a
// "4" stands on its stem; an "A" stands on two. A serif face's four stands on a slab as wide as
// most of the glyph, clear of its left quarter: taken only where `box` is the whole glyph read
// (`whole`), since the right half of an "A" whose hairline is too faint to count stands so too.
bool standsOnItsStem(Pix* gray, const PixelRect& box, bool whole) {
    return bottomRowsStand(gray, box, [&](const std::vector<std::pair<int, int>>& runs) {
        if (runs.size() != 1) return false;
        const auto [from, to] = runs.front();
        if (to - from <= box.width / 2) return from >= box.x + box.width / 3;
        return whole && from >= box.x + box.width / 4;
    });
}

// A "4" among figures or in a short status item ("64 %", "4G") read as an "A": no "A" stands
// on one foot, which a four's stem is.
void mendFoursReadAsA(std::vector<RecognizedWord>& label, Pix* gray) {
    for (auto& w : label) {
        const bool figures = std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); });
        if (!figures && w.symbols.size() > 2) continue;
        std::vector<DigitRuns::Cell> ink;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (s.text != "A") continue;
            // Before a small letter, in a word of no figures, an "A" is the word's capital ("An"):
            // a serif capital's right leg may stand on its slab as a four's stem does.
            if (!figures && k + 1 < w.symbols.size() && isLowercaseSymbol(w.symbols[k + 1].text)) continue;
            if (ink.empty()) ink = DigitRuns::cells(gray, w.box);
            const double middle = s.box.centerX();
            const auto cell = DigitRuns::cellAt(ink, middle);
            // A four's counter is closed or open by face; its ink is one piece, as tall as the word's.
            if (cell == ink.end() || cell->pieces.size() != 1 || cell->box.height < 0.75 * w.box.height || cell->box.height < 8 ||
                !standsOnItsStem(gray, cell->box, cell->box.x - s.box.x <= s.box.width / 5 && s.box.right() - cell->box.right() <= s.box.width / 5))
                continue;
            s.text = "4";
        }
        w.rejoinText();
    }
}

} // namespace

void LettersAfterDigits::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& w = label[k];
        auto& symbols = w.symbols;
        const std::string& read = symbols.empty() ? std::string() : symbols.back().text;
        if (symbols.size() < 2 || (!isRoundDigit(read) && read != "8" && read != "4" && !HangulSyllables::isSyllableSymbol(read)) ||
            !std::all_of(symbols.begin(), symbols.end() - 1, [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
            continue;
        // The engine's box of a number reaches over the sign set tight after it now and then
        // ("64 %"): the sign's ink is no glyph of the number.
        PixelRect box = w.box;
        if (k + 1 < label.size() && label[k + 1].box.x > box.x && label[k + 1].box.x < box.right())
            box.width = label[k + 1].box.x - box.x;
        const auto cells = DigitRuns::cells(gray, box);
        // One glyph read as two figures, a round one last ("14C" as "1460"): no two figures make
        // one piece without a counter.
        const auto holdsLast = [&](const DigitRuns::Cell& last) {
            return holdsLastSymbolAlone(last, symbols) || (isRoundDigit(read) && holdsLastTwoAlone(last, symbols));
        };
        if (cells.size() < 2 || !holdsLast(cells.back())) continue;
        const bool twice = !holdsLastSymbolAlone(cells.back(), symbols);
        if (auto letter = twice ? std::nullopt : letterOf(gray, cells.back(), read, std::span(cells).first(cells.size() - 1))) {
            symbols.back().text = *letter;
            w.rejoinText();
            continue;
        }
        if (!isRoundDigit(read)) continue;
        // Thin strokes of a light face fade under the halfway mark and break a ring open: the
        // glyph is a letter only where it stays open at the lighter threshold too.
        std::optional<PixelRect> letter;
        for (const double share : DigitRuns::kInkShares) {
            const auto atShare = DigitRuns::cells(gray, box, share);
            if (atShare.size() < 2) break;
            const DigitRuns::Cell& last = atShare.back();
            if (twice ? !holdsLastTwoAlone(last, symbols) : !holdsLastSymbolAlone(last, symbols)) break;
            // A letter closing a number stands as tall as its digits; a glyph of a unit the
            // engine's box reached over ("36分") stands taller.
            double digitHeight = 0;
            for (std::size_t c = 0; c + 1 < atShare.size(); ++c) digitHeight = std::max(digitHeight, static_cast<double>(atShare[c].box.height));
            if (last.box.height > 1.15 * digitHeight) break;
            letter = DigitRuns::isOpenLetter(last, digitHeight) ? std::optional(last.box) : std::nullopt;
            if (!letter) break;
        }
        if (!letter) continue;
        if (twice) {
            RecognizedSymbol& first = symbols[symbols.size() - 2];
            first.box = first.box.united(symbols.back().box);
            first.confidence = std::min(first.confidence, symbols.back().confidence);
            symbols.pop_back();
        }
        symbols.back().text = hasSpur(gray, *letter) ? "G" : "C";
        w.rejoinText();
    }
    if (gray) mendSpacedGrams(label, gray);
    if (gray) mendFoursReadAsA(label, gray);
}

void LettersAfterDigits::mendFoursOnWordInk(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    // Whether the last glyph of the ink [left, right) under `box` (the first, `atEnd` false)
    // stands on one stem as tall as the figure beside it, and encloses no two counters, its ink
    // taken `inkShare` of the way from the ground.
    const auto fourAt = [&](int left, int right, const PixelRect& box, bool atEnd, double inkShare = 0.5) {
        // The ground beside the ink, short of the glyphs on either side.
        const auto cells = DigitRuns::cells(gray, {left - 2, box.y - 2, right - left + 4, box.height + 4}, inkShare);
        if (cells.size() < 2) return false;
        const DigitRuns::Cell &four = atEnd ? cells.back() : cells.front(), &figure = atEnd ? cells[cells.size() - 2] : cells[1];
        // A serif four's hairline may fade apart from the rest: two pieces as wide as a figure.
        const bool whole = four.pieces.size() == 1 || (four.pieces.size() == 2 && four.box.width >= 0.5 * four.box.height);
        // Opening the number, the ink found may start a glyph off the symbols: the figure after it
        // is one piece, and the four's counter closes above its crossbar, where a zero's runs down
        // to its foot.
        if (!atEnd && (figure.pieces.size() != 1 || std::any_of(four.holes.begin(), four.holes.end(), [&](const PixelRect& hole) {
                           return hole.bottom() > four.box.y + 0.8 * four.box.height;
                       })))
            return false;
        return whole && four.holes.size() < 2 && four.box.height >= 0.85 * figure.box.height &&
               four.box.height <= 1.15 * figure.box.height && four.box.height >= 8 && standsOnItsStem(gray, four.box, true);
    };
    const auto endsInFour = [&](int left, int right, const PixelRect& box) { return fourAt(left, right, box, true); };
    // The "A" read as a word of its own, its ink set tight after the figures'.
    for (std::size_t k = 1; k < label.size(); ++k) {
        RecognizedWord &w = label[k - 1], &a = label[k];
        if (w.inkRight <= w.inkLeft || w.symbols.empty() || !DigitRuns::isDigit(w.symbols.back().text) || a.text != "A" ||
            a.symbols.empty() || a.inkRight <= a.inkLeft || a.inkLeft < w.inkRight || a.inkLeft - w.inkRight > w.box.height / 8 ||
            !endsInFour(w.inkLeft, a.inkRight, w.box.united(a.box)))
            continue;
        w.symbols.push_back(a.symbols.front());
        w.symbols.back().text = "4";
        w.rejoinText();
        w.box = w.box.united(a.box);
        w.inkRight = a.inkRight;
        w.confidence = std::min(w.confidence, a.confidence);
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // A serif four's closed counter reads as an "8" as well, and a small one's opening a number
    // ("48213" as "88213").
    for (auto& w : label) {
        const std::size_t n = w.symbols.size();
        if (w.inkRight <= w.inkLeft || n < 2) continue;
        if ((w.symbols.back().text == "A" || w.symbols.back().text == "8") && DigitRuns::isDigit(w.symbols[n - 2].text) &&
            endsInFour(w.inkLeft, w.inkRight, w.box))
            w.symbols.back().text = "4";
        // The word may open on the space before it. A small eight's faint counter may break open
        // at the halfway mark, never at the lighter one.
        else if (const std::size_t f = w.symbols.front().text == " " ? 1 : 0;
                 f + 1 < n && w.symbols[f].text == "8" && DigitRuns::isDigit(w.symbols[f + 1].text) &&
                 fourAt(w.inkLeft, w.inkRight, w.box, false) && fourAt(w.inkLeft, w.inkRight, w.box, false, DigitRuns::kInkShares[1]))
            w.symbols[f].text = "4";
        else
            continue;
        w.rejoinText();
    }
}

bool LettersAfterDigits::showsSpur(Pix* gray, const PixelRect& box) { return hasSpur(gray, box); }

} // namespace kelvora
