#include "vision/text/HebrewQuotedWords.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ScriptText.h"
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

namespace {

bool isQuote(char32_t c) { return c == U'\u201D' || c == U'"'; }

} // namespace

bool HebrewQuotedWords::latinAfterQuote(const std::string& word) {
    const auto cps = text::codePoints(word);
    return cps.size() >= 3 && isQuote(cps.front()) && std::all_of(cps.begin() + 1, cps.end(), [](char32_t c) {
               return u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == USCRIPT_LATIN;
           });
}

bool HebrewQuotedWords::closedWord(const std::string& read, const std::function<bool(const std::string&)>& known) {
    const auto cps = text::codePoints(read);
    if (cps.size() < 3 || !isQuote(cps.back()) || !known) return false;
    const bool hebrew = std::all_of(cps.begin(), cps.end() - 1, [](char32_t c) {
        return u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == USCRIPT_HEBREW;
    });
    return hebrew && known(read.substr(0, read.size() - (cps.back() == U'"' ? 1 : 3)));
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
