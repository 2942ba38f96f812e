/*
 * Tells from grey ink whether a mark is a plus sign, and corrects recognized labels that lost or
 * misread one. The shape test is shared: one routine adds the sign's size and place relative to
 * the figure after it, and the three label editors change symbols only once the ink has passed. An
 * editor that returns false has left the label as it was. The other routines turn away a null
 * image before reaching the shape test.
 */
#include "vision/text/PlusSignInk.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

// A Latin digit, or an Arabic-Indic one.
bool isSignedFigureDigit(const std::string& s) {
    if (DigitRuns::isDigit(s)) return true;
    const auto cps = text::codePoints(s);
    // Requiring exactly one code point keeps a symbol that holds a digit and something more from
    // counting as a digit.
    return cps.size() == 1 && ArabicIndicDigits::isDigit(cps[0]);
}

}  // namespace

bool PlusSignInk::drawsPlus(Pix* gray, const PixelRect& mark) {
    // The size and proportion limits come first, so most wrong marks cost no ink reading; a
    // 20-pixel-high mark must be 14 to 29 wide.
    if (mark.height < 9 || mark.width < 0.7 * mark.height || mark.width > 1.45 * mark.height) return false;
    const InkWindow ink(gray, {mark.x - 2, mark.y - 2, mark.width + 4, mark.height + 4});
    if (ink.empty()) return false;
    const int cx = mark.x + mark.width / 2, cy = mark.y + mark.height / 2;
    // The bars may stand a pixel or two off the box's middle.
    const int reach = std::max(1, mark.height / 10);
    auto rowSpan = [&](int y) {
        int n = 0;
        for (int x = mark.x; x < mark.right(); ++x) n += ink.ink(x, y);
        return n;
    };
    auto columnSpan = [&](int x) { return ink.columnInk(x, mark.y, mark.bottom()); };
    int across = 0, down = 0;
    // The best row and the best column are sought separately, so the two bars may be off centre by
    // different amounts.
    for (int d = -reach; d <= reach; ++d) across = std::max(across, rowSpan(cy + d)), down = std::max(down, columnSpan(cx + d));
    // Two pixels come off each side's length for the one-pixel margin that detector marks carry. A
    // 20 by 20 mark thus needs 0.75 * 18 = 13.5, so 14 inked pixels in one row and in one column.
    if (across < 0.75 * (mark.width - 2) || down < 0.75 * (mark.height - 2)) return false;
    // Corners: a third of each side from the box's corner, clear of the bars.
    const int cw = mark.width / 3, ch = mark.height / 3;
    // A single inked pixel in a corner rejects the mark. For a 20 by 20 mark each corner is 6 by
    // 6.
    for (const PixelRect corner : {PixelRect{mark.x, mark.y, cw, ch}, PixelRect{mark.right() - cw, mark.y, cw, ch},
                                   PixelRect{mark.x, mark.bottom() - ch, cw, ch}, PixelRect{mark.right() - cw, mark.bottom() - ch, cw, ch}})
        for (int y = corner.y; y < corner.bottom(); ++y)
            for (int x = corner.x; x < corner.right(); ++x)
                if (ink.ink(x, y)) return false;
    return true;
}

bool PlusSignInk::opensWithPlus(Pix* gray, const std::vector<PixelRect>& glyphs) {
    if (glyphs.size() < 2 || !gray) return false;
    const PixelRect& sign = glyphs.front();
    PixelRect rest;
    for (std::size_t k = 1; k < glyphs.size(); ++k) rest = rest.united(glyphs[k]);
    // The sign's centre as a fraction of the figure's height, 0 at its top and 1 at its bottom.
    const double middle = (sign.centerY() - rest.y) / static_cast<double>(rest.height);
    // With a figure 40 high, the sign must be 14 to 34 high, centred 14 to 26 below the figure's
    // top and at most 24 away from it. The ink is read last, only when the boxes fit.
    return sign.height <= 0.85 * rest.height && sign.height >= 0.35 * rest.height && middle >= 0.35 && middle <= 0.65 &&
           sign.right() <= rest.x + 1 && rest.x - sign.right() <= 0.6 * rest.height && drawsPlus(gray, sign);
}

bool PlusSignInk::restoreBeforeFigure(std::vector<RecognizedWord>& label, Pix* gray, const std::vector<PixelRect>& glyphs) {
    // Anything but one word made wholly of digits is left alone, so a label that already has its
    // plus cannot gain a second.
    if (!gray || label.size() != 1 || label[0].symbols.empty() ||
        !std::all_of(label[0].symbols.begin(), label[0].symbols.end(), [](const RecognizedSymbol& s) { return isSignedFigureDigit(s.text); }))
        return false;
    auto& word = label[0];
    // The digits' own boxes: the word's may stretch over the sign.
    PixelRect digits;
    // An empty rectangle adds nothing to a union, so starting from one yields just the digits'
    // extent.
    for (const auto& s : word.symbols) digits = digits.united(s.box);
    // The marks the figure's digits are, and the nearest mark left of them.
    std::vector<PixelRect> marks{PixelRect{}};
    for (const auto& g : glyphs) {
        // Slot 0 is held for the sign and stays empty until a mark left of the digits is found;
        // the figure's own marks follow it.
        if (g.x < digits.right() && g.right() > digits.x && g.centerX() >= digits.x) marks.push_back(g);
        else if (g.right() <= digits.x + 1 && (marks.front().empty() || g.right() > marks.front().right())) marks.front() = g;
    }
    if (marks.size() < 2) return false;
    // A bold sign set close may share the first digit's mark: its own ink is the leftmost piece,
    // clear of the others' columns.
    if (marks.front().empty()) {
        // Sorting starts after the empty slot, which must stay in front; the first digit's mark is
        // then at index 1.
        std::sort(marks.begin() + 1, marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        const PixelRect first = marks[1];
        const InkWindow ink(gray, {first.x - 2, first.y - 2, first.width + 4, first.height + 4});
        std::vector<PixelRect> pieces;
        for (const auto& points : ink.marks()) {
            PixelRect piece;
            for (const auto& [x, y] : points) piece = piece.united({x, y, 1, 1});
            pieces.push_back(piece);
        }
        if (pieces.size() < 2) return false;
        std::sort(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        PixelRect rest;
        for (std::size_t k = 1; k < pieces.size(); ++k) rest = rest.united(pieces[k]);
        // At least one blank column must part the sign from the rest, or the cut would run through
        // a digit.
        if (pieces.front().right() >= rest.x) return false;
        const PixelRect& sign = pieces.front();
        // Both parts are grown by a pixel on each side to match the detector's marks. Across a
        // one-column gap they then overlap by one column, which the opening test still accepts.
        marks.front() = {sign.x - 1, sign.y - 1, sign.width + 2, sign.height + 2};
        marks[1] = {rest.x - 1, rest.y - 1, rest.width + 2, rest.height + 2};
    }
    if (!opensWithPlus(gray, marks)) return false;
    word.symbols.insert(word.symbols.begin(), RecognizedSymbol("+", marks.front(), word.confidence));
    word.fitToSymbols();
    return true;
}

bool PlusSignInk::dropLettersReadOnPlus(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return false;
    bool dropped = false;
    for (auto& w : label)
        for (std::size_t i = 0; i + 1 < w.symbols.size(); ++i) {
            const PixelRect letter = w.symbols[i].box, plus = w.symbols[i + 1].box;
            // Only columns are compared: a letter 10 wide must share at least 4 with the plus
            // after it.
            const int overlap = std::min(letter.right(), plus.right()) - std::max(letter.x, plus.x);
            if (w.symbols[i + 1].text != "+" || w.symbols[i].text.size() != 1 || !std::isalpha(static_cast<unsigned char>(w.symbols[i].text[0])) ||
                overlap < 0.4 * letter.width)
                continue;
            // The plus's own ink: the largest mark centred in its box.
            const InkWindow ink(gray, {plus.x - 3, plus.y - 3, plus.width + 6, plus.height + 6});
            const auto sign = largestMark(ink, [&](const PixelRect& b) { return plus.containsPoint(b.centerX(), b.centerY()); });
            if (sign.empty() || !drawsPlus(gray, boxOfPoints(sign))) continue;
            // The plus moves into the erased letter's place, and the loop goes on with the symbol
            // after it.
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
            w.rejoinText();
            dropped = true;
        }
    return dropped;
}

bool PlusSignInk::restorePlusReadAsLetter(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return false;
    bool restored = false;
    for (auto& w : label) {
        const std::size_t n = w.symbols.size();
        if (n < 2) continue;
        const std::string &last = w.symbols[n - 1].text, &before = w.symbols[n - 2].text;
        // Only single-byte symbols qualify, so accented and non-Latin letters are passed over. In
        // "Ht" the "t" follows a capital and is tested; in "at" it is not.
        if (last.size() != 1 || !std::islower(static_cast<unsigned char>(last[0])) || before.size() != 1 ||
            !(std::isupper(static_cast<unsigned char>(before[0])) || std::isdigit(static_cast<unsigned char>(before[0]))))
            continue;
        const PixelRect read = w.symbols[n - 1].box;
        const InkWindow ink(gray, {read.x - 3, read.y - 3, read.width + 6, read.height + 6});
        const auto sign = largestMark(ink, [&](const PixelRect& b) { return read.containsPoint(b.centerX(), b.centerY()); });
        if (sign.empty() || !drawsPlus(gray, boxOfPoints(sign))) continue;
        // Only the text changes; the symbol keeps its box and its place in the word.
        w.symbols[n - 1].text = "+";
        w.rejoinText();
        restored = true;
    }
    return restored;
}

}  // namespace kelvora
