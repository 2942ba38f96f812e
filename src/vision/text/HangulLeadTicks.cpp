#include "vision/text/HangulLeadTicks.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/InkWindow.h"

namespace kelvora {

namespace {

constexpr int kLeadJieut = 12, kLeadChieut = 14;

// The longest run of ink in row `y` of `ink` between `from` and `to`, as [begin, end).
std::pair<int, int> longestInkRunOfRow(const InkWindow& ink, int y, int from, int to) {
    std::pair<int, int> best{0, 0};
    for (int x = from; x < to;) {
        if (!ink.ink(x, y)) {
            ++x;
            continue;
        }
        const int begin = x;
        while (x < to && ink.ink(x, y)) ++x;
        if (x - begin > best.second - best.first) best = {begin, x};
    }
    return best;
}

} // namespace

bool HangulLeadTicks::hasTickOverBar(Pix* gray, const PixelRect& box) {
    if (!gray || box.height < 10 || 4 * box.width > 5 * box.height) return false;
    // A little room above: the engine's box may stop at the bar.
    const int room = box.height / 6;
    const InkWindow ink(gray, {box.x, box.y - room, box.width, box.height + room});
    if (ink.empty()) return false;
    const PixelRect& r = ink.rect();
    // The lead's bar: the first row, from the top, whose ink runs a third of the syllable wide.
    const int wide = std::max(4, box.width / 3);
    int barRow = -1;
    std::pair<int, int> bar;
    for (int y = r.y; y < r.y + r.height / 2 && barRow < 0; ++y) {
        const auto run = longestInkRunOfRow(ink, y, r.x, r.right());
        if (run.second - run.first >= wide) barRow = y, bar = run;
    }
    if (barRow < 0) return false;
    const int barWidth = bar.second - bar.first;
    // Above it, over its middle alone: a tick a few rows tall and much narrower than the bar.
    // A serif's head at the bar's end, or the top of a vowel's stroke beside it, is no tick.
    const int middleFrom = bar.first + barWidth / 4, middleTo = bar.second - barWidth / 4;
    int rows = 0, widest = 0;
    for (int y = barRow - 1; y >= std::max(r.y, barRow - box.height / 4); --y) {
        bool outside = false;
        for (int x = bar.first - 2; x < bar.second + 2 && !outside; ++x)
            outside = ink.ink(x, y) && (x < middleFrom || x >= middleTo);
        if (outside) return false;
        const auto run = longestInkRunOfRow(ink, y, middleFrom, middleTo);
        if (run.second == run.first) {
            if (rows > 0) break;
            continue;
        }
        ++rows, widest = std::max(widest, run.second - run.first);
    }
    return rows >= 2 && 3 * widest <= barWidth;
}

void HangulLeadTicks::restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray) return;
    for (auto& w : label) {
        RecognizedWord ticked = w;
        bool changed = false;
        std::size_t reach = 0;  // symbols up to the last one changed
        for (std::size_t k = 0; k < ticked.symbols.size(); ++k) {
            auto& s = ticked.symbols[k];
            const auto cps = text::codePoints(s.text);
            if (cps.size() != 1 || !HangulSyllables::isSyllable(cps.front())) continue;
            auto letters = HangulSyllables::lettersOf(cps.front());
            if (letters.lead != kLeadJieut || !hasTickOverBar(gray, s.box)) continue;
            letters.lead = kLeadChieut;
            s.text = text::fromCodePoints(std::u32string(1, HangulSyllables::fromLetters(letters)));
            changed = true;
            reach = k + 1;
        }
        if (!changed) continue;
        ticked.rejoinText();
        if (isWord) {
            // A particle after the stem hides it from the dictionary ("삭제하고"): the syllables up
            // to the change, two at least, are asked too.
            const std::size_t n = std::min(ticked.symbols.size(), std::max<std::size_t>(2, reach));
            std::string readStem, tickedStem;
            for (std::size_t k = 0; k < n; ++k) readStem += w.symbols[k].text, tickedStem += ticked.symbols[k].text;
            if ((isWord(w.text) && !isWord(ticked.text)) || (isWord(readStem) && !isWord(tickedStem))) continue;
        }
        w = std::move(ticked);
    }
}

} // namespace kelvora
