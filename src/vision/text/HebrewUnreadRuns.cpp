#include "vision/text/HebrewUnreadRuns.h"

#include <algorithm>

#include "vision/text/HebrewFinalForms.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/HebrewUnreadLines.h"
#include "vision/text/InkGaps.h"

namespace kelvora {

namespace {

// Whether the ink gave `w` a geresh or gershayim after a letter: an abbreviation ("דק׳"),
// which the dictionary does not list.
bool marksAbbreviation(const RecognizedWord& w) {
    for (std::size_t i = 1; i < w.symbols.size(); ++i)
        if ((w.symbols[i].text == "\u05F3" || w.symbols[i].text == "\u05F4") && HebrewMarks::isLetter(w.symbols[i - 1].text))
            return true;
    return false;
}

} // namespace

std::vector<TextRegion> HebrewUnreadRuns::runs(const TextRegion& region, const std::vector<RecognizedWord>& words) {
    const int h = region.glyphHeight;
    std::vector<PixelRect> boxes;
    for (const auto& w : words) boxes.push_back(w.box);
    std::vector<TextRegion> out;
    // A small face's word space may be a fifth of its glyph height.
    for (auto& run : InkGaps::unreadRuns(region.glyphs, boxes, h, std::max(2, static_cast<int>(0.2 * h)))) {
        if (std::none_of(run.begin(), run.end(), [&](const PixelRect& g) { return g.height >= 0.6 * h; })) continue;
        TextRegion part;
        part.glyphs = std::move(run);
        for (const auto& g : part.glyphs) part.box = part.box.united(g);
        part.glyphHeight = h;
        out.push_back(std::move(part));
    }
    return out;
}

void HebrewUnreadRuns::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read,
                                const Dictionary& isWord, Pix* gray) {
    if (!isWord || words.empty() || !HebrewMarks::holdsLetter(words)) return;
    for (const auto& run : runs(region, words)) {
        auto again = read(run);
        if (!HebrewUnreadLines::spellsLetters(again, 2)) continue;
        // Read with letters alone, a geresh comes back as a yod and a yod as a lamed: the ink tells.
        HebrewMarks::readFromInk(again, gray);
        HebrewFinalForms::mend(again, gray);
        if (again.size() != 1 || !(isWord(again[0].text) || marksAbbreviation(again[0]))) continue;
        again[0].line = words.front().line;
        // Right to left: the word goes before the first word standing left of it.
        const auto at = std::find_if(words.begin(), words.end(), [&](const RecognizedWord& o) { return o.box.x < again[0].box.x; });
        words.insert(at, std::move(again[0]));
    }
}

} // namespace kelvora
