#include "vision/text/ThaiLetterStops.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

// Whether the symbols of `symbols` up to `end` end in a Thai consonant, or in one with its marks
// over or under it ("มิ" of "มิ.ย.").
bool endsInStoppedLetter(const std::vector<RecognizedSymbol>& symbols, std::size_t end) {
    for (std::size_t k = end; k-- > 0;) {
        const auto cps = text::codePoints(symbols[k].text);
        for (auto c = cps.rbegin(); c != cps.rend(); ++c)
            if (!thai::isMarkAbove(*c) && !thai::isMarkBelow(*c)) return thai::isConsonant(*c);
    }
    return false;
}

long sharedArea(const PixelRect& a, const PixelRect& b) { return a.intersected(b).area(); }

// Whether a symbol of `label` stands over the piece of ink `dot`: its box covers a good part of
// it, or lies in it (the dot's mark is a pixel wider all round than its ink). A Thai letter's box
// that takes in the ink of a letter of `glyphs` stands for that letter, however far past its
// edge it runs over the dot.
bool dotIsRead(const std::vector<RecognizedWord>& label, const PixelRect& dot, const std::vector<PixelRect>& glyphs = {}) {
    const auto boxesALetter = [&](const RecognizedSymbol& s) {
        const auto cps = text::codePoints(s.text);
        if (cps.empty() || !thai::isConsonant(cps.front())) return false;
        return std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            return g != dot && g.height >= 2 * dot.height && 4 * sharedArea(s.box, g) >= 3 * g.area();
        });
    };
    for (const auto& w : label)
        for (const auto& s : w.symbols)
            if ((3 * sharedArea(s.box, dot) >= dot.area() && !boxesALetter(s)) || (!s.box.empty() && dot.contains(s.box))) return true;
    return false;
}

} // namespace

std::vector<ThaiLetterStops::Stop> ThaiLetterStops::stopsOnLine(const std::vector<PixelRect>& glyphs) {
    if (glyphs.size() < 3) return {};
    std::vector<int> heights;
    for (const auto& g : glyphs) heights.push_back(g.height);
    std::sort(heights.begin(), heights.end());
    const int tall = heights[heights.size() * 3 / 4];
    std::vector<PixelRect> letters;
    for (const auto& g : glyphs)
        if (g.height >= 0.6 * tall) letters.push_back(g);
    const auto line = ThaiGlyphShapes::letterLine(letters);
    if (!line) return {};
    const double h = line->height;
    const auto onTheLine = [&](const PixelRect& g) { return std::abs(g.bottom() - line->baseline) <= 0.15 * h; };
    std::vector<Stop> stops;
    for (const auto& dot : glyphs) {
        const bool small = dot.width <= 0.4 * h && dot.height <= 0.4 * h && dot.width <= 1.8 * dot.height &&
                           dot.height <= 1.8 * dot.width;
        if (!small || !onTheLine(dot)) continue;
        // The letter it follows: the nearest piece on the line before it, close by.
        std::optional<PixelRect> before;
        bool dotsBeside = false;  // an ellipsis, not a stop
        for (const auto& g : glyphs) {
            if (g == dot) continue;
            const bool aDot = g.height <= 0.4 * h && onTheLine(g);
            if (aDot && std::abs(g.centerX() - dot.centerX()) <= 0.8 * h) dotsBeside = true;
            if (!aDot && g.height >= 0.5 * h && onTheLine(g) && g.centerX() < dot.x && (!before || g.right() > before->right()))
                before = g;
        }
        if (dotsBeside || !before || dot.x - before->right() > 0.6 * h) continue;
        stops.push_back({dot, *before});
    }
    return stops;
}

void ThaiLetterStops::coverStops(std::vector<PixelRect>& boxes, const std::vector<PixelRect>& glyphs) {
    for (const auto& stop : stopsOnLine(glyphs))
        for (auto& box : boxes)
            if (stop.letter.centerX() >= box.x && stop.letter.centerX() < box.right() && stop.dot.centerX() >= box.right())
                box = box.united(stop.dot);
}

void ThaiLetterStops::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (label.size() < 2) return;
    // A symbol's box on the letter stands for it; so does a sliver the engine set on no ink just
    // before a letter no symbol stands over ("มิ" boxed a pixel wide beside its glyph).
    const auto standsFor = [&](const PixelRect& box, const PixelRect& letter) {
        if (4 * sharedArea(box, letter) >= box.area()) return true;
        const bool onInk = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) { return sharedArea(box, g) > 0; });
        return !onInk && box.right() <= letter.x && letter.x - box.right() <= letter.width && !dotIsRead(label, letter);
    };
    for (const auto& [dot, letter] : stopsOnLine(glyphs)) {
        if (dotIsRead(label, dot, glyphs)) continue;
        const bool underTheLettersBox = dotIsRead(label, dot);
        // The word whose letter that is, the letter its last symbol on that side of the dot.
        for (std::size_t k = 0; k < label.size(); ++k) {
            auto& symbols = label[k].symbols;
            std::size_t at = 0;
            while (at < symbols.size() && symbols[at].box.centerX() < dot.centerX()) ++at;
            if (at == 0 || !endsInStoppedLetter(symbols, at) || !standsFor(symbols[at - 1].box, letter)) continue;
            // Under the letter's box, the engine may have read the stop over the ink after it.
            const RecognizedSymbol* after = at < symbols.size() ? &symbols[at]
                                            : k + 1 < label.size() && !label[k + 1].symbols.empty() ? &label[k + 1].symbols.front()
                                                                                                    : nullptr;
            if (underTheLettersBox && after && after->text == ".") break;
            symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(at), {".", dot, symbols[at - 1].confidence});
            label[k].fitToSymbols();
            // The engine's stop for it, read over the sign that follows.
            if (at + 1 == symbols.size() && k + 1 < label.size()) {
                auto& next = label[k + 1].symbols;
                if (next.size() >= 2 && next[0].text == "." && next[1].text == "\u00B7" && 3 * sharedArea(next[0].box, next[1].box) >= next[0].box.area()) {
                    next.erase(next.begin());
                    label[k + 1].fitToSymbols();
                }
            }
            break;
        }
    }
}

} // namespace kelvora
