#include "vision/text/ThaiDroppedLetters.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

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

// Whether `glyph` reaches above the line's letters by a mark's height and no lower than they:
// a letter with a vowel or tone over it. The letters' top is the median top of the pieces of
// `glyphs` about `glyphHeight` tall.
bool carriesMarkAbove(const PixelRect& glyph, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    std::vector<int> tops, bottoms;
    for (const auto& g : glyphs)
        if (std::abs(g.height - glyphHeight) <= glyphHeight / 6) tops.push_back(g.y), bottoms.push_back(g.bottom());
    if (tops.empty()) return false;
    const int top = upperMedian(std::move(tops)), bottom = upperMedian(std::move(bottoms));
    return glyph.y <= top - glyphHeight / 4 && glyph.bottom() <= bottom + glyphHeight / 6;
}

// The consonants whose own stroke stands above the others' tops.
bool risesAboveLetters(char32_t c) { return c == 0x0E1B || c == 0x0E1D || c == 0x0E1F || c == 0x0E2C; }

// Whether `letter`, read alone, is one consonant whose own stroke could be the ink taken for a
// mark over it.
bool strokeRisesAbove(const std::string& letter) {
    const auto cps = text::codePoints(letter);
    return cps.size() == 1 && risesAboveLetters(cps[0]);
}

// The readings of a letter read alone whose ink carries a mark above: its own where it holds
// one, else the consonant under each vowel or tone that stands over a letter alone.
std::vector<std::string> markedReadingsOf(const std::string& letter) {
    const auto cps = text::codePoints(letter);
    if (std::any_of(cps.begin(), cps.end(), thai::isMarkAbove)) return {letter};
    if (cps.size() != 1) return {};
    std::vector<std::string> out;
    for (const char* mark : {"\u0E31", "\u0E34", "\u0E35", "\u0E36", "\u0E37", "\u0E47", "\u0E48", "\u0E49"}) out.push_back(letter + mark);
    return out;
}

// The letters of `words` outside dictionary words (an abbreviation's aside), and the words.
std::pair<std::size_t, std::size_t> lettersOutsideWords(const std::vector<RecognizedWord>& words,
                                                        const MarkedScriptWords::Dictionary& isWord) {
    const auto fit = MarkedScriptWords::dictionaryFit(words, isWord);
    const std::size_t alone = MarkedScriptWords::abbreviationLetters(words);
    return {fit.first > alone ? fit.first - alone : 0, fit.second};
}

// `label` with `letter` (read over `glyph`, a symbol each) put back at the start or end of its
// word `word`.
std::vector<RecognizedWord> withLetterAt(const std::vector<RecognizedWord>& label, std::size_t word, const PixelRect& glyph,
                                         const std::vector<RecognizedSymbol>& letter, bool leading) {
    auto changed = label;
    RecognizedWord& c = changed[word];
    c.symbols.insert(leading ? c.symbols.begin() : c.symbols.end(), letter.begin(), letter.end());
    c.rejoinText();
    c.box = c.box.united(glyph);
    if (c.inkRight > c.inkLeft) c.inkLeft = std::min(c.inkLeft, glyph.x), c.inkRight = std::max(c.inkRight, glyph.right());
    return changed;
}

} // namespace

void ThaiDroppedLetters::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight,
                                 const MarkedScriptWords::Dictionary& isWord, const Reader& readAlone, Pix* gray) {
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
    std::optional<ThaiGlyphShapes::LineInk> inkPieces;  // the line's pieces of ink, once needed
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
            // Of `marks`, how many (of letter size, with `sized`) lie under the word, and the last.
            const auto lastUnderWord = [&](const std::vector<PixelRect>& marks, bool sized) {
                std::pair<std::size_t, const PixelRect*> found{0, nullptr};
                for (const auto& g : marks) {
                    if ((sized && !letterSized(g)) || g.centerX() < w.box.x || g.centerX() >= w.box.right()) continue;
                    ++found.first;
                    if (!found.second || g.x > found.second->x) found.second = &g;
                }
                return found;
            };
            const auto underAnother = [&](const PixelRect* g) {
                return g && std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
                    return &o != &w && g->centerX() >= o.box.x && g->centerX() < o.box.right();
                });
            };
            const auto [under, last] = lastUnderWord(glyphs, true);
            if (under > spacingGlyphs(w) && !underAnother(last)) after = last;
            // The region finder may join the letter's glyph to the one before it, under one box
            // with their marks, wider than a letter: the line's own pieces of ink tell them apart.
            const bool wideGlyph = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
                return g.centerX() >= w.box.x && g.centerX() < w.box.right() && g.width > glyphHeight;
            });
            if (!after && under == spacingGlyphs(w) && wideGlyph && gray) {
                if (!inkPieces) inkPieces = ThaiGlyphShapes::lineInk(label, gray).value_or(ThaiGlyphShapes::LineInk{});
                const auto [pieces, lastPiece] = lastUnderWord(inkPieces->letters, false);
                if (pieces > spacingGlyphs(w) && !underAnother(lastPiece) && letterSized(*lastPiece)) after = lastPiece;
            }
        }
        if (before) gaps.push_back({order[k], before, true});
        if (after) gaps.push_back({order[k], after, false});
    }
    if (gaps.empty()) return;
    const auto read = lettersOutsideWords(label, isWord);
    for (const auto& gap : gaps) {
        const auto letter = droppedLetterOf(readAlone(*gap.glyph), *gap.glyph);
        if (!letter || (gap.leading && isRepeatMark(letter->text))) continue;
        // Read alone, a letter's mark is often lost: where its ink shows one, the one mark that
        // the dictionary takes goes over it, and the label need read no better than without.
        if (gap.leading && !strokeRisesAbove(letter->text) && carriesMarkAbove(*gap.glyph, glyphs, glyphHeight)) {
            std::optional<std::vector<RecognizedWord>> best;
            std::pair<std::size_t, std::size_t> bestFit;
            bool tied = false;
            for (const auto& text : markedReadingsOf(letter->text)) {
                std::vector<RecognizedSymbol> symbols;
                for (const char32_t c : text::codePoints(text))
                    symbols.emplace_back(text::fromCodePoints(std::u32string(1, c)), letter->box, letter->confidence);
                auto changed = withLetterAt(label, gap.word, *gap.glyph, symbols, true);
                const auto fit = lettersOutsideWords(changed, isWord);
                if (best && fit == bestFit) tied = true;
                if (!best || fit < bestFit) best = std::move(changed), bestFit = fit, tied = false;
            }
            if (best && !tied && bestFit.first <= read.first && bestFit.second <= read.second) {
                label = std::move(*best);
                return;
            }
            continue;
        }
        auto changed = withLetterAt(label, gap.word, *gap.glyph, {*letter}, gap.leading);
        const auto now = lettersOutsideWords(changed, isWord);
        const bool words = now.first == 0 && read.first > 0;
        const bool longer = now.first <= read.first && now.second < read.second;
        if (!words && !longer && !isRepeatMark(letter->text)) continue;
        label = std::move(changed);
        return;
    }
}

} // namespace kelvora
