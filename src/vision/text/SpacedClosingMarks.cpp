#include "vision/text/SpacedClosingMarks.h"

#include <algorithm>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool isClosingMark(const std::string& t) { return t == "?" || t == "!" || t == ":" || t == ";"; }

} // namespace

void SpacedClosingMarks::split(std::vector<RecognizedWord>& label, Pix* gray) {
    for (std::size_t w = label.size(); w-- > 0;) {
        const auto& symbols = label[w].symbols;
        const std::size_t n = symbols.size();
        if (n < 2 || !isClosingMark(symbols[n - 1].text) || isClosingMark(symbols[n - 2].text)) continue;
        const auto ink = DigitRuns::cells(gray, label[w].box);
        if (ink.size() < 2) continue;
        // The mark's glyph is the last cell, the glyph before it the one before that.
        const auto mark = DigitRuns::cellAt(ink, symbols[n - 1].box.centerX());
        const auto before = DigitRuns::cellAt(ink, symbols[n - 2].box.centerX());
        if (mark == ink.end() || before == ink.end() || mark + 1 != ink.end() || before + 1 != mark) continue;
        int height = 0;
        std::vector<int> others;
        for (std::size_t c = 0; c < ink.size(); ++c) {
            height = std::max(height, ink[c].box.height);
            if (c >= 1 && c + 1 < ink.size()) others.push_back(std::max(0, ink[c].box.x - ink[c - 1].box.right()));
        }
        const int gap = mark->box.x - before->box.right();
        if (gap < 0.2 * height || gap < 2 * upperMedian(std::move(others))) continue;
        splitWordAt(label, w, n - 1);
        label[w].inkLeft = label[w].inkRight = 0;
        label[w + 1].inkLeft = label[w + 1].inkRight = 0;
    }
}

} // namespace kelvora
