/*
 * Puts back the mark left out where the ink shows two marks stacked over a consonant but the text
 * holds one, or sara am with no tone. Each piece of ink on the line is matched by count to a
 * letter read, the marks read over that letter decide which code points could be missing, and each
 * candidate is a whole edited copy of the label scored by the dictionary. Letters are handled left
 * to right, and a repair changes the label that the next letter is judged by. The code point
 * helpers also serve ThaiStackedTones.
 */
#include "vision/text/ThaiStackedMarks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedTones.h"

namespace kelvora {
namespace {

constexpr char32_t kSaraAaOfStack = 0x0E32, kSaraAmOfStack = 0x0E33, kNikhahitOfStack = 0x0E4D;
constexpr char32_t kTonesOfStack[] = {0x0E48, 0x0E49, 0x0E4A, 0x0E4B};
constexpr char32_t kVowelsAboveOfStack[] = {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37};

// Words with sara am take mai ek or mai tho over it, and the ink tells which: mai ek is a short
// upright stroke, mai tho a hook wider than tall. Other marks, or strokes between, tell nothing;
// nor does ink over the ring (`lower`) that is no mark of `letter`'s: a ring about round (small
// rings come out flattened, up to 5 by 3; flat vowels are wider), and over it a mark narrower
// than the letter (not a button's edge running past it).
std::optional<char32_t> toneOverSaraAmDrawnAs(const PixelRect& lower, const PixelRect& mark, const PixelRect& letter) {
    // A lower mark of 6 by 4 passes (6 is within 6.6), while one of 6 by 3 is too flat (6 is over
    // 4.95) and is taken for a vowel.
    const bool round = lower.width >= 0.6 * lower.height && lower.width <= 1.65 * lower.height;
    if (!round || mark.width > letter.width || std::abs(mark.centerX() - lower.centerX()) > lower.width) return std::nullopt;
    const std::u32string tones = ThaiStackedTones::drawnAs(mark);
    if (tones.empty()) return std::nullopt;
    // A wide stroke yields three tones, mai tho first, so taking the front settles on mai tho; a
    // narrow one yields mai ek alone.
    return tones.front();
}

// Accepts the same code points as kVowelsAboveOfStack lists; the two have to change together.
bool isVowelAboveOfStack(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37); }

} // namespace

// Works on its own copy of the label, so a caller can build several candidates from one reading.
// For a replacement `p.at` must lie inside the symbol's text; for an insertion it may also be one
// past the end.
std::vector<RecognizedWord> ThaiStackedMarks::withCodePoint(std::vector<RecognizedWord> label, const Place& p, char32_t c, bool replace) {
    auto& symbols = label[p.word].symbols;
    auto cps = text::codePoints(symbols[p.symbol].text);
    if (replace) {
        cps[p.at] = c;
        symbols[p.symbol].text = text::fromCodePoints(cps);
    } else if (cps.size() == 1) {
        // The new mark borrows its neighbour's box and other fields, but not the alternative,
        // which belongs to the neighbour's reading. Adding `p.at` to the symbol index puts it
        // before the neighbour at 0 and behind it at 1.
        RecognizedSymbol mark = symbols[p.symbol];
        mark.text = text::fromCodePoints(std::u32string(1, c));
        mark.alternative.clear();
        symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(p.symbol + p.at), mark);
    } else {
        cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(p.at), c);
        symbols[p.symbol].text = text::fromCodePoints(cps);
    }
    label[p.word].rejoinText();
    return label;
}

std::size_t ThaiStackedMarks::placeOfLetter(const std::vector<Place>& places, std::size_t letter) {
    std::size_t i = 0;
    for (std::size_t passed = 0; i < places.size(); ++i) {
        // Code points that count as no letter leave `passed` unchanged and are stepped over. With
        // counts 1, 0, 1, letter 1 is found at index 2, where `passed` first exceeds 1.
        passed += static_cast<std::size_t>(ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, places[i].c))));
        if (passed > letter) break;
    }
    return i;
}

const std::pair<PixelRect, PixelRect>* ThaiStackedMarks::stackedOver(const std::vector<std::pair<PixelRect, PixelRect>>& stacked,
                                                                     const PixelRect& letter) {
    const auto found = std::find_if(stacked.begin(), stacked.end(), [&](const auto& pair) {
        // The right edge is excluded, so a mark centred where two letters touch goes to the right
        // one only.
        return pair.first.centerX() >= letter.x && pair.first.centerX() < letter.right();
    });
    return found == stacked.end() ? nullptr : &*found;
}

void ThaiStackedMarks::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                               const std::vector<std::pair<PixelRect, PixelRect>>& stacked,
                               const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord || letters.empty() || stacked.empty()) return;
    // With unequal counts the n-th piece need not be the n-th letter, and marks would land on the
    // wrong one.
    if (ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return;
    for (std::size_t letter = 0; letter < letters.size(); ++letter) {
        const PixelRect& piece = letters[letter];
        const auto* twoMarks = stackedOver(stacked, piece);
        if (!twoMarks) continue;
        // The letter read there, and the marks read over it.
        const auto places = ThaiStackedMarks::placesLeftToRight(label);
        // `places` is built anew for each piece because an earlier repair may have inserted a
        // symbol and shifted the indexes.
        const std::size_t i = ThaiStackedMarks::placeOfLetter(places, letter);
        if (i >= places.size() || !thai::isConsonant(places[i].c)) continue;
        std::vector<std::size_t> above;
        // Marks below the letter are passed over without being counted, so `j` stops at the first
        // code point that is no mark, which is where sara aa or sara am is looked for.
        std::size_t j = i + 1;
        for (; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            if (thai::isMarkAbove(places[j].c)) above.push_back(j);
        std::vector<std::vector<RecognizedWord>> candidates;
        // Where the tone goes over sara am's circle, if the tone was lost there.
        std::optional<ThaiStackedMarks::Place> toneOverSaraAm;
        if (above.empty() && j < places.size() && places[j].c == kSaraAmOfStack) {
            // Sara am's circle read, the tone mark over it lost ("น้ำ" as "นำ").
            toneOverSaraAm = places[j];
            // The tone goes before sara am, as Thai text stores it: consonant, tone, sara am.
            for (const char32_t tone : kTonesOfStack) candidates.push_back(withCodePoint(label, places[j], tone, false));
        } else if (above.size() == 1 && places[above.front()].c == kNikhahitOfStack && j < places.size() && places[j].c == kSaraAaOfStack) {
            // The same, sara am read as its circle and sara aa.
            toneOverSaraAm = places[above.front()];
            for (const char32_t tone : kTonesOfStack) candidates.push_back(withCodePoint(label, places[above.front()], tone, false));
        } else if (above.size() != 1) {
            // Either both marks were already read, or none was and no sara am follows to explain
            // the lower one.
            continue;
        } else if (const ThaiStackedMarks::Place& mark = places[above.front()]; isVowelAboveOfStack(mark.c)) {
            // A tone is stored after its vowel, so the place moves one on. The vowel restored
            // under a tone, further down, goes in at the tone's own place and so comes before it.
            ThaiStackedMarks::Place after = mark;
            ++after.at;
            for (const char32_t tone : kTonesOfStack) candidates.push_back(withCodePoint(label, after, tone, false));
        } else if (thai::isTone(mark.c) && j < places.size() && places[j].c == kSaraAaOfStack) {
            // The only candidate here, so it cannot tie; it still has to pass the dictionary test
            // below.
            candidates.push_back(withCodePoint(label, places[j], kSaraAmOfStack, true));
        } else if (thai::isTone(mark.c)) {
            for (const char32_t vowel : kVowelsAboveOfStack) candidates.push_back(withCodePoint(label, mark, vowel, false));
        }
        const auto read = MarkedScriptWords::dictionaryFit(label, isWord);
        std::optional<std::size_t> best;
        // Set when another candidate equals the best fit so far, and cleared when a strictly
        // better one turns up. Lower fits are better: (0,2), (0,1), (0,1) ends tied, since nothing
        // tells the last two apart.
        bool tied = false;
        std::pair<std::size_t, std::size_t> bestFit;
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const auto fit = MarkedScriptWords::dictionaryFit(candidates[k], isWord);
            if (best && fit == bestFit) tied = true;
            if (!best || fit < bestFit) best = k, bestFit = fit, tied = false;
        }
        // If the first number as read is 2, a candidate with 1 is taken, but one with 2 is not, as
        // it gains nothing and is still above 0. If it is 0 as read, a candidate with 0 is taken,
        // because the ink already shows that a mark is lacking.
        if (!best || tied || bestFit.first > read.first || (bestFit.first == read.first && bestFit.first > 0)) {
            // The dictionary seldom holds the words with sara am; the tone's stroke may tell.
            if (const auto tone = toneOverSaraAm ? toneOverSaraAmDrawnAs(twoMarks->first, twoMarks->second, piece) : std::nullopt)
                label = withCodePoint(label, *toneOverSaraAm, *tone, false);
            continue;
        }
        label = std::move(candidates[*best]);
    }
}

void ThaiStackedMarks::restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord) return;
    const auto ink = ThaiGlyphShapes::lineInk(label, gray);
    if (!ink || ink->above.stacked.empty()) return;
    restore(label, ink->letters, ink->above.stacked, isWord);
}

void ThaiStackedMarks::applyEdits(std::vector<RecognizedWord>& label, const std::vector<Edit>& edits) {
    for (const auto& e : edits) {
        auto& w = label[e.place.word];
        auto& s = w.symbols[e.place.symbol];
        auto cps = text::codePoints(s.text);
        // Only the offset within the symbol is checked; the word and symbol indexes must be valid
        // for the label.
        if (e.place.at >= cps.size()) continue;
        if (e.c) cps[e.place.at] = e.c;
        else cps.erase(cps.begin() + static_cast<std::ptrdiff_t>(e.place.at));
        s.text = text::fromCodePoints(cps);
        // Erasing moves the later symbols of the word down by one, so an edit still waiting for
        // one of them would hit its neighbour; hence last place first. `s` must not be used after
        // this.
        if (cps.empty()) w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(e.place.symbol));
        else if (e.box && cps.size() == 1 && cps[0] == e.c) s.box = *e.box;
        w.rejoinText();
    }
}

std::vector<ThaiStackedMarks::Place> ThaiStackedMarks::placesLeftToRight(const std::vector<RecognizedWord>& label) {
    std::vector<std::size_t> order(label.size());
    // Indexes are sorted instead of words, so `Place::word` still points into the label as the
    // caller holds it. Words with equal x keep their order.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return label[a].box.x < label[b].box.x; });
    std::vector<Place> places;
    for (const std::size_t w : order)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto cps = text::codePoints(label[w].symbols[s].text);
            for (std::size_t k = 0; k < cps.size(); ++k) places.push_back({w, s, k, cps[k]});
        }
    return places;
}

} // namespace kelvora
