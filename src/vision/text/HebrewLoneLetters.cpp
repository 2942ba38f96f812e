#include "vision/text/HebrewLoneLetters.h"

#include <string>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/HebrewMarks.h"

namespace kelvora {
namespace {

// The geresh beside the lone mark `letter` of `gray` (8 bits per pixel): the one mark left of it
// within the letter's reach, clear of its box, that starts near its top and ends above its
// middle, and is shorter than half of it but no speck; none otherwise.
std::optional<PixelRect> gereshBeside(Pix* gray, const PixelRect& letter) {
    if (!gray || letter.empty()) return std::nullopt;
    const double h = letter.height;
    const int reach = static_cast<int>(0.6 * h);
    const PixelRect window{letter.x - reach, letter.y - 3, reach, letter.height + 6};
    std::vector<PixelRect> beside;
    for (const auto& m : ArabicIndicDigits::marks(gray, window))
        if (m.box.x > window.x && m.box.right() < letter.x && m.box.height >= 0.2 * h) beside.push_back(m.box);
    if (beside.size() != 1) return std::nullopt;
    const PixelRect& mark = beside.front();
    if (mark.y > letter.y + 0.15 * h || mark.bottom() >= letter.y + 0.6 * h || mark.height >= 0.55 * h) return std::nullopt;
    return mark;
}

} // namespace

std::optional<RecognizedWord> HebrewLoneLetters::read(Pix* gray, const PixelRect& letter, const Reader& readWithGeresh) {
    const auto geresh = gereshBeside(gray, letter);
    if (!geresh) return std::nullopt;
    const auto words = readWithGeresh(*geresh);
    // The letter, and the geresh read as a yod or any mark but another letter, or left out.
    if (words.size() != 1 || words.front().symbols.empty() || words.front().symbols.size() > 2) return std::nullopt;
    const auto& symbols = words.front().symbols;
    if (!HebrewMarks::isLetter(symbols.front().text) ||
        (symbols.size() == 2 && symbols.back().text != "\u05D9" && HebrewMarks::isLetter(symbols.back().text)))
        return std::nullopt;
    RecognizedWord w = words.front();
    w.symbols.resize(1);
    w.symbols.front().box = letter;
    w.symbols.push_back({"\u05F3", *geresh, w.symbols.front().confidence});
    w.fitToSymbols();
    return w;
}

} // namespace kelvora
