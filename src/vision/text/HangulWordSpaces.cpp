#include "vision/text/HangulWordSpaces.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/HangulSyllables.h"
#include "vision/text/ScriptReading.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

std::vector<PixelRect> HangulWordSpaces::syllableInk(Pix* gray, const PixelRect& box, bool stemsToLeads) {
    std::vector<PixelRect> ink;
    // Kept to the line's height: the window's margin may hold a neighbour's ink, and a syllable
    // given such a piece would stretch its word's box.
    for (const auto& cell : DigitRuns::cells(gray, box)) {
        const int top = std::max(cell.box.y, box.y), bottom = std::min(cell.box.bottom(), box.bottom());
        if (bottom > top) ink.push_back({cell.box.x, top, cell.box.width, bottom - top});
    }
    if (ink.empty()) return ink;
    // A vowel's upright stroke stands apart from the rest of its syllable ("이" is "ㅇ" and "ㅣ"),
    // nearer to it than to the next syllable: it joins the piece before it, whatever box the
    // engine gave the next syllable over it.
    std::vector<int> heights;
    for (const auto& piece : ink) heights.push_back(piece.height);
    const int height = upperMedian(heights);
    // Digits and low leads outnumber full syllables on some lines: a stem is measured against
    // the tallest quarter of the pieces.
    std::sort(heights.begin(), heights.end());
    const int full = heights[heights.size() * 3 / 4];
    std::vector<PixelRect> syllables;
    bool leadAlone = false, stemTaken = false;
    for (std::size_t k = 0; k < ink.size(); ++k) {
        const PixelRect& piece = ink[k];
        const bool stroke = 3 * piece.width < height && 3 * piece.height >= 2 * height;
        const int before = syllables.empty() ? -1 : piece.x - syllables.back().right();
        const bool fits = piece.right() - (syllables.empty() ? piece.x : syllables.back().x) <= 21 * full / 20;
        if (stroke && !syllables.empty() && syllables.back().width >= height / 2 && (!stemTaken || fits)) {
            const int after = k + 1 < ink.size() ? ink[k + 1].x - piece.right() : height;
            if (before >= 0 && 2 * before <= after) {
                syllables.back() = syllables.back().united(piece);
                leadAlone = false;
                continue;
            }
        }
        // A stem as tall as the line never opens a syllable: after a lead consonant standing
        // alone, low and narrow ("ㄱ" of "가"), it is that lead's vowel, however near the next
        // syllable a bold face sets its tick.
        const bool fullStem = 10 * piece.height >= 9 * full && 20 * piece.width <= 9 * full;
        if (stemsToLeads && fullStem && leadAlone && before >= 0 && 4 * before <= full && fits) {
            syllables.back() = syllables.back().united(piece);
            leadAlone = false, stemTaken = true;
            continue;
        }
        leadAlone = 20 * piece.width <= 13 * full && 4 * piece.height <= 3 * full && 3 * piece.height >= full;
        stemTaken = false;
        syllables.push_back(piece);
    }
    return syllables;
}

std::vector<std::vector<PixelRect>> HangulWordSpaces::symbolInk(const std::vector<RecognizedWord>& label, Pix* gray) {
    std::vector<std::vector<PixelRect>> ink(label.size());
    if (!gray || label.empty()) return ink;
    PixelRect line;
    for (const auto& w : label) line = line.united(w.box);
    const auto syllables = syllableInk(gray, line);
    std::vector<int> heights;
    for (const auto& piece : syllables) heights.push_back(piece.height);
    const int height = upperMedian(heights);
    auto stroke = [&](const PixelRect& piece) { return 3 * piece.width < height && 3 * piece.height >= 2 * height; };
    for (std::size_t i = 0; i < label.size(); ++i) {
        const auto& w = label[i];
        std::vector<PixelRect> own;
        for (const auto& piece : syllables)
            if (piece.centerX() >= w.box.x && piece.centerX() < w.box.right()) own.push_back(piece);
        // A vowel's stem the screen draws apart, tight after its lead, is that syllable's.
        for (std::size_t k = 1; k < own.size() && own.size() > w.symbols.size();) {
            if (stroke(own[k]) && !stroke(own[k - 1])) {
                own[k - 1] = own[k - 1].united(own[k]);
                own.erase(own.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
        if (own.size() != w.symbols.size()) continue;
        // Counts that agree by chance (a syllable in two pieces, two signs in one) put pieces off
        // their symbols: each piece lies under its symbol's box for half its width at least.
        bool placed = true;
        for (std::size_t k = 0; k < own.size() && placed; ++k) {
            const PixelRect& b = w.symbols[k].box;
            const int overlap = std::min(own[k].right(), b.right()) - std::max(own[k].x, b.x);
            placed = 2 * overlap >= own[k].width;
        }
        if (placed) ink[i] = std::move(own);
    }
    return ink;
}

void HangulWordSpaces::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (label.empty()) return;
    PixelRect box;
    bool hangul = false;
    for (const auto& w : label) {
        if (w.line != label.front().line) return;
        // A word the earlier steps rewrote without its symbols would lose that when cut.
        std::string symbols;
        for (const auto& s : w.symbols) symbols += s.text;
        if (symbols != w.text) return;
        box = box.united(w.box);
        for (const auto c : text::codePoints(w.text)) hangul = hangul || ScriptText::scriptOf(c) == USCRIPT_HANGUL;
    }
    if (!hangul) return;
    std::vector<PixelRect> ink = syllableInk(gray, box);
    if (ink.size() < 3) return;
    // The pitch wants each syllable whole; the words' edges below keep to the pieces as drawn.
    ScriptReading::joinHangulWords(label, syllableInk(gray, box, true), true);
    // A figure or a code's letter and the syllable after it read as one word ("B2구역") are two
    // where the ink after the figure's keeps off by three tenths of the line's height: a
    // particle or a unit after a figure hugs it ("1일", "F열").
    std::vector<int> pieceHeights;
    for (const auto& piece : ink) pieceHeights.push_back(piece.height);
    const int lineHeight = upperMedian(pieceHeights);
    for (std::size_t k = 0; k < label.size(); ++k)
        for (std::size_t i = 0; i + 1 < label[k].symbols.size(); ++i) {
            const std::string& before = label[k].symbols[i].text;
            if (before.size() != 1 || !std::isalnum(static_cast<unsigned char>(before[0])) ||
                !HangulSyllables::isSyllableSymbol(label[k].symbols[i + 1].text))
                continue;
            const double middle = label[k].symbols[i].box.centerX();
            const auto own = std::find_if(ink.begin(), ink.end(), [&](const PixelRect& p) { return p.x <= middle && middle < p.right(); });
            if (own == ink.end() || own + 1 == ink.end()) continue;
            if (10 * ((own + 1)->x - own->right()) >= 3 * lineHeight) splitWordAt(label, k, i + 1);
        }
    // A word cut here is fitted to its symbols, whose boxes stray above and below the line.
    for (auto& w : label) {
        const int top = std::max(w.box.y, box.y), bottom = std::min(w.box.bottom(), box.bottom());
        if (bottom > top) w.box.y = top, w.box.height = bottom - top;
    }
    // Each word's ink edges from the same pieces, so that the separator measures the gap the
    // screen leaves rather than the engine's boxes over a neighbour's syllable.
    std::vector<PixelRect> own(label.size());
    for (const auto& piece : ink) {
        const double x = piece.centerX();
        std::size_t nearest = label.size();
        for (std::size_t i = 0; i < label.size(); ++i) {
            if (x < label[i].box.x || x >= label[i].box.right()) continue;
            if (nearest == label.size() || std::abs(label[i].box.centerX() - x) < std::abs(label[nearest].box.centerX() - x))
                nearest = i;
        }
        if (nearest < label.size()) own[nearest] = own[nearest].united(piece);
    }
    // The box keeps to that ink too: the engine's may reach over a neighbour's stroke, where the
    // gap between the words would then be looked for.
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (own[i].empty()) continue;
        label[i].inkLeft = own[i].x, label[i].inkRight = own[i].right();
        label[i].box.x = own[i].x, label[i].box.width = own[i].width;
    }
}

} // namespace kelvora
