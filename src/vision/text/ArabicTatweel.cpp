#include "vision/text/ArabicTatweel.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicTatweel {

constexpr char32_t tatweel = 0x0640, lam = 0x0644, arabicSix = 0x0666;

// What the engine reads a lam and its tatweel as besides the lam: its stem and foot as "٦", or
// as a Latin "J", whose hook curls up where the tatweel runs on flat.
bool lamLikeness(char32_t c) { return c == arabicSix || c == U'J'; }

// Letters that join the letter after them; the others (alif, dal, reh, waw...) never take a tatweel.
bool joinsNext(char32_t c) {
    switch (c) {
    case 0x0626: case 0x0628: case 0x062A: case 0x062B: case 0x062C: case 0x062D: case 0x062E: case 0x0633:
    case 0x0634: case 0x0635: case 0x0636: case 0x0637: case 0x0638: case 0x0639: case 0x063A: case 0x0641:
    case 0x0642: case 0x0643: case 0x0644: case 0x0645: case 0x0646: case 0x0647: case 0x064A: return true;
    default: return false;
    }
}

struct Column {
    int top = INT_MAX;
    int bottom = INT_MIN;
    int count = 0;
};

// The densest row of ink under the label: Arabic letters join on the baseline.
int baselineOf(const InkWindow& ink) {
    int best = ink.rect().y, most = -1;
    for (int y = ink.rect().y; y < ink.rect().bottom(); ++y) {
        int n = 0;
        for (int x = ink.rect().x; x < ink.rect().right(); ++x) n += ink.ink(x, y);
        if (n > most) most = n, best = y;
    }
    return best;
}

// The columns at the left end of the word's largest mark, when they hold one flat stroke on the
// baseline that nothing of the mark reaches under: the tatweel's box.
std::optional<PixelRect> flatTail(const InkWindow& ink, const PixelRect& word, int baseline, double h, int& markHeight) {
    std::vector<std::pair<int, int>> mark;
    for (auto& m : ink.marks()) {
        const bool meets = std::any_of(m.begin(), m.end(), [&](const auto& p) { return p.first >= word.x && p.first < word.right(); });
        if (meets && m.size() > mark.size()) mark = std::move(m);
    }
    if (mark.empty()) return std::nullopt;
    std::map<int, Column> columns;
    int top = INT_MAX, bottom = INT_MIN;
    for (const auto& [x, y] : mark) {
        auto& c = columns[x];
        c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y), ++c.count;
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    markHeight = bottom - top + 1;
    const int length = std::max(3, static_cast<int>(0.25 * h));
    const double thickest = std::max(2.0, 0.22 * h), slack = std::max(1.0, 0.06 * h);
    // The tail and, past it, at least half a stroke of the stem: a wide face's foot runs barely
    // longer than the tail's measure.
    if (static_cast<double>(columns.size()) < length + std::max(2.0, thickest / 2)) return std::nullopt;
    const int left = columns.begin()->first;
    const Column first = columns.begin()->second;
    int tailTop = INT_MAX, tailBottom = INT_MIN;
    for (int x = left; x < left + length; ++x) {
        const auto it = columns.find(x);
        if (it == columns.end()) return std::nullopt;
        const Column& c = it->second;
        // One run, a stroke thick, level with the tail's end.
        if (c.count != c.bottom - c.top + 1 || c.count > thickest || std::abs(c.bottom - first.bottom) > slack) return std::nullopt;
        tailTop = std::min(tailTop, c.top), tailBottom = std::max(tailBottom, c.bottom);
    }
    if (bottom > tailBottom + slack || baseline < tailTop - 1 || baseline > tailBottom + 1) return std::nullopt;
    // A stroke rises from the tail: a letter, not a dash.
    if (markHeight < 2.5 * (tailBottom - tailTop + 1)) return std::nullopt;
    return PixelRect{left, tailTop, length, tailBottom - tailTop + 1};
}

} // namespace arabicTatweel

void ArabicTatweel::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray) {
    using namespace arabicTatweel;
    if (!gray || glyphHeight <= 0 || label.size() < 2) return;
    const double h = glyphHeight;
    auto arabicWord = [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter) >= 2;
    };
    PixelRect line;
    for (const auto& w : label) line = line.united(w.box);
    const int pad = static_cast<int>(h / 4);
    const InkWindow lineInk(gray, {line.x - pad, line.y - pad, line.width + 2 * pad, line.height + 2 * pad});
    if (lineInk.empty()) return;
    const int baseline = baselineOf(lineInk);
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (cps.size() != 1 || w.symbols.size() != 1 || (!joinsNext(cps[0]) && !lamLikeness(cps[0]))) continue;
        if (std::none_of(label.begin(), label.end(), [&](const RecognizedWord& o) { return &o != &w && arabicWord(o); })) continue;
        const InkWindow ink(gray, {w.box.x - pad, line.y - pad, w.box.width + 2 * pad, line.height + 2 * pad});
        if (ink.empty()) continue;
        int markHeight = 0;
        const auto tail = flatTail(ink, w.box, baseline, h, markHeight);
        if (!tail) continue;
        // A likeness is a lam's stem, as tall as the line's letters.
        if (lamLikeness(cps[0])) {
            if (markHeight < 0.8 * h) continue;
            w.symbols[0].text = text::fromCodePoints(std::u32string(1, lam));
        }
        w.symbols.emplace_back(text::fromCodePoints(std::u32string(1, tatweel)), *tail, w.symbols[0].confidence);
        w.rejoinText();
    }
}

} // namespace kelvora
