#include "vision/text/HangulTails.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HangulWordSpaces.h"
#include "vision/text/InkWindow.h"

namespace kelvora {

namespace {

// Tails in Unicode's order.
constexpr int kTailNieun = 4, kTailRieul = 8, kTailMieum = 16, kTailBieup = 17;

int tailOf(HangulTails::Shape shape) {
    switch (shape) {
    case HangulTails::Shape::mieum: return kTailMieum;
    case HangulTails::Shape::bieup: return kTailBieup;
    case HangulTails::Shape::unknown: break;
    }
    return 0;
}

// The one run of ink of `row` in columns [from, to), as [begin, end); {0, 0} where it has none
// or more than one.
std::pair<int, int> soleRunOf(const std::vector<bool>& row, int from, int to) {
    if (inkRuns(row, from, to).count != 1) return {0, 0};
    int begin = from;
    while (!row[static_cast<std::size_t>(begin)]) ++begin;
    int end = begin;
    while (end < to && row[static_cast<std::size_t>(end)]) ++end;
    return {begin, end};
}

// Whether the rows over the middle bar (from the top down to `middle`) of a closed tail's ink
// are two posts standing on the sides of the counter under it: a "ㅂ"'s, short in a small bold
// face. A serif "ㅁ"'s corners rise from one side first, and wider than its strokes.
bool postsOnCounterSides(const std::vector<std::vector<bool>>& rows, int middle) {
    if (middle < 2 || rows.empty()) return false;
    const int width = static_cast<int>(rows.front().size()), half = width / 2;
    std::size_t counter = static_cast<std::size_t>(middle);
    while (counter < rows.size() && rows[counter][static_cast<std::size_t>(half)]) ++counter;
    if (counter >= rows.size()) return false;
    const auto left = soleRunOf(rows[counter], 0, half), right = soleRunOf(rows[counter], half, width);
    if (left.second == 0 || right.second == 0) return false;
    for (std::size_t y = 0; y < static_cast<std::size_t>(middle); ++y) {
        const auto l = soleRunOf(rows[y], 0, half), r = soleRunOf(rows[y], half, width);
        if (l.second == 0 || r.second == 0 || l.first < left.first - 1 || l.second > left.second + 1 ||
            r.first < right.first - 1 || r.second > right.second + 1)
            return false;
    }
    return true;
}

} // namespace

HangulTails::Shape HangulTails::tailShape(Pix* gray, const PixelRect& box) {
    if (!gray || box.height < 12 || box.width < 8) return Shape::unknown;
    // A little ground round the syllable: the window's edge tells the ground from the ink.
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return Shape::unknown;
    // The tail: a mark of its own across the syllable's foot, under its middle.
    std::vector<std::pair<int, int>> tail;
    PixelRect t;
    for (auto& points : ink.marks()) {
        const PixelRect b = boxOfPoints(points);
        if (b.bottom() + 2 < box.bottom() || 2 * (b.y - box.y) < box.height || 3 * b.width < box.width) continue;
        if (b.width > t.width) t = b, tail = std::move(points);
    }
    if (tail.empty() || t.height < 4) return Shape::unknown;
    const auto rows = inkBitmap(tail, t);
    // An open mark is not told: a closed tail's ink may part where a serif face joins it to the
    // stem, and what is left of it looks like a "ㄴ".
    if (enclosedGround(rows).pixels * 12 < t.area()) return Shape::unknown;
    // Closed: a bar across the mark's top over the counter ("ㅁ", a serif's corners may rise over
    // it), or two posts rising far over a middle bar ("ㅂ").
    int middle = t.height;
    for (int x = t.width / 2 - 1; x <= t.width / 2 + 1; ++x)
        for (int y = 0; y < middle; ++y)
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) middle = y;
    int flat = 0;  // the longest run of the top rows: a ring's top is narrow
    for (int y = 0; 4 * y <= t.height; ++y) flat = std::max(flat, inkRuns(rows[static_cast<std::size_t>(y)], 0, t.width).longest);
    if (postsOnCounterSides(rows, middle)) return Shape::bieup;
    if (6 * middle <= t.height) return 4 * flat >= 3 * t.width ? Shape::mieum : Shape::unknown;
    const InkRuns posts = inkRuns(rows[static_cast<std::size_t>(middle / 2)], 0, t.width);
    if (4 * middle >= t.height && posts.count == 2 && 3 * posts.longest < t.width) return Shape::bieup;
    return Shape::unknown;
}

void HangulTails::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || label.empty()) return;
    const auto ink = HangulWordSpaces::symbolInk(label, gray);
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        if (ink[i].empty()) continue;
        bool changed = false;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (!HangulSyllables::isSyllableSymbol(s.text)) continue;
            const char32_t syllable = text::codePoints(s.text).front();
            auto letters = HangulSyllables::lettersOf(syllable);
            if (letters.tail != kTailNieun && letters.tail != kTailRieul && letters.tail != kTailMieum && letters.tail != kTailBieup) continue;
            const int drawn = tailOf(tailShape(gray, ink[i][k]));
            if (drawn == 0 || drawn == letters.tail) continue;
            letters.tail = drawn;
            s.text = HangulSyllables::symbolOf(letters);
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
