#include "vision/text/ThaiOpeningQuotes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/ThaiGlyphShapes.h"

namespace kelvora {
namespace {

// A letter stands this tall on the line at least, against the letters' height; a quote or a
// mark is shorter.
constexpr double letterShare = 0.6;
// A letter's foot stands on the line, a little under it where it hangs a tail or a vowel.
constexpr double letterFoot = 0.25;
// The quote's ink reaches this far before the first letter at least: marks over a letter
// overhang it by a few pixels only.
constexpr double leastQuoteLead = 0.3;

// The last character of `text`, whole (a quote takes three bytes).
std::string lastCharacterOf(const std::string& text) {
    std::size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
    return i > 0 ? text.substr(i - 1) : std::string{};
}

} // namespace

std::optional<int> ThaiOpeningQuotes::quoteEnd(const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (glyphs.size() < 2 || glyphHeight <= 0) return std::nullopt;
    // The line the letters stand on: the middle of the tall glyphs' feet.
    std::vector<int> feet;
    for (const auto& g : glyphs)
        if (g.height >= letterShare * glyphHeight) feet.push_back(g.bottom());
    if (feet.empty()) return std::nullopt;
    std::nth_element(feet.begin(), feet.begin() + static_cast<std::ptrdiff_t>(feet.size() / 2), feet.end());
    const int baseline = feet[feet.size() / 2];
    const auto letter = std::find_if(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
        return g.height >= letterShare * glyphHeight && g.bottom() >= baseline - letterFoot * glyphHeight;
    });
    if (letter == glyphs.end() || letter == glyphs.begin()) return std::nullopt;
    const double middle = baseline - 0.5 * glyphHeight;
    int left = letter->x;
    for (auto g = glyphs.begin(); g != letter; ++g) {
        if (g->bottom() > middle) return std::nullopt;
        left = std::min(left, g->x);
    }
    if (letter->x - left < leastQuoteLead * glyphHeight) return std::nullopt;
    return letter->x;
}

std::string ThaiOpeningQuotes::openingOf(const std::string& closing) {
    if (closing == "\u201D") return "\u201C";
    if (closing == "\u2019") return "\u2018";
    if (closing == "\u00BB") return "\u00AB";
    if (closing == "\"" || closing == "'") return closing;
    return {};
}

void ThaiOpeningQuotes::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight,
                             const Dictionary& isWord, const Reader& readFrom) {
    if (words.empty()) return;
    const std::string closing = lastCharacterOf(words.back().text);
    const std::string opening = openingOf(closing);
    if (opening.empty()) return;
    const auto from = quoteEnd(glyphs, glyphHeight);
    if (!from) return;
    auto read = readFrom(*from);
    std::erase_if(read, [](const RecognizedWord& w) { return w.symbols.empty(); });
    if (read.empty() || !MarkedScriptWords::anyMarkedLetter(read)) return;
    // The quote's ink, before the letter the reading starts from.
    PixelRect quote;
    for (const auto& g : glyphs)
        if (g.x < *from) quote = quote.united(PixelRect{g.x, g.y, std::min(g.right(), *from) - g.x, g.height});
    RecognizedWord& first = read.front();
    if (first.symbols.front().text != opening) {
        first.symbols.insert(first.symbols.begin(), RecognizedSymbol(opening, quote, first.confidence));
        first.fitToSymbols();
    }
    // The closing quote the reading leaves out stays as first read.
    const bool closes = lastCharacterOf(read.back().text) == closing;
    if (!closes) {
        if (words.back().text != closing) return;
        read.push_back(words.back());
    }
    for (auto& w : read) w.line = words.front().line;
    // Read apart, the line may stop short of its end; the quote's ink read as a letter is one more.
    if (ThaiGlyphShapes::lettersOnTheLine(read) + 1 < ThaiGlyphShapes::lettersOnTheLine(words)) return;
    // A line read with its closing quote and none opening it misread the quote's ink: the
    // reading from the letter on, which pairs them and reads the whole line, is taken where it
    // reads no worse.
    const bool paired = !words.front().symbols.empty() && words.front().symbols.front().text == opening;
    const std::size_t outside = MarkedScriptWords::dictionaryFit(read, isWord).first;
    const std::size_t before = MarkedScriptWords::dictionaryFit(words, isWord).first;
    if (outside < before || (!paired && closes && outside == before)) words = std::move(read);
}

} // namespace kelvora
