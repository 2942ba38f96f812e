#include "vision/text/ThaiDroppedLetters.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

bool startsWithThaiLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && thai::isConsonant(cps.front());
}

bool startsWithThai(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && thai::isLetterOrMark(cps.front());
}

bool endsWithThaiLetter(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return !cps.empty() && thai::isLetterOrMark(cps.back());
}

// The pieces of ink the letters of `w` take on the line, its marks over and under them aside:
// sara ae is drawn as two.
std::size_t spacingGlyphs(const RecognizedWord& w) {
    std::size_t n = 0;
    for (const char32_t c : text::codePoints(w.text))
        if (!thai::isMarkAbove(c) && !thai::isMarkBelow(c)) n += c == 0x0E41 ? 2 : 1;
    return n;
}

// Mai yamok or paiyannoi: a mark that follows a whole word, outside the dictionary's words.
bool isRepeatMark(const std::string& s) { return s == thai::kMaiYamok || s == thai::kPaiyannoi; }

// One Thai consonant, with the marks over or under it, read surely.
std::optional<RecognizedSymbol> droppedLetterOf(const std::vector<RecognizedWord>& read, const PixelRect& glyph) {
    if (read.size() != 1 || read[0].confidence < 0.7f) return std::nullopt;
    if (isRepeatMark(read[0].text)) return RecognizedSymbol{read[0].text, glyph, read[0].confidence};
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
    // The ends of each Thai run: the label's own, and where it turns to figures or Latin letters
    // ("ที่นั่ง 22A" read as "ที่นั่ 22A"); between Thai words the dictionary cuts the run anyway.
    std::vector<std::size_t> order(label.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return label[a].box.x < label[b].box.x; });
    // A letter's glyph, nearer the word than a word space.
    const int near = glyphHeight / 2;
    struct Gap {
        std::size_t word;
        const PixelRect* glyph;
        bool leading;
    };
    const auto letterSized = [&](const PixelRect& g) { return g.height >= 0.6 * glyphHeight && g.width <= 1.5 * glyphHeight; };
    std::vector<const PixelRect*> loose;  // a letter's size, under no word
    for (const auto& g : glyphs)
        if (letterSized(g) && !covered(g)) loose.push_back(&g);
    std::vector<Gap> gaps;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const RecognizedWord& w = label[order[k]];
        const RecognizedWord* prev = k > 0 ? &label[order[k - 1]] : nullptr;
        const RecognizedWord* next = k + 1 < order.size() ? &label[order[k + 1]] : nullptr;
        const PixelRect* before = nullptr;
        const PixelRect* after = nullptr;
        const bool opensRun = startsWithThaiLetter(w) && (!prev || !endsWithThaiLetter(*prev));
        const bool closesRun = endsWithThaiLetter(w) && (!next || !startsWithThai(*next));
        for (const PixelRect* g : loose) {
            if (opensRun && g->right() <= w.box.x && w.box.x - g->right() < near && (!prev || g->x >= prev->box.right()) &&
                (!before || g->x > before->x))
                before = g;
            if (closesRun && g->x >= w.box.right() && g->x - w.box.right() < near && (!next || g->right() <= next->box.x) &&
                (!after || g->x < after->x))
                after = g;
        }
        // The engine's box may take in the last letter it left out: more letters' ink under the
        // word than it has spacing letters, and none of it under another word's.
        if (closesRun && !after) {
            std::size_t under = 0;
            const PixelRect* last = nullptr;
            for (const auto& g : glyphs) {
                if (!letterSized(g) || g.centerX() < w.box.x || g.centerX() >= w.box.right()) continue;
                ++under;
                if (!last || g.x > last->x) last = &g;
            }
            const bool others = last && std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
                return &o != &w && last->centerX() >= o.box.x && last->centerX() < o.box.right();
            });
            if (under > spacingGlyphs(w) && !others) after = last;
        }
        if (before) gaps.push_back({order[k], before, true});
        if (after) gaps.push_back({order[k], after, false});
    }
    if (gaps.empty()) return;
    const auto outside = [&](const std::vector<RecognizedWord>& words) {
        const auto fit = MarkedScriptWords::dictionaryFit(words, isWord);
        const std::size_t alone = MarkedScriptWords::abbreviationLetters(words);
        return std::pair<std::size_t, std::size_t>{fit.first > alone ? fit.first - alone : 0, fit.second};
    };
    const auto read = outside(label);
    for (const auto& gap : gaps) {
        const auto letter = droppedLetterOf(readAlone(*gap.glyph), *gap.glyph);
        if (!letter || (gap.leading && isRepeatMark(letter->text))) continue;
        auto changed = label;
        RecognizedWord& c = changed[gap.word];
        c.symbols.insert(gap.leading ? c.symbols.begin() : c.symbols.end(), *letter);
        c.rejoinText();
        c.box = c.box.united(*gap.glyph);
        if (c.inkRight > c.inkLeft) c.inkLeft = std::min(c.inkLeft, gap.glyph->x), c.inkRight = std::max(c.inkRight, gap.glyph->right());
        const auto now = outside(changed);
        const bool words = now.first == 0 && read.first > 0;
        const bool longer = now.first <= read.first && now.second < read.second;
        if (!words && !longer && !isRepeatMark(letter->text)) continue;
        label = std::move(changed);
        return;
    }
}

} // namespace kelvora
