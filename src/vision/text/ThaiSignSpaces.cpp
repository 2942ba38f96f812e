#include "vision/text/ThaiSignSpaces.h"

#include <algorithm>
#include <cstddef>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isSeparatorSign(const std::string& t) { return t == "·" || t == "•" || t == "-" || t == "–" || t == "—"; }
bool isOpeningSign(char32_t c) { return c == U'“' || c == U'‘' || c == U'"' || c == U'(' || c == U'«'; }

char32_t firstOf(const std::string& t) {
    const auto cps = text::codePoints(t);
    return cps.empty() ? 0 : cps.front();
}
char32_t lastOf(const std::string& t) {
    const auto cps = text::codePoints(t);
    return cps.empty() ? 0 : cps.back();
}

// Whether the screen's space between `a` and `b` is to be told from the ink.
bool signJoint(const RecognizedWord& a, const RecognizedWord& b) {
    const char32_t l = lastOf(a.text), r = firstOf(b.text);
    if (isSeparatorSign(a.text) || isSeparatorSign(b.text)) return true;
    return (thai::isLetterOrMark(l) || isAsciiDigit(l)) && isOpeningSign(r);
}

struct FreeRun {
    int from, to;  // the last inked column + 1 before it, the first inked column after it
};

// The widest run of columns no glyph covers that meets [lo, hi], whole, within (left, right).
std::optional<FreeRun> freeRunNear(const std::vector<PixelRect>& glyphs, int lo, int hi, int left, int right) {
    std::vector<std::pair<int, int>> spans;
    for (const auto& g : glyphs)
        if (g.right() > left && g.x < right) spans.emplace_back(g.x, g.right());
    std::sort(spans.begin(), spans.end());
    std::optional<FreeRun> best;
    int reach = INT_MIN;
    for (const auto& [x, r] : spans) {
        if (reach != INT_MIN && x > reach && x >= lo && reach <= hi && (!best || x - reach > best->to - best->from))
            best = FreeRun{reach, x};
        reach = std::max(reach, r);
    }
    return best;
}

void setApart(RecognizedWord& a, RecognizedWord& b, const FreeRun& run) {
    // Ink known only beyond the run (a glyph of the neighbour taken for the word's) is not its own.
    if (a.inkRight <= a.inkLeft || a.inkLeft >= run.from) a.inkLeft = std::min(a.box.x, run.from - 1);
    a.inkRight = run.from;
    if (b.inkRight <= b.inkLeft || b.inkRight <= run.to) b.inkRight = std::max(b.box.right(), run.to + 1);
    b.inkLeft = run.to;
}

// Whether the small glyph `dot` stands by the ink before it, a space off the ink after it, as an
// abbreviation's stop does before a number ("จ. 8"), unlike a decimal mark.
bool standsByLetters(const PixelRect& dot, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    int before = INT_MIN, after = INT_MAX;
    for (const auto& g : glyphs) {
        if (g == dot) continue;
        if (g.right() <= dot.centerX()) before = std::max(before, g.right());
        if (g.x >= dot.centerX()) after = std::min(after, g.x);
    }
    if (before == INT_MIN || after == INT_MAX) return false;
    const int space = after - dot.right();
    return space >= glyphHeight / 5 && space > 2 * (dot.x - before);
}

// The stop's glyph after letters boxed `letters`, before a number whose first figure is boxed
// `figure`: a small glyph on the line between them, before the number's box `number` or inside
// it where the ink sets it by the letters.
const PixelRect* stopGlyphBefore(const PixelRect& letters, const PixelRect& figure, const PixelRect& number,
                                 const std::vector<PixelRect>& glyphs, int glyphHeight) {
    const PixelRect* dot = nullptr;
    for (const auto& g : glyphs)
        if (g.height <= 0.45 * glyphHeight && g.width <= 0.6 * glyphHeight && g.centerX() > letters.x && g.right() <= figure.x &&
            (g.centerX() < number.x || standsByLetters(g, glyphs, glyphHeight)))
            dot = &g;
    return dot;
}

// "อ" ".14", or "อ.14" read as one word: the stop goes back to the letters it closes.
void returnStops(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    const auto isFigure = [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); };
    for (std::size_t k = 0; k < label.size(); ++k) {
        const auto& symbols = label[k].symbols;
        const auto stop = std::find_if(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return s.text == "."; });
        if (stop == symbols.begin() || stop == symbols.end() || stop + 1 == symbols.end() ||
            !std::all_of(symbols.begin(), stop, [](const RecognizedSymbol& s) { return thai::isLetterOrMark(firstOf(s.text)); }) ||
            !std::all_of(stop + 1, symbols.end(), isFigure))
            continue;
        PixelRect letters;
        for (auto it = symbols.begin(); it != stop; ++it) letters = letters.united(it->box);
        // The letters' box given for the number's, which no stop stands before: in one word,
        // only the ink sets the stop by the letters.
        if (stopGlyphBefore(letters, (stop + 1)->box, letters, glyphs, glyphHeight))
            splitWordAt(label, k, static_cast<std::size_t>(stop - symbols.begin()));
    }
    for (std::size_t k = 1; k < label.size(); ++k) {
        RecognizedWord &a = label[k - 1], &b = label[k];
        if (b.symbols.size() < 2 || b.symbols.front().text != "." || !thai::isLetterOrMark(lastOf(a.text)) ||
            !std::all_of(b.symbols.begin() + 1, b.symbols.end(), isFigure))
            continue;
        const PixelRect* dot = stopGlyphBefore(a.box, b.symbols[1].box, b.box, glyphs, glyphHeight);
        if (!dot) continue;
        RecognizedSymbol stop = b.symbols.front();
        stop.box = *dot;
        b.symbols.erase(b.symbols.begin());
        b.fitToSymbols();
        a.symbols.push_back(std::move(stop));
        a.fitToSymbols();
        int digits = INT_MAX;
        for (const auto& g : glyphs)
            if (g.x >= dot->right()) digits = std::min(digits, g.x);
        if (digits == INT_MAX) continue;
        setApart(a, b, FreeRun{dot->right(), digits});
    }
}

} // namespace

void ThaiSignSpaces::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (label.empty() || glyphs.empty() || glyphHeight <= 0) return;
    std::stable_sort(label.begin(), label.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    returnStops(label, glyphs, glyphHeight);
    // The engine's boxes stray about half a letter off the ink.
    const int reach = std::max(2, glyphHeight / 2);
    for (std::size_t k = 1; k < label.size(); ++k) {
        RecognizedWord &a = label[k - 1], &b = label[k];
        if (a.symbols.empty() || b.symbols.empty() || !signJoint(a, b)) continue;
        const auto run = freeRunNear(glyphs, a.box.right() - reach, b.box.x + reach, a.box.x, b.box.right());
        if (run) setApart(a, b, *run);
    }
}

} // namespace kelvora
