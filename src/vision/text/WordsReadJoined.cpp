#include "vision/text/WordsReadJoined.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ReadingRefinement.h"

namespace kelvora {
namespace {
namespace wordsReadJoined {

std::string spelling(RecognizedWord w) {
    toGreekScreenLetters(w);
    return w.text;
}

// The engine's box of a run-together word may stop short of its last glyph ("έως2" over "έως"
// alone): the run is tied to it by its first word and by their boxes as a whole.
bool overSameInk(const PixelRect& a, const PixelRect& b) { return a.overlapOfSmaller(b) > 0.5; }

// A lone letter after a figure is as often a sign read as its look-alike ("57 ₽" as "57Р"): a
// run holds a word of two letters or more, or a unit's lone small letter ("350 г"), which
// stands well short of the figure where a sign stands as tall.
bool holdsWord(const std::vector<RecognizedWord>& words, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k <= to; ++k) {
        const auto codes = text::codePoints(words[k].text);
        int letters = 0;
        for (char32_t c : codes) letters += u_isalpha(static_cast<UChar32>(c)) ? 1 : 0;
        if (letters >= 2) return true;
        if (k > from && codes.size() == 1 && u_islower(static_cast<UChar32>(codes[0])) && DigitRuns::endsInFigure(words[k - 1]) &&
            5 * words[k].box.height <= 4 * words[k - 1].box.height)
            return true;
    }
    return false;
}

// The word's letters without the punctuation after them ("Σειρά" of "Σειρά,").
std::string lettersOf(const std::string& spelled) {
    std::string letters;
    for (char32_t c : text::codePoints(spelled))
        if (u_isalpha(static_cast<UChar32>(c))) letters += text::fromCodePoints(std::u32string(1, c));
        else break;
    return letters;
}

} // namespace wordsReadJoined
} // namespace

std::vector<bool> WordsReadJoined::borneOut(const std::vector<RecognizedWord>& first, const std::vector<RecognizedWord>& again,
                                            float leastConfidence) {
    using namespace wordsReadJoined;
    std::vector<bool> borne(first.size(), false);
    std::vector<std::string> firstSpelled;
    for (const auto& w : first) firstSpelled.push_back(spelling(w));
    for (const auto& a : again) {
        if (a.confidence < leastConfidence) continue;
        const std::string joined = spelling(a);
        for (std::size_t from = 0; from < first.size(); ++from) {
            std::string run;
            PixelRect box;
            if (!overSameInk(a.box, first[from].box)) continue;
            for (std::size_t to = from; to < first.size(); ++to) {
                run += firstSpelled[to];
                box = to == from ? first[to].box : box.united(first[to].box);
                if (run.size() >= joined.size() || joined.compare(0, run.size(), run) != 0) {
                    if (run == joined && to > from && overSameInk(a.box, box) && holdsWord(first, from, to))
                        for (std::size_t k = from; k <= to; ++k) borne[k] = true;
                    break;
                }
            }
        }
    }
    return borne;
}

std::vector<std::vector<RecognizedWord>> WordsReadJoined::partsReadApart(const std::vector<RecognizedWord>& first,
                                                                         const std::vector<RecognizedWord>& again,
                                                                         float leastConfidence, const Dictionary& isWord) {
    using namespace wordsReadJoined;
    std::vector<std::vector<RecognizedWord>> parts(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const RecognizedWord& w = first[i];
        const std::string spelled = spelling(w);
        if (isWord(lettersOf(spelled))) continue;
        std::vector<RecognizedWord> over;
        PixelRect box;
        for (const auto& a : again)
            if (a.box.centerX() >= w.box.x && a.box.centerX() <= w.box.right() && overSameInk(a.box, w.box))
                over.push_back(a), box = over.size() == 1 ? a.box : box.united(a.box);
        if (over.size() < 2 || box.width < 0.8 * w.box.width) continue;
        if (std::any_of(over.begin(), over.end(), [&](const RecognizedWord& a) { return a.confidence < leastConfidence; })) continue;
        const std::string opening = spelling(over.front());
        const std::string letters = lettersOf(opening);
        if (text::codePoints(letters).size() < 2 || !isWord(letters) || opening.size() >= spelled.size() ||
            spelled.compare(0, opening.size(), opening) != 0)
            continue;
        parts[i] = std::move(over);
    }
    return parts;
}

} // namespace kelvora
