/*
 * Separates a Hebrew letter with its geresh and comma from the number to their left when all were
 * read as one word. `find` judges by the shape and place of the ink and returns the word's index
 * with the three boxes; `split` takes that result with the letter's reading and makes two words of
 * the one. The index holds only while `words` is unchanged, so a split has to come before any
 * other insertion or removal.
 */
#include "vision/text/HebrewLettersInNumbers.h"

#include <algorithm>
#include <optional>

#include "vision/text/DigitRuns.h"

namespace kelvora {

namespace {

// The comma's ink under a word's comma: a small glyph in the lower half of the line.
std::optional<PixelRect> commaInkOf(const std::vector<PixelRect>& glyphs, const RecognizedSymbol& comma, int top, int h) {
    for (const auto& g : glyphs)
        if (g.columnsShared(comma.box) > 0 && g.height <= 0.5 * h && g.width <= 0.5 * h && g.y >= top + 0.4 * h) return g;
    return std::nullopt;
}

} // namespace

std::optional<HebrewLettersInNumbers::Found> HebrewLettersInNumbers::find(const TextRegion& region,
                                                                          const std::vector<RecognizedWord>& words,
                                                                          const InkPieces& inkPieces) {
    const int h = region.glyphHeight;
    if (h <= 0) return std::nullopt;
    const int top = region.box.y;
    // Fetched at the first word that needs them, then kept for the rest of the line.
    std::optional<std::vector<PixelRect>> pieces;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& w = words[i];
        const auto comma = std::find_if(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return s.text == ","; });
        if (comma == w.symbols.end()) continue;
        std::optional<PixelRect> ink;
        std::vector<PixelRect> beyond;
        const auto lookAt = [&](const std::vector<PixelRect>& glyphs) {
            std::vector<PixelRect> under;
            for (const auto& g : glyphs)
                if (g.centerX() >= w.box.x && g.centerX() < w.box.right()) under.push_back(g);
            std::sort(under.begin(), under.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
            ink = commaInkOf(under, *comma, top, h);
            beyond.clear();
            if (ink)
                for (const auto& g : under)
                    if (g.centerX() > ink->right()) beyond.push_back(g);
        };
        lookAt(region.glyphs);
        // A single glyph beyond the comma may be the letter and its geresh touching, so the same
        // search runs again on the finer pieces, replacing both `ink` and `beyond`.
        if (ink && beyond.size() == 1 && inkPieces) {
            if (!pieces) pieces = inkPieces();
            lookAt(*pieces);
        }
        if (!ink || beyond.size() != 2) continue;
        const PixelRect &mark = beyond[0], &letter = beyond[1];
        // The geresh hangs from the letter's top, well short of the line's middle.
        const bool geresh = mark.height <= 0.6 * h && mark.width <= 0.5 * h && mark.y <= letter.y + 0.25 * h &&
                            mark.bottom() <= letter.y + 0.65 * h;
        const bool tall = letter.height >= 0.6 * h && letter.width <= 1.2 * h;
        // With `h` 20 and the letter's top at 100, the mark is at most 12 tall, starts by 105 and
        // ends by 113, and the comma starts at 108 or lower. The 2 and 3 pixels allow for slight
        // overlaps between neighbours.
        if (!geresh || !tall || mark.x < ink->right() - 2 || letter.x < mark.right() - 3 || ink->y < letter.y + 0.4 * h) continue;
        const auto figures = std::count_if(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
            return DigitRuns::isDigit(s.text) && s.box.centerX() < ink->x;
        });
        // The word's own comma counts here too: if its box were centred left of the ink, `split`
        // would leave it in the number.
        const bool otherLeft = std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
            return s.box.centerX() < ink->x && !DigitRuns::isDigit(s.text);
        });
        if (figures == 0 || otherLeft) continue;
        return Found{i, letter, mark, *ink};
    }
    return std::nullopt;
}

void HebrewLettersInNumbers::split(std::vector<RecognizedWord>& words, const Found& found, const std::string& letter,
                                   float confidence) {
    RecognizedWord& number = words[found.word];
    // Takes out the comma and all to its right; `find` made sure that a figure remains.
    std::erase_if(number.symbols, [&](const RecognizedSymbol& s) { return s.box.centerX() >= found.comma.x; });
    number.fitToSymbols();
    RecognizedWord numeral;
    numeral.line = number.line;
    numeral.confidence = std::min(number.confidence, confidence);
    numeral.symbols = {{letter, found.letter, confidence}, {"\u05F3", found.geresh, confidence}, {",", found.comma, confidence}};
    numeral.fitToSymbols();
    // Inserted last, since this may invalidate `number`; the numeral takes the index `found.word`
    // and the number moves one place on, keeping the right-hand word first.
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(found.word), std::move(numeral));
}

} // namespace kelvora
