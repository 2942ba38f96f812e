#include "vision/text/ArabicFigureUnits.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora::ArabicFigureUnits {
namespace {

bool isArabicLetter(char32_t c) { return c >= 0x0620 && c <= 0x064A; }

// A number whose left end, where a unit is written, is a digit or a sign of it, not a letter.
bool isOpenNumber(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    if (std::none_of(cps.begin(), cps.end(), ArabicIndicDigits::isDigit)) return false;
    if (std::any_of(cps.begin(), cps.end(), ScriptText::isLatinLetter)) return false;
    const auto left = std::min_element(w.symbols.begin(), w.symbols.end(),
                                       [](const RecognizedSymbol& a, const RecognizedSymbol& b) { return a.box.x < b.box.x; });
    if (left == w.symbols.end()) return false;
    const auto end = text::codePoints(left->text);
    return !end.empty() && !isArabicLetter(end.front());
}

bool covers(const RecognizedWord& w, const PixelRect& g) { return 2 * g.columnsShared(w.box) >= g.width; }

// One or two code points, all passing `test`.
template <typename Test>
bool oneOrTwoOf(const RecognizedWord& w, Test test) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && cps.size() <= 2 && std::all_of(cps.begin(), cps.end(), test);
}

// A short Latin reading the line model gives a unit's letters ("e" for meem).
bool isLatinStandIn(const RecognizedWord& w) { return oneOrTwoOf(w, ScriptText::isLatinLetter); }

// One or two Latin figures: the line model's reading of a lone ghain ("3") or of a meem
// after a degree sign ("2"), shapes its Latin digits come near. Beside Arabic-Indic figures a
// Latin figure is no part of the number.
bool isFigureStandIn(const RecognizedWord& w) {
    return oneOrTwoOf(w, [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// No letter or digit of any script the unit could be: junk the line model reads over a letter
// it cannot place ("&", "é").
bool isSignStandIn(const RecognizedWord& w) {
    return oneOrTwoOf(w, [](char32_t c) { return c == U'&' || (c >= 0x80 && !isArabicLetter(c) && !u_isdigit(static_cast<UChar32>(c))); });
}

// A word of one or two Arabic letters: what the line model makes of a lone letter it misreads.
bool isShortWord(const RecognizedWord& w) { return oneOrTwoOf(w, isArabicLetter); }

// The tallest of a letter's pieces: its body, the others its dots.
std::vector<PixelRect>::const_iterator bodyOf(const std::vector<PixelRect>& glyphs) {
    return std::max_element(glyphs.begin(), glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.height < b.height; });
}

struct DottedLetter {
    char32_t bare, dotted;
    bool above;  // where its dot stands against the letter's body
};

// Read alone, a large unit letter loses its dot ("غ" as "ع"): where the unit's ink holds a dot
// where the letter wants it, the reading takes the dotted letter when that makes a unit.
std::string withDotsShown(const std::string& reading, const std::vector<PixelRect>& glyphs, int h) {
    static constexpr std::array<DottedLetter, 2> letters{{{U'\u0639', U'\u063A', true}, {U'\u062D', U'\u062C', false}}};
    if (glyphs.empty()) return reading;
    const auto body = bodyOf(glyphs);
    bool dotAbove = false, dotBelow = false;
    for (const auto& g : glyphs) {
        if (&g == &*body || std::max(g.width, g.height) > 0.4 * h || 3 * g.height > body->height) continue;
        (g.bottom() <= body->y + body->height / 3 ? dotAbove : dotBelow) = true;
    }
    auto cps = text::codePoints(reading);
    for (auto& c : cps)
        for (const auto& l : letters)
            if (c == l.bare && (l.above ? dotAbove : dotBelow)) {
                const char32_t bare = c;
                c = l.dotted;
                if (isUnit(text::fromCodePoints(cps))) return text::fromCodePoints(cps);
                c = bare;
            }
    return reading;
}

// What a reading of the unit's ink says, without the slivers a few pixels wide the line model
// sets at a large letter's edge as a letter of their own (an alif).
std::string lettersOf(const std::vector<RecognizedWord>& reading, int h) {
    std::string all, wide;
    for (const auto& w : reading)
        for (const auto& s : w.symbols) {
            all += s.text;
            if (10 * s.box.width >= h) wide += s.text;
        }
    return wide.empty() ? all : wide;
}

std::string withoutDoubledLetter(const std::string& reading, const TextRegion& unit, int h) {
    const auto cps = text::codePoints(reading);
    if (cps.size() != 2 || cps[0] != cps[1] || unit.glyphs.size() != 1 || 5 * unit.box.width > 4 * h) return reading;
    const std::string one = text::fromCodePoints(std::u32string(1, cps[0]));
    return isUnit(one) ? one : reading;
}

// The engine's reading of the unit's ink: alone, beside the number, its body alone, at its own
// size. `reading`: the words that reading came from.
std::string readByEngine(const TextRegion& region, const TextRegion& unit, const PixelRect& number,
                         const std::function<std::vector<RecognizedWord>(const TextRegion&)>& read,
                         std::vector<RecognizedWord>& reading) {
    const int h = region.glyphHeight;
    reading = read(unit);
    std::string text = withDotsShown(lettersOf(reading, h), unit.glyphs, h);
    // A letter alone is a shape the line model seldom saw: read beside the number, the unit's
    // letters are what it reads over the unit's columns.
    if (!isUnit(text)) {
        TextRegion beside = unit;
        for (const auto& g : region.glyphs)
            if (g.centerX() >= number.x && g.centerX() < number.right()) beside.glyphs.push_back(g);
        std::sort(beside.glyphs.begin(), beside.glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        beside.box = {unit.box.x, region.box.y, number.right() - unit.box.x, region.box.height};
        RecognizedWord over;
        over.confidence = 1;
        for (const auto& w : read(beside))
            for (const auto& s : w.symbols)
                if (s.box.centerX() >= unit.box.x - 1 && s.box.centerX() <= unit.box.right() + 1)
                    over.symbols.push_back(s), over.confidence = std::min(over.confidence, s.confidence);
        over.fitToSymbols();
        reading = {over};
        text = withDotsShown(lettersOf({over}, h), unit.glyphs, h);
    }
    // A letter's body without its dot reads as the bare letter the dot then completes.
    if (!isUnit(text) && unit.glyphs.size() > 1) {
        TextRegion bare = unit;
        bare.box = *bodyOf(unit.glyphs);
        bare.glyphs = {bare.box};
        reading = read(bare);
        text = withDotsShown(lettersOf(reading, h), unit.glyphs, h);
    }
    // A display-size letter reaching far under the digits reads at its own size.
    if (!isUnit(text) && unit.box.height >= 1.4 * h) {
        TextRegion own = unit;
        own.glyphHeight = unit.box.height * 7 / 10;
        reading = read(own);
        text = withDotsShown(lettersOf(reading, h), unit.glyphs, h);
    }
    // Read alone, a small meem may come back doubled: one piece of ink narrower than the
    // digits are tall holds one letter.
    text = withoutDoubledLetter(text, unit, h);
    return text;
}

} // namespace

bool isUnit(const std::string& reading) {
    static constexpr std::array<std::string_view, 14> units{"م", "ص", "غ", "كغ", "كم", "مل", "سم",
                                                           "مم", "ملم", "جم", "كجم", "د", "س", "ث"};
    return std::find(units.begin(), units.end(), reading) != units.end();
}

void readInto(const TextRegion& region, std::vector<RecognizedWord>& words,
              const std::function<std::vector<RecognizedWord>(const TextRegion&)>& read, const ShapeReader& shapeOf) {
    const int h = region.glyphHeight;
    if (h <= 0) return;
    // A unit of display size may stand apart like an icon and be peeled off the line.
    std::vector<PixelRect> glyphs = region.glyphs;
    glyphs.insert(glyphs.end(), region.peeledIcons.begin(), region.peeledIcons.end());
    std::sort(glyphs.begin(), glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.right() > b.right(); });
    for (std::size_t n = 0; n < words.size(); ++n) {
        if (!isOpenNumber(words[n])) continue;
        const PixelRect number = words[n].box;
        // The unit's glyphs: a word space or less off the number, each a letter's gap off the next.
        TextRegion unit;
        unit.glyphHeight = h;
        int edge = number.x;
        bool wordEnds = true;
        for (const auto& g : glyphs) {
            if (g.centerX() >= number.x) continue;
            const int gap = edge - g.right();
            if (gap > (unit.glyphs.empty() ? h : h / 3)) {
                wordEnds = unit.glyphs.empty() || gap > h / 3;
                break;
            }
            unit.glyphs.push_back(g);
            unit.box = unit.box.united(g);
            edge = std::min(edge, g.x);
        }
        if (unit.glyphs.empty() || !wordEnds || unit.box.width > 2 * h) continue;
        // Only ink read as nothing, as a stand-in or as the unit short of its dot is read again.
        std::vector<std::size_t> standIns;
        bool readAsArabic = false, readAsUnit = false;
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (k == n) continue;
            const bool over = std::any_of(unit.glyphs.begin(), unit.glyphs.end(), [&](const PixelRect& g) { return covers(words[k], g); });
            if (!over) continue;
            const bool standIn = isLatinStandIn(words[k]) || isSignStandIn(words[k]) || isFigureStandIn(words[k]) ||
                                 isUnit(withDotsShown(words[k].text, unit.glyphs, h));
            if (standIn && words[k].box.x >= unit.box.x - h / 3 && words[k].box.right() <= number.x + h / 3)
                standIns.push_back(k);
            else readAsArabic = true;
            // A unit the line model is sure of over all the unit's ink stands: read alone, a
            // meem may come back doubled ("مم").
            readAsUnit = readAsUnit || (isUnit(words[k].text) && words[k].confidence >= 0.9f &&
                                        std::all_of(unit.glyphs.begin(), unit.glyphs.end(),
                                                    [&](const PixelRect& g) { return covers(words[k], g); }));
        }
        if (readAsUnit) continue;
        // A lone letter's shape tells a unit the line model read as another short word.
        std::optional<std::string> shaped;
        if (readAsArabic) {
            if (!shapeOf || !(shaped = shapeOf(unit.box))) continue;
            standIns.clear();
            for (std::size_t k = 0; k < words.size(); ++k) {
                if (k == n || !std::any_of(unit.glyphs.begin(), unit.glyphs.end(), [&](const PixelRect& g) { return covers(words[k], g); }))
                    continue;
                if (!isShortWord(words[k]) || words[k].box.x < unit.box.x - h / 3 || words[k].box.right() > number.x + h / 3) {
                    shaped.reset();
                    break;
                }
                standIns.push_back(k);
            }
            if (!shaped) continue;
        }
        std::sort(unit.glyphs.begin(), unit.glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        std::vector<RecognizedWord> reading;
        std::string text = shaped ? *shaped : readByEngine(region, unit, number, read, reading);
        if (!isUnit(text) && shapeOf && (shaped = shapeOf(unit.box))) text = *shaped, reading.clear();
        if (!isUnit(text)) continue;
        RecognizedWord letters;
        letters.line = words[n].line;
        letters.confidence = 1;
        std::string symbolsText;
        for (auto& w : reading) {
            letters.confidence = std::min(letters.confidence, w.confidence);
            letters.symbols.insert(letters.symbols.end(), w.symbols.begin(), w.symbols.end());
            symbolsText += w.text;
        }
        if (symbolsText != text) letters.symbols.clear();
        if (letters.symbols.empty()) letters.symbols.push_back({text, unit.box, letters.confidence});
        // Written onto a sign ("°م") the unit is part of the number's word.
        const bool joined = number.x - unit.box.right() <= h / 5;
        for (auto k = standIns.rbegin(); k != standIns.rend(); ++k) {
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(*k));
            if (*k < n) --n;
        }
        if (joined) {
            words[n].symbols.insert(words[n].symbols.end(), letters.symbols.begin(), letters.symbols.end());
            words[n].rejoinText();
            words[n].box = words[n].box.united(unit.box);
        } else {
            letters.rejoinText();
            letters.box = unit.box;
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(n), std::move(letters));
            ++n;
        }
    }
}

} // namespace kelvora::ArabicFigureUnits
