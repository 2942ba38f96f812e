#include "vision/text/HanDoubtedWords.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/Text.h"
#include "vision/text/LoneHanGlyphs.h"

namespace kelvora {
namespace {

// Below this the engine doubts the glyph itself, not only the word.
constexpr float kGlyphFloor = 0.3f;

bool doubtedHanWord(const RecognizedWord& w) {
    if (w.confidence >= 0.5f || w.symbols.empty()) return false;
    return std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return cps.size() == 1 && LoneHanGlyphs::isHanOrKanaGlyph(cps.front()) && s.confidence >= kGlyphFloor;
    });
}

bool sameWord(const RecognizedWord& a, const RecognizedWord& b) {
    return a.text == b.text && a.box.overlapOfSmaller(b.box) > 0.5;
}

// Where in `words` the word of `reading` at `k` goes: after the kept word it follows in its own
// reading and before the one it precedes, those two standing side by side in `words`. The
// engine's boxes around Han glyphs reach over their neighbours, so the gap is told by the words
// around it rather than by the boxes.
std::optional<std::size_t> placeAmong(const std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& reading,
                                      std::size_t k) {
    const auto find = [&](const RecognizedWord& w) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (sameWord(words[i], w)) return i;
        return std::nullopt;
    };
    std::optional<std::size_t> before, after;
    for (std::size_t j = k; j-- > 0 && !before;) before = find(reading[j]);
    for (std::size_t j = k + 1; j < reading.size() && !after; ++j) after = find(reading[j]);
    if (!before && !after) return std::nullopt;
    const std::size_t at = before ? *before + 1 : 0;
    if (after ? *after != at : at != words.size()) return std::nullopt;
    return at;
}

bool overInk(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) { return g.centerX() >= box.x && g.centerX() < box.right(); });
}

bool readAlikeElsewhere(const RecognizedWord& w, const std::vector<std::vector<RecognizedWord>>& readings, std::size_t own) {
    for (std::size_t j = 0; j < readings.size(); ++j) {
        if (j == own) continue;
        for (const auto& other : readings[j])
            if (sameWord(other, w)) return true;
    }
    return false;
}

} // namespace

bool HanDoubtedWords::keepReadAlike(std::vector<RecognizedWord>& words, const std::vector<std::vector<RecognizedWord>>& readings,
                                    const std::vector<PixelRect>& glyphs) {
    if (words.empty()) return false;
    bool any = false;
    for (std::size_t i = 0; i < readings.size(); ++i)
        for (std::size_t k = 0; k < readings[i].size(); ++k) {
            const RecognizedWord& w = readings[i][k];
            if (!doubtedHanWord(w) || !overInk(w.box, glyphs) || !readAlikeElsewhere(w, readings, i)) continue;
            const auto at = placeAmong(words, readings[i], k);
            if (!at) continue;
            RecognizedWord kept = w;
            kept.confidence = 0.5f;
            kept.line = words.front().line;
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(*at), std::move(kept));
            any = true;
        }
    return any;
}

} // namespace kelvora
