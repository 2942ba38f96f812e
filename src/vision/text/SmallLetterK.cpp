#include "vision/text/SmallLetterK.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {
namespace smallLetterK {

using Mark = std::vector<std::pair<int, int>>;

struct Span {
    int top = -1;
    int bottom = -1;
};

// The mark most of whose ink lies in `box`: the letter's own, not a neighbour's run into the box.
const Mark* ownMark(const std::vector<Mark>& marks, const PixelRect& box) {
    const Mark* best = nullptr;
    std::size_t most = 0;
    for (const auto& m : marks) {
        std::size_t inside = 0;
        for (const auto& [x, y] : m) inside += box.containsPoint(x, y) ? 1 : 0;
        if (inside * 2 > m.size() && inside > most) most = inside, best = &m;
    }
    return best;
}

// Whether the mark is a small k: its first fifth of columns the stem's, its last third the arm's
// and the leg's.
bool isSmallK(const Mark& mark) {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (const auto& [x, y] : mark) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    const int height = bottom - top + 1, width = right - left + 1;
    // Too small to tell where an arm starts, or no letter's proportions.
    if (height < 10 || width < 4 || width > height) return false;
    auto span = [&](int from, int to) {
        Span s;
        for (const auto& [x, y] : mark)
            if (x >= from && x <= to) {
                if (s.top < 0 || y < s.top) s.top = y;
                s.bottom = std::max(s.bottom, y);
            }
        return s;
    };
    const Span stem = span(left, left + std::max(0, width / 5 - 1));
    const Span arm = span(right - std::max(0, width / 3 - 1), right);
    return stem.top - top <= 0.1 * height && stem.bottom >= bottom - 0.1 * height && arm.top - top >= 0.18 * height &&
           arm.bottom >= bottom - 0.15 * height;
}

} // namespace smallLetterK
} // namespace

void SmallLetterK::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    using namespace smallLetterK;
    if (!gray) return;
    for (auto& w : label) {
        if (w.text.find('K') == std::string::npos) continue;
        // Rows above and below the word give the window its ground.
        const int pad = std::max(3, w.box.height / 3);
        const InkWindow ink(gray, {w.box.x - 2, w.box.y - pad, w.box.width + 4, w.box.height + 2 * pad});
        if (ink.empty()) continue;
        const auto marks = ink.marks();
        bool mended = false;
        for (auto& s : w.symbols) {
            if (s.text != "K") continue;
            const Mark* own = ownMark(marks, s.box);
            if (!own) continue;
            // A thin arm's serif the threshold parts from its stroke still counts as the arm's.
            Mark letter = *own;
            const PixelRect letterBox = boxOfPoints(*own);
            for (const auto& m : marks)
                if (&m != own && m.size() >= 3 && letterBox.contains(boxOfPoints(m))) letter.insert(letter.end(), m.begin(), m.end());
            if (isSmallK(letter)) s.text = "k", mended = true;
        }
        if (mended) w.rejoinText();
    }
}

} // namespace kelvora
