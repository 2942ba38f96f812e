/*
 * Measures by columns alone how much of a line's ink a reading covers: glyph boxes and word boxes
 * become spans on the x axis, merged and then intersected. That one share decides both whether a
 * first reading failed the line and whether a word of a second reading makes up for it.
 */
#include "vision/text/ArabicUnreadInk.h"

#include <algorithm>
#include <utility>

namespace kelvora {
namespace {

// The columns of `spans` merged where they overlap, left to right.
std::vector<std::pair<int, int>> mergedColumnSpans(std::vector<std::pair<int, int>> spans) {
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& s : spans) {
        if (s.second <= s.first) continue;
        // Merging counts a column once where a dot stands over its letter, so the share never
        // passes 1.
        if (!merged.empty() && s.first <= merged.back().second) merged.back().second = std::max(merged.back().second, s.second);
        else merged.push_back(s);
    }
    return merged;
}

} // namespace

double ArabicUnreadInk::columnsRead(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    std::vector<std::pair<int, int>> ink, read;
    for (const auto& g : glyphs) ink.emplace_back(g.x, g.right());
    for (const auto& w : words) read.emplace_back(w.box.x, w.box.right());
    const auto inkSpans = mergedColumnSpans(std::move(ink)), readSpans = mergedColumnSpans(std::move(read));
    long total = 0, covered = 0;
    for (const auto& [from, to] : inkSpans) {
        total += to - from;
        // Glyphs on [0, 10) and [20, 40) under a word on [5, 30) give 5 + 10 of 30 columns, 0.5.
        for (const auto& [x0, x1] : readSpans) covered += std::max(0, std::min(to, x1) - std::max(from, x0));
    }
    return total > 0 ? static_cast<double>(covered) / static_cast<double>(total) : 0.0;
}

bool ArabicUnreadInk::mostlyUnread(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    // Exactly half read is not mostly unread.
    return !glyphs.empty() && columnsRead(words, glyphs) < 0.5;
}

bool ArabicUnreadInk::readsUnreadWord(const std::vector<RecognizedWord>& first, const std::vector<RecognizedWord>& again,
                                      const std::vector<PixelRect>& glyphs, const std::function<bool(const std::string&)>& isWord) {
    if (!mostlyUnread(first, glyphs)) return false;
    return std::any_of(again.begin(), again.end(), [&](const RecognizedWord& w) {
        // Each word is measured alone, so short known words that cover half the ink only together
        // do not count.
        return w.symbols.size() >= 3 && isWord(w.text) && !mostlyUnread({w}, glyphs);
    });
}

} // namespace kelvora
