/*
 * Finds the ink that a reading's word boxes leave bare and fills it from a second, raw reading of
 * the same line. Both entry points start from the same list of unread column spans: one asks
 * whether a single span is wide enough to matter, the other weighs each raw word against those
 * spans and the words already held, then replaces or inserts. Only columns are compared, never
 * heights.
 */
#include "vision/text/ArabicUnreadWords.h"

#include <algorithm>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

using ColumnSpan = std::pair<int, int>;

// The columns of the glyphs no word's box takes in, left to right, runs of them merged.
std::vector<ColumnSpan> unreadInkSpans(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<ColumnSpan> ink;
    for (const auto& g : glyphs)
        if (g.width > 0) ink.emplace_back(g.x, g.right());
    std::sort(ink.begin(), ink.end());
    std::vector<ColumnSpan> merged;
    for (const auto& s : ink) {
        // The maximum matters where a narrow glyph, such as a dot, ends inside a wider one before
        // it.
        if (!merged.empty() && s.first <= merged.back().second) merged.back().second = std::max(merged.back().second, s.second);
        else merged.push_back(s);
    }
    std::vector<ColumnSpan> unread;
    for (auto [from, to] : merged) {
        std::vector<ColumnSpan> pieces{{from, to}};
        // Each word cuts the pieces the earlier ones left: ink on [0, 100) under words on [20, 40)
        // and [60, 70) leaves [0, 20), [40, 60) and [70, 100).
        for (const auto& w : words) {
            std::vector<ColumnSpan> left;
            for (const auto& [a, b] : pieces) {
                if (w.box.right() <= a || w.box.x >= b) {
                    left.emplace_back(a, b);
                    continue;
                }
                if (w.box.x > a) left.emplace_back(a, w.box.x);
                if (w.box.right() < b) left.emplace_back(w.box.right(), b);
            }
            pieces = std::move(left);
        }
        unread.insert(unread.end(), pieces.begin(), pieces.end());
    }
    return unread;
}

// Unread ink under columns [x0, x1).
int unreadInkUnder(const std::vector<ColumnSpan>& unread, int x0, int x1) {
    int width = 0;
    for (const auto& [a, b] : unread) width += std::max(0, std::min(b, x1) - std::max(a, x0));
    return width;
}

bool sureKnownUnreadWord(const RecognizedWord& w, const ArabicUnreadWords::Dictionary& isWord) {
    const auto cps = text::codePoints(w.text);
    const auto letters = std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter);
    return letters >= 2 && w.confidence >= 0.8f && ArabicWords::lettersAndMarksOnly(cps) &&
           isWord(w.text);
}

} // namespace

bool ArabicUnreadWords::leaveWordUnread(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                        double glyphHeight) {
    if (words.empty() || glyphHeight <= 0) return false;
    const auto unread = unreadInkSpans(words, glyphs);
    // Spans are not added up, so many narrow gaps between words do not count as a missing word.
    return std::any_of(unread.begin(), unread.end(), [&](const ColumnSpan& s) { return s.second - s.first >= glyphHeight; });
}

bool ArabicUnreadWords::takeSureWords(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& raw,
                                      const std::vector<PixelRect>& glyphs, double glyphHeight, const Dictionary& isWord) {
    if (glyphHeight <= 0) return false;
    // Measured once, before any word is replaced, so ink under a replaced word still counts as
    // read for the raw words after it.
    const auto unread = unreadInkSpans(words, glyphs);
    std::vector<RecognizedWord> taken;
    std::vector<bool> replaced(words.size(), false);
    for (const auto& w : raw) {
        if (w.box.width <= 0 || !sureKnownUnreadWord(w, isWord)) continue;
        // A word the first reading holds too, its box strayed a little, is no word of its own; one
        // it read in part, the rest of its ink unread ("محطات" as "لات"), gives way to it whole.
        std::vector<std::size_t> inside;
        bool clash = false;
        for (std::size_t k = 0; k < words.size(); ++k) {
            const RecognizedWord& kept = words[k];
            const int overlap = std::min(kept.box.right(), w.box.right()) - std::max(kept.box.x, w.box.x);
            // An overlap under a quarter of both widths is ignored. With boxes 40 and 100 wide, 9
            // shared columns pass as stray, while 10 make the held word matter.
            if (overlap <= 0 || (4 * overlap < w.box.width && 4 * overlap < kept.box.width)) continue;
            // A held word can be replaced only if four fifths of its width lies under the raw word
            // and it has fewer code points; otherwise it blocks the raw word.
            if (5 * overlap >= 4 * kept.box.width && text::codePoints(kept.text).size() < text::codePoints(w.text).size())
                inside.push_back(k);
            else
                clash = true;
        }
        const int unreadUnder = unreadInkUnder(unread, w.box.x, w.box.right());
        // A replaced word may already span most of the box, so half of it unread would be too much
        // to ask; a glyph height of new ink is enough.
        const bool takes = inside.empty() ? 2 * unreadUnder >= w.box.width : unreadUnder >= glyphHeight;
        if (clash || !takes) continue;
        // Only marked here, since erasing now would shift the indexes that later raw words are
        // compared by.
        for (std::size_t k : inside) replaced[k] = true;
        taken.push_back(w);
    }
    // Erased from the end so that the indexes still to visit stay valid.
    for (std::size_t k = words.size(); k-- > 0;)
        if (replaced[k]) words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
    for (auto& w : taken) {
        // Right to left: before the first word that stands left of it.
        const auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& kept) { return kept.box.centerX() < w.box.centerX(); });
        // The line number comes from the neighbour on the left, else from the last word, or is 0
        // when no word is left.
        w.line = at != words.end() ? at->line : (words.empty() ? 0 : words.back().line);
        words.insert(at, std::move(w));
    }
    return !taken.empty();
}

} // namespace kelvora
