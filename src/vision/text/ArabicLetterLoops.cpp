/*
 * Corrects words in which a qaf or feh was read where the ink shows a teh or noon, by counting
 * closed loops. For each word, mend looks for a swap the dictionary knows, then weighs the loops
 * the spelling calls for against the counters found in the image. strokeDepth comes first and
 * decides whether the strokes are thick enough for that count to mean anything; countersIn then
 * does the counting. Both work on a WordInk, a padded ink bitmap built afresh for each call.
 */
#include "vision/text/ArabicLetterLoops.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

// Qaf and teh both carry two dots above, feh and noon one; inside a word the closed head is what
// tells each pair apart.
constexpr char32_t qaf = 0x0642, feh = 0x0641, teh = 0x062A, noon = 0x0646;

// The letters whose every form in every face closes round a counter.
bool looped(char32_t c) {
    switch (c) {
    case 0x0641: case 0x0642: case 0x0645: case 0x0648: case 0x0624: case 0x0635: case 0x0636: case 0x0637: case 0x0638:
    case 0x0629: case 0x0647: return true;
    default: return false;
    }
}

int loopsOf(const std::u32string& cps) {
    return static_cast<int>(std::count_if(cps.begin(), cps.end(), looped));
}

// The ink of a word's box, padded, at half the contrast from its rim's background.
struct WordInk {
    PixelRect rect;
    std::vector<unsigned char> ink;

    // Leaves `ink` empty when under 3 pixels remain on a side after clipping to the image; callers
    // test for that before indexing.
    WordInk(Pix* gray, const PixelRect& box) {
        // The padding puts background around the letters, where the fill from the rim starts: a
        // box 30 high gets 5 pixels on each side.
        const int pad = std::max(2, box.height / 6);
        rect = PixelRect{box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad}.intersected(
            {0, 0, pixGetWidth(gray), pixGetHeight(gray)});
        if (rect.width < 3 || rect.height < 3) return;
        const InkWindow window(gray, rect);
        ink.resize(static_cast<std::size_t>(rect.area()));
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) ink[index(x, y)] = window.ink(rect.x + x, rect.y + y) ? 1 : 0;
    }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * rect.width + x); }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < rect.width && y < rect.height && ink[index(x, y)]; }
};

} // namespace

int ArabicLetterLoops::countersIn(Pix* gray, const PixelRect& box) {
    const WordInk word(gray, box);
    if (word.ink.empty()) return 0;
    const int w = word.rect.width, h = word.rect.height;
    // 0: not reached, 1: reached from the rim, 2: a counter's.
    std::vector<unsigned char> seen(word.ink.size(), 0);
    auto fill = [&](int x0, int y0, unsigned char mark) {
        std::vector<std::pair<int, int>> todo{{x0, y0}};
        seen[word.index(x0, y0)] = mark;
        while (!todo.empty()) {
            // A copy, since the pop and the pushes below would invalidate a reference.
            const auto [x, y] = todo.back();
            todo.pop_back();
            // Four neighbours only, so that ink touching just at corners still closes a loop.
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[word.index(nx, ny)] || word.at(nx, ny)) continue;
                seen[word.index(nx, ny)] = mark;
                todo.push_back({nx, ny});
            }
        }
    };
    // Must finish before the count below, or the open background would pass for a counter.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && !seen[word.index(x, y)] && !word.at(x, y)) fill(x, y, 1);
    int counters = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!seen[word.index(x, y)] && !word.at(x, y)) fill(x, y, 2), ++counters;
    return counters;
}

int ArabicLetterLoops::strokeDepth(Pix* gray, const PixelRect& box) {
    const WordInk word(gray, box);
    if (word.ink.empty()) return 0;
    const int w = word.rect.width, h = word.rect.height;
    // Chessboard distance to the background, in two passes.
    std::vector<int> d(word.ink.size(), 0);
    auto step = [&](int x, int y, std::initializer_list<std::pair<int, int>> near) {
        if (!word.at(x, y)) return;
        // Nothing is known yet in the first pass; in the second, the first pass's distance stands
        // unless a neighbour gives a shorter one.
        int least = d[word.index(x, y)] > 0 ? d[word.index(x, y)] - 1 : 1 << 20;
        for (const auto& [dx, dy] : near) {
            const int nx = x + dx, ny = y + dy;
            least = std::min(least, nx < 0 || ny < 0 || nx >= w || ny >= h ? 0 : d[word.index(nx, ny)]);
        }
        d[word.index(x, y)] = least + 1;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) step(x, y, {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}});
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) step(x, y, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}});
    std::vector<int> depths;
    for (int v : d)
        if (v > 0) depths.push_back(v);
    if (depths.empty()) return 0;
    std::nth_element(depths.begin(), depths.begin() + static_cast<std::ptrdiff_t>(depths.size() / 2), depths.end());
    // The median over ink pixels, the upper one for an even count: a long stroke 3 pixels wide has
    // depths 1, 2, 1 and gives 1, one 5 wide gives 2.
    return depths[depths.size() / 2];
}

void ArabicLetterLoops::mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (w.box.height <= 0 || !ArabicWords::lettersOnly(cps, 2)) continue;
        int counters = -1;
        // The last letter is not tried, as final forms differ in more than the loop.
        for (std::size_t i = 0; i + 1 < cps.size(); ++i) {
            if (cps[i] != qaf && cps[i] != feh) continue;
            auto trial = cps;
            trial[i] = cps[i] == qaf ? teh : noon;
            if (!isWord(text::fromCodePoints(trial))) continue;
            // Thin strokes blur a small head's counter shut: its want is no sign there.
            if (counters < 0) counters = strokeDepth(gray, w.box) >= minStrokeDepth ? countersIn(gray, w.box) : -2;
            // Swaps only when exactly the one loop is lacking: with a qaf and a meem, 2 loops are
            // expected, so 1 counter swaps, while 2 or 0 leave the word as read. The first swap
            // the dictionary knows settles the word either way.
            if (counters < 0 || counters >= loopsOf(cps) || counters < loopsOf(trial)) break;
            w.setCodePoint(i, trial[i]);
            break;
        }
    }
}

} // namespace kelvora
