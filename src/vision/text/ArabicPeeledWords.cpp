#include "vision/text/ArabicPeeledWords.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicPeeledWords {

// A mark of a word's size standing on the line: an icon is as often this size, and the reading
// tells them apart. The line's whole height, ascenders in, bounds it: a Kufi lam stands far
// above the letters.
bool wordSized(const PixelRect& m, const TextRegion& region) {
    const int overlap = std::min(m.bottom(), region.box.bottom()) - std::max(m.y, region.box.y);
    return m.height >= 0.5 * region.glyphHeight && m.height <= 1.5 * region.box.height && m.width >= 0.5 * m.height &&
           2 * overlap >= m.height;
}

bool sureKnownArabic(const RecognizedWord& w, const ArabicPeeledWords::Dictionary& isWord) {
    const auto cps = text::codePoints(w.text);
    const auto letters = std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter);
    const bool onlyArabic = std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetterOrMark);
    return onlyArabic && letters >= 2 && w.confidence >= 0.8f && isWord(w.text);
}

} // namespace arabicPeeledWords

bool ArabicPeeledWords::takeBack(TextRegion& region, std::vector<RecognizedWord>& words, const Dictionary& isWord,
                                 const Reader& read) {
    using namespace arabicPeeledWords;
    if (words.empty() || region.peeledIcons.empty()) return false;
    std::vector<PixelRect> marks;
    for (const auto& m : region.peeledIcons)
        if (wordSized(m, region)) marks.push_back(m);
    if (marks.empty()) return false;
    TextRegion whole = region;
    for (const auto& m : marks) whole.glyphs.push_back(m), whole.box = whole.box.united(m);
    std::sort(whole.glyphs.begin(), whole.glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    std::erase_if(whole.peeledIcons, [&](const PixelRect& m) { return std::find(marks.begin(), marks.end(), m) != marks.end(); });
    std::vector<RecognizedWord> taken;
    auto again = read(whole);
    for (const auto& w : again) {
        const bool over = std::any_of(marks.begin(), marks.end(), [&](const PixelRect& m) {
            return w.box.centerX() >= m.x && w.box.centerX() < m.right();
        });
        if (!over) continue;
        if (!sureKnownArabic(w, isWord)) return false;
        taken.push_back(w);
        taken.back().line = words.front().line;
    }
    if (taken.empty()) return false;
    // Where the whole line reads as sure known words it is read right, a stroke of the word
    // once left on the line too ("اتريد"); else the rest keeps its first reading, as beside the
    // marks the engine may read it worse.
    if (std::all_of(again.begin(), again.end(), [&](const RecognizedWord& w) { return sureKnownArabic(w, isWord); })) {
        for (auto& w : again) w.line = words.front().line;
        words = std::move(again);
    } else {
        words.insert(words.end(), taken.begin(), taken.end());
    }
    std::sort(words.begin(), words.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    region = std::move(whole);
    return true;
}

} // namespace kelvora
