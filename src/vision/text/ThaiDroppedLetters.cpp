#include "vision/text/ThaiDroppedLetters.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

bool startsWithThaiLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && thai::isConsonant(cps.front());
}

bool endsWithThaiLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && cps.back() >= 0x0E01 && cps.back() <= 0x0E4E && cps.back() != 0x0E3F;
}

// One Thai consonant, with the marks over or under it, read surely.
std::optional<RecognizedSymbol> droppedLetterOf(const std::vector<RecognizedWord>& read, const PixelRect& glyph) {
    if (read.size() != 1 || read[0].confidence < 0.7f) return std::nullopt;
    const auto cps = text::codePoints(read[0].text);
    if (cps.empty() || !thai::isConsonant(cps.front()) ||
        !std::all_of(cps.begin() + 1, cps.end(), [](char32_t c) { return thai::isMarkAbove(c) || thai::isMarkBelow(c); }))
        return std::nullopt;
    return RecognizedSymbol{read[0].text, glyph, read[0].confidence};
}

} // namespace

void ThaiDroppedLetters::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight,
                                 const MarkedScriptWords::Dictionary& isWord, const Reader& readAlone) {
    if (label.empty() || glyphs.empty() || glyphHeight <= 0 || !isWord) return;
    const auto covered = [&](const PixelRect& g) {
        return std::any_of(label.begin(), label.end(),
                           [&](const RecognizedWord& w) { return g.centerX() >= w.box.x && g.centerX() < w.box.right(); });
    };
    const auto first = std::min_element(label.begin(), label.end(),
                                        [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    const auto last = std::max_element(label.begin(), label.end(),
                                       [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.right() < b.box.right(); });
    // A letter's glyph, nearer the word than a word space.
    const int near = glyphHeight / 2;
    const PixelRect* before = nullptr;
    const PixelRect* after = nullptr;
    for (const auto& g : glyphs) {
        if (g.height < 0.6 * glyphHeight || g.width > 1.5 * glyphHeight || covered(g)) continue;
        if (g.right() <= first->box.x && first->box.x - g.right() < near && (!before || g.x > before->x)) before = &g;
        if (g.x >= last->box.right() && g.x - last->box.right() < near && (!after || g.x < after->x)) after = &g;
    }
    const auto outside = [&](const std::vector<RecognizedWord>& words) {
        const std::size_t fit = MarkedScriptWords::dictionaryFit(words, isWord).first;
        const std::size_t alone = MarkedScriptWords::abbreviationLetters(words);
        return fit > alone ? fit - alone : 0;
    };
    const std::size_t read = outside(label);
    if (read == 0) return;
    const auto tryGlyph = [&](const PixelRect* g, bool leading) {
        if (!g) return false;
        RecognizedWord& w = leading ? *first : *last;
        if (leading ? !startsWithThaiLetter(w) : !endsWithThaiLetter(w)) return false;
        const auto letter = droppedLetterOf(readAlone(*g), *g);
        if (!letter) return false;
        auto changed = label;
        RecognizedWord& c = changed[static_cast<std::size_t>(&w - label.data())];
        c.symbols.insert(leading ? c.symbols.begin() : c.symbols.end(), *letter);
        c.rejoinText();
        c.box = c.box.united(*g);
        if (c.inkRight > c.inkLeft) c.inkLeft = std::min(c.inkLeft, g->x), c.inkRight = std::max(c.inkRight, g->right());
        if (outside(changed) != 0) return false;
        label = std::move(changed);
        return true;
    };
    if (!tryGlyph(before, true)) tryGlyph(after, false);
}

} // namespace kelvora
