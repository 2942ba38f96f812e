/*
 * Finds the stretch of an Arabic line to read again and judges whether the new reading holds more
 * than the old. The search cuts the line into unbroken runs of words that may be pieces and takes
 * the longest one holding a doubted Latin word, together with the glyphs under it. The judge
 * indexes `words` by that run, so the list must not change between the two calls.
 */
#include "vision/text/ArabicDoubtedRuns.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicLinePunctuation.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool holds(const RecognizedWord& w, bool (*test)(char32_t)) {
    const auto cps = text::codePoints(w.text);
    return std::any_of(cps.begin(), cps.end(), test);
}

bool knownArabic(const RecognizedWord& w, const ArabicDoubtedRuns::Dictionary& isWord) {
    return ArabicWords::allKnownArabic({w}, isWord);
}

// A word that may be a piece of Arabic ink misread: Latin letters, figures or marks, or Arabic
// letters of no known word. Arabic-Indic figures, numbers of two figures or more and a lone
// capital (a code's letter) are the line's own.
bool mayBePiece(const RecognizedWord& w, const ArabicDoubtedRuns::Dictionary& isWord) {
    if (holds(w, ArabicIndicDigits::isDigit)) return false;
    std::size_t figures = 0, capitals = 0, letters = 0;
    for (char32_t c : text::codePoints(w.text)) {
        if (c >= U'0' && c <= U'9') ++figures;
        if (c >= U'A' && c <= U'Z') ++capitals;
        if (ScriptText::isLatinLetter(c)) ++letters;
    }
    // "12" stops at the figure test and "A" or "A7" at the capital test, while "7" and "VI" go on
    // to the dictionary.
    if (figures >= 2 || (capitals == 1 && letters == 1)) return false;
    return !knownArabic(w, isWord);
}

bool doubtedLatin(const RecognizedWord& w) {
    return holds(w, ScriptText::isLatinLetter) && !ArabicLinePunctuation::holdsArabicLetter(w) && w.confidence < 0.8f;
}

} // namespace

std::optional<ArabicDoubtedRuns::Run> ArabicDoubtedRuns::doubtedRun(const TextRegion& region,
                                                                   const std::vector<RecognizedWord>& words,
                                                                   const Dictionary& isWord) {
    // A known Arabic word is never a piece, so asking for one here also ensures that no run takes
    // the whole line.
    if (std::none_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return knownArabic(w, isWord); }))
        return std::nullopt;
    std::optional<Run> best;
    for (std::size_t i = 0; i < words.size();) {
        if (!mayBePiece(words[i], isWord)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        bool latin = false;
        while (j < words.size() && mayBePiece(words[j], isWord)) latin = latin || doubtedLatin(words[j]), ++j;
        // Strictly longer: of two runs of equal length, the one nearer the front of `words` stays.
        if (latin && j - i >= 2 && (!best || j - i > best->last + 1 - best->first)) {
            Run run;
            run.first = i, run.last = j - 1;
            best = run;
        }
        // `words[i]` passed the test, so `j` is at least `i + 1` and the loop moves on.
        i = j;
    }
    if (!best) return std::nullopt;
    PixelRect span;
    for (std::size_t k = best->first; k <= best->last; ++k) span = span.united(words[k].box);
    if (span.empty()) return std::nullopt;
    auto part = ArabicWords::glyphsUnder(region, span);
    if (!part) return std::nullopt;
    best->part = std::move(*part);
    return best;
}

bool ArabicDoubtedRuns::readsMoreLetters(const std::vector<RecognizedWord>& words, const Run& run,
                                         const std::vector<RecognizedWord>& reread) {
    std::size_t before = 0;
    for (std::size_t k = run.first; k <= run.last && k < words.size(); ++k) before += ArabicWords::arabicLetters({words[k]});
    if (ArabicWords::arabicLetters(reread) <= before) return false;
    long ink = 0, unread = 0;
    for (const auto& g : run.part.glyphs) {
        ink += g.width;
        if (std::none_of(reread.begin(), reread.end(), [&](const RecognizedWord& w) {
                return g.columnsShared(w.box) > 0;
            }))
            unread += g.width;
    }
    // One shared column counts a glyph as read, and up to a quarter of the width may stay unread:
    // of 40 columns, 10 pass (40 <= 40) and 11 fail (44 > 40).
    return 4 * unread <= ink;
}

} // namespace kelvora
