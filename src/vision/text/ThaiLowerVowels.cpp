#include "vision/text/ThaiLowerVowels.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/ThaiStackedMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

constexpr char32_t kLowerSaraU = 0x0E38, kLowerSaraUu = 0x0E39;
// Sara u's hook is narrower than it is tall in every face; sara uu's tail makes it wider.
constexpr double kWidestSaraU = 1.05;

// `label` with `vowel` put after the consonant at `p` (before any mark over it), boxed on its
// ink. A symbol of one code point stays so: the vowel is a symbol of its own, as the engine gives it.
std::vector<RecognizedWord> withLowerVowel(std::vector<RecognizedWord> label, const ThaiStackedMarks::Place& p, char32_t vowel,
                                           const PixelRect& ink) {
    auto& symbols = label[p.word].symbols;
    auto cps = text::codePoints(symbols[p.symbol].text);
    if (cps.size() == 1) {
        RecognizedSymbol mark = symbols[p.symbol];
        mark.text = text::fromCodePoints(std::u32string(1, vowel));
        mark.box = ink;
        mark.alternative.clear(), mark.alternativeShare = 0;
        symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(p.symbol + 1), mark);
    } else {
        cps.insert(cps.begin() + static_cast<std::ptrdiff_t>(p.at + 1), vowel);
        symbols[p.symbol].text = text::fromCodePoints(cps);
    }
    label[p.word].rejoinText();
    return label;
}

// A vowel's piece: small, starting at the line (`baseline`, of letters `h` tall), or `slack`
// pixels further off, and hanging well under it, its middle under `letter`. (The marks over a
// next line's letters start lower.)
bool hangsAsLowerVowel(const PixelRect& b, const PixelRect& letter, double h, int baseline, int slack) {
    return b.height <= 0.6 * h && b.width <= 0.8 * h && std::abs(b.y - baseline) <= 0.15 * h + slack && b.bottom() > baseline + 0.2 * h &&
           b.centerX() >= letter.x && b.centerX() < letter.right();
}

// `label` with the code point at `p` left out, its symbol too where that was all it held.
std::vector<RecognizedWord> withLowerVowelMarkDropped(std::vector<RecognizedWord> label, const ThaiStackedMarks::Place& p) {
    ThaiStackedMarks::applyEdits(label, {{p, 0, std::nullopt}});
    return label;
}

// `label` with the code point at `p` made `c`.
std::vector<RecognizedWord> withLowerVowelSwapped(std::vector<RecognizedWord> label, const ThaiStackedMarks::Place& p, char32_t c) {
    auto& symbol = label[p.word].symbols[p.symbol];
    auto cps = text::codePoints(symbol.text);
    cps[p.at] = c;
    symbol.text = text::fromCodePoints(cps);
    symbol.alternative.clear(), symbol.alternativeShare = 0;
    label[p.word].rejoinText();
    return label;
}

// The line of `letters` where the label reads one letter on the line for each of them; none
// where it does not, since the places read could then not be matched to their ink.
std::optional<ThaiGlyphShapes::LetterLine> matchedLetterLine(const std::vector<RecognizedWord>& label,
                                                             const std::vector<PixelRect>& letters,
                                                             const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord || letters.empty() || ThaiGlyphShapes::lettersOnTheLine(label) != static_cast<int>(letters.size())) return std::nullopt;
    return ThaiGlyphShapes::letterLine(letters);
}

} // namespace

void ThaiLowerVowels::tellApart(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& pieces,
                                const std::vector<PixelRect>& letters, const MarkedScriptWords::Dictionary& isWord) {
    const auto line = matchedLetterLine(label, letters, isWord);
    if (!line) return;
    const double h = line->height;
    const int baseline = line->baseline;
    std::size_t letter = 0;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int standing = ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, places[i].c)));
        if (standing == 0) continue;
        const std::size_t at = letter;
        letter += static_cast<std::size_t>(standing);
        if (!thai::isConsonant(places[i].c) || thai::hangsBelowItself(places[i].c)) continue;
        std::optional<std::size_t> below;
        for (std::size_t j = i + 1; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j)
            if (places[j].c == kLowerSaraU || places[j].c == kLowerSaraUu) below = j;
        if (!below) continue;
        const PixelRect& l = letters[at];
        std::vector<PixelRect> under;
        for (const auto& b : pieces)
            if (hangsAsLowerVowel(b, l, h, baseline, 0)) under.push_back(b);
        // A piece too small to show its shape is left as read.
        if (under.size() != 1 || under[0].height < 5) continue;
        const char32_t inked = under[0].width < kWidestSaraU * under[0].height ? kLowerSaraU : kLowerSaraUu;
        if (inked == places[*below].c) continue;
        auto changed = withLowerVowelSwapped(label, places[*below], inked);
        if (MarkedScriptWords::dictionaryFit(changed, isWord) <= MarkedScriptWords::dictionaryFit(label, isWord)) label = std::move(changed);
    }
}

void ThaiLowerVowels::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& pieces,
                              const std::vector<PixelRect>& letters, const MarkedScriptWords::Dictionary& isWord) {
    const auto line = matchedLetterLine(label, letters, isWord);
    if (!line) return;
    const double h = line->height;
    const int baseline = line->baseline;
    const auto vowelUnder = [&](const PixelRect& l) -> const PixelRect* {
        // Small letters set the vowel's piece a pixel further off the line; its shape is not told
        // there, only that it stands.
        const auto it =
            std::find_if(pieces.begin(), pieces.end(), [&](const PixelRect& b) { return hangsAsLowerVowel(b, l, h, baseline, 1); });
        return it == pieces.end() ? nullptr : &*it;
    };
    int inked = 0, read = 0;
    for (const auto& l : letters) inked += vowelUnder(l) ? 1 : 0;
    // Consonants with a vowel's ink under them and none read, that ink, and the marks read over them.
    struct Bare {
        ThaiStackedMarks::Place letter;
        PixelRect ink;
        std::vector<ThaiStackedMarks::Place> above;
    };
    std::vector<Bare> bare;
    std::size_t letter = 0;
    const auto places = ThaiStackedMarks::placesLeftToRight(label);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const char32_t c = places[i].c;
        read += thai::isMarkBelow(c) ? 1 : 0;
        const int standing = ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, c)));
        if (standing == 0) continue;
        const std::size_t at = letter;
        letter += static_cast<std::size_t>(standing);
        if (!thai::isConsonant(c) || thai::hangsBelowItself(c) || !vowelUnder(letters[at])) continue;
        bool markBelowRead = false;
        std::vector<ThaiStackedMarks::Place> above;
        for (std::size_t j = i + 1; j < places.size() && (thai::isMarkAbove(places[j].c) || thai::isMarkBelow(places[j].c)); ++j) {
            markBelowRead = markBelowRead || thai::isMarkBelow(places[j].c);
            if (thai::isMarkAbove(places[j].c)) above.push_back(places[j]);
        }
        if (!markBelowRead) bare.push_back({places[i], *vowelUnder(letters[at]), std::move(above)});
    }
    if (bare.empty() || read >= inked) return;
    // From the last, so that the places before stay where they are.
    for (auto p = bare.rbegin(); p != bare.rend(); ++p) {
        const auto before = MarkedScriptWords::dictionaryFit(label, isWord);
        std::optional<std::vector<RecognizedWord>> best;
        std::pair<std::size_t, std::size_t> bestFit;
        bool tied = false;
        // No vowel over a letter goes with one under it: a vowel read over the letter is its tone
        // mark misread ("รู้" as "ริ"), or a stray beside the tone.
        std::vector<std::vector<RecognizedWord>> overs{label};
        const auto vowelOver = std::find_if(p->above.begin(), p->above.end(), [](const auto& m) { return thai::isVowelAbove(m.c); });
        if (vowelOver != p->above.end() && p->above.size() == 1)
            for (const char32_t tone : {U'\u0E48', U'\u0E49', U'\u0E4A', U'\u0E4B'})
                overs.push_back(withLowerVowelSwapped(label, *vowelOver, tone));
        else if (vowelOver != p->above.end() && p->above.size() == 2 &&
                 std::any_of(p->above.begin(), p->above.end(), [](const auto& m) { return thai::isTone(m.c); }))
            overs.push_back(withLowerVowelMarkDropped(label, *vowelOver));
        for (const auto& over : overs)
            for (const char32_t vowel : {kLowerSaraU, kLowerSaraUu}) {
                auto changed = withLowerVowel(over, p->letter, vowel, p->ink);
                const auto fit = MarkedScriptWords::dictionaryFit(changed, isWord);
                if (best && fit == bestFit) tied = true;
                if (!best || fit < bestFit) best = std::move(changed), bestFit = fit, tied = false;
            }
        if (!best || tied || bestFit.first > before.first) continue;
        // A reading no Thai word takes (a vowel over the letter and the ink of one under it) yields
        // to one that reads fewer, longer words, words elsewhere in the label left out or not.
        const bool impossible = vowelOver != p->above.end();
        if (bestFit.first == before.first && bestFit.first > 0 && !(impossible && bestFit < before)) continue;
        label = std::move(*best);
    }
}

void ThaiLowerVowels::restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord || !gray || pixGetDepth(gray) != 8 || label.empty()) return;
    const auto ink = ThaiGlyphShapes::lineMarks(label, gray);
    if (!ink) return;
    tellApart(label, ink->marks, ink->letters, isWord);
    restore(label, ink->marks, ink->letters, isWord);
}

} // namespace kelvora
