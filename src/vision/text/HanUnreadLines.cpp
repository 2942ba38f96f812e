#include "vision/text/HanUnreadLines.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/HanDictionaryGlyphs.h"
#include "vision/text/HanSurplusGlyphs.h"
#include "vision/text/LoneHanGlyphs.h"

namespace kelvora {
namespace {

// A cell read alone less surely than this is a guess at its glyph.
constexpr float kSureUnreadCell = 0.6f;

// Glyphs read all but surely, every one, stand without the dictionary's words: it lacks some
// ("购票").
constexpr float kSureWithoutWords = 0.95f;

// More cells than a label holds are a block of text the line finder ran together.
constexpr std::size_t kMostUnreadCells = 12;

} // namespace

std::optional<RecognizedWord> HanUnreadLines::readCellByCell(const std::vector<PixelRect>& glyphs,
                                                             const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell) {
    const std::size_t count = HanSurplusGlyphs::cellCount(glyphs);
    if (count < 2 || count > kMostUnreadCells) return std::nullopt;
    RecognizedWord line;
    for (const PixelRect& ink : HanSurplusGlyphs::cellInks(glyphs, count)) {
        if (ink.width <= 0 || ink.height <= 0) return std::nullopt;
        const auto read = readCell(ink);
        if (read.size() != 1 || read[0].symbols.size() != 1) return std::nullopt;
        const RecognizedSymbol& glyph = read[0].symbols[0];
        const auto cps = text::codePoints(glyph.text);
        if (cps.size() != 1 || !LoneHanGlyphs::isHanOrKanaGlyph(cps[0]) || glyph.confidence < kSureUnreadCell) return std::nullopt;
        line.symbols.emplace_back(glyph.text, ink, glyph.confidence);
    }
    line.fitToSymbols();
    line.confidence = 1.0f;
    for (const auto& s : line.symbols) line.confidence = std::min(line.confidence, s.confidence);
    if (line.confidence < kSureWithoutWords && !HanDictionaryGlyphs::allInWords({line})) return std::nullopt;
    return line;
}

} // namespace kelvora
