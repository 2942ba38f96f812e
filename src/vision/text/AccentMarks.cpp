#include "vision/text/AccentMarks.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>

#include "support/Text.h"

namespace kelvora {

std::size_t AccentMarks::markedGlyphs(const std::vector<PixelRect>& glyphs) {
    std::size_t marked = 0;
    for (const auto& g : glyphs) {
        if (g.width <= 0.6 * g.height) continue;
        // The two dots of an umlaut stand apart, centred together.
        PixelRect over;
        for (const auto& m : glyphs)
            if (&m != &g && m.height <= 0.5 * g.height && m.width <= 1.2 * g.width && m.bottom() <= g.y + 0.15 * g.height &&
                m.bottom() >= g.y - 0.5 * g.height && m.centerX() >= g.x && m.centerX() <= g.right())
                over = over.united(m);
        if (!over.empty() && std::abs(over.centerX() - g.centerX()) <= 0.2 * g.width) ++marked;
    }
    return marked;
}

std::size_t AccentMarks::accentedLetters(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return 0;
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return 0;
    std::size_t n = 0;
    bool marked = false;  // the current letter counted already
    for (int32_t i = 0; i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
        const UChar32 c = decomposed.char32At(i);
        if (u_getCombiningClass(c) == 0) {
            marked = false;
        } else if (!marked) {
            ++n;
            marked = true;
        }
    }
    return n;
}

bool AccentMarks::sameLetters(const std::string& a, const std::string& b) {
    return text::foldDiacritics(a) == text::foldDiacritics(b);
}

} // namespace kelvora
