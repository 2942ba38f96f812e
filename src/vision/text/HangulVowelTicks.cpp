#include "vision/text/HangulVowelTicks.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HangulWordSpaces.h"
#include "vision/text/InkWindow.h"

namespace kelvora {

namespace {

// Vowels in Unicode's order: "ㅏ" and "ㅑ" tick right of their stem, "ㅓ" and "ㅕ" left.
constexpr int kVowelA = 0, kVowelYa = 2, kVowelEo = 4, kVowelYeo = 6;

} // namespace

int HangulVowelTicks::ticksBesideStem(Pix* gray, const PixelRect& box, int side) {
    if (!gray || box.height < 12 || box.width < 8) return 0;
    // A little room on the ticks' side, where a box may stop short of a tick's end, and a little
    // ground round the rest: the window's edge tells the ground from the ink.
    const int room = std::max(2, box.width / 8);
    const InkWindow ink(gray, {side > 0 ? box.x - 2 : box.x - room, box.y - 2, box.width + room + 2, box.height + 4});
    if (ink.empty()) return 0;
    const int from = std::max(box.x, ink.rect().x), to = std::min(box.right(), ink.rect().right());
    std::vector<std::pair<int, int>> runs;
    int tallest = 0;
    for (int x = from; x < to; ++x) {
        runs.push_back(ink.longestColumnRun(x, ink.rect().y, ink.rect().bottom()));
        tallest = std::max(tallest, runs.back().second - runs.back().first);
    }
    if (3 * tallest < box.height) return 0;
    // The vowel's stem: the rightmost stroke nearly as tall as the tallest, a few columns wide.
    auto length = [&](int x) { return runs[static_cast<std::size_t>(x - from)].second - runs[static_cast<std::size_t>(x - from)].first; };
    int stemRight = to - 1;
    while (stemRight >= from && 4 * length(stemRight) < 3 * tallest) --stemRight;
    if (stemRight < from) return 0;
    int stemLeft = stemRight;
    while (stemLeft - 1 >= from && 2 * length(stemLeft - 1) >= tallest) --stemLeft;
    const int stemWidth = stemRight - stemLeft + 1;
    if (4 * stemWidth > box.width) return 0;
    int top = box.bottom(), bottom = box.y;
    for (int x = stemLeft; x <= stemRight; ++x) {
        const auto run = runs[static_cast<std::size_t>(x - from)];
        if (4 * (run.second - run.first) >= 3 * tallest) top = std::min(top, run.first), bottom = std::max(bottom, run.second);
    }
    // A tick leaves the stem and runs on for half a stroke's width at least. A run as far as under
    // the lead is a lead's or a tail's bar joined to the stem, and the ticks beside it are not
    // told apart from it. The stem's ends (a serif's head, a tail's joint) are left out.
    const int reach = std::max(2, (stemWidth + 1) / 2), longest = 9 * box.width / 20;
    const int edge = (bottom - top) / 8;
    int ticks = 0, rows = 0;
    for (int y = top + edge; y < bottom - edge; ++y) {
        int run = 0;
        for (int x = side > 0 ? stemRight + 1 : stemLeft - 1; ink.ink(x, y); x += side) ++run;
        const int end = side > 0 ? stemRight + 1 + run : stemLeft - 1 - run;
        if (run > longest || end < ink.rect().x || end >= ink.rect().right()) return 0;
        if (run >= reach) {
            if (rows == 0) ++ticks;
            if (3 * ++rows > bottom - top) return 0;  // a block, no tick
        } else {
            rows = 0;
        }
    }
    return ticks;
}

void HangulVowelTicks::restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || label.empty()) return;
    // Each syllable measured on its own ink, not on the engine's box.
    const auto ink = HangulWordSpaces::symbolInk(label, gray);
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        const auto& own = ink[i];
        if (own.empty()) continue;
        RecognizedWord ticked = w;
        bool changed = false;
        for (std::size_t k = 0; k < ticked.symbols.size(); ++k) {
            auto& s = ticked.symbols[k];
            if (!HangulSyllables::isSyllableSymbol(s.text)) continue;
            const char32_t syllable = text::codePoints(s.text).front();
            auto letters = HangulSyllables::lettersOf(syllable);
            const int v = letters.vowel;
            if (v != kVowelA && v != kVowelYa && v != kVowelEo && v != kVowelYeo) continue;
            const bool doubled = v == kVowelYa || v == kVowelYeo;
            const int ticks = ticksBesideStem(gray, own[k], v == kVowelA || v == kVowelYa ? 1 : -1);
            if (ticks != (doubled ? 1 : 2)) continue;
            letters.vowel = doubled ? v - 2 : v + 2;
            s.text = HangulSyllables::symbolOf(letters);
            changed = true;
        }
        if (!changed) continue;
        ticked.rejoinText();
        if (isWord && isWord(w.text) && !isWord(ticked.text)) continue;
        w = std::move(ticked);
    }
}

} // namespace kelvora
