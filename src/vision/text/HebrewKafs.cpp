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
        int top = -1, bottom = -1;
        for (int y = window.y; y < window.bottom(); ++y)
            for (int x = window.x; x < window.right(); ++x)
                if (ink.ink(x, y)) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        if (top < 0) continue;
        const int height = bottom - top + 1;
        // The rightmost ink of the rows from `from` to `to`.
        const auto rightEdge = [&](int from, int to) {
            int right = -1;
            for (int y = from; y <= to; ++y)
                for (int x = window.right() - 1; x > right; --x)
                    if (ink.ink(x, y)) {
                        right = x;
                        break;
                    }
            return right;
        };
        const int base = rightEdge(bottom - height / 8, bottom), middle = rightEdge(top + height * 3 / 10, top + height * 6 / 10);
        if (base < 0 || middle - base < std::max(1.0, height / 30.0)) continue;
        w.symbols.front().text = kaf;
        w.rejoinText();
    }
}

} // namespace kelvora
