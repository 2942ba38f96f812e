#include "vision/text/ArabicLineEndEllipses.h"

#include <algorithm>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/PunctuationInk.h"

namespace kelvora {
namespace {

constexpr const char* ellipsis = "\u2026";

// Words of Arabic letters alone (their marks besides): no Latin letter, digit or sign the line
// model might have read over the ink.
bool arabicWordsOnly(const std::vector<RecognizedWord>& words) {
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return !cps.empty() && ArabicWords::lettersAndMarksOnly(cps);
    });
}

// The dots closing the line: their box, and the three marks.
struct ClosingDots {
    PixelRect box;
    std::vector<PixelRect> marks;
};

std::optional<ClosingDots> closingDotsOf(const TextRegion& region) {
    std::vector<PixelRect> marks = region.glyphs;
    if (marks.size() < 4 || region.glyphHeight <= 0) return std::nullopt;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const auto dots = PunctuationInk::dotRunAt(marks, 0, region.glyphHeight);
    if (!dots) return std::nullopt;
    PixelRect rest;
    for (std::size_t i = 3; i < marks.size(); ++i) rest = rest.united(marks[i]);
    // On the baseline, where an ellipsis sits: the dots of letters over the line (a closing
    // "فة" sets three in a row) stand high.
    if (marks[3].x < dots->right() - 1 || dots->centerY() < rest.y + 0.55 * rest.height ||
        dots->bottom() > rest.bottom() + 0.1 * region.glyphHeight)
        return std::nullopt;
    marks.resize(3);
    return ClosingDots{*dots, std::move(marks)};
}

} // namespace

std::optional<PixelRect> ArabicLineEndEllipses::closingDots(const TextRegion& region) {
    const auto dots = closingDotsOf(region);
    if (!dots) return std::nullopt;
    return dots->box;
}

bool ArabicLineEndEllipses::readWithoutDots(std::vector<RecognizedWord>& words, const TextRegion& region,
                                            const Dictionary& isWord, const Reader& read) {
    const auto closing = closingDotsOf(region);
    if (!closing || !isWord) return false;
    const PixelRect& dots = closing->box;
    // Dots read as stops or as the ellipsis are the ellipsis mends' to tell.
    if (PunctuationInk::symbolReadOver(words, dots, ".") || PunctuationInk::symbolReadOver(words, dots, ellipsis)) return false;
    // Every glyph but the dots, a letter touching them too.
    TextRegion part;
    part.glyphHeight = region.glyphHeight;
    part.glyphs = region.glyphs;
    for (const auto& d : closing->marks) part.glyphs.erase(std::find(part.glyphs.begin(), part.glyphs.end(), d));
    for (const auto& g : part.glyphs) part.box = part.box.united(g);
    auto again = read(part);
    if (!arabicWordsOnly(again) || !ArabicWords::allKnownArabic(again, isWord) ||
        ArabicWords::arabicLetters(again) < ArabicWords::arabicLetters(words))
        return false;
    auto last = std::min_element(again.begin(), again.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
        return a.box.x < b.box.x;
    });
    if (last->symbols.empty()) {
        last->text += ellipsis;
        last->box = last->box.united(dots);
    } else {
        PunctuationInk::closeWithEllipsis(*last, dots);
    }
    words = std::move(again);
    return true;
}

} // namespace kelvora
