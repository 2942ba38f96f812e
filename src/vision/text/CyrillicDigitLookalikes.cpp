#include "vision/text/CyrillicDigitLookalikes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace cyrillicDigitLookalikes {

using Points = std::vector<std::pair<int, int>>;

// The largest mark whose middle lies within the box's columns and that reaches into its rows,
// the window grown till it runs off no side.
std::optional<Points> markUnder(Pix* gray, const PixelRect& box) {
    for (int pad = std::max(2, box.height / 4); pad <= 2 * box.height; pad *= 2) {
        const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
        if (window.empty()) return std::nullopt;
        const PixelRect& r = window.rect();
        Points best = largestMark(window, [&](const PixelRect& b) {
            return b.centerX() >= box.x && b.centerX() < box.right() && b.bottom() > box.y && b.y < box.bottom();
        });
        if (best.empty()) continue;
        const PixelRect b = boxOfPoints(best);
        if (b.x != r.x && b.y != r.y && b.right() != r.right() && b.bottom() != r.bottom()) return best;
    }
    return std::nullopt;
}

// Capitals Latin and Cyrillic draw alike, at the same index.
constexpr std::u32string_view latinCapitals = U"ABCEHKMOPTX";
constexpr std::u32string_view cyrillicCapitals = U"\u0410\u0412\u0421\u0415\u041D\u041A\u041C\u041E\u0420\u0422\u0425";

// Whether the mark is surely a "б", by the top of its ink column by column: its flag rises to
// its end, the letter's highest ink, and ends over the bowl's side or beyond, where a six's
// stroke tops out at its middle or its bowl reaches past the stroke's end by a tenth of its
// width. Some faces' "б" hang their bowl past the flag too, so no mark is taken surely for a six.
// A flag flat along its top reaches its height early and rounds off its last column or so below
// it, so the flag is measured to its last highest column and a twentieth in from its end.
bool isBe(const Points& mark) {
    const PixelRect b = boxOfPoints(mark);
    if (b.height < 12 || b.width < 8 || b.width > b.height) return false;
    std::vector<int> top(static_cast<std::size_t>(b.width), INT_MAX);
    for (const auto& [x, y] : mark) {
        int& t = top[static_cast<std::size_t>(x - b.x)];
        t = std::min(t, y - b.y);
    }
    // The bowl's side alone: columns whose ink starts below the upper third.
    int bowl = 0;
    while (bowl < b.width && top[static_cast<std::size_t>(b.width - 1 - bowl)] > 0.35 * b.height) ++bowl;
    if (20 * bowl > b.width) return false;
    const int last = b.width - 1 - bowl;
    const int highest = *std::min_element(top.begin(), top.begin() + last + 1);
    const auto peak = std::find(top.rbegin(), top.rend(), highest).base() - top.begin() - 1;
    const int end = std::max(0, last - b.width / 20);
    return 100 * (top[static_cast<std::size_t>(end)] - highest) <= 8 * b.height && 5 * peak >= 4 * last;
}

// A capital Latin and Cyrillic draw alike, by its index in both lists.
struct AlikeCapital {
    std::size_t at;
    bool cyrillic;
};

// The first of a word of two symbols, the second read `second`, where it is such a capital.
std::optional<AlikeCapital> alikeCapitalBefore(const RecognizedWord& w, const char* second) {
    if (w.symbols.size() != 2 || w.symbols[1].text != second) return std::nullopt;
    const std::u32string first = text::codePoints(w.symbols[0].text);
    if (first.size() != 1) return std::nullopt;
    if (const auto at = cyrillicCapitals.find(first[0]); at != std::u32string_view::npos) return AlikeCapital{at, true};
    if (const auto at = latinCapitals.find(first[0]); at != std::u32string_view::npos) return AlikeCapital{at, false};
    return std::nullopt;
}

} // namespace cyrillicDigitLookalikes
} // namespace

void CyrillicDigitLookalikes::mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    using namespace cyrillicDigitLookalikes;
    if (isWord)
        for (auto& w : label) {
            if (w.symbols.size() != 2 || w.symbols[1].text != "\u0431" || isWord(w.text)) continue;
            const std::u32string first = text::codePoints(w.symbols[0].text);
            const auto at = first.size() == 1 ? cyrillicCapitals.find(first[0]) : std::u32string_view::npos;
            if (at == std::u32string_view::npos) continue;
            w.symbols[0].text = text::fromCodePoints(std::u32string(1, latinCapitals[at]));
            w.symbols[1].text = "6";
            w.rejoinText();
        }
    if (!gray) return;
    // A code's two read as a question mark ("B2" as "В?") ends its stroke on the capital's foot,
    // where a question mark's hook ends above its dot.
    for (auto& w : label) {
        const auto alike = alikeCapitalBefore(w, "?");
        if (!alike) continue;
        const auto capital = markUnder(gray, w.symbols[0].box), mark = markUnder(gray, w.symbols[1].box);
        if (!capital || !mark) continue;
        const PixelRect c = boxOfPoints(*capital), m = boxOfPoints(*mark);
        const int slack = std::max(1, c.height / 10);
        if (std::abs(m.bottom() - c.bottom()) > slack || std::abs(m.y - c.y) > slack) continue;
        if (alike->cyrillic) w.symbols[0].text = text::fromCodePoints(std::u32string(1, latinCapitals[alike->at]));
        w.symbols[1].text = "2";
        w.rejoinText();
    }
    for (auto& w : label) {
        const auto alike = alikeCapitalBefore(w, "6");
        if (!alike) continue;
        const auto mark = markUnder(gray, w.symbols[1].box);
        if (!mark) continue;
        // A "б" rises above the capitals' height in some faces, where a six stands as tall as they.
        const auto capital = markUnder(gray, w.symbols[0].box);
        const PixelRect c = capital ? boxOfPoints(*capital) : PixelRect{};
        const bool rises = capital && 20 * (c.y - boxOfPoints(*mark).y) >= c.height;
        if (!isBe(*mark) && !rises) continue;
        if (isWord && !isWord(text::fromCodePoints(std::u32string{cyrillicCapitals[alike->at], U'\u0431'}))) continue;
        w.symbols[0].text = text::fromCodePoints(std::u32string(1, cyrillicCapitals[alike->at]));
        w.symbols[1].text = "\u0431";
        w.rejoinText();
    }
}

} // namespace kelvora
