/*
 * Finds words missing at one end of a line by matching its known texts against readings of the
 * whole line at smaller sizes. The first size whose surplus words pass the tests ends the search,
 * and those words are spread over the run's own ink.
 */
#include "vision/text/ArabicRunsAtSizes.h"

#include <algorithm>
#include <cstddef>

#include "vision/text/ArabicWords.h"

namespace kelvora::ArabicRunsAtSizes {
namespace {

// `read` set over `ink` right to left, each word and its symbols an even share of it: the boxes
// the engine gave at another size are off.
std::vector<RecognizedWord> placedOver(std::vector<RecognizedWord> read, const PixelRect& ink) {
    const int n = static_cast<int>(read.size());
    for (int i = 0; i < n; ++i) {
        auto& w = read[static_cast<std::size_t>(i)];
        // Word 0 is the rightmost: three words over ink at x 100, 90 wide, start at 160, 130 and
        // 100.
        w.box = {ink.x + ink.width * (n - i - 1) / n, ink.y, ink.width / n, ink.height};
        const int m = static_cast<int>(w.symbols.size());
        // A symbol keeps at least one column even where the word has more symbols than columns.
        for (int k = 0; k < m; ++k)
            w.symbols[static_cast<std::size_t>(k)].box = {w.box.x + w.box.width * (m - k - 1) / m, w.box.y, std::max(1, w.box.width / m), w.box.height};
        w.inkLeft = w.inkRight = 0;
    }
    return read;
}

} // namespace

std::optional<std::vector<RecognizedWord>> wordsOfRun(const TextRegion& run, const std::vector<RecognizedWord>& words,
                                                      const LineReader& read, const Dictionary& isWord) {
    const int h = run.glyphHeight;
    if (h <= 0 || words.empty() || std::none_of(run.glyphs.begin(), run.glyphs.end(), [&](const PixelRect& g) { return 2 * g.height >= h; }))
        return std::nullopt;
    const bool onRight = std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return w.box.right() <= run.box.x; });
    const bool onLeft = std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return w.box.x >= run.box.right(); });
    // Both are false where the run lies between words or shares columns with one, so it stands at
    // neither end.
    if (onRight == onLeft) return std::nullopt;
    // The line's words in reading order, right to left.
    std::vector<std::string> texts;
    // Pointers are sorted, which leaves the caller's words in their order.
    std::vector<const RecognizedWord*> ordered;
    for (const auto& w : words) ordered.push_back(&w);
    std::sort(ordered.begin(), ordered.end(), [](const RecognizedWord* a, const RecognizedWord* b) { return a->box.right() > b->box.right(); });
    for (const auto* w : ordered) texts.push_back(w->text);
    // Smaller first: the line model reads such a word's joined letters surer with less detail.
    for (const double factor : {0.6, 0.8}) {
        const auto again = read(factor);
        // Without a surplus there is nothing to add, and the unsigned subtraction below would
        // wrap.
        if (again.size() <= texts.size()) continue;
        const std::size_t extra = again.size() - texts.size();
        // With three known texts and five words read, a run on the right needs words 2 to 4 to
        // match and adds 0 and 1; on the left, 0 to 2 match and 3 and 4 are added.
        const std::size_t from = onRight ? extra : 0;
        bool same = true;
        for (std::size_t i = 0; i < texts.size() && same; ++i) same = again[from + i].text == texts[i];
        if (!same) continue;
        const std::vector<RecognizedWord> added(again.begin() + static_cast<std::ptrdiff_t>(onRight ? 0 : texts.size()),
                                                again.begin() + static_cast<std::ptrdiff_t>(onRight ? extra : again.size()));
        // One unknown or unsure word discards this size's whole reading, and the next size is
        // tried.
        if (!ArabicWords::allKnownArabic(added, isWord) ||
            std::any_of(added.begin(), added.end(), [](const RecognizedWord& w) { return w.confidence < 0.5f; }))
            continue;
        return placedOver(added, run.box);
    }
    return std::nullopt;
}

} // namespace kelvora::ArabicRunsAtSizes
