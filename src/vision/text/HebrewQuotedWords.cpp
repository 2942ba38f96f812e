/*
 * Finds the quote that opens a Hebrew word from the shape of its ink, checks readings that have a
 * quote at one end, and puts a quote back into a word read without it. The ink test measures
 * pieces against the line's letter height and leaves the two strokes to a callback. The text tests
 * work on code points and take one quote beside two or more letters of a single script.
 */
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
    // Rightmost first, as Hebrew is read. Indices are sorted rather than the pieces, because the
    // caller gets back a position in `glyphs`.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return glyphs[a].right() > glyphs[b].right(); });
    for (std::size_t k = 0; k < 2; ++k) {
        const PixelRect& g = glyphs[order[k]];
        // For letters 20 tall, a quote is at most 13 high and at least 10 wide, starts no more
        // than 3 below the letters' top and ends at least 8 above the line.
        const bool quote = g.height <= 0.65 * h && g.width >= 0.5 * h && g.y <= top + 0.15 * h && g.bottom() <= base - 0.4 * h;
        // A piece of the right shape settles the search: if its strokes aren't seen, the next
        // piece isn't tried.
        if (quote) return strokes(g) ? std::optional<std::size_t>(order[k]) : std::nullopt;
        // Only a prefix letter, standing on the line, comes before the quote.
        if (g.height < 0.8 * h) return std::nullopt;
    }
    return std::nullopt;
}

namespace {

bool isQuote(char32_t c) { return c == U'\u201D' || c == U'"'; }

// Read left to right, a closing quote may come out as an opening one.
bool isQuoteReadAsLatin(char32_t c) { return isQuote(c) || c == U'\u201C'; }

// Whether [from, to) holds letters of `script` alone.
bool lettersOfScript(std::u32string::const_iterator from, std::u32string::const_iterator to, UScriptCode script) {
    return std::all_of(from, to, [&](char32_t c) { return u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) == script; });
}

} // namespace

std::optional<bool> HebrewQuotedWords::latinBesideQuote(const std::string& word) {
    const auto cps = text::codePoints(word);
    if (cps.size() < 3) return std::nullopt;
    const bool closing = isQuoteReadAsLatin(cps.front());
    // Equal means a quote at both ends or at neither, which tells nothing about the side.
    if (closing == isQuoteReadAsLatin(cps.back())) return std::nullopt;
    const auto from = cps.begin() + (closing ? 1 : 0), to = cps.end() - (closing ? 0 : 1);
    return lettersOfScript(from, to, USCRIPT_LATIN) ? std::optional<bool>(closing) : std::nullopt;
}

// `closing` picks the end to look at: in Hebrew reading order a closing quote is the last code
// point, whereas latinBesideQuote finds it first.
bool HebrewQuotedWords::quotedWord(const std::string& read, bool closing, const std::function<bool(const std::string&)>& known) {
    const auto cps = text::codePoints(read);
    if (cps.size() < 3 || !known) return false;
    const char32_t quote = closing ? cps.back() : cps.front();
    if (!isQuoteReadAsLatin(quote)) return false;
    const auto from = cps.begin() + (closing ? 0 : 1), to = cps.end() - (closing ? 1 : 0);
    // The size in UTF-8, needed because substr counts bytes: a straight quote takes one, a curly
    // one three.
    const std::size_t quoteBytes = quote == U'"' ? 1 : 3;
    return lettersOfScript(from, to, USCRIPT_HEBREW) && known(closing ? read.substr(0, read.size() - quoteBytes) : read.substr(quoteBytes));
}

RecognizedWord HebrewQuotedWords::withOpeningQuote(RecognizedWord read, const PixelRect& quote) {
    // Reading order runs right to left, so centres fall along the symbols. With a prefix at 90,
    // letters at 70 and 60 and the quote at 80, it goes in at index 1, after the prefix.
    auto at = std::find_if(read.symbols.begin(), read.symbols.end(), [&](const RecognizedSymbol& s) { return s.box.centerX() < quote.centerX(); });
    // The quote borrows the confidence of the symbol it precedes, or of the last one when it goes
    // at the end. This is taken before the insert, which invalidates `at`.
    const float confidence = read.symbols.empty() ? read.confidence : at == read.symbols.end() ? read.symbols.back().confidence : at->confidence;
    read.symbols.insert(at, RecognizedSymbol("\u201C", quote, confidence));
    read.box = read.box.united(quote);
    read.rejoinText();
    return read;
}

} // namespace kelvora
