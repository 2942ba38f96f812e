#include "vision/text/WonSignInk.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/MinusJoints.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// An amount's opening word: digits and their separators, a digit first.
bool opensAmount(const std::vector<RecognizedWord>& label) {
    if (label.empty() || label.front().symbols.empty() || !DigitRuns::isDigit(label.front().symbols.front().text)) return false;
    return std::all_of(label.front().symbols.begin(), label.front().symbols.end(),
                       [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text) || s.text == "," || s.text == "."; });
}

// The runs of ink in row `y` of `rows` between columns `from` and `to`, and the longest.
InkRuns rowRuns(const std::vector<std::vector<bool>>& rows, int y, int from, int to) {
    return inkRuns(rows[static_cast<std::size_t>(y)], from, to);
}

// Whether columns [from, to) of the mark's bitmap hold a W crossed by a bar.
bool isBarredW(const std::vector<std::vector<bool>>& rows, int from, int to) {
    const int height = static_cast<int>(rows.size()), width = to - from;
    int barTop = -1, barBottom = -1;
    for (int y = static_cast<int>(0.3 * height); y <= static_cast<int>(0.75 * height); ++y)
        if (rowRuns(rows, y, from, to).longest >= 0.9 * width) {
            if (barTop < 0) barTop = y;
            barBottom = y;
        } else if (barTop >= 0) {
            break;
        }
    if (barTop < 0 || barBottom - barTop > 0.2 * height) return false;
    bool strokes = false;
    for (int y = barBottom + 1; y < static_cast<int>(0.85 * height) && !strokes; ++y)
        strokes = rowRuns(rows, y, from, to).count >= 3;
    return strokes && rowRuns(rows, static_cast<int>(0.9 * height), from, to).count == 2;
}

struct SignInk {
    PixelRect sign;
    std::optional<PixelRect> minus;
};

// The won sign's ink (and a minus run into it) over `lone`, just before `digit`.
std::optional<SignInk> signInkBefore(Pix* gray, const PixelRect& lone, const PixelRect& digit) {
    const double h = digit.height;
    if (h < 8) return std::nullopt;
    // Wide enough to the left to take in a minus run into the sign.
    const int pad = static_cast<int>(h / 4) + 2;
    const int left = std::min(lone.x, digit.x) - static_cast<int>(1.2 * h);
    const InkWindow window(gray, {left, digit.y - pad, digit.x - left, digit.height + 2 * pad});
    if (window.empty()) return std::nullopt;
    const auto marks = window.marks();
    std::vector<std::pair<int, int>> mark;
    for (const auto& m : marks) {
        const PixelRect b = boxOfPoints(m);
        if (b.x < lone.right() && b.right() > lone.x && m.size() > mark.size()) mark = m;
    }
    if (mark.empty()) return std::nullopt;
    const PixelRect ink = boxOfPoints(mark);
    if (ink.height < 0.8 * h || ink.height > 1.3 * h || !standsJustBefore(ink, digit)) return std::nullopt;
    SignInk found{ink, std::nullopt};
    if (const auto end = MinusJoints::barEnd(gray, ink); end && *end > ink.x && *end < ink.right()) {
        found.minus = PixelRect{ink.x, ink.y, *end - ink.x, ink.height};
        found.sign = {*end, ink.y, ink.right() - *end, ink.height};
    }
    if (found.sign.width < 0.6 * h || found.sign.width > 1.4 * h) return std::nullopt;
    // A light face leaves the minus apart: a thin bar of its own across the sign's middle.
    if (!found.minus)
        for (const auto& m : marks) {
            const PixelRect b = boxOfPoints(m);
            const int before = ink.x - b.right();
            if (b.width >= 2 * b.height && b.height <= 0.3 * h && b.width <= 1.4 * h && before >= 0 && before <= 0.6 * h &&
                b.centerY() > ink.y + 0.3 * ink.height && b.centerY() < ink.y + 0.75 * ink.height)
                found.minus = b;
        }
    if (!isBarredW(inkBitmap(mark, ink), found.sign.x - ink.x, ink.width)) return std::nullopt;
    return found;
}

}  // namespace

void WonSignInk::joinToAmounts(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray) {
    if (!gray) return;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].size() != 1 || labels[i][0].symbols.empty() || labels[i][0].symbols.size() > 3) continue;
        const auto& lone = labels[i][0];
        if (std::any_of(lone.symbols.begin(), lone.symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
            continue;
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j == i || !opensAmount(labels[j])) continue;
            auto& amount = labels[j][0];
            const PixelRect digit = amount.symbols.front().box;
            if (lone.box.right() > digit.x + 0.3 * digit.height || digit.x - lone.box.right() > digit.height) continue;
            const auto ink = signInkBefore(gray, lone.box, digit);
            if (!ink) continue;
            std::vector<RecognizedSymbol> opening;
            if (ink->minus) opening.emplace_back("\u2212", *ink->minus, lone.confidence);
            opening.emplace_back("\u20A9", ink->sign, lone.confidence);
            amount.symbols.insert(amount.symbols.begin(), opening.begin(), opening.end());
            amount.fitToSymbols();
            labels[i].clear();
            // The minus read as a dash of its own is the amount's now.
            if (ink->minus)
                for (auto& other : labels)
                    if (other.size() == 1 && other[0].symbols.size() == 1 && ScriptText::isDash(other[0].text) &&
                        std::abs(other[0].box.centerX() - ink->minus->centerX()) <= ink->minus->width / 2 + 2 &&
                        std::abs(other[0].box.centerY() - ink->minus->centerY()) <= digit.height / 3.0)
                        other.clear();
            break;
        }
    }
    std::erase_if(labels, [](const std::vector<RecognizedWord>& l) { return l.empty(); });
}

void WonSignInk::mendYenReadings(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t s = 0; s + 1 < w.symbols.size(); ++s) {
            auto& sign = w.symbols[s];
            if ((sign.text != "\u00A5" && sign.text != "\uFFE5") || !DigitRuns::isDigit(w.symbols[s + 1].text)) continue;
            const auto mark = largestMarkUnder(gray, sign.box, false, true);
            if (!mark || !isBarredW(mark->rows, 0, mark->ink.width)) continue;
            sign.text = "\u20A9";
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

void WonSignInk::trimBarOverhangs(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        if (w.symbols.empty() || w.symbols.front().text != "\u20A9" || w.inkRight <= w.inkLeft) continue;
        const PixelRect& sign = w.symbols.front().box;
        const double h = w.box.height;
        const InkWindow window(gray, {w.inkLeft - 1, w.box.y - 2, sign.right() - w.inkLeft + 1, w.box.height + 4});
        if (window.empty() || h < 8) continue;
        // The first column with ink, and the first whose ink reaches past a thin band.
        int first = -1, stroke = -1, top = 0, bottom = 0;
        for (int x = window.rect().x; x < window.rect().right() && stroke < 0; ++x) {
            int t = -1, b = -1;
            for (int y = window.rect().y; y < window.rect().bottom(); ++y)
                if (window.ink(x, y)) b = y, t = t < 0 ? y : t;
            if (t < 0) {
                if (first >= 0) break;  // the bar ends before any stroke: a mark of its own
                continue;
            }
            if (first < 0) first = x, top = t, bottom = b;
            top = std::min(top, t), bottom = std::max(bottom, b);
            if (bottom - top + 1 > 0.2 * h) stroke = x;
        }
        if (first < 0 || stroke <= first || stroke - first > 0.2 * h) continue;
        w.inkLeft = stroke;
    }
}

}  // namespace kelvora
