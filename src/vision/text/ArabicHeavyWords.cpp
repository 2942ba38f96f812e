#include "vision/text/ArabicHeavyWords.h"

#include <algorithm>
#include <map>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"
#include "vision/text/StrokeWeight.h"

namespace kelvora {
namespace arabicHeavyWords {

// Every word Arabic letters (and their marks) only, two letters or more, a dictionary word.
bool allKnownWords(const std::vector<RecognizedWord>& words, const ArabicHeavyWords::Dictionary& isWord) {
    return !words.empty() && std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        const bool arabic = ArabicWords::lettersAndMarksOnly(cps);
        return arabic && std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter) >= 2 && isWord(w.text);
    });
}

// A regular weight's strokes are under a tenth of its glyphs' height (alif to baseline); a
// heavy one's near a seventh.
bool heavy(Pix* crop, double glyphHeight) { return StrokeWeight::strokeWidth(crop) >= 0.12 * glyphHeight; }

} // namespace arabicHeavyWords

bool ArabicHeavyWords::readThinned(std::vector<RecognizedWord>& words, Pix* crop, double glyphHeight, const Dictionary& isWord,
                                   const Coverage& covered, const Reader& read) {
    using namespace arabicHeavyWords;
    // Only a reading that lost letters: Arabic words read whole but doubted are as often right
    // as the thinned reading ("ابدأ" thinned reads "ابدا"). A word without Arabic letters tells
    // of letters lost only where the words leave some of the ink unread: over nearly all of it,
    // it is a figure or a Latin word of the line's own ("5.8 km").
    const double coverage = covered(words);
    const bool lost = coverage < 0.8 || (coverage < 0.95 && std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::none_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
    }));
    if (!crop || glyphHeight <= 0 || !lost || !heavy(crop, glyphHeight)) return false;
    auto thin = StrokeWeight::thinned(crop);
    if (!thin) return false;
    auto again = read(std::move(thin));
    // Thinned, the words' boxes may leave a sliver of the ink out.
    if (!allKnownWords(again, isWord) || covered(again) + 0.05 < covered(words)) return false;
    words = std::move(again);
    return true;
}

std::optional<RecognizedWord> ArabicHeavyWords::loneMarkThinned(Pix* crop, double glyphHeight, const Dictionary& isWord,
                                                                const SizedReader& read) {
    using namespace arabicHeavyWords;
    if (!crop || glyphHeight <= 0 || !heavy(crop, glyphHeight)) return std::nullopt;
    auto thin = StrokeWeight::thinned(crop);
    if (!thin) return std::nullopt;
    // One size alone reads the ligature as often as a letter beside it ("له"): sizes must agree.
    std::map<std::string, std::pair<int, RecognizedWord>> known;  // by text: sizes, surest reading
    for (const double factor : {1.0, 0.7, 1.5, 2.0}) {
        const auto words = read(thin.get(), factor);
        if (words.size() != 1 || words[0].confidence < 0.5f || !allKnownWords(words, isWord)) continue;
        auto& [sizes, surest] = known[words[0].text];
        if (sizes++ == 0 || words[0].confidence > surest.confidence) surest = words[0];
    }
    const RecognizedWord* best = nullptr;
    int most = 1;
    bool tied = false;
    for (const auto& [text, entry] : known) {
        if (entry.first > most) best = &entry.second, most = entry.first, tied = false;
        else if (entry.first == most && best) tied = true;
    }
    if (!best || tied) return std::nullopt;
    return *best;
}

} // namespace kelvora
