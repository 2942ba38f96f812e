#include "vision/text/ArabicPeeledWords.h"

#include <algorithm>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/MarkedScriptWords.h"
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
    const bool onlyArabic = ArabicWords::lettersAndMarksOnly(cps);
    return onlyArabic && letters >= 2 && w.confidence >= 0.8f && isWord(w.text);
}

// The marks read by themselves, where every one of them holds a word and every word is a sure
// known one.
std::optional<std::vector<RecognizedWord>> readAlone(const std::vector<PixelRect>& marks, int glyphHeight,
                                                     const ArabicPeeledWords::Dictionary& isWord,
                                                     const ArabicPeeledWords::Reader& read) {
    TextRegion alone;
    alone.glyphHeight = glyphHeight;
    alone.glyphs = marks;
    for (const auto& m : marks) alone.box = alone.box.united(m);
    auto words = read(alone);
    const bool sure = std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return sureKnownArabic(w, isWord); });
    const bool covered = std::all_of(marks.begin(), marks.end(), [&](const PixelRect& m) {
        return std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return 2 * (std::min(w.box.right(), m.right()) - std::max(w.box.x, m.x)) >= m.width;
        });
    });
    if (words.empty() || !sure || !covered) return std::nullopt;
    return words;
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
    const int line = words.front().line;
    auto sortByX = [](std::vector<RecognizedWord>& v) {
        std::sort(v.begin(), v.end(), [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.x < b.box.x; });
    };
    auto withMarks = [&](const std::vector<PixelRect>& taken) {
        TextRegion r = region;
        for (const auto& m : taken) r.glyphs.push_back(m), r.box = r.box.united(m);
        std::sort(r.glyphs.begin(), r.glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        std::erase_if(r.peeledIcons, [&](const PixelRect& m) { return std::find(taken.begin(), taken.end(), m) != taken.end(); });
        return r;
    };
    TextRegion whole = withMarks(marks);
    std::vector<RecognizedWord> taken;
    auto again = read(whole);
    bool sure = true;
    for (const auto& w : again) {
        const bool over = std::any_of(marks.begin(), marks.end(), [&](const PixelRect& m) {
            return w.box.centerX() >= m.x && w.box.centerX() < m.right();
        });
        if (!over) continue;
        if (!sureKnownArabic(w, isWord)) sure = false;
        taken.push_back(w);
        taken.back().line = line;
    }
    if (sure && !taken.empty()) {
        // Where the whole line reads as sure known words it is read right, a stroke of the word
        // once left on the line too ("اتريد"); else the rest keeps its first reading, as beside
        // the marks the engine may read it worse.
        if (std::all_of(again.begin(), again.end(), [&](const RecognizedWord& w) { return sureKnownArabic(w, isWord); })) {
            for (auto& w : again) w.line = line;
            words = std::move(again);
        } else {
            words.insert(words.end(), taken.begin(), taken.end());
        }
        sortByX(words);
        region = std::move(whole);
        return true;
    }
    // Beside the line the engine may misread the peeled words ("طلبك" as "طلمبك") or drop one:
    // the marks of each end are read again by themselves, else each mark alone (a Kufi word
    // is often one mark), and kept where every mark reads as sure known words.
    taken.clear();
    std::vector<PixelRect> takenMarks;
    for (const bool rightEnd : {false, true}) {
        std::vector<PixelRect> end;
        for (const auto& m : marks)
            if ((m.centerX() > region.box.centerX()) == rightEnd) end.push_back(m);
        if (end.empty()) continue;
        auto found = readAlone(end, region.glyphHeight, isWord, read);
        if (!found && end.size() > 1) {
            std::vector<RecognizedWord> each;
            for (const auto& m : end) {
                auto one = readAlone({m}, region.glyphHeight, isWord, read);
                if (!one) break;
                each.insert(each.end(), one->begin(), one->end());
                if (m == end.back()) found = std::move(each);
            }
        }
        if (!found) continue;
        for (auto& w : *found) w.line = line, taken.push_back(std::move(w));
        takenMarks.insert(takenMarks.end(), end.begin(), end.end());
    }
    if (taken.empty()) return false;
    words.insert(words.end(), taken.begin(), taken.end());
    sortByX(words);
    region = withMarks(takenMarks);
    return true;
}

bool ArabicPeeledWords::restReadsBetter(const std::vector<RecognizedWord>& rest, const std::vector<RecognizedWord>& first,
                                        const Dictionary& isWord) {
    // A rest holding no Arabic letter has a known share of 1 however it reads.
    return MarkedScriptWords::anyMarkedLetter(rest) &&
           MarkedScriptWords::knownShare(rest, isWord) > MarkedScriptWords::knownShare(first, isWord);
}

} // namespace kelvora
