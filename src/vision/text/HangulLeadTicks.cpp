#include "vision/text/HangulLeadTicks.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/HangulWordSpaces.h"
#include "vision/text/InkWindow.h"

namespace kelvora {

namespace {

constexpr int kLeadSiot = 9, kLeadJieut = 12, kLeadChieut = 14;

// A lead's top bar and what stands over it: the rows and widest run of a tick over its middle.
struct TopBar {
    bool found = false;
    int row = 0, width = 0, rows = 0, widest = 0;
    std::pair<int, int> run;  // the bar's columns, [begin, end)
    bool closed = false;      // ground over the tick within the rows looked at
};

// The lead's bar in `ink`: the first row, from the top, whose ink runs a third of the syllable
// (`box`) wide, over nothing but a tick above its middle. A serif's head at the bar's end, or the
// top of a vowel's stroke beside it, is no tick.
TopBar topBarOf(const InkWindow& ink, const PixelRect& box) {
    TopBar top;
    const PixelRect& r = ink.rect();
    const int wide = std::max(4, box.width / 3);
    std::pair<int, int> bar;
    int barRow = -1;
    for (int y = r.y; y < r.y + r.height / 2 && barRow < 0; ++y) {
        const auto run = ink.longestRowRun(y, r.x, r.right());
        if (run.second - run.first >= wide) barRow = y, bar = run;
    }
    if (barRow < 0) return top;
    const int barWidth = bar.second - bar.first;
    const int middleFrom = bar.first + barWidth / 4, middleTo = bar.second - barWidth / 4;
    int rows = 0, widest = 0;
    for (int y = barRow - 1; y >= std::max(r.y, barRow - box.height / 4); --y) {
        bool outside = false;
        for (int x = bar.first - 2; x < bar.second + 2 && !outside; ++x)
            outside = ink.ink(x, y) && (x < middleFrom || x >= middleTo);
        if (outside) return top;
        const auto run = ink.longestRowRun(y, middleFrom, middleTo);
        if (run.second == run.first) {
            if (rows > 0) {
                top.closed = true;
                break;
            }
            continue;
        }
        ++rows, widest = std::max(widest, run.second - run.first);
    }
    top.found = true;
    top.row = barRow, top.width = barWidth, top.rows = rows, top.widest = widest, top.run = bar;
    return top;
}

// The ink of the syllable in `box`, with a little room above: the engine's box may stop at the
// lead's bar. Empty for a box too small or too wide to hold one syllable.
InkWindow leadInk(Pix* gray, const PixelRect& box) {
    if (!gray || box.height < 10 || 4 * box.width > 5 * box.height) return InkWindow(nullptr, box);
    const int room = box.height / 6;
    return InkWindow(gray, {box.x, box.y - room, box.width, box.height + room});
}

} // namespace

bool HangulLeadTicks::hasTickOverBar(Pix* gray, const PixelRect& box) {
    const InkWindow ink = leadInk(gray, box);
    if (ink.empty()) return false;
    const TopBar bar = topBarOf(ink, box);
    return bar.found && bar.rows >= 2 && 3 * bar.widest <= bar.width;
}

bool HangulLeadTicks::hasBarOnTop(Pix* gray, const PixelRect& box) {
    const InkWindow ink = leadInk(gray, box);
    if (ink.empty()) return false;
    const TopBar bar = topBarOf(ink, box);
    if (!bar.found) return false;
    // Over the bar, nothing but a short tick set on it (a "ㅊ"): a "ㅅ"'s legs over a flat vowel's
    // bar rise higher, and its apex, the syllable's top, is no bar.
    if (bar.rows > 0 && !(bar.closed && 6 * bar.rows <= box.height && 3 * bar.widest <= bar.width)) return false;
    // The top is looked for over the bar alone: a vowel's stem beside the lead ("저") rises higher.
    int inkTop = ink.rect().bottom();
    for (int y = ink.rect().y; y < ink.rect().bottom() && inkTop == ink.rect().bottom(); ++y) {
        const auto over = ink.longestRowRun(y, bar.run.first - 1, bar.run.second + 1);
        if (over.second > over.first) inkTop = y;
    }
    if (bar.row - inkTop > bar.rows + std::max(2, box.height / 10)) return false;
    // Under a "ㅈ"'s bar one stroke leaves its middle, its ends standing free; under a bold
    // "ㅅ"'s flat apex at a small size the legs spread at once.
    const PixelRect& r = ink.rect();
    auto runUnder = [&](int y) { return ink.longestRowRun(y, bar.run.first - 1, bar.run.second + 1); };
    int y = bar.row;
    while (y < r.bottom() && 3 * (runUnder(y).second - runUnder(y).first) >= 2 * bar.width) ++y;
    while (y < r.bottom() && runUnder(y).second == runUnder(y).first) ++y;
    if (y >= r.bottom()) return false;
    const auto under = runUnder(y);
    const int quarter = bar.width / 4;
    return 2 * (under.second - under.first) <= bar.width && under.first >= bar.run.first + quarter / 2 &&
           under.second <= bar.run.second - quarter / 2;
}

void HangulLeadTicks::restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray) return;
    // A "ㅅ"'s bar is looked for on the syllable's own ink: the engine's box may lie on the next
    // syllable, whose lead may have one ("승구" with the box of "승" on "구").
    bool siot = false;
    for (const auto& w : label)
        for (const auto& s : w.symbols) {
            siot = siot || (HangulSyllables::isSyllableSymbol(s.text) &&
                            HangulSyllables::lettersOf(text::codePoints(s.text).front()).lead == kLeadSiot);
        }
    const auto ink = siot ? HangulWordSpaces::symbolInk(label, gray) : std::vector<std::vector<PixelRect>>(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        auto& w = label[i];
        RecognizedWord ticked = w;
        bool changed = false;
        std::size_t reach = 0;  // symbols up to the last one changed
        for (std::size_t k = 0; k < ticked.symbols.size(); ++k) {
            auto& s = ticked.symbols[k];
            if (!HangulSyllables::isSyllableSymbol(s.text)) continue;
            const char32_t syllable = text::codePoints(s.text).front();
            auto letters = HangulSyllables::lettersOf(syllable);
            // A "ㅅ" under a bar is a "ㅈ" that lost its bar's reading, and a "ㅊ" with a tick too.
            const bool barred = letters.lead == kLeadSiot && !ink[i].empty() && hasBarOnTop(gray, ink[i][k]);
            if (barred) letters.lead = kLeadJieut;
            else if (letters.lead != kLeadJieut) continue;
            if (hasTickOverBar(gray, barred ? ink[i][k] : s.box)) letters.lead = kLeadChieut;
            if (letters.lead == HangulSyllables::lettersOf(syllable).lead) continue;
            s.text = HangulSyllables::symbolOf(letters);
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
