#include "vision/text/ThaiUnreadTones.h"

#include <cstdlib>
#include <optional>

#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"
#include "vision/text/ThaiStackedTones.h"

namespace kelvora {
namespace {

constexpr char32_t kMaiEk = 0x0E48, kSaraAm = 0x0E33;

// The letter piece a mark over the line belongs to: the one under its middle, else the nearest.
std::size_t letterUnder(const PixelRect& mark, const std::vector<PixelRect>& letters) {
    std::size_t best = 0;
    int nearest = -1;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const int x = mark.centerX();
        const int off = x < letters[k].x ? letters[k].x - x : x >= letters[k].right() ? x - letters[k].right() + 1 : 0;
        if (nearest < 0 || off < nearest) best = k, nearest = off;
    }
    return best;
}

} // namespace

void ThaiUnreadTones::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                              const std::vector<PixelRect>& marks, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord || letters.empty() || marks.empty()) return;
    if (ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return;
    std::vector<std::vector<const PixelRect*>> drawn(letters.size());
    for (const auto& m : marks) drawn[letterUnder(m, letters)].push_back(&m);
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    std::optional<ThaiStackedMarks::Place> after;  // where mai ek goes
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        const std::size_t i = ThaiStackedMarks::placeOfLetter(places, letter);
        if (i >= places.size()) return;
        if (!thai::isLetterOrMark(places[i].c)) continue;  // a figure's or a Latin letter's ink tells nothing
        // The marks read over the letter; sara am's circle stands over the letter before it.
        std::size_t read = 0, j = i + 1;
        for (; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            read += thai::isMarkAbove(places[j].c) ? 1 : 0;
        if (j < places.size() && places[j].c == kSaraAm) ++read;
        if (read == drawn[letter].size()) continue;
        const PixelRect* stroke = drawn[letter].size() == 1 ? drawn[letter].front() : nullptr;
        // One letter only, a consonant with nothing read over it, under a small upright stroke.
        if (after || read != 0 || !stroke || !thai::isConsonant(places[i].c) || ThaiStackedTones::drawnAs(*stroke) != U"\u0E48" ||
            stroke->height > 0.6 * letters[letter].height || stroke->height < 0.2 * letters[letter].height)
            return;
        std::size_t last = i;
        while (last + 1 < places.size() && thai::isMarkBelow(places[last + 1].c)) ++last;
        after = places[last];
        ++after->at;
    }
    if (!after) return;
    auto changed = ThaiStackedMarks::withCodePoint(label, *after, kMaiEk, false);
    if (MarkedScriptWords::dictionaryFit(changed, isWord).first > MarkedScriptWords::dictionaryFit(label, isWord).first) return;
    label = std::move(changed);
}

void ThaiUnreadTones::restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    const auto ink = ThaiGlyphShapes::lineInk(label, gray);
    if (!ink || ink->above.marks.empty()) return;
    restore(label, ink->letters, ink->above.marks, isWord);
}

} // namespace kelvora
