#include "vision/text/HebrewLatinRuns.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "vision/text/HebrewMarks.h"
#include "vision/text/InkGaps.h"

namespace kelvora {

namespace {

bool capitalOrFigureOfRun(const std::string& s) {
    return s.size() == 1 && ((s[0] >= '0' && s[0] <= '9') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// Capitals and figures, sure and of `tall` height; the last symbols may be a hyphen and the
// glyph of a prefix letter (one or two symbols), which the Latin model reads as it may.
bool sureCapitalRun(const RecognizedWord& w, const std::function<bool(int)>& tall) {
    std::size_t end = w.symbols.size();
    for (std::size_t k = 2; k <= 3; ++k)
        if (end >= k + 2 && w.symbols[end - k].text == "-") {
            end -= k;
            break;
        }
    if (end < 2) return false;
    return std::all_of(w.symbols.begin(), w.symbols.begin() + static_cast<std::ptrdiff_t>(end), [&](const RecognizedSymbol& s) {
        return capitalOrFigureOfRun(s.text) && s.confidence >= 0.9f && tall(s.box.height);
    });
}

// Two small marks one over the other opening the run's ink on the left: the colon that closes a
// Latin run in a right-to-left line ("RE:"), which the Latin model reads poorly beside capitals
// (":-RE", or not at all). Taken out of `run`, its box returned.
std::optional<PixelRect> takeClosingColon(std::vector<PixelRect>& run, int glyphHeight) {
    if (run.size() < 3) return std::nullopt;
    const PixelRect &a = run[0], &b = run[1];
    const auto dot = [&](const PixelRect& g) { return g.height <= 0.45 * glyphHeight && g.width <= 0.45 * glyphHeight; };
    const bool stacked = a.x < b.right() && b.x < a.right() && (a.bottom() <= b.y || b.bottom() <= a.y);
    if (!dot(a) || !dot(b) || !stacked || std::max(a.right(), b.right()) > run[2].x) return std::nullopt;
    const PixelRect colon = a.united(b);
    run.erase(run.begin(), run.begin() + 2);
    return colon;
}

int middleHeight(std::vector<int> heights) {
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

} // namespace

void HebrewLatinRuns::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& readLatin) {
    std::vector<int> hebrew, capitals;
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (HebrewMarks::isLetter(s.text)) hebrew.push_back(s.box.height);
            else if (capitalOrFigureOfRun(s.text)) capitals.push_back(s.box.height);
    if (hebrew.size() < 2 || region.glyphHeight <= 0) return;
    // As tall as the capitals and figures read on the line, or else taller than the middle
    // Hebrew letter (a lamed rises and a final letter drops below the others).
    const int capital = capitals.empty() ? 0 : middleHeight(capitals), letter = middleHeight(hebrew);
    const double least = capital > 0 ? 0.9 * capital : 1.1 * letter;
    const auto tall = [&](int height) { return height >= least && (capital <= 0 || height <= 1.1 * capital); };
    const int h = region.glyphHeight, line = words.front().line;
    const auto wideAsTwo = [](const PixelRect& g) { return g.width >= 1.4 * g.height && g.width <= 3 * g.height; };
    // A word the line model doubts over the ink of touching capitals and their colon ("RE:" read
    // as "תת:"): the glyph stands a little taller than the letters, as wide as two. Without the
    // colon, a wide Hebrew glyph of the same height reads as capitals as readily ("שלא" as "N7W").
    const auto overTouchingCapitals = [&](const RecognizedWord& w) {
        const bool latin = std::any_of(w.text.begin(), w.text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
        if (w.confidence >= 0.9f || latin) return false;
        std::vector<PixelRect> under;
        for (const auto& g : region.glyphs)
            if (g.centerX() >= w.box.x && g.centerX() < w.box.right()) under.push_back(g);
        std::sort(under.begin(), under.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        const bool colon = takeClosingColon(under, h).has_value();
        return colon && under.size() == 1 && under[0].height >= 1.05 * letter && wideAsTwo(under[0]);
    };
    std::vector<PixelRect> boxes, doubted;
    for (const auto& w : words) (overTouchingCapitals(w) ? doubted : boxes).push_back(w.box);
    for (const auto& run : InkGaps::unreadRuns(region.glyphs, boxes, h, std::max(3, static_cast<int>(0.2 * h)))) {
        PixelRect span;
        for (const auto& g : run) span = span.united(g);
        const bool overDoubted = std::any_of(doubted.begin(), doubted.end(), [&](const PixelRect& d) {
            return d.centerX() >= span.x && d.centerX() < span.right();
        });
        auto code = run;
        const auto colon = takeClosingColon(code, h);
        // A colon closing the run marks it as Latin: serif capitals then need only stand a little
        // taller than the letters, as over a doubted word.
        const bool vouched = overDoubted || (colon && capital <= 0);
        // Cheap first: ink as tall as that on two glyphs at least. Serif capitals may touch ("RE"
        // as one glyph, small ones with their hyphen and prefix letter too, "HDR-ב"): one as wide
        // as two counts as two.
        int tallInk = 0;
        for (const auto& g : run)
            if (g.height >= (vouched ? 1.05 * letter : least))
                tallInk += g.width >= 1.4 * g.height && g.width <= 4.5 * g.height ? 2 : 1;
        if (tallInk < 2 && !overDoubted) continue;
        TextRegion part;
        part.glyphs = code;
        part.box = span;
        part.glyphHeight = h;
        auto read = readLatin(part);
        // Over a doubted word, the ink's own shape vouched for the height; after a colon, the
        // capitals stand a little taller than the letters.
        const auto tallEnough = [&](int height) {
            if (overDoubted) return height >= letter && (capital <= 0 || height <= 1.1 * capital);
            return vouched ? height >= 1.05 * letter : tall(height);
        };
        if (read.empty() || !std::all_of(read.begin(), read.end(), [&](const RecognizedWord& w) { return sureCapitalRun(w, tallEnough); }))
            continue;
        if (overDoubted)
            std::erase_if(words, [&](const RecognizedWord& w) { return w.box.centerX() >= span.x && w.box.centerX() < span.right(); });
        // The colon closes the run's last word, read leftmost.
        if (colon) {
            auto& last = *std::min_element(read.begin(), read.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
            last.symbols.emplace_back(":", *colon, 1.0f);
            last.box = last.box.united(*colon);
        }
        for (auto& w : read) {
            w.line = line;
            w.rejoinText();
            const auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& o) { return o.box.x < w.box.x; });
            words.insert(at, std::move(w));
        }
    }
}

} // namespace kelvora
