/*
 * Finds the gershayim, the double stroke before the last letter of a Hebrew abbreviation, and puts
 * it into readings that missed it. One geometric test on glyph boxes carries the work: it runs on
 * the line's glyphs under a word, then on finer pieces cut from the image, and again when a Hebrew
 * reading is rebuilt around the strokes. Other checks judge by text and boxes which Latin readings
 * may be such an abbreviation, or mend a Hebrew word from its letters alone. Glyphs must come left
 * to right, while a Hebrew word's symbols come in reading order, its last letter leftmost.
 */
#include "vision/text/HebrewAbbreviations.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "support/Text.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

// Gives the box around both strokes, or nothing. Neighbours in `glyphs` are compared as neighbours
// on the screen, so an unsorted list would miss the pair.
std::optional<PixelRect> HebrewAbbreviations::gershayimInk(const std::vector<PixelRect>& glyphs, double letterHeight) {
    if (letterHeight <= 0) return std::nullopt;
    // Full letters: of most of the line's height (a yod or a dot is not one).
    auto letter = [&](const PixelRect& g) { return g.height >= 0.6 * letterHeight; };
    int top = 0, letters = 0;
    for (const auto& g : glyphs)
        if (letter(g)) top += g.y, ++letters;
    // One letter is needed on either side of the strokes, so fewer than two settle it, and the
    // division below never meets a zero.
    if (letters < 2) return std::nullopt;
    top /= letters;
    // For letters 20 high, a mark 7 high, 3 wide and 2 off the letters' mean top passes; one 10
    // high is too tall. The test on the top keeps out a comma, which sits at the letters' foot.
    auto stroke = [&](const PixelRect& g) {
        return g.height < 0.47 * letterHeight && g.height >= 0.2 * letterHeight && g.width < 0.4 * letterHeight &&
               std::abs(g.y - top) <= 0.15 * letterHeight;
    };
    // The strokes stand between the last letter and the ones before it, as a gershayim does.
    auto between = [&](std::size_t first, std::size_t last) {
        return std::any_of(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(first), letter) &&
               std::any_of(glyphs.begin() + static_cast<std::ptrdiff_t>(last) + 1, glyphs.end(), letter);
    };
    // Leaves a glyph on both sides of the pair. Written as `i + 2 <` because `size() - 2` would
    // wrap round on a short list.
    for (std::size_t i = 1; i + 2 < glyphs.size(); ++i) {
        const PixelRect &a = glyphs[i], &b = glyphs[i + 1];
        if (!stroke(a) || !stroke(b) || b.x - a.right() > 0.3 * letterHeight) continue;
        // A quarter of the taller one: strokes 8 and 6 high pair up, 8 and 5 do not.
        if (std::abs(a.height - b.height) > 0.25 * std::max(a.height, b.height)) continue;
        if (between(i, i + 1)) return a.united(b);
    }
    return std::nullopt;
}

namespace {

std::vector<PixelRect> abbreviationGlyphsUnder(const PixelRect& box, const std::vector<PixelRect>& lineGlyphs) {
    std::vector<PixelRect> glyphs;
    // A glyph belongs to the box its centre falls in, right edge excluded, so one centred where
    // two boxes touch is not counted twice.
    for (const auto& g : lineGlyphs)
        if (g.centerX() >= box.x && g.centerX() < box.right()) glyphs.push_back(g);
    return glyphs;
}

} // namespace

bool HebrewAbbreviations::gershayimUnder(const PixelRect& box, const std::vector<PixelRect>& lineGlyphs, double letterHeight) {
    return gershayimInk(abbreviationGlyphsUnder(box, lineGlyphs), letterHeight).has_value();
}

// An empty result means no gershayim was found. Otherwise it is either the whole line's glyphs or
// just the pieces around the box, and may hold neighbours' ink in both cases, so it has to be
// narrowed to the box again, as `abbreviationOf` does.
std::vector<PixelRect> HebrewAbbreviations::gershayimGlyphs(Pix* gray, const PixelRect& box,
                                                            const std::vector<PixelRect>& lineGlyphs, double letterHeight) {
    if (gershayimUnder(box, lineGlyphs, letterHeight)) return lineGlyphs;
    // A margin keeps the letters cut by the word's box whole, and the ink's background its own.
    const int pad = std::max(2, static_cast<int>(0.25 * letterHeight));
    auto pieces = HebrewMarks::inkPieces(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad}, letterHeight);
    // Tested against the word's own box, not the widened one, so that ink centred in the margin
    // does not count as a letter.
    if (gershayimUnder(box, pieces, letterHeight)) return pieces;
    return {};
}

// True for a reading such as N"TN: no Hebrew letter, at least one Latin letter, and a double quote
// between two letters or figures. A single Hebrew letter rules the word out.
bool HebrewAbbreviations::mayBeReadAsLatin(const RecognizedWord& w) {
    const auto letterOrFigure = [](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        return cps.size() == 1 && u_isalnum(static_cast<UChar32>(cps[0]));
    };
    const auto doubleQuote = [](const RecognizedSymbol& s) { return s.text == "\"" || s.text == "\u201D" || s.text == "\u05F4"; };
    const auto& symbols = w.symbols;
    bool latin = false, quote = false;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (HebrewMarks::isLetter(symbols[i].text)) return false;
        const auto cps = text::codePoints(symbols[i].text);
        latin = latin || (cps.size() == 1 && u_isalpha(static_cast<UChar32>(cps[0])) && ScriptText::scriptOf(cps[0]) == USCRIPT_LATIN);
        // A quote that opens or closes the word is ordinary quoting and does not count; the index
        // tests also keep both neighbours in range.
        quote = quote || (i > 0 && i + 1 < symbols.size() && doubleQuote(symbols[i]) && letterOrFigure(symbols[i - 1]) &&
                          letterOrFigure(symbols[i + 1]));
    }
    return latin && quote;
}

std::optional<std::size_t> HebrewAbbreviations::latinHalfLeftOf(const std::vector<RecognizedWord>& words, std::size_t i,
                                                                 double letterHeight) {
    const auto latin = [](const RecognizedWord& w) {
        return !w.symbols.empty() && std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
            return s.text.size() == 1 && std::isalpha(static_cast<unsigned char>(s.text[0]));
        });
    };
    if (i >= words.size() || !latin(words[i])) return std::nullopt;
    std::optional<std::size_t> left;
    // The nearest word is the one whose right edge lies farthest right without passing this word's
    // left edge, so the order of `words` does not matter.
    for (std::size_t n = 0; n < words.size(); ++n)
        if (n != i && words[n].line == words[i].line && words[n].box.right() <= words[i].box.x &&
            (!left || words[n].box.right() > words[*left].box.right()))
            left = n;
    // The nearest word is chosen first and tested after: a figure or a Hebrew word in between
    // gives nothing, rather than a Latin word farther off. The gap may be one letter height at
    // most.
    if (!left || !latin(words[*left]) || words[i].box.x - words[*left].box.right() > letterHeight) return std::nullopt;
    return left;
}

// Rebuilds a Hebrew reading around the strokes found in the ink and returns it as a copy; `hebrew`
// is left as it is.
std::optional<RecognizedWord> HebrewAbbreviations::abbreviationOf(const RecognizedWord& hebrew,
                                                                  const std::vector<PixelRect>& lineGlyphs,
                                                                  double letterHeight) {
    const auto strokes = gershayimInk(abbreviationGlyphsUnder(hebrew.box, lineGlyphs), letterHeight);
    if (!strokes || hebrew.confidence < 0.7f) return std::nullopt;
    RecognizedWord out = hebrew;
    // Whatever the model read on the strokes, such as yods or a quote, goes out by its place and
    // not by its text.
    std::erase_if(out.symbols, [&](const RecognizedSymbol& s) {
        return s.box.centerX() >= strokes->x && s.box.centerX() < strokes->right();
    });
    if (out.symbols.size() < 2) return std::nullopt;
    for (const auto& s : out.symbols)
        if (!HebrewMarks::isLetter(s.text) || s.confidence < 0.7f) return std::nullopt;
    // Right to left: every letter but the last stands right of the strokes.
    const auto& last = out.symbols.back();
    // The last letter must be centred left of the strokes and the others right of them; otherwise
    // the boxes do not fit an abbreviation, and the mark would land between the wrong letters.
    if (last.box.centerX() >= strokes->x) return std::nullopt;
    for (std::size_t i = 0; i + 1 < out.symbols.size(); ++i)
        if (out.symbols[i].box.centerX() < strokes->right()) return std::nullopt;
    out.symbols.insert(out.symbols.end() - 1, RecognizedSymbol("\u05F4", *strokes, 1.0f));
    out.fitToSymbols();
    return out;
}

bool HebrewAbbreviations::gershayimBeforeOpenEnd(RecognizedWord& w) {
    // Kaf, mem, nun, pe and tsadi in the form used inside a word. An ordinary word ends in their
    // final forms, so one of these at the end hints at an abbreviation.
    static const std::vector<std::string> openForms = {"\u05DB", "\u05DE", "\u05E0", "\u05E4", "\u05E6"};
    // Yods, or the marks the quotes the line model reads there were turned to.
    static const std::vector<std::string> strokes = {"\u05D9", "\u05F3", "\u05F4"};
    const std::size_t n = w.symbols.size();
    // One letter, two strokes and the last letter make four symbols; the test also keeps `n - 3`
    // from wrapping round.
    if (n < 4 || std::find(openForms.begin(), openForms.end(), w.symbols[n - 1].text) == openForms.end()) return false;
    const auto stroke = [&](std::size_t i) {
        return std::find(strokes.begin(), strokes.end(), w.symbols[i].text) != strokes.end();
    };
    if (!stroke(n - 2) || !stroke(n - 3)) return false;
    for (std::size_t i = 0; i + 3 < n; ++i)
        if (!HebrewMarks::isLetter(w.symbols[i].text)) return false;
    RecognizedSymbol gershayim{"\u05F4", w.symbols[n - 3].box.united(w.symbols[n - 2].box),
                               std::min(w.symbols[n - 3].confidence, w.symbols[n - 2].confidence)};
    // Of five symbols the third and fourth go, and the merged mark is put before the last, which
    // leaves four. The mark was built beforehand because it needs the boxes erased here.
    w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(n) - 3, w.symbols.begin() + static_cast<std::ptrdiff_t>(n) - 1);
    w.symbols.insert(w.symbols.end() - 1, std::move(gershayim));
    w.rejoinText();
    return true;
}

} // namespace kelvora
