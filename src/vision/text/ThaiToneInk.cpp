#include "vision/text/ThaiToneInk.h"

#include <optional>
#include <string>
#include <utility>

#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"

namespace kelvora {
namespace {

constexpr char32_t kMaiEk = 0x0E48, kSaraAm = 0x0E33;
// Mai ek is an upright stroke, no wider than this share of its height even in a heavy face,
// which thickens it.
constexpr double kMaiEkWidestShare = 0.7;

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

// The one Thai letter of the label over which the marks read and the ink's marks differ in
// number: the index of its piece in `letters`, the places of the marks read over it (sara am's
// circle, which stands over the letter before it, as its own place), and the ink's marks over
// it. None where no letter or more than one differs, or a letter has no place read.
struct Differing {
    std::size_t letter = 0;
    std::size_t consonant = 0;            // its place
    std::vector<std::size_t> read;        // the places of the marks read over it
    std::vector<const PixelRect*> drawn;  // the ink's marks over it
};
std::optional<Differing> differingLetter(const std::vector<ThaiStackedMarks::Place>& places, const std::vector<PixelRect>& letters,
                                         const std::vector<PixelRect>& marks) {
    std::vector<std::vector<const PixelRect*>> drawn(letters.size());
    for (const auto& m : marks) drawn[letterUnder(m, letters)].push_back(&m);
    std::optional<Differing> differing;
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        const std::size_t i = ThaiStackedMarks::placeOfLetter(places, letter);
        if (i >= places.size()) return std::nullopt;
        if (!thai::isLetterOrMark(places[i].c)) continue;  // a figure's or a Latin letter's ink tells nothing
        std::vector<std::size_t> read;
        std::size_t j = i + 1;
        for (; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            if (thai::isMarkAbove(places[j].c)) read.push_back(j);
        if (j < places.size() && places[j].c == kSaraAm) read.push_back(j);
        if (read.size() == drawn[letter].size()) continue;
        if (differing) return std::nullopt;
        differing = Differing{letter, i, std::move(read), std::move(drawn[letter])};
    }
    return differing;
}

} // namespace

void ThaiToneInk::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                       const std::vector<PixelRect>& marks, const MarkedScriptWords::Dictionary& isWord,
                       const std::function<bool(const PixelRect&)>& inkIn) {
    if (!isWord || letters.empty() || marks.empty()) return;
    if (ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    const auto differing = differingLetter(places, letters, marks);
    if (!differing || !thai::isConsonant(places[differing->consonant].c) || differing->drawn.size() != 1) return;
    const PixelRect& mark = *differing->drawn.front();
    const PixelRect& piece = letters[differing->letter];
    std::vector<RecognizedWord> changed;
    if (differing->read.empty() && mark.width <= kMaiEkWidestShare * mark.height && mark.height <= 0.6 * piece.height &&
        mark.height >= 0.2 * piece.height) {
        // Mai ek goes after the letter and any vowel under it.
        std::size_t last = differing->consonant;
        while (last + 1 < places.size() && thai::isMarkBelow(places[last + 1].c)) ++last;
        ThaiStackedMarks::Place after = places[last];
        ++after.at;
        changed = ThaiStackedMarks::withCodePoint(label, after, kMaiEk, false);
    } else if (differing->read.size() == 2 && thai::isVowelAbove(places[differing->read[0]].c) &&
               thai::isTone(places[differing->read[1]].c) && mark.width >= 1.5 * mark.height) {
        // A vowel and a tone read where the ink holds one flat mark: the tone was another stroke
        // of the letter's. The line's marks may leave out a tone standing high over the vowel.
        const int room = static_cast<int>(0.6 * piece.height);
        if (inkIn && inkIn({mark.x - mark.height / 2, mark.y - room, mark.width + mark.height, room - 1})) return;
        changed = label;
        ThaiStackedMarks::applyEdits(changed, {{places[differing->read[1]], 0, std::nullopt}});
        std::erase_if(changed, [](const RecognizedWord& w) { return w.symbols.empty(); });
    } else {
        return;
    }
    if (MarkedScriptWords::dictionaryFit(changed, isWord).first > MarkedScriptWords::dictionaryFit(label, isWord).first) return;
    label = std::move(changed);
}

void ThaiToneInk::mend(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    auto ink = ThaiGlyphShapes::lineInk(label, gray);
    if (!ink) return;
    // A piece over the line wider than twice the letters' height is the edge of a box or a rule, no mark.
    std::erase_if(ink->above.marks, [&](const PixelRect& m) { return m.width > 2 * ink->above.letterHeight; });
    if (ink->above.marks.empty()) return;
    mend(label, ink->letters, ink->above.marks, isWord, [&](const PixelRect& box) { return !InkWindow(gray, box).empty(); });
}

} // namespace kelvora
