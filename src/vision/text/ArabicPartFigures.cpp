/*
 * Tells when the reading of an unread part broke one word into letters and stray figures, and
 * whether a second reading may stand for it. The first question is settled on the ink, word
 * against glyph, the second on letter counts and the dictionary alone.
 */
#include "vision/text/ArabicPartFigures.h"

#include <algorithm>
#include <iterator>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

bool ArabicPartFigures::onPartOfGlyph(const RecognizedWord& w, const PixelRect& glyph, int glyphHeight) {
    const auto cps = text::codePoints(w.text);
    const bool latin = !cps.empty() && cps.size() <= 3 && std::all_of(cps.begin(), cps.end(), [](char32_t c) {
        return ScriptText::isLatinLetter(c) || (c >= U'0' && c <= U'9');
    });
    // Shared columns must stay under half: of a glyph 20 wide, 9 pass and 10 do not.
    const int shared = glyph.columnsShared(w.box);
    return latin && 2 * glyph.height >= glyphHeight && shared > 0 && 2 * shared < glyph.width;
}

bool ArabicPartFigures::piecesBesideWord(const std::vector<RecognizedWord>& read, const std::vector<PixelRect>& glyphs) {
    bool arabic = false, piece = false;
    for (const auto& w : read) {
        const auto cps = text::codePoints(w.text);
        if (std::any_of(cps.begin(), cps.end(), ScriptText::isArabicLetter)) {
            arabic = true;
            // A word holding an Arabic letter is not tested as a piece, so the two flags come from
            // different words.
            continue;
        }
        piece = piece || std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) { return onPartOfGlyph(w, g); });
    }
    return arabic && piece;
}

bool ArabicPartFigures::readsWhole(const std::vector<RecognizedWord>& read, const std::vector<RecognizedWord>& again,
                                   const Dictionary& isWord) {
    std::vector<RecognizedWord> words;
    // Stops and other marks go first, or a lone one would fail the two-letter test below.
    std::copy_if(again.begin(), again.end(), std::back_inserter(words), [](const RecognizedWord& w) { return text::hasLetterOrDigit(w.text); });
    if (words.empty() || !ArabicWords::allKnownArabic(words, isWord)) return false;
    if (std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return ArabicWords::arabicLetters({w}) < 2; })) return false;
    // An equal count is refused: against "قري", "8" and "3", three letters in all, "قريبة" wins
    // with five.
    return ArabicWords::arabicLetters(words) > ArabicWords::arabicLetters(read);
}

} // namespace kelvora
