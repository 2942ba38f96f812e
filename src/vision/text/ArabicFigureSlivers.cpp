/*
 * Drops short figures that the engine read from the edge of a letter already held by an Arabic
 * word. A figure goes only if every tall glyph it touches belongs mostly to such a word, and it
 * touches at least one.
 */
#include "vision/text/ArabicFigureSlivers.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ArabicLinePunctuation.h"

namespace kelvora {
namespace {

bool isShortFigure(const std::string& text) {
    const auto cps = text::codePoints(text);
    const auto digits = std::count_if(cps.begin(), cps.end(), [](char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; });
    const bool marks = std::all_of(cps.begin(), cps.end(), [](char32_t c) {
        return u_isdigit(static_cast<UChar32>(c)) || c == U'.' || c == U',' || c == U'\u060C';
    });
    // "7", "12" and "1,2" are short figures; "123" and a lone "." are not.
    return marks && digits >= 1 && digits <= 2 && cps.size() <= 3;
}

} // namespace

void ArabicFigureSlivers::drop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (!ArabicLinePunctuation::holdsArabicLetter(label)) return;
    const auto sliver = [&](const RecognizedWord& w) {
        if (w.box.empty() || !isShortFigure(w.text)) return false;
        bool reached = false;
        for (const auto& g : glyphs) {
            const int shared = g.columnsShared(w.box);
            if (shared == 0 || 2 * g.height < glyphHeight) continue;
            // Half a glyph's width makes the figure its owner: 10 columns of 20 keep it, 9 leave
            // it in doubt.
            if (2 * shared >= g.width) return false;
            const bool held = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
                return &o != &w && ArabicLinePunctuation::holdsArabicLetter(o) && 2 * g.columnsShared(o.box) >= g.width;
            });
            if (!held) return false;
            reached = true;
        }
        return reached;
    };
    // The test compares addresses within `label` and reads its other words, so the list stays
    // whole until every word is judged.
    std::vector<RecognizedWord> kept;
    for (const auto& w : label)
        if (!sliver(w)) kept.push_back(w);
    label = std::move(kept);
}

} // namespace kelvora
