#include "vision/text/HangulFigureStops.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

// The marks of the ink under a figure's rows (`digit`, its box on its glyph) from its middle to
// `right`, low enough to take in a comma's tail.
std::vector<PixelRect> marksAfterFigure(Pix* gray, const PixelRect& digit, int right) {
    const int h = digit.height, pad = static_cast<int>(std::lround(0.5 * h));
    const int left = static_cast<int>(std::lround(digit.centerX()));
    const InkWindow ink(gray, {left, digit.y - pad, std::max(3, right - left), h + 2 * pad});
    return ink.markBoxes();
}

// A stop's or comma's ink: a small mark, about as wide as tall (a comma's tail up to three times
// as tall), standing low beside a figure `h` tall whose bottom is `base`.
bool isLowStopInk(const PixelRect& m, int h, int base) {
    if (m.width > 0.35 * h || m.height > 0.6 * h || 3 * m.width < m.height || 2 * m.height < m.width) return false;
    return m.y >= base - 0.35 * h && m.y < base + 0.1 * h;
}

// A small round mark set higher, where a semicolon's dot stands over its comma.
bool isRaisedStopDot(const PixelRect& m, int h, int base) {
    if (m.width > 0.35 * h || m.height > 0.35 * h || 2 * m.width < m.height || 2 * m.height < m.width) return false;
    return m.bottom() <= base - 0.2 * h && m.y >= base - 0.9 * h;
}

bool centredBetween(const PixelRect& m, double left, double right) { return m.centerX() > left && m.centerX() < right; }

} // namespace

void HangulFigureStops::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (std::size_t k = 0; k < label.size(); ++k) {
        RecognizedWord& w = label[k];
        bool changed = false;
        for (std::size_t i = 1; i < w.symbols.size(); ++i) {
            const RecognizedSymbol& digit = w.symbols[i - 1];
            RecognizedSymbol& s = w.symbols[i];
            if (!DigitRuns::isDigit(digit.text) || digit.box.height < 8) continue;
            const int h = digit.box.height, base = digit.box.bottom();
            // What the stop stands before: the word's next symbol, or the first of the next word on
            // the line. One standing left of the figure would shrink the window and lose a real stop.
            const bool nextOnLine = k + 1 < label.size() && !label[k + 1].symbols.empty() && label[k + 1].line == w.line;
            const RecognizedSymbol* after = i + 1 < w.symbols.size() ? &w.symbols[i + 1]
                                            : nextOnLine                 ? &label[k + 1].symbols.front()
                                                                         : nullptr;
            if (after && after->box.x <= digit.box.right()) after = nullptr;
            if (s.text == "." && after && HangulSyllables::isSyllableSymbol(after->text)) {
                const PixelRect& syllable = after->box;
                const int end = syllable.x + h / 4;
                const auto marks = marksAfterFigure(gray, digit.box, end);
                const bool dot = std::any_of(marks.begin(), marks.end(), [&](const PixelRect& m) {
                    return centredBetween(m, digit.box.right() - 1, syllable.x + 1) && m.right() < end && isLowStopInk(m, h, base);
                });
                if (!dot) {
                    w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
                    --i;
                    changed = true;
                }
            } else if (s.text == ";") {
                const int reach = s.box.right() + h / 4;
                std::vector<PixelRect> own;
                for (const auto& m : marksAfterFigure(gray, digit.box, reach))
                    if (centredBetween(m, digit.box.right() - 1, reach)) own.push_back(m);
                const bool comma = std::any_of(own.begin(), own.end(), [&](const PixelRect& m) { return isLowStopInk(m, h, base); });
                const bool dot = std::any_of(own.begin(), own.end(), [&](const PixelRect& m) { return isRaisedStopDot(m, h, base); });
                if (comma && !dot) s.text = ",", changed = true;
            }
        }
        if (changed) w.fitToSymbols();
    }
}

} // namespace kelvora
