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
bool opensAmount(const RecognizedWord& word) {
    if (word.symbols.empty() || !DigitRuns::isDigit(word.symbols.front().text)) return false;
    return std::all_of(word.symbols.begin(), word.symbols.end(),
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
    // A light face's strokes meet in the feet only in the lowest rows.
    bool feet = false;
    for (int y = static_cast<int>(0.9 * height); y < height && strokes && !feet; ++y) feet = rowRuns(rows, y, from, to).count == 2;
    return feet;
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

// The sign's ink under `lone`, a short word of no digit just before the first digit of
// `amount`, an amount's opening word.
std::optional<SignInk> signUnder(Pix* gray, const RecognizedWord& lone, const RecognizedWord& amount) {
    if (lone.symbols.empty() || lone.symbols.size() > 3 || !opensAmount(amount) ||
        std::any_of(lone.symbols.begin(), lone.symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
        return std::nullopt;
    const PixelRect digit = amount.symbols.front().box;
    if (lone.box.right() > digit.x + 0.3 * digit.height || digit.x - lone.box.right() > digit.height) return std::nullopt;
    return signInkBefore(gray, lone.box, digit);
}

// `amount` opened with the sign (and the minus run into it) found on `ink`.
void openWithSign(RecognizedWord& amount, const SignInk& ink, float confidence, std::vector<RecognizedSymbol> after = {}) {
    std::vector<RecognizedSymbol> opening;
    if (ink.minus) opening.emplace_back("\u2212", *ink.minus, confidence);
    opening.emplace_back("\u20A9", ink.sign, confidence);
    opening.insert(opening.end(), after.begin(), after.end());
    amount.symbols.insert(amount.symbols.begin(), opening.begin(), opening.end());
    amount.fitToSymbols();
}

// A bold face runs the sign and the figure after it into one scrap the line model reads as
// letters ("ㅣ", "iji") or drops, and the amount then opens at its second figure or its
// separator ("₩2,000에" as ",000에"). The figure's mark is the one standing on the amount's
// baseline as tall as its digits just before its first symbol, and the sign's ink comes before
// it; `amount` opens with a digit or a separator.
struct EatenFigure {
    SignInk sign;
    PixelRect figure;
};
std::optional<EatenFigure> signAndFigureBefore(Pix* gray, const RecognizedWord& amount) {
    const auto digit = std::find_if(amount.symbols.begin(), amount.symbols.end(),
                                    [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); });
    if (digit == amount.symbols.end()) return std::nullopt;
    const PixelRect& d = digit->box;
    const PixelRect& first = amount.symbols.front().box;
    const double h = d.height;
    if (h < 8) return std::nullopt;
    const int pad = static_cast<int>(h / 4) + 2;
    const int left = first.x - static_cast<int>(1.5 * h);
    const InkWindow window(gray, {left, d.y - pad, first.x - left, d.height + 2 * pad});
    std::optional<PixelRect> figure;
    for (const auto& b : window.markBoxes())
        if (b.right() < window.rect().right() - 1 && b.x > window.rect().x && b.height >= 0.85 * h && b.height <= 1.15 * h &&
            std::abs(b.bottom() - d.bottom()) <= 0.15 * h && b.width >= 0.3 * h && b.width <= 0.9 * h &&
            first.x - b.right() <= 0.4 * h && (!figure || b.x > figure->x))
            figure = b;
    if (!figure) return std::nullopt;
    const auto sign = signInkBefore(gray, {figure->x - static_cast<int>(h / 2), figure->y, static_cast<int>(h / 2), figure->height}, *figure);
    if (!sign) return std::nullopt;
    return EatenFigure{*sign, *figure};
}

// Whether every word of `label` lies within `span`'s columns, and its rows overlap the span's.
bool liesWithin(const std::vector<RecognizedWord>& label, const PixelRect& span) {
    return std::all_of(label.begin(), label.end(), [&](const RecognizedWord& w) {
        return w.box.x >= span.x && w.box.right() <= span.right() && w.box.bottom() > span.y && w.box.y < span.bottom();
    });
}

}  // namespace

void WonSignInk::restoreEatenFigures(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray, const FigureReader& readFigure) {
    if (!gray || !readFigure) return;
    for (std::size_t j = 0; j < labels.size(); ++j) {
        if (labels[j].empty() || labels[j][0].symbols.empty()) continue;
        auto& amount = labels[j][0];
        const std::string& opening = amount.symbols.front().text;
        if (!DigitRuns::isDigit(opening) && opening != ",") continue;
        const auto eaten = signAndFigureBefore(gray, amount);
        if (!eaten) continue;
        const auto figure = readFigure(eaten->figure);
        if (!figure || !DigitRuns::isDigit(*figure)) continue;
        openWithSign(amount, eaten->sign, amount.confidence, {RecognizedSymbol(*figure, eaten->figure, amount.confidence)});
        const PixelRect span = amount.box;
        // The scraps read on the sign's ink are the amount's now.
        for (std::size_t k = 0; k < labels.size(); ++k)
            if (k != j && liesWithin(labels[k], {span.x - 2, span.y, eaten->figure.right() - span.x + 4, span.height}))
                labels[k].clear();
        // The scrap also cut the line at the sign: the words a space before it are the amount's label.
        for (std::size_t k = 0; k < labels.size(); ++k) {
            if (k == j || labels[k].empty()) continue;
            const PixelRect& before = labels[k].back().box;
            const int gap = span.x - before.right();
            if (gap < 0 || gap > 0.6 * eaten->figure.height || std::abs(before.centerY() - eaten->figure.centerY()) > 0.3 * eaten->figure.height)
                continue;
            labels[k].insert(labels[k].end(), labels[j].begin(), labels[j].end());
            labels[j].clear();
            break;
        }
    }
    std::erase_if(labels, [](const std::vector<RecognizedWord>& l) { return l.empty(); });
}

void WonSignInk::joinToAmounts(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray) {
    if (!gray) return;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].size() != 1) continue;
        const auto& lone = labels[i][0];
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j == i || labels[j].empty()) continue;
            auto& amount = labels[j][0];
            const auto ink = signUnder(gray, lone, amount);
            if (!ink) continue;
            const double h = amount.symbols.front().box.height;
            openWithSign(amount, *ink, lone.confidence);
            labels[i].clear();
            // The minus read as a dash of its own is the amount's now.
            if (ink->minus)
                for (auto& other : labels)
                    if (other.size() == 1 && other[0].symbols.size() == 1 && ScriptText::isDash(other[0].text) &&
                        std::abs(other[0].box.centerX() - ink->minus->centerX()) <= ink->minus->width / 2 + 2 &&
                        std::abs(other[0].box.centerY() - ink->minus->centerY()) <= h / 3.0)
                        other.clear();
            break;
        }
    }
    std::erase_if(labels, [](const std::vector<RecognizedWord>& l) { return l.empty(); });
    // The sign read as a word of the amount's own label ("개" "6,500").
    for (auto& label : labels)
        for (std::size_t k = 1; k < label.size(); ++k) {
            const auto ink = signUnder(gray, label[k - 1], label[k]);
            if (!ink) continue;
            openWithSign(label[k], *ink, label[k - 1].confidence);
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(k - 1));
            break;
        }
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

void WonSignInk::readOnesAfterSigns(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    static const std::string won = "\u20A9", one = "1";
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t s = 1; s + 1 < w.symbols.size(); ++s) {
            const bool stem = w.symbols[s].text == "l" || w.symbols[s].text == "I" || w.symbols[s].text == "|";
            const bool letter = w.symbols[s - 1].text == "W";
            if (!stem || (!letter && w.symbols[s - 1].text != won) ||
                (!DigitRuns::isDigit(w.symbols[s + 1].text) && w.symbols[s + 1].text != ","))
                continue;
            if (letter) {
                const auto mark = largestMarkUnder(gray, w.symbols[s - 1].box, false, true);
                if (!mark || !isBarredW(mark->rows, 0, mark->ink.width)) continue;
                w.symbols[s - 1].text = won;
            }
            w.symbols[s].text = one;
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
