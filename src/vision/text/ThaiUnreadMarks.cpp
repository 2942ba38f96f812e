#include "vision/text/ThaiUnreadMarks.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {
namespace unreadMarks {

constexpr char32_t kSaraAm = 0x0E33;  // its circle stands over the letter before it

bool insideThaiWord(const PixelRect& piece, const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        return thai::holdsConsonant(w.text) && piece.centerX() >= w.box.x && piece.centerX() < w.box.right();
    });
}

} // namespace unreadMarks
} // namespace

bool ThaiUnreadMarks::inkShowsMore(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& marks,
                                   const std::vector<PixelRect>& letters) {
    if (letters.empty() || ThaiGlyphShapes::lettersOnTheLine(words) != static_cast<int>(letters.size())) return false;
    const auto line = ThaiGlyphShapes::letterLine(letters);
    if (!line) return false;
    const double h = line->height;
    const double top = line->baseline - h;
    int readAbove = 0, readBelow = 0;
    for (const auto& w : words)
        for (const char32_t c : text::codePoints(w.text)) {
            if (thai::isMarkAbove(c) || c == unreadMarks::kSaraAm) ++readAbove;
            if (thai::isMarkBelow(c) || thai::hangsBelowItself(c)) ++readBelow;
        }
    int inkAbove = 0, inkBelow = 0;
    for (const auto& m : marks) {
        if (std::find(letters.begin(), letters.end(), m) != letters.end() || !unreadMarks::insideThaiWord(m, words)) continue;
        if (m.bottom() <= top + 0.15 * h && m.height <= 0.8 * h && m.width <= 1.2 * h) ++inkAbove;
        if (m.y >= line->baseline - 0.15 * h && m.bottom() > line->baseline + 0.2 * h && m.height <= 0.6 * h && m.width <= 0.8 * h)
            ++inkBelow;
    }
    return inkAbove > readAbove || inkBelow > readBelow;
}

bool ThaiUnreadMarks::inkShowsMore(const std::vector<RecognizedWord>& words, Pix* gray) {
    const auto ink = ThaiGlyphShapes::lineMarks(words, gray);
    return ink && inkShowsMore(words, ink->marks, ink->letters);
}

} // namespace kelvora
