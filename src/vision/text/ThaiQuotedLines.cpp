/*
 * Puts curly quotes back around a Thai line, working from the places of its ink. One path finds
 * the letters' left and right edges, reads the ink between them through the caller's reader, adds
 * both quotes and weighs the result against the words already there. The other path keeps the
 * reading and changes low quotes whose ink stands high. Words are replaced whole or left untouched
 * by the first path, and edited symbol by symbol by the second.
 */
#include "vision/text/ThaiQuotedLines.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiOpeningQuotes.h"

namespace kelvora {
namespace {

const std::string opening = "\u201C", closing = "\u201D";

// The box around the pieces of `glyphs` that reach out of [from, to): a quote's marks, and
// whole the piece of a letter one of them runs into, so that the two marks are weighed as one.
PixelRect inkOutside(const std::vector<PixelRect>& glyphs, int from, int to) {
    PixelRect box;
    for (const auto& g : glyphs)
        if (g.x < from || g.right() > to) box = box.united(g);
    return box;
}

} // namespace

// Negating x turns the line's end into its start: a last letter with its right edge at 200 begins
// at -200, quoteEnd gives -200, and the sign is turned back to 200.
std::optional<int> ThaiQuotedLines::closingQuoteStart(const std::vector<PixelRect>& glyphs, int glyphHeight) {
    // The line seen from its end: the closing quote stands where the opening one would.
    std::vector<PixelRect> mirrored;
    mirrored.reserve(glyphs.size());
    for (const auto& g : glyphs) mirrored.push_back({-g.right(), g.y, g.width, g.height});
    // Mirroring reverses the order, and quoteEnd takes the glyphs left to right.
    std::stable_sort(mirrored.begin(), mirrored.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const auto end = ThaiOpeningQuotes::quoteEnd(mirrored, glyphHeight);
    if (!end) return std::nullopt;
    return -*end;
}

void ThaiQuotedLines::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight,
                           const Dictionary& isWord, const Reader& readBetween) {
    if (words.empty() || words.front().symbols.empty() || words.back().symbols.empty()) return;
    if (words.front().symbols.front().text == opening && words.back().symbols.back().text == closing) return;
    const auto from = ThaiOpeningQuotes::quoteEnd(glyphs, glyphHeight);
    if (!from) return;
    const auto to = closingQuoteStart(glyphs, glyphHeight);
    if (!to || *to <= *from) return;
    auto read = readBetween(*from, *to);
    // Words without symbols go first, since the quotes are set at the front and back symbols of
    // what remains.
    std::erase_if(read, [](const RecognizedWord& w) { return w.symbols.empty(); });
    if (read.empty() || !MarkedScriptWords::anyMarkedLetter(read)) return;
    // INT_MAX here, and INT_MIN for the closing quote, switch off the other side's test, so each
    // box takes in one end's ink.
    read.front().symbols.insert(read.front().symbols.begin(),
                                RecognizedSymbol(opening, inkOutside(glyphs, *from, INT_MAX), read.front().confidence));
    read.front().fitToSymbols();
    read.back().symbols.emplace_back(closing, inkOutside(glyphs, INT_MIN, *to), read.back().confidence);
    read.back().fitToSymbols();
    for (auto& w : read) w.line = words.front().line;
    // Against 8 letters in the old words, a reading of 7 passes and one of 6 leaves the line as it
    // was.
    if (ThaiGlyphShapes::lettersOnTheLine(read) + 1 < ThaiGlyphShapes::lettersOnTheLine(words)) return;
    // A tie goes to the new reading, which has its quotes paired.
    if (MarkedScriptWords::dictionaryFit(read, isWord).first > MarkedScriptWords::dictionaryFit(words, isWord).first) return;
    words = std::move(read);
}

void ThaiQuotedLines::raiseLowQuotes(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    const auto middle = ThaiGlyphShapes::lettersMiddle(glyphs, glyphHeight);
    if (!middle) return;
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            auto& s = w.symbols[i];
            if (s.text != "\u201E") continue;
            // Counts the pieces centred over the quote's box; with none there is no evidence, and
            // the low quote stays. One piece reaching below the middle is enough to keep it too.
            std::size_t under = 0;
            bool high = true;
            for (const auto& g : glyphs)
                if (g.centerX() >= s.box.x && g.centerX() < s.box.right()) ++under, high = high && g.bottom() <= *middle;
            if (under == 0 || !high) continue;
            const bool opens = i == 0 && i + 1 < w.symbols.size() && ScriptText::isLetterOf(w.symbols[i + 1].text, USCRIPT_THAI);
            s.text = opens ? opening : closing;
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
