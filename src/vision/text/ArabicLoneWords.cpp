#include "vision/text/ArabicLoneWords.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
std::optional<std::vector<RecognizedWord>> ArabicLoneWords::knownAtSizes(const Reader& readBarred, const Dictionary& isWord) {
    for (const double factor : {1.0, 0.8, 0.6, 1.25}) {
        auto words = readBarred(factor);
        if (words.size() != 1 || words[0].confidence < 0.5f) continue;
        const auto cps = text::codePoints(words[0].text);
        if (cps.size() >= 2 && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter) && isWord(words[0].text))
            return words;
    }
    return std::nullopt;
}

bool ArabicLoneWords::oneBodyMisread(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    const int h = region.glyphHeight;
    if (h <= 0 || words.empty()) return false;
    const auto bodies = std::count_if(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) { return 2 * g.height >= h; });
    if (bodies != 1) return false;
    const auto any = [&](bool (*is)(char32_t)) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            const auto cps = text::codePoints(w.text);
            return std::any_of(cps.begin(), cps.end(), is);
        });
    };
    // Read in part as Arabic letters: a code of capitals and figures ("4G") is the line's own.
    return any(ScriptText::isArabicLetter) && (words.size() > 1 || any(ScriptText::isLatinLetter));
}

std::optional<RecognizedWord> ArabicLoneWords::oneBodyWord(const TextRegion& region, const std::vector<RecognizedWord>& read) {
    if (read.size() != 1 || region.glyphHeight <= 0) return std::nullopt;
    const auto body = std::find_if(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) { return 2 * g.height >= region.glyphHeight; });
    if (body == region.glyphs.end()) return std::nullopt;
    RecognizedWord word = read.front();
    auto cps = text::codePoints(word.text);
    const auto isStray = [](const std::string& s) {
        const auto marks = text::codePoints(s);
        return !marks.empty() && !text::hasLetterOrDigit(s) &&
               std::none_of(marks.begin(), marks.end(), ScriptText::isArabicLetterOrMark);
    };
    const auto strayAt = [&](std::size_t i) { return isStray(text::fromCodePoints(cps.substr(i, 1))); };
    // Marks read before or after the letters are the body's own dots where the line's ink holds
    // no glyph beyond the body on that side for them: the line's end is its left.
    const bool inkLeft = std::any_of(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) { return g.right() <= body->x; });
    const bool inkRight = std::any_of(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) { return g.x >= body->right(); });
    if (!inkLeft)
        while (!cps.empty() && strayAt(cps.size() - 1)) cps.pop_back();
    if (!inkRight) {
        std::size_t lead = 0;
        while (lead < cps.size() && strayAt(lead)) ++lead;
        cps.erase(0, lead);
    }
    if (!ArabicWords::lettersOnly(cps, 2)) return std::nullopt;
    if (!inkLeft)
        while (!word.symbols.empty() && isStray(word.symbols.back().text)) word.symbols.pop_back();
    if (!inkRight)
        while (!word.symbols.empty() && isStray(word.symbols.front().text)) word.symbols.erase(word.symbols.begin());
    word.text = text::fromCodePoints(cps);
    // Read doubtfully the word may be placed over the crop's margins: it is the line's ink.
    word.box = region.box;
    return word;
}

} // namespace kelvora
