/*
 * Carries words lost between two readings of a line in a list the caller holds, then puts them
 * back. Each replaced reading updates the list, and the restore at the end tests every kept word
 * against the words that stand by then, including those it has just put back.
 */
#include "vision/text/ArabicDroppedWords.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicUnreadInk.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicDroppedWords {

bool overlapsAny(const PixelRect& box, const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return box.columnOverlap(w.box) > 0; });
}

bool arabicWord(const RecognizedWord& w) {
    const auto cps = text::codePoints(w.text);
    return std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter) >= 2 && ArabicWords::lettersAndMarksOnly(cps);
}

} // namespace arabicDroppedWords

void ArabicDroppedWords::keep(std::vector<RecognizedWord>& dropped, const std::vector<RecognizedWord>& before,
                              const std::vector<RecognizedWord>& after) {
    using namespace arabicDroppedWords;
    // This goes first: a kept word that `after` reads over would otherwise still bar a word of
    // `before` that overlaps it.
    std::erase_if(dropped, [&](const RecognizedWord& w) { return overlapsAny(w.box, after); });
    for (const auto& w : before)
        if (w.confidence >= 0.7f && arabicWord(w) && !overlapsAny(w.box, after) && !overlapsAny(w.box, dropped))
            dropped.push_back(w);
}

void ArabicDroppedWords::restore(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& dropped,
                                 const PixelRect& line) {
    using namespace arabicDroppedWords;
    for (const auto& d : dropped) {
        if (d.box.width <= 0 || d.box.x < line.x || d.box.right() > line.right() ||
            !ArabicUnreadInk::mostlyUnread(words, {d.box}))
            continue;
        // Erasing comes before the search, as it would invalidate the position found. With middles
        // at 300, 200 and 50, a word at 120 goes in before the 50; with none further left it goes
        // last.
        std::erase_if(words, [&](const RecognizedWord& w) { return w.box.x >= d.box.x && w.box.right() <= d.box.right(); });
        // Right to left: before the first word whose middle stands left of this one's.
        const auto at = std::find_if(words.begin(), words.end(),
                                     [&](const RecognizedWord& w) { return w.box.centerX() < d.box.centerX(); });
        words.insert(at, d);
    }
}

} // namespace kelvora
