#include "vision/text/CyrillicSmallCapitalWords.h"

#include <unicode/uchar.h>

#include <cstdlib>
#include <optional>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace cyrillicSmallCapitals {

std::optional<UScriptCode> smallCapitalScript(char32_t c) {
    if (!u_isalpha(static_cast<UChar32>(c))) return std::nullopt;
    return ScriptText::scriptOf(c);
}

// The ink of the marks whose middle lies in `box`.
std::optional<PixelRect> smallCapitalInk(const PixelRect& box, const std::vector<PixelRect>& glyphs) {
    std::optional<PixelRect> ink;
    for (const auto& g : glyphs)
        if (g.centerX() >= box.x && g.centerX() < box.right()) ink = ink ? ink->united(g) : g;
    return ink;
}

} // namespace cyrillicSmallCapitals
} // namespace

bool CyrillicSmallCapitalWords::readAsLatinCapitals(const RecognizedWord& w, const std::vector<PixelRect>& glyphs) {
    using namespace cyrillicSmallCapitals;
    if (w.symbols.size() < 2 || w.symbols.size() > 4) return false;
    std::optional<PixelRect> first;
    bool smallCapital = false;
    for (std::size_t k = 0; k < w.symbols.size(); ++k) {
        const auto cps = text::codePoints(w.symbols[k].text);
        if (cps.size() != 1 || smallCapitalScript(cps[0]) != USCRIPT_LATIN) return false;
        const bool capital = u_isupper(static_cast<UChar32>(cps[0]));
        const auto ink = smallCapitalInk(w.symbols[k].box, glyphs);
        if (!ink) return false;
        if (k == 0) {
            if (!capital) return false;
            first = ink;
            continue;
        }
        if (ink->height > first->height) return false;
        if (!capital) continue;
        // A capital of its own stands as tall as the first; a small capital about two thirds.
        if (ink->height > 0.8 * first->height || std::abs(ink->bottom() - first->bottom()) > 0.12 * first->height) return false;
        smallCapital = true;
    }
    return smallCapital;
}

void CyrillicSmallCapitalWords::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                         const ReadAlone& readAlone) {
    using namespace cyrillicSmallCapitals;
    for (auto& w : words) {
        if (!readAsLatinCapitals(w, glyphs)) continue;
        auto read = readAlone(w);
        // Alone, the engine doubts a short word of letters it has just read, and sets its capital
        // small ("чт"), whose case the ink has told.
        if (read.size() != 1 || read[0].symbols.size() != w.symbols.size() || read[0].confidence < 0.35f) continue;
        bool cyrillic = true;
        for (const auto& s : read[0].symbols) {
            const auto cps = text::codePoints(s.text);
            cyrillic = cyrillic && cps.size() == 1 && smallCapitalScript(cps[0]) == USCRIPT_CYRILLIC;
        }
        if (!cyrillic) continue;
        auto& opening = read[0].symbols[0].text;
        opening = text::fromCodePoints(std::u32string(1, static_cast<char32_t>(u_toupper(static_cast<UChar32>(text::codePoints(opening)[0])))));
        read[0].rejoinText();
        read[0].line = w.line;
        w = std::move(read[0]);
    }
}

} // namespace kelvora
