#include "vision/text/ArabicStretchedStarts.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"

namespace kelvora::ArabicStretchedStarts {
namespace {

// `ink`'s columns mirrored (x to -x), left to right again.
std::vector<std::pair<int, int>> mirroredColumns(const std::vector<std::pair<int, int>>& ink) {
    std::vector<std::pair<int, int>> out;
    for (auto it = ink.rbegin(); it != ink.rend(); ++it) out.emplace_back(-it->second, -it->first);
    return out;
}

PixelRect mirrored(const PixelRect& r) { return {-r.right(), r.y, r.width, r.height}; }

// With the word's ink on the left of `letter`'s box, as for its first letter: the box cut at the
// first word space of `columns` from the word's other letters (`rest`) on. None where there is none.
std::optional<PixelRect> cutAtSpace(const PixelRect& letter, const PixelRect& rest, const std::vector<std::pair<int, int>>& columns, int h) {
    const int from = std::min(letter.x, rest.right());
    std::optional<int> end;
    int last = -1;
    bool any = false;
    for (const auto& [x0, x1] : columns) {
        if (x1 <= from || x0 >= letter.right()) continue;
        if (any && 4 * (x0 - last) >= h) {
            end = last;
            break;
        }
        last = any ? std::max(last, x1) : x1;
        any = true;
    }
    if (!end) return std::nullopt;
    // A letter whose box lies all on the next ink keeps a sliver where its word ends.
    const int left = std::min(letter.x, *end - 1);
    return PixelRect{left, letter.y, *end - left, letter.height};
}

} // namespace

void cut(const TextRegion& region, std::vector<RecognizedWord>& words) {
    const int h = region.glyphHeight;
    if (h <= 0) return;
    const auto columns = InkGaps::columns(region.glyphs);
    const auto leftward = mirroredColumns(columns);
    for (auto& w : words) {
        if (w.symbols.size() < 2) continue;
        bool changed = false;
        // The first letter on the word's right, the last on its left.
        for (const bool first : {true, false}) {
            auto end = first ? std::max_element(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& a, const RecognizedSymbol& b) {
                                   return a.box.right() < b.box.right();
                               })
                             : std::min_element(w.symbols.begin(), w.symbols.end(),
                                                [](const RecognizedSymbol& a, const RecognizedSymbol& b) { return a.box.x < b.box.x; });
            const auto cps = text::codePoints(end->text);
            if (cps.size() != 1 || !ScriptText::isArabicLetter(cps[0]) || end->box.width <= h) continue;
            PixelRect rest;
            for (const auto& s : w.symbols)
                if (&s != &*end) rest = rest.united(s.box);
            const auto cutBox = first ? cutAtSpace(end->box, rest, columns, h)
                                      : cutAtSpace(mirrored(end->box), mirrored(rest), leftward, h);
            if (!cutBox) continue;
            end->box = first ? *cutBox : mirrored(*cutBox);
            changed = true;
        }
        if (!changed) continue;
        PixelRect letters;
        for (const auto& s : w.symbols) letters = letters.united(s.box);
        w.box = {letters.x, w.box.y, letters.width, w.box.height};
        w.inkLeft = w.inkRight = 0;
    }
}

} // namespace kelvora::ArabicStretchedStarts
