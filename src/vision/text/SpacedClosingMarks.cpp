#include "vision/text/SpacedClosingMarks.h"

#include <algorithm>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool isClosingMark(const std::string& t) { return t == "?" || t == "!" || t == ":" || t == ";"; }

const std::string closingEllipsis = "\u2026";

// The first of the cells whose middles fall inside `box`, where every cell after it does too.
std::vector<DigitRuns::Cell>::const_iterator firstCellInside(const std::vector<DigitRuns::Cell>& ink, const PixelRect& box) {
    auto first = ink.end();
    for (auto c = ink.begin(); c != ink.end(); ++c) {
        const bool inside = c->box.centerX() >= box.x && c->box.centerX() < box.right();
        if (inside && first == ink.end()) first = c;
        if (!inside && first != ink.end()) return ink.end();
    }
    return first;
}

} // namespace

void SpacedClosingMarks::split(std::vector<RecognizedWord>& label, Pix* gray, bool closingMarks) {
    for (std::size_t w = label.size(); w-- > 0;) {
        const auto& symbols = label[w].symbols;
        const std::size_t n = symbols.size();
        if (n < 2) continue;
        const bool dots = symbols[n - 1].text == closingEllipsis;
        const bool mark = closingMarks && isClosingMark(symbols[n - 1].text);
        if ((!dots && !mark) || isClosingMark(symbols[n - 2].text) || symbols[n - 2].text == closingEllipsis) continue;
        const auto ink = DigitRuns::cells(gray, label[w].box);
        if (ink.size() < 2) continue;
        // The mark's glyph is the last cell (an ellipsis's three dots the last three), the glyph
        // before it the one before that.
        const auto first = dots ? firstCellInside(ink, symbols[n - 1].box) : DigitRuns::cellAt(ink, symbols[n - 1].box.centerX());
        if (first == ink.end() || first == ink.begin()) continue;
        // The engine's boxes drift off long words' ink: the glyph before the dots need only
        // overlap the box of the symbol before them.
        const auto& prior = symbols[n - 2].box;
        const auto before = dots ? first - 1 : DigitRuns::cellAt(ink, prior.centerX());
        if (before == ink.end() || before + 1 != first || (dots && (before->box.right() <= prior.x || before->box.x >= prior.right()))) continue;
        if (dots ? ink.end() - first > 3 : first + 1 != ink.end()) continue;
        const std::size_t m = static_cast<std::size_t>(first - ink.begin());
        int height = 0;
        std::vector<int> others;
        for (std::size_t c = 0; c < ink.size(); ++c) {
            height = std::max(height, ink[c].box.height);
            if (c >= 1 && c < m) others.push_back(std::max(0, ink[c].box.x - ink[c - 1].box.right()));
        }
        const int gap = first->box.x - before->box.right();
        if (gap < 0.2 * height || gap < 2 * upperMedian(std::move(others))) continue;
        splitWordAt(label, w, n - 1);
        label[w].inkLeft = label[w].inkRight = 0;
        label[w + 1].inkLeft = label[w + 1].inkRight = 0;
    }
}

} // namespace kelvora
