#include "vision/text/LatinCodes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// One Latin letter or digit.
bool isLatinCharacterSymbol(const RecognizedSymbol& s) {
    const auto cps = text::codePoints(s.text);
    return cps.size() == 1 && u_isalnum(static_cast<UChar32>(cps.front())) && ScriptReading::isLatinWord(s.text);
}

bool isLetterSymbol(const RecognizedSymbol& s) {
    const auto cps = text::codePoints(s.text);
    return cps.size() == 1 && u_isalpha(static_cast<UChar32>(cps.front()));
}

// The glyphs whose middle lies in `box`.
std::vector<PixelRect> glyphsIn(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> in;
    for (const auto& g : glyphs)
        if (g.centerX() >= box.x && g.centerX() < box.right()) in.push_back(g);
    return in;
}

// A word of two or more symbols, each a digit, a Latin capital or a code's mark.
bool isCodeOfCapitalsAndFigures(const RecognizedWord& w) {
    return w.symbols.size() >= 2 && std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
        return s.text.size() == 1 && (std::isdigit(static_cast<unsigned char>(s.text[0])) ||
                                      std::isupper(static_cast<unsigned char>(s.text[0])) ||
                                      std::string_view(".,:-").find(s.text[0]) != std::string_view::npos);
    });
}

} // namespace

const char* const LatinCodes::stemmedCapitals = "BDEFHKLMNPR";

bool LatinCodes::standsOnStem(Pix* gray, const PixelRect& glyph) {
    if (glyph.height < 10 || glyph.width < 4) return false;
    const InkWindow window(gray, {glyph.x - 2, glyph.y - 2, glyph.width + 4, glyph.height + 4});
    if (window.empty()) return false;
    std::vector<int> lefts;
    for (int y = glyph.y; y < glyph.bottom(); ++y)
        for (int x = glyph.x; x < glyph.right(); ++x)
            if (window.ink(x, y)) {
                lefts.push_back(x);
                break;
            }
    if (lefts.size() < static_cast<std::size_t>(glyph.height) * 9 / 10) return false;
    const int stem = upperMedian(lefts);
    // A stem's edge keeps to one column but for the serifs at its ends; a round side leaves
    // its edge row by row, its top and bottom well right of it.
    const int slack = 1;
    const auto onStem = std::count_if(lefts.begin(), lefts.end(), [&](int x) { return std::abs(x - stem) <= slack; });
    const std::size_t fifth = std::max<std::size_t>(1, lefts.size() / 5);
    const int top = upperMedian(std::vector<int>(lefts.begin(), lefts.begin() + static_cast<std::ptrdiff_t>(fifth)));
    const int bottom = upperMedian(std::vector<int>(lefts.end() - static_cast<std::ptrdiff_t>(fifth), lefts.end()));
    return 4 * onStem >= 3 * glyph.height && top - stem <= slack && bottom - stem <= slack;
}

std::vector<LatinCodes::DigitsOnStems> LatinCodes::digitsOnStems(Pix* gray, const std::vector<RecognizedWord>& words,
                                                                 const std::vector<PixelRect>& glyphs) {
    std::vector<DigitsOnStems> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& symbols = words[i].symbols;
        // A lone digit is no code: between Han glyphs it is a date's or a count's.
        if (!isCodeOfCapitalsAndFigures(words[i])) continue;
        // The engine's symbol boxes stray in lines of other scripts: the word's glyphs stand
        // for its symbols in order where there is one for each. Small type runs a code's glyphs
        // together; the first still begins the ink, up to its symbol's end.
        auto under = glyphsIn(words[i].box, glyphs);
        std::sort(under.begin(), under.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        if (under.empty()) continue;
        // No figure stands wider than tall: a glyph that does under a digit holds two symbols
        // run together, and one of the glyphs counted is a neighbour's ("12" beside "日").
        const bool each = under.size() == symbols.size() && [&] {
            for (std::size_t k = 0; k < under.size(); ++k)
                if (std::isdigit(static_cast<unsigned char>(symbols[k].text[0])) && under[k].width > under[k].height) return false;
            return true;
        }();
        if (!each) {
            const PixelRect& g = under.front();
            under = {{g.x, g.y, std::min(g.right(), symbols.front().box.right()) - g.x, g.height}};
        }
        DigitsOnStems d{i, {}};
        for (std::size_t k = 0; k < (each ? symbols.size() : 1); ++k) {
            // A one, a four and a seven have straight strokes of their own.
            if (std::string_view("0235689").find(symbols[k].text[0]) == std::string_view::npos) continue;
            if (standsOnStem(gray, under[k])) d.symbols.push_back(k);
        }
        if (!d.symbols.empty()) found.push_back(std::move(d));
    }
    return found;
}

std::vector<ScriptReading::GlyphAfterDigits> LatinCodes::glyphsAfterLatin(const std::vector<RecognizedWord>& words,
                                                                          const std::vector<PixelRect>& glyphs) {
    std::vector<ScriptReading::GlyphAfterDigits> found;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& symbols = words[i].symbols;
        if (symbols.size() < 2 || !std::all_of(symbols.begin(), symbols.end(), isLatinCharacterSymbol) || !isLetterSymbol(symbols.back()))
            continue;
        const auto columns = ScriptReading::inkColumns(words[i], glyphs);
        if (columns.size() < 2) continue;
        const PixelRect& last = columns.back();
        int tallest = 0, widest = 0;
        for (std::size_t k = 0; k + 1 < columns.size(); ++k)
            tallest = std::max(tallest, columns[k].height), widest = std::max(widest, columns[k].width);
        // A round capital's overshoot or a descender stands less than 15 % taller than the rest.
        if (20 * last.height < 23 * tallest || 10 * last.width < 13 * widest || 4 * last.width < 3 * last.height) continue;
        std::size_t first = symbols.size();
        while (first > 0 && symbols[first - 1].box.centerX() >= last.x) --first;
        if (first == 0 || first == symbols.size()) continue;
        found.push_back({i, first, last});
    }
    return found;
}

bool LatinCodes::placeCodesOnTheirColumns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    const auto columns = InkGaps::columns(glyphs);
    std::size_t symbols = 0;
    for (const auto& w : words) symbols += w.symbols.size();
    if (columns.empty() || columns.size() != symbols) return false;
    bool drifted = false;
    std::size_t first = 0;
    for (const auto& w : words) {
        const std::size_t own = first;
        first += w.symbols.size();
        if (!isCodeOfCapitalsAndFigures(w)) continue;
        std::size_t from = columns.size(), to = 0;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (const int middle = (columns[c].first + columns[c].second) / 2; middle >= w.box.x && middle < w.box.right())
                from = std::min(from, c), to = c + 1;
        drifted = drifted || from != own || to != first;
    }
    if (!drifted) return false;
    // The words beside the code drifted with it: all take their columns, in order.
    std::size_t column = 0;
    for (auto& w : words) {
        for (auto& s : w.symbols) {
            PixelRect ink;
            for (const auto& g : glyphs)
                if (g.x >= columns[column].first && g.right() <= columns[column].second) ink = ink.united(g);
            s.box = ink;
            ++column;
        }
        w.fitToSymbols();
        w.inkLeft = w.inkRight = 0;
    }
    return true;
}

} // namespace kelvora
