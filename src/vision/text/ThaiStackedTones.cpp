/*
 * Corrects a vowel and tone that were both read over a consonant but do not fit the ink or the
 * dictionary. The proportions of the upper piece narrow down the tone, and the dictionary then
 * chooses among pairs of vowel and tone put in place of those read. Pieces are matched to letters
 * through the helpers of ThaiStackedMarks, which in turn uses `drawnAs` for a tone over sara am's
 * circle. Unlike that class, `mend` only replaces code points and never adds one.
 */
#include "vision/text/ThaiStackedTones.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {
namespace {

constexpr char32_t kVowelsUnderTone[] = {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37};

// `label` with the code points at `vowel` and `tone` replaced.
std::vector<RecognizedWord> withToneOver(std::vector<RecognizedWord> label, const ThaiStackedMarks::Place& vowel, char32_t v,
                                         const ThaiStackedMarks::Place& tone, char32_t t) {
    // Each pass decodes the symbol's text again, so the vowel and tone may share one symbol
    // without the second write undoing the first. One code point replaces another, so both places
    // stay valid.
    for (const auto& [p, c] : {std::pair{vowel, v}, std::pair{tone, t}}) {
        auto cps = text::codePoints(label[p.word].symbols[p.symbol].text);
        cps[p.at] = c;
        label[p.word].symbols[p.symbol].text = text::fromCodePoints(cps);
        label[p.word].rejoinText();
    }
    return label;
}

} // namespace

std::u32string ThaiStackedTones::drawnAs(const PixelRect& mark) {
    // Without this, a box of zero width would pass the next test as a narrow stroke.
    if (mark.width <= 0 || mark.height <= 0) return {};
    // 3 by 6 is mai ek (3 is within 3.6) and 6 by 5 one of the three wide tones; 5 by 5 lies
    // between the limits and gives an empty string, which callers take as no evidence.
    if (mark.width <= 0.6 * mark.height) return U"\u0E48";
    if (mark.width >= 1.2 * mark.height) return U"\u0E49\u0E4A\u0E4B";
    return {};
}

void ThaiStackedTones::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                            const std::vector<std::pair<PixelRect, PixelRect>>& stacked, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord || letters.empty() || stacked.empty()) return;
    if (ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return;
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        const PixelRect& piece = letters[letter];
        const auto* pair = ThaiStackedMarks::stackedOver(stacked, piece);
        if (!pair) continue;
        // A tone is a small mark over its letter, no wider than the vowel under it, nor flat; a
        // button's edge, a quote, a vowel's stroke or the mark of a letter beside it tells nothing.
        const auto& [lower, upper] = *pair;
        // Over a letter 30 high, the upper mark must be 6 to 18 high. Its own centre is tested
        // too, since the lookup placed only the lower mark over this letter.
        if (upper.width > 1.25 * lower.width || upper.width > 2 * upper.height || upper.height > 0.6 * piece.height ||
            upper.height < 0.2 * piece.height || upper.centerX() < piece.x || upper.centerX() >= piece.right())
            continue;
        const std::u32string tones = drawnAs(upper);
        if (tones.empty()) continue;
        const auto places = ThaiStackedMarks::placesLeftToRight(label);
        const std::size_t i = ThaiStackedMarks::placeOfLetter(places, letter);
        if (i >= places.size() || !thai::isConsonant(places[i].c)) continue;
        std::vector<std::size_t> above;
        for (std::size_t j = i + 1; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            if (thai::isMarkAbove(places[j].c)) above.push_back(j);
        // Exactly a vowel and then a tone must have been read; a single mark is left as it is
        // here.
        if (above.size() != 2 || !thai::isVowelAbove(places[above[0]].c) || !thai::isTone(places[above[1]].c)) continue;
        const ThaiStackedMarks::Place& vowel = places[above[0]];
        const ThaiStackedMarks::Place& tone = places[above[1]];
        const bool toneAsDrawn = tones.find(tone.c) != std::u32string::npos;
        const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
        std::optional<std::vector<RecognizedWord>> best;
        std::pair<std::size_t, std::size_t> bestFit;
        bool tied = false;
        // A wide stroke does not tell mai tho from mai tri: a tone read as drawn stays.
        for (const char32_t t : toneAsDrawn ? std::u32string(1, tone.c) : tones)
            for (const char32_t v : kVowelsUnderTone) {
                // The pair already read is no change, and counting it could tie with a real one.
                // Where the tone read contradicts the ink nothing is skipped: a narrow stroke
                // gives 5 pairs to try, a wide one 15.
                if (t == tone.c && v == vowel.c) continue;
                auto changed = withToneOver(label, vowel, v, tone, t);
                const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
                if (best && fit == bestFit) tied = true;
                if (!best || fit < bestFit) best = std::move(changed), bestFit = fit, tied = false;
            }
        // Two pairs that fit equally well leave the reading alone, as there is no ground to prefer
        // either.
        if (!best || tied) continue;
        // Against the ink the dictionary's reading is no proof: words, or fewer outside, are.
        const std::size_t alone = MarkedScriptWords::abbreviationLetters(label);
        // A lower first number than the reading's is always enough. Otherwise the tone read must
        // contradict the ink and the best pair's number be no higher than `alone`: with 0 for all
        // three, a tone read against the ink is replaced, while one read as drawn stays.
        if (bestFit.first >= read.first && (toneAsDrawn || bestFit.first > alone)) continue;
        label = std::move(*best);
    }
}

void ThaiStackedTones::mend(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    const auto ink = ThaiGlyphShapes::lineInk(label, gray);
    // Without a stacked pair there is nothing to compare the reading with, so the dictionary is
    // not consulted.
    if (!ink || ink->above.stacked.empty()) return;
    mend(label, ink->letters, ink->above.stacked, isWord);
}

} // namespace kelvora
