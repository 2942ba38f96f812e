#include "vision/text/ThaiMarkPlaces.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

bool isUpperVowel(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || c == 0x0E47 || c == 0x0E4D; }
bool isToneMark(char32_t c) { return c >= 0x0E48 && c <= 0x0E4C; }

// For a symbol of marks over the line only, whether it is a tone mark rather than a vowel.
std::optional<bool> overTheLine(const std::string& symbol) {
    const auto cps = text::codePoints(symbol);
    if (cps.empty() || !std::all_of(cps.begin(), cps.end(), [](char32_t c) { return isUpperVowel(c) || isToneMark(c); }))
        return std::nullopt;
    return isToneMark(cps.front());
}

} // namespace

void ThaiMarkPlaces::placeOverLetters(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& letters,
                                      const std::vector<PixelRect>& marks) {
    int read = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) read += ThaiGlyphShapes::lettersOnTheLine(s.text);
    if (read == 0 || read != static_cast<int>(letters.size())) return;
    std::vector<RecognizedWord*> leftToRight;
    for (auto& w : words) leftToRight.push_back(&w);
    std::stable_sort(leftToRight.begin(), leftToRight.end(), [](const RecognizedWord* a, const RecognizedWord* b) {
        return a->box.x < b->box.x;
    });
    std::vector<int> heights;
    for (const auto& l : letters) heights.push_back(l.height);
    const double h = upperMedian(heights);
    // A mark's box with ink of a mark under it stays.
    auto markUnder = [&](const PixelRect& box) {
        return std::any_of(marks.begin(), marks.end(), [&](const PixelRect& m) { return std::abs(m.centerX() - box.centerX()) < 0.8 * h; });
    };
    int at = 0;  // pieces of the line passed
    for (auto* w : leftToRight)
        for (auto& s : w->symbols) {
            at += ThaiGlyphShapes::lettersOnTheLine(s.text);
            const auto tone = overTheLine(s.text);
            if (!tone || at == 0 || markUnder(s.box)) continue;
            // The marks over the letter: those whose middle lies over its piece, lowest first.
            const PixelRect& letter = letters[static_cast<std::size_t>(at - 1)];
            std::vector<PixelRect> over;
            for (const auto& m : marks)
                if (m.centerX() >= letter.x && m.centerX() < letter.right()) over.push_back(m);
            if (over.empty()) continue;
            std::sort(over.begin(), over.end(), [](const PixelRect& a, const PixelRect& b) { return a.bottom() > b.bottom(); });
            // A vowel is the lowest mark, a tone mark the highest (the vowel's own piece where
            // the two are drawn into one).
            s.box = *tone ? over.back() : over.front();
        }
}

void ThaiMarkPlaces::placeOverLetters(std::vector<RecognizedWord>& words, Pix* gray) {
    const auto ink = ThaiGlyphShapes::lineInk(words, gray);
    if (!ink || ink->above.marks.empty()) return;
    placeOverLetters(words, ink->letters, ink->above.marks);
}

} // namespace kelvora
