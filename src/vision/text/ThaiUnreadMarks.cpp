#include "vision/text/ThaiUnreadMarks.h"

#include <algorithm>
#include <optional>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {
namespace unreadMarks {

constexpr char32_t kSaraAm = 0x0E33;  // its circle stands over the letter before it

// Whether `piece` lies under a word of the line, a Thai one unless `anyWord`.
bool underWord(const PixelRect& piece, const std::vector<RecognizedWord>& words, bool anyWord) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        return (anyWord || thai::holdsConsonant(w.text)) && piece.centerX() >= w.box.x && piece.centerX() < w.box.right();
    });
}

// Whether the ink holds marks the words leave out, over their Thai words (the marks over Latin
// letters are their own: an i's dot) or, with `overLatinToo`, over any; none where the words do
// not read a letter for each piece on the line, so that the two cannot be matched.
std::optional<bool> moreInInk(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& marks,
                              const std::vector<PixelRect>& letters, bool overLatinToo) {
    if (letters.empty() || ThaiGlyphShapes::lettersOnTheLine(words) != static_cast<int>(letters.size())) return std::nullopt;
    const auto line = ThaiGlyphShapes::letterLine(letters);
    if (!line) return std::nullopt;
    const double h = line->height;
    const double top = line->baseline - h;
    int readAbove = 0, readBelow = 0;
    for (const auto& w : words)
        for (const char32_t c : text::codePoints(w.text)) {
            if (thai::isMarkAbove(c) || c == kSaraAm) ++readAbove;
            if (thai::isMarkBelow(c) || thai::hangsBelowItself(c)) ++readBelow;
        }
    int inkAbove = 0, inkBelow = 0;
    for (const auto& m : marks) {
        if (std::find(letters.begin(), letters.end(), m) != letters.end() || !underWord(m, words, overLatinToo)) continue;
        if (m.bottom() <= top + 0.15 * h && m.height <= 0.8 * h && m.width <= 1.2 * h) ++inkAbove;
        if (m.y >= line->baseline - 0.15 * h && m.bottom() > line->baseline + 0.2 * h && m.height <= 0.6 * h && m.width <= 0.8 * h)
            ++inkBelow;
    }
    return inkAbove > readAbove || inkBelow > readBelow;
}

} // namespace unreadMarks
} // namespace

bool ThaiUnreadMarks::inkShowsMore(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& marks,
                                   const std::vector<PixelRect>& letters) {
    return unreadMarks::moreInInk(words, marks, letters, false).value_or(false);
}

bool ThaiUnreadMarks::inkShowsMore(const std::vector<RecognizedWord>& words, Pix* gray) {
    const auto ink = ThaiGlyphShapes::lineMarks(words, gray);
    return ink && inkShowsMore(words, ink->marks, ink->letters);
}

bool ThaiUnreadMarks::readsAllInk(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& marks,
                                  const std::vector<PixelRect>& letters) {
    return !unreadMarks::moreInInk(words, marks, letters, true).value_or(true);
}

bool ThaiUnreadMarks::readsAllInk(const std::vector<RecognizedWord>& words, Pix* gray) {
    const auto ink = ThaiGlyphShapes::lineMarks(words, gray);
    return ink && readsAllInk(words, ink->marks, ink->letters);
}

} // namespace kelvora
