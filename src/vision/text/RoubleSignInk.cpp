#include "vision/text/RoubleSignInk.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {
namespace roubleSignInk {

bool isEr(const std::string& s) { return s == "\u0420" || s == "P" || s == "\u0440" || s == "p"; }

// A stop or a mark of ASCII punctuation, as may follow the sign.
bool isStopSymbol(const RecognizedSymbol& s) { return s.text.size() == 1 && std::ispunct(static_cast<unsigned char>(s.text[0])); }

// Whether the mark under `box` is an Er crossed by a bar below its bowl; with `baseline`, one
// standing on it (a question mark's hook ends above its dot).
bool isBarredEr(Pix* gray, const PixelRect& box, std::optional<int> baseline = std::nullopt) {
    const int pad = std::max(2, box.height / 4);
    const InkWindow window(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    if (window.empty()) return false;
    std::vector<std::pair<int, int>> mark;
    for (auto& m : window.marks()) {
        const PixelRect b = boxOfPoints(m);
        if (b.centerX() >= box.x && b.centerX() < box.right() && m.size() > mark.size()) mark = std::move(m);
    }
    const PixelRect ink = boxOfPoints(mark);
    if (ink.height < 10 || ink.width < 5 || ink.y <= window.rect().y || ink.bottom() >= window.rect().bottom()) return false;
    if (baseline && std::abs(ink.bottom() - *baseline) > std::max(1, ink.height / 10)) return false;
    std::vector<int> left(static_cast<std::size_t>(ink.height), INT_MAX);
    for (const auto& [x, y] : mark) {
        int& l = left[static_cast<std::size_t>(y - ink.y)];
        l = std::min(l, x);
    }
    // The stem's left edge, down the bowl's rows; then the rows between the bowl and the foot.
    std::vector<int> stem;
    for (int y = ink.height / 5; y < ink.height / 2; ++y) stem.push_back(left[static_cast<std::size_t>(y)]);
    const int stemLeft = upperMedian(stem);
    const int reach = std::max(2, ink.height / 10);
    for (int y = ink.height * 11 / 20; y < ink.height * 17 / 20; ++y)
        if (left[static_cast<std::size_t>(y)] <= stemLeft - reach) return true;
    return false;
}

} // namespace roubleSignInk
} // namespace

void RoubleSignInk::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace roubleSignInk;
    if (!gray) return;
    // The sign set tight after an amount comes back in the amount's word, as the Er ("−4,75Р"),
    // or as a question mark, which stands on no stem at the figures' foot ("57?").
    for (auto& w : label)
        for (std::size_t k = 1; k < w.symbols.size(); ++k) {
            if (!DigitRuns::isDigit(w.symbols[k - 1].text)) continue;
            if (isEr(w.symbols[k].text)) {
                const bool last = std::all_of(w.symbols.begin() + static_cast<std::ptrdiff_t>(k) + 1, w.symbols.end(), isStopSymbol);
                if (!last || !isBarredEr(gray, w.symbols[k].box)) continue;
                w.symbols[k].text = "\u20BD";
                w.rejoinText();
                continue;
            }
            if (w.symbols[k].text != "?") continue;
            const InkWindow digit(gray, {w.symbols[k - 1].box.x - 2, w.box.y - 2, w.symbols[k - 1].box.width + 4, w.box.height + 4});
            const PixelRect foot = digit.inkBox(w.symbols[k - 1].box.x, w.symbols[k - 1].box.right());
            if (foot.empty() || !isBarredEr(gray, w.symbols[k].box, foot.bottom())) continue;
            w.symbols[k].text = "\u20BD";
            w.rejoinText();
        }
    for (std::size_t w = 0; w < label.size(); ++w) {
        auto& symbols = label[w].symbols;
        // A word of its own after the amount, but for a stop or a mark after it; or opening the
        // line, where a sentence wrapped after its amount ("… за 60" above "₽?").
        const bool afterAmount = w > 0 && !label[w - 1].symbols.empty() && DigitRuns::isDigit(label[w - 1].symbols.back().text);
        if (symbols.empty() || !isEr(symbols[0].text) || (w > 0 && !afterAmount)) continue;
        const bool alone = std::all_of(symbols.begin() + 1, symbols.end(), isStopSymbol);
        if (!alone || !isBarredEr(gray, symbols[0].box)) continue;
        symbols[0].text = "\u20BD";
        label[w].rejoinText();
    }
}

} // namespace kelvora
