#include "vision/text/EuroSignLetters.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LatinCodes.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace euroSignLetters {

bool isEpsilon(const std::string& s) { return s == "\u03B5"; }

// The capital E of Latin, Greek and Cyrillic, which the sign is also read as ("92 Ε").
bool isCapitalE(const std::string& s) { return s == "E" || s == "\u0395" || s == "\u0415"; }

// The ink of the marks whose middle lies in the symbol's box, from a window half its height
// larger on every side.
std::optional<PixelRect> inkOf(const RecognizedSymbol& s, Pix* gray) {
    const int pad = std::max(2, s.box.height / 2);
    const InkWindow window(gray, {s.box.x - pad, s.box.y - pad, s.box.width + 2 * pad, s.box.height + 2 * pad});
    if (window.empty()) return std::nullopt;
    PixelRect ink;
    for (const auto& m : window.marks()) {
        const PixelRect b = boxOfPoints(m);
        if (b.centerX() >= s.box.x && b.centerX() < s.box.right() && b.centerY() >= s.box.y - pad / 2 &&
            b.centerY() < s.box.bottom() + pad / 2)
            ink = ink.united(b);
    }
    if (ink.empty() || ink.y <= window.rect().y || ink.bottom() >= window.rect().bottom()) return std::nullopt;
    return ink;
}

} // namespace euroSignLetters
} // namespace

void EuroSignLetters::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace euroSignLetters;
    if (!gray) return;
    for (std::size_t w = 0; w < label.size(); ++w) {
        auto& symbols = label[w].symbols;
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            const bool capital = isCapitalE(symbols[s].text);
            if (!isEpsilon(symbols[s].text) && !capital) continue;
            // Closing the amount: after its last digit, in its word or the one before, and
            // ending its word but for a stop or a mark after it.
            const std::vector<RecognizedSymbol>& before = s > 0 ? symbols : w > 0 ? label[w - 1].symbols : symbols;
            const std::size_t end = s > 0 ? s : w > 0 ? before.size() : 0;
            if (end == 0 || !DigitRuns::isDigit(before[end - 1].text)) continue;
            if (s + 1 < symbols.size() &&
                (symbols[s + 1].text.size() != 1 || std::isalnum(static_cast<unsigned char>(symbols[s + 1].text[0]))))
                continue;
            std::vector<int> heights, bottoms;
            for (std::size_t k = end; k > 0 && DigitRuns::isDigit(before[k - 1].text); --k)
                if (const auto ink = inkOf(before[k - 1], gray)) heights.push_back(ink->height), bottoms.push_back(ink->bottom());
            const auto sign = inkOf(symbols[s], gray);
            if (heights.empty() || !sign) continue;
            const int digitHeight = upperMedian(heights), baseline = upperMedian(bottoms);
            if (digitHeight < 8 || sign->height < 0.85 * digitHeight || sign->height > 1.25 * digitHeight ||
                std::abs(sign->bottom() - baseline) > std::max(1, digitHeight / 8))
                continue;
            // A capital stands as tall as the digits too; its stem tells it from the sign's round side.
            if (capital && LatinCodes::standsOnStem(gray, *sign)) continue;
            symbols[s].text = "\u20AC";
            label[w].rejoinText();
        }
    }
}

} // namespace kelvora
