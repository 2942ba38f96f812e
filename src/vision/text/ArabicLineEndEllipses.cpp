#include "vision/text/ArabicLineEndEllipses.h"

#include <algorithm>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/PunctuationInk.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

constexpr const char* ellipsis = "\u2026";

// Words of Arabic letters alone (their marks besides): no Latin letter, digit or sign the line
// model might have read over the ink.
bool arabicWordsOnly(const std::vector<RecognizedWord>& words) {
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return !cps.empty() && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetterOrMark);
    });
}

} // namespace

std::optional<PixelRect> ArabicLineEndEllipses::closingDots(const TextRegion& region) {
    std::vector<PixelRect> marks = region.glyphs;
    if (marks.size() < 4 || region.glyphHeight <= 0) return std::nullopt;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    if (!PunctuationInk::dotRunAt(marks, 0, region.glyphHeight)) return std::nullopt;
    const PixelRect dots = marks[0].united(marks[1]).united(marks[2]);
    PixelRect rest;
    for (std::size_t i = 3; i < marks.size(); ++i) rest = rest.united(marks[i]);
    // On the baseline, where an ellipsis sits: the dots of letters over the line (a closing
    // "فة" sets three in a row) stand high.
    if (marks[3].x < dots.right() - 1 || dots.centerY() < rest.y + 0.55 * rest.height ||
        dots.bottom() > rest.bottom() + 0.1 * region.glyphHeight)
        return std::nullopt;
    return dots;
}

bool ArabicLineEndEllipses::readWithoutDots(std::vector<RecognizedWord>& words, const TextRegion& region,
                                            const Dictionary& isWord, const Reader& read) {
    const auto dots = closingDots(region);
    if (!dots || !isWord) return false;
    // Dots read as stops or as the ellipsis are the ellipsis mends' to tell.
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if ((s.text == "." || s.text == ellipsis) && !s.box.intersected(*dots).empty()) return false;
    TextRegion part;
    part.glyphHeight = region.glyphHeight;
    for (const auto& g : region.glyphs)
        if (g.x >= dots->right()) {
            part.glyphs.push_back(g);
            part.box = part.box.united(g);
        }
    auto again = read(part);
    if (!arabicWordsOnly(again) || !ArabicWords::allKnownArabic(again, isWord) ||
        ArabicWords::arabicLetters(again) < ArabicWords::arabicLetters(words))
        return false;
    auto last = std::min_element(again.begin(), again.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
        return a.box.x < b.box.x;
    });
    if (last->symbols.empty()) {
        last->text += ellipsis;
        last->box = last->box.united(*dots);
    } else {
        last->symbols.emplace_back(ellipsis, *dots, last->symbols.back().confidence);
        last->fitToSymbols();
    }
    words = std::move(again);
    return true;
}

} // namespace kelvora
