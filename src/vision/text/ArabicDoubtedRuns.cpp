#include "vision/text/ArabicDoubtedRuns.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool holds(const RecognizedWord& w, bool (*test)(char32_t)) {
    const auto cps = text::codePoints(w.text);
    return std::any_of(cps.begin(), cps.end(), test);
}

bool knownArabic(const RecognizedWord& w, const ArabicDoubtedRuns::Dictionary& isWord) {
    return holds(w, ScriptText::isArabicLetter) && ArabicWords::allKnownArabic({w}, isWord);
}

// A word that may be a piece of Arabic ink misread: Latin letters, figures or marks, or Arabic
// letters of no known word. Arabic-Indic figures are the line's own.
bool mayBePiece(const RecognizedWord& w, const ArabicDoubtedRuns::Dictionary& isWord) {
    if (holds(w, [](char32_t c) { return c >= 0x0660 && c <= 0x0669; })) return false;
    return !knownArabic(w, isWord);
}

bool doubtedLatin(const RecognizedWord& w) {
    return holds(w, ScriptText::isLatinLetter) && !holds(w, ScriptText::isArabicLetter) && w.confidence < 0.8f;
}

} // namespace

std::optional<ArabicDoubtedRuns::Run> ArabicDoubtedRuns::doubtedRun(const TextRegion& region,
                                                                   const std::vector<RecognizedWord>& words,
                                                                   const Dictionary& isWord) {
    if (std::none_of(words.begin(), words.end(), [&](const RecognizedWord& w) { return knownArabic(w, isWord); }))
        return std::nullopt;
    std::optional<Run> best;
    for (std::size_t i = 0; i < words.size();) {
        if (!mayBePiece(words[i], isWord)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        bool latin = false;
        while (j < words.size() && mayBePiece(words[j], isWord)) latin = latin || doubtedLatin(words[j]), ++j;
        if (latin && j - i >= 2 && (!best || j - i > best->last + 1 - best->first)) {
            Run run;
            run.first = i, run.last = j - 1;
            best = run;
        }
        i = j;
    }
    if (!best) return std::nullopt;
    PixelRect span;
    bool any = false;
    for (std::size_t k = best->first; k <= best->last; ++k)
        if (words[k].box.width > 0) span = any ? span.united(words[k].box) : words[k].box, any = true;
    if (!any) return std::nullopt;
    for (const auto& g : region.glyphs) {
        const int shared = std::min(g.right(), span.right()) - std::max(g.x, span.x);
        if (2 * shared >= g.width) best->part.glyphs.push_back(g), best->part.box = best->part.box.united(g);
    }
    if (best->part.glyphs.empty()) return std::nullopt;
    best->part.glyphHeight = region.glyphHeight;
    return best;
}

} // namespace kelvora
