#include "vision/text/ArabicDots.h"

#include <algorithm>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"

namespace kelvora {

void ArabicDots::mend(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord) {
    if (!gray || label.empty() || glyphHeight <= 0 || ArabicWords::allKnownArabic(label, isWord)) return;
    PixelRect box;
    for (const auto& w : label) box = box.united(w.box);
    // Dots stand up to half a letter over and under the words' boxes.
    const int pad = std::max(4, static_cast<int>(glyphHeight / 2));
    const auto ink = ArabicIndicDigits::marks(gray, {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad});
    if (ink.empty()) return;
    if (auto mended = ArabicWords::mendedByDots(label, ink, glyphHeight, isWord)) label = std::move(*mended);
}

} // namespace kelvora
