#include "vision/text/HebrewFinalForms.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>

#include "vision/text/HebrewMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// The letter a final form stands for where its tail does not show; none for other symbols.
const char* withoutTail(const std::string& s) {
    if (s == "\u05DF") return "\u05D5";
    if (s == "\u05DA") return "\u05E8";
    return nullptr;
}

// Whether the box of `symbols[i]` reaches below the line the boxes of the word's other letters
// stand on; the word holds another letter.
bool reachesBelowLetters(const std::vector<RecognizedSymbol>& symbols, std::size_t i) {
    std::vector<int> bottoms, heights;
    for (std::size_t k = 0; k < symbols.size(); ++k)
        if (k != i && HebrewMarks::isLetter(symbols[k].text))
            bottoms.push_back(symbols[k].box.bottom()), heights.push_back(symbols[k].box.height);
    return symbols[i].box.bottom() > upperMedian(bottoms) + 0.12 * upperMedian(heights);
}

} // namespace

void HebrewFinalForms::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        auto& symbols = w.symbols;
        // A final kaf ending the word, a quote or a stop after it at most, is told by its tail
        // too: a resh read as one where the ink stops at the line ("בוקר”" as "בוקך”").
        const auto medial = [&](std::size_t i) {
            if (!withoutTail(symbols[i].text) || (i > 0 && !HebrewMarks::isLetter(symbols[i - 1].text))) return false;
            if (i + 1 < symbols.size() && HebrewMarks::isLetter(symbols[i + 1].text)) return true;
            return symbols[i].text == "\u05DA" && i > 0 &&
                   std::none_of(symbols.begin() + static_cast<std::ptrdiff_t>(i) + 1, symbols.end(),
                                [](const RecognizedSymbol& s) { return HebrewMarks::isLetter(s.text); });
        };
        bool any = false;
        for (std::size_t i = 0; i < symbols.size() && !any; ++i) any = medial(i);
        if (!any) continue;
        // Deep enough below the word to show a tail that hangs from the line.
        const int pad = std::max(2, w.box.height / 8);
        const auto pieces = HebrewMarks::inkPieces(gray, {w.box.x - pad, w.box.y - pad, w.box.width + 2 * pad,
                                                          w.box.height * 3 / 2 + pad}, w.box.height);
        std::vector<int> bottoms, heights;
        for (const auto& p : pieces)
            if (p.height >= 0.5 * w.box.height) bottoms.push_back(p.bottom()), heights.push_back(p.height);
        if (bottoms.size() < 2) continue;
        // Most letters stand on the line; the few tails reach below it.
        const int line = lowerMedian(bottoms);
        const double h = upperMedian(heights);
        bool changed = false;
        std::vector<std::size_t> readTwice;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            if (!medial(i)) continue;
            const auto& box = symbols[i].box;
            int lowest = 0, under = 0;
            for (const auto& p : pieces)
                if (p.centerX() >= box.x && p.centerX() < box.right()) lowest = std::max(lowest, p.bottom()), ++under;
            // No ink of its own, its box over the letter before: that letter read again
            // ("המשךר" for "המשך", the final form's ink read as the letter after).
            if (under == 0 && i > 0 && i + 1 < symbols.size() && 2 * box.columnsShared(symbols[i - 1].box) >= box.width) {
                readTwice.push_back(i);
                continue;
            }
            if (under == 0 || lowest > line + 0.12 * h) continue;
            // A thin tail may break from the letter's ink; the engine's box of a final kaf ending
            // the word takes it in, below the boxes of the letters before it.
            const bool ending = i + 1 == symbols.size() || !HebrewMarks::isLetter(symbols[i + 1].text);
            if (ending && reachesBelowLetters(symbols, i)) continue;
            symbols[i].text = withoutTail(symbols[i].text);
            changed = true;
        }
        for (auto it = readTwice.rbegin(); it != readTwice.rend(); ++it)
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(*it));
        if (!readTwice.empty()) w.fitToSymbols();
        else if (changed) w.rejoinText();
    }
}

} // namespace kelvora
