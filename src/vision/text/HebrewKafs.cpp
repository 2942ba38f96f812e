/*
 * Rewrites a word's opening bet as a kaf from its ink, by comparing how far right the letter's
 * foot reaches with how far its middle does; other words stay as read.
 */
#include "vision/text/HebrewKafs.h"

#include <leptonica/allheaders.h>

#include <algorithm>

#include "vision/text/InkWindow.h"

namespace kelvora {

void HebrewKafs::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    const std::string bet = "\u05D1", kaf = "\u05DB";
    for (auto& w : label) {
        if (w.symbols.size() < 2 || w.symbols.front().text != bet) continue;
        const PixelRect box = w.symbols.front().box;
        const PixelRect window{box.x, box.y - 2, box.width + 2, box.height + 4};
        const InkWindow ink(gray, window);
        const PixelRect inked = ink.inkBox(window.x, window.right());
        if (inked.empty()) continue;
        const int top = inked.y, bottom = inked.bottom() - 1, height = inked.height;
        // The middle rows (30-60% of the height) hold the right side clear of the roof's and the
        // base's turns; the bottom eighth holds the base alone.
        const auto rightEdge = [&](int from, int to) {
            int right = -1;
            // A row is scanned only down to the best column so far, and -1 remains where the rows
            // hold no ink.
            for (int y = from; y <= to; ++y)
                for (int x = window.right() - 1; x > right; --x)
                    if (ink.ink(x, y)) {
                        right = x;
                        break;
                    }
            return right;
        };
        const int base = rightEdge(bottom - height / 8, bottom), middle = rightEdge(top + height * 3 / 10, top + height * 6 / 10);
        // At a height of 40 the limit is 1.33, so the middle must reach 2 pixels further right
        // than the base. A `base` of -1 would otherwise pass as a very short one.
        if (base < 0 || middle - base < std::max(1.0, height / 30.0)) continue;
        w.symbols.front().text = kaf;
        w.rejoinText();
    }
}

} // namespace kelvora
