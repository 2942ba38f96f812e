/*
 * Swaps a word's closing alif for a lam when two independent checks agree: the dictionary, which
 * must reject the word as read and accept the swap, and the gray ink, whose last stroke must dip
 * under the baseline. The text tests come first, so ink is measured just for words that could
 * change, and a word failing a test stays as it was.
 */
#include "vision/text/ArabicFinalLam.h"

#include <leptonica/allheaders.h>

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

constexpr char32_t finalAlif = 0x0627, finalLam = 0x0644;

} // namespace

void ArabicFinalLam::mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    const std::string alif = text::fromCodePoints(std::u32string(1, finalAlif));
    for (auto& w : label) {
        const int h = w.box.height;
        if (h <= 0 || w.symbols.size() < 3 || w.symbols.back().text != alif || isWord(w.text)) continue;
        RecognizedWord trial = w;
        trial.symbols.back().text = text::fromCodePoints(std::u32string(1, finalLam));
        trial.rejoinText();
        if (!isWord(trial.text)) continue;
        const auto marks = ArabicIndicDigits::marksAbout(gray, w.box);
        if (marks.empty()) continue;
        const int baseline = ArabicWords::baselineOf(marks);
        // The word's last letter is its leftmost ink: the left end of its leftmost tall piece.
        const PixelRect* body = nullptr;
        for (const auto& m : marks)
            for (const auto& p : m.pieces)
                if (p.height >= h / 2 && p.right() > w.box.x && (!body || p.x < body->x)) body = &p;
        if (!body) continue;
        const InkWindow ink(gray, {body->x - 1, body->y - 1, body->width + 2, body->height + 2});
        // Each column is scanned upward and stops at the deepest row found so far, so `lowest`
        // ends as the bottom ink row of the stroke's left third (two columns at least).
        int lowest = -1;
        for (int x = body->x; x < std::min(body->right(), body->x + std::max(2, h / 3)); ++x)
            for (int y = body->bottom() - 1; y > lowest; --y)
                if (ink.ink(x, y)) {
                    lowest = y;
                    break;
                }
        // With h = 40 and the baseline at row 100, ink must reach row 108.
        if (lowest < baseline + h / 5) continue;
        w = std::move(trial);
    }
}

} // namespace kelvora
