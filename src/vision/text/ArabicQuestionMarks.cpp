#include "vision/text/ArabicQuestionMarks.h"

#include <algorithm>
#include <optional>

#include "vision/text/ArabicEndMarks.h"
#include "vision/text/ArabicIndicDigits.h"

namespace kelvora {
namespace arabicQuestionMarks {

const char* const questionMark = "\u061F";

// The ink of the question mark in the word's columns: a hook over a dot, the dot no more than a
// third of the whole's height and apart under the hook, within its columns. The engine's box
// may hold the dot alone: the ink is sought a letter's height over and under it.
std::optional<ArabicIndicDigits::Mark> questionMarkInk(const RecognizedWord& w, double glyphHeight, Pix* gray) {
    const int h = static_cast<int>(glyphHeight), pad = h / 2;
    for (auto& m : ArabicIndicDigits::marks(gray, {w.box.x - pad, w.box.y - h, w.box.width + 2 * pad, w.box.height + 2 * h})) {
        if (m.box.centerX() < w.box.x || m.box.centerX() >= w.box.right()) continue;
        const auto parts = hookOverDot(m, -1);  // the dot apart under the hook
        if (!parts) continue;
        const auto& [hook, dot] = *parts;
        const bool underHook = dot.centerX() >= hook.x && dot.centerX() < hook.right();
        if (underHook && 3 * dot.height <= m.box.height && 2 * hook.width >= hook.height) return m;
    }
    return std::nullopt;
}

} // namespace arabicQuestionMarks

void ArabicQuestionMarks::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray) {
    using namespace arabicQuestionMarks;
    const int pad = static_cast<int>(glyphHeight / 2);
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        if (w.text != "\u0661" || w.symbols.size() != 1) continue;
        const auto ink = questionMarkInk(w, glyphHeight, gray);
        if (!ink) continue;
        w.symbols.front().text = questionMark;
        w.symbols.front().box = ink->box;
        w.fitToSymbols();
        // The word it ends: the next on its right on its line, its ink tight beside.
        std::optional<std::size_t> ends;
        for (std::size_t k = 0; k < label.size(); ++k) {
            const auto& o = label[k];
            if (k == i || o.line != w.line || o.box.x < ink->box.right() - 1 || o.symbols.empty()) continue;
            if (!ends || o.box.x < label[*ends].box.x) ends = k;
        }
        if (!ends) continue;
        // Its ink is sought from the mark on: the engine's box may leave out the word's last letter.
        const PixelRect& next = label[*ends].box;
        int inkLeft = next.x;
        for (const auto& m : ArabicIndicDigits::marks(gray, {ink->box.right(), next.y - pad, next.right() - ink->box.right(), next.height + 2 * pad}))
            inkLeft = std::min(inkLeft, m.box.x);
        if (inkLeft - ink->box.right() > 0.4 * glyphHeight) continue;
        label[*ends].symbols.push_back(w.symbols.front());
        label[*ends].fitToSymbols();
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
    }
}

} // namespace kelvora
