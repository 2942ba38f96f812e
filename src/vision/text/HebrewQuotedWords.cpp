#include "vision/text/HebrewQuotedWords.h"

#include <algorithm>

#include "vision/text/UpperMedian.h"

namespace kelvora {

std::optional<std::size_t> HebrewQuotedWords::openingQuote(const std::vector<PixelRect>& glyphs, int letterHeight,
                                                           const Strokes& strokes) {
    if (glyphs.size() < 3 || letterHeight <= 0 || !strokes) return std::nullopt;
    const double h = letterHeight;
    // The letters' top and the line they stand on, from the pieces of a letter's height; the
    // median leaves a lamed's ascender and a final letter's tail out.
    std::vector<int> tops, bottoms;
    for (const auto& g : glyphs)
        if (g.height >= 0.8 * h) tops.push_back(g.y), bottoms.push_back(g.bottom());
    if (tops.empty()) return std::nullopt;
    const int top = upperMedian(tops), base = upperMedian(bottoms);
    std::vector<std::size_t> order(glyphs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return glyphs[a].right() > glyphs[b].right(); });
    for (std::size_t k = 0; k < 2; ++k) {
        const PixelRect& g = glyphs[order[k]];
        const bool quote = g.height <= 0.65 * h && g.width >= 0.5 * h && g.y <= top + 0.15 * h && g.bottom() <= base - 0.4 * h;
        if (quote) return strokes(g) ? std::optional<std::size_t>(order[k]) : std::nullopt;
        // Only a prefix letter, standing on the line, comes before the quote.
        if (g.height < 0.8 * h) return std::nullopt;
    }
    return std::nullopt;
}

RecognizedWord HebrewQuotedWords::withOpeningQuote(RecognizedWord read, const PixelRect& quote) {
    auto at = std::find_if(read.symbols.begin(), read.symbols.end(), [&](const RecognizedSymbol& s) { return s.box.centerX() < quote.centerX(); });
    const float confidence = read.symbols.empty() ? read.confidence : at == read.symbols.end() ? read.symbols.back().confidence : at->confidence;
    read.symbols.insert(at, RecognizedSymbol("\u201C", quote, confidence));
    read.box = read.box.united(quote);
    read.rejoinText();
    return read;
}

} // namespace kelvora
