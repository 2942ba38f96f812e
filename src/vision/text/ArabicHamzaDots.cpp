#include "vision/text/ArabicHamzaDots.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <vector>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/InkWindow.h"

namespace kelvora {
namespace {

constexpr char32_t wawHamza = 0x0624, zain = 0x0632;

// The rows' (or columns') ink runs of `p`: one run each, widening then narrowing.
bool oneConvexRunEach(const InkWindow& ink, const PixelRect& p, bool rows) {
    const int lines = rows ? p.height : p.width, along = rows ? p.width : p.height;
    int previous = 0;
    bool narrowing = false;
    for (int i = 0; i < lines; ++i) {
        int runs = 0, length = 0;
        bool inRun = false;
        for (int j = 0; j < along; ++j) {
            const bool on = rows ? ink.ink(p.x + j, p.y + i) : ink.ink(p.x + i, p.y + j);
            if (on && !inRun) ++runs;
            if (on) ++length;
            inRun = on;
        }
        if (runs > 1) return false;
        // A pixel's wobble at the edge is no shape.
        if (length + 1 < previous)
            narrowing = true;
        else if (narrowing && length > previous + 1)
            return false;
        previous = length;
    }
    return true;
}

// Whether the piece `p` is a dot: about as tall as wide, each row and column one run.
bool dotShaped(Pix* gray, const PixelRect& p) {
    if (p.height < 6 || p.width < 6 || 3 * p.height > 4 * p.width || 3 * p.width > 4 * p.height) return false;
    const InkWindow ink(gray, {p.x - 2, p.y - 2, p.width + 4, p.height + 4});
    return oneConvexRunEach(ink, p, true) && oneConvexRunEach(ink, p, false);
}

} // namespace

void ArabicHamzaDots::mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    const std::string hamzaForm = text::fromCodePoints(std::u32string(1, wawHamza));
    const std::string zainForm = text::fromCodePoints(std::u32string(1, zain));
    for (auto& w : label) {
        const int h = w.box.height;
        if (h <= 0 || w.text.find(hamzaForm) == std::string::npos) continue;
        std::vector<PixelRect> pieces;
        for (std::size_t k = 0; k < w.symbols.size(); ++k) {
            if (w.symbols[k].text != hamzaForm) continue;
            RecognizedWord trial = w;
            trial.symbols[k].text = zainForm;
            trial.rejoinText();
            if (!isWord(trial.text)) continue;
            if (pieces.empty()) pieces = ArabicIndicDigits::piecesAbout(gray, w.box);
            // The marks over the letter: small pieces above the word's middle, over its columns
            // or half a letter off them (the engine's boxes stray).
            const auto& s = w.symbols[k].box;
            const PixelRect* mark = nullptr;
            int marks = 0;
            for (const auto& p : pieces) {
                if (p.height > 0.45 * h || p.width > 0.45 * h || p.bottom() > w.box.centerY()) continue;
                if (p.centerX() < s.x - s.width / 2 || p.centerX() > s.right() + s.width / 2) continue;
                mark = &p, ++marks;
            }
            if (marks != 1 || !dotShaped(gray, *mark)) continue;
            w = std::move(trial);
        }
    }
}

} // namespace kelvora
