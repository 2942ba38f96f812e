#include "vision/text/ThaiLatinRuns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// The Latin model reads Thai ink it is given as nothing sure.
constexpr float sureRun = 0.8f, sureGlyph = 0.9f;
// Capitals stand this much taller than Thai letters; a letter with its marks run into it taller
// still.
constexpr double leastOverLetters = 1.12, mostOverLetters = 1.6;
// Capitals and figures of one face are as tall within this share.
constexpr double figureHeightShare = 0.1;
// A word space against the Thai letters' height; the letters of a Thai word stand closer.
constexpr double leastRunSpace = 0.3;

// Drawn up to the capitals' height: a small letter without an ascender cannot stand for ink
// that tall.
bool standsTall(char c) {
    return (c >= 'A' && c <= 'Z') || thai::isCodeFigure(c) || std::string_view("bdfhklt").find(c) != std::string_view::npos;
}

bool readsFiguresOnly(const std::string& s) {
    return std::any_of(s.begin(), s.end(), thai::isCodeFigure) &&
           std::all_of(s.begin(), s.end(), [](char c) { return thai::isCodeFigure(c) || c == '.' || c == ',' || c == ':'; });
}

// A number with its point, comma or colon ("7.4", "9:25"): its figures are no code's.
bool readsPointedNumber(const std::string& s) { return readsFiguresOnly(s) && s.find_first_of(".,:") != std::string::npos; }

// Whether the ink of `g` runs unbroken from its top row to its foot. The line's glyph boxes
// take in a pixel or so of margin.
bool solidColumn(Pix* gray, const PixelRect& g) {
    const InkWindow ink(gray, {g.x - 2, g.y - 2, g.width + 4, g.height + 4});
    std::vector<bool> rows;
    for (int y = g.y; y < g.bottom(); ++y) {
        bool any = false;
        for (int x = g.x; x < g.right() && !any; ++x) any = ink.ink(x, y);
        rows.push_back(any);
    }
    const auto top = std::find(rows.begin(), rows.end(), true);
    const auto foot = std::find(rows.rbegin(), rows.rend(), true).base();
    return top < foot && std::find(top, foot, false) == foot;
}

// The Latin model's boxes sit a pixel off the ink; the later stages weigh a letter's height
// against the figures beside it (a baht sign's stroke stands out past them).
void fitToInk(RecognizedWord& w, const std::vector<PixelRect>& run) {
    for (auto& s : w.symbols)
        for (const auto& g : run)
            if (g.x <= s.box.centerX() && s.box.centerX() < g.right()) {
                s.box.y = g.y;
                s.box.height = g.height;
            }
    w.fitToSymbols();
}

} // namespace

bool ThaiLatinRuns::takes(const RecognizedWord& latin, const std::string& before) {
    const std::string& t = latin.text;
    const bool sure = latin.confidence >= sureRun && std::all_of(latin.symbols.begin(), latin.symbols.end(), [](const RecognizedSymbol& s) {
        return s.confidence >= sureGlyph;
    });
    if (!sure || t.empty() || t == before || !std::all_of(t.begin(), t.end(), standsTall) || !std::any_of(t.begin(), t.end(), thai::isCodeLetter))
        return false;
    // O, I and l are drawn as 0 and 1 are.
    return t.find_first_of("OIl") == std::string::npos || !std::any_of(before.begin(), before.end(), thai::isCodeFigure);
}

void ThaiLatinRuns::readInto(const TextRegion& region, Pix* gray, std::vector<RecognizedWord>& words, const Reader& readLatin) {
    if (words.empty() || region.glyphs.empty() || region.glyphHeight <= 0) return;
    std::vector<PixelRect> glyphs;
    std::copy_if(region.glyphs.begin(), region.glyphs.end(), std::back_inserter(glyphs), [](const PixelRect& g) { return !g.empty(); });
    std::sort(glyphs.begin(), glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const auto under = [&](const PixelRect& g, bool (*reads)(const std::string&)) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return reads(w.text) && g.centerX() >= w.box.x && g.centerX() < w.box.right();
        });
    };
    std::vector<int> bottoms, figureHeights;
    std::vector<PixelRect> letters;
    for (const auto& g : glyphs) {
        if (g.height < 0.5 * region.glyphHeight) continue;
        bottoms.push_back(g.bottom());
        if (under(g, readsFiguresOnly)) figureHeights.push_back(g.height);
        else if (under(g, thai::holdsConsonant)) letters.push_back(g);
    }
    if (bottoms.empty()) return;
    const int baseline = upperMedian(bottoms);
    const int figure = upperMedian(figureHeights);
    const auto figureTall = [&](const PixelRect& g) { return figure > 0 && std::abs(g.height - figure) <= figureHeightShare * figure; };
    const auto solid = [&](const PixelRect& g) {
        return std::abs(g.bottom() - baseline) <= 0.1 * g.height && solidColumn(gray, g);
    };
    // The Thai letters' height, without the ink of figures' height the Thai model read as letters.
    std::vector<int> heights;
    for (const auto& g : letters)
        if (!figureTall(g) || !solid(g)) heights.push_back(g.height);
    const int body = heights.size() >= 2 ? upperMedian(heights) : 0;
    if (body <= 0 && figure <= 0) return;
    const auto tall = [&](const PixelRect& g) {
        const bool overLetters = body > 0 && g.height >= leastOverLetters * body && g.height <= mostOverLetters * body;
        return (overLetters || figureTall(g)) && solid(g) && !under(g, readsPointedNumber);
    };
    const int space = static_cast<int>(std::ceil(leastRunSpace * (body > 0 ? body : 0.8 * figure)));
    const int line = words.front().line;
    for (std::size_t first = 0, end = 0; first < glyphs.size(); first = std::max(first + 1, end)) {
        if (!tall(glyphs[first])) continue;
        for (end = first; end < glyphs.size() && tall(glyphs[end]);) ++end;
        PixelRect span;
        for (std::size_t i = first; i < end; ++i) span = span.united(glyphs[i]);
        if ((first > 0 && span.x - glyphs[first - 1].right() < space) || (end < glyphs.size() && glyphs[end].x - span.right() < space))
            continue;
        // The engine's boxes of Thai letters stray a letter to the right: a box that starts
        // before the run, a letter or less after ink of no number, is that ink's.
        const auto strayedOnto = [&](const RecognizedWord& w) {
            return w.box.x + 2 < span.x && std::any_of(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(first), [&](const PixelRect& g) {
                       return g.right() > w.box.x - std::max(body, figure) && !under(g, readsFiguresOnly);
                   });
        };
        std::vector<std::size_t> over;
        bool covered = false;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto& w = words[i];
            const int overlap = std::min(w.box.right(), span.right()) - std::max(w.box.x, span.x);
            if (overlap <= 0 || (thai::holdsConsonant(w.text) && strayedOnto(w))) continue;
            if (2 * overlap >= w.box.width) over.push_back(i);
            else covered = covered || thai::holdsCodeGlyph(w.text);
        }
        if (covered) continue;
        const std::vector<PixelRect> run(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.begin() + static_cast<std::ptrdiff_t>(end));
        TextRegion part;
        part.glyphs = run;
        part.box = span;
        part.glyphHeight = region.glyphHeight;
        auto read = readLatin(part);
        if (read.empty()) continue;
        std::sort(read.begin(), read.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
        // Each word read over the run stands for the words over the run nearest it.
        std::vector<std::vector<std::size_t>> nearest(read.size());
        for (const auto i : over) {
            std::size_t best = 0;
            for (std::size_t j = 1; j < read.size(); ++j)
                if (std::abs(words[i].box.centerX() - read[j].box.centerX()) < std::abs(words[i].box.centerX() - read[best].box.centerX()))
                    best = j;
            nearest[best].push_back(i);
        }
        std::vector<std::size_t> dropped;
        std::vector<RecognizedWord> added;
        for (std::size_t j = 0; j < read.size(); ++j) {
            auto& latin = read[j];
            std::string before;
            for (const auto i : nearest[j]) before += words[i].text;
            const auto readsSame = [&](const RecognizedWord& w) { return w.text == latin.text; };
            // The Thai model read the code itself, and a word beside it strayed over its ink.
            if (!takes(latin, before) || std::any_of(nearest[j].begin(), nearest[j].end(), [&](std::size_t i) { return readsSame(words[i]); }) ||
                (nearest[j].empty() && std::any_of(words.begin(), words.end(), readsSame)))
                continue;
            dropped.insert(dropped.end(), nearest[j].begin(), nearest[j].end());
            fitToInk(latin, run);
            latin.line = line;
            added.push_back(std::move(latin));
        }
        std::sort(dropped.begin(), dropped.end());
        for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) words.erase(words.begin() + static_cast<std::ptrdiff_t>(*it));
        for (auto& w : added) {
            const auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& o) { return o.box.centerX() > w.box.centerX(); });
            words.insert(at, std::move(w));
        }
    }
}

} // namespace kelvora
