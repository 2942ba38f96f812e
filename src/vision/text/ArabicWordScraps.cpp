#include "vision/text/ArabicWordScraps.h"

#include <algorithm>
#include <numeric>

#include "support/Text.h"
#include "vision/text/ArabicPartFigures.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace arabicWordScraps {

// Two Arabic letters in a row, marks between them allowed: a word, not a scrap.
bool holdsArabicWord(const std::string& s) {
    int run = 0;
    for (char32_t c : text::codePoints(s)) {
        if (ScriptText::isArabicLetter(c)) {
            if (++run >= 2) return true;
        } else if (!ScriptText::isArabicMark(c)) {
            run = 0;
        }
    }
    return false;
}

bool knownArabicWord(const RecognizedWord& w, const ArabicWordScraps::Dictionary& isWord) {
    if (w.confidence < 0.25f) return false;
    const auto cps = text::codePoints(w.text);
    const auto letters = std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter);
    const bool onlyArabic = ArabicWords::lettersAndMarksOnly(cps);
    return onlyArabic && letters >= 2 && isWord(w.text);
}

// A Latin code ("14C", "B2") or number ("2024") the line holds: Latin capitals and digits, a
// digit among them. Scraps of an Arabic word read so are barely seen.
bool latinCodeOrNumber(const std::string& s) {
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') digit = true;
        else if (!(c >= 'A' && c <= 'Z') && c != '.' && c != ',') return false;
    }
    return digit && s.size() >= 2;
}


} // namespace arabicWordScraps

const char* const ArabicWordScraps::barredCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789|!/\\\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669";

std::vector<ArabicWordScraps::Run> ArabicWordScraps::scrapRuns(const TextRegion& region, const std::vector<RecognizedWord>& words,
                                                               const std::vector<PixelRect>& numbers) {
    using namespace arabicWordScraps;
    std::vector<Run> out;
    std::vector<std::size_t> order(words.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return words[a].box.x < words[b].box.x; });
    const bool arabicRead = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return holdsArabicWord(w.text); });
    if (!arabicRead) return out;
    auto close = [&](std::vector<std::size_t>& run) {
        if (run.empty()) return;
        PixelRect span;
        bool letters = false;
        for (std::size_t i : run) span = span.united(words[i].box), letters = letters || text::hasLetterOrDigit(words[i].text);
        const bool overNumber = std::any_of(numbers.begin(), numbers.end(), [&](const PixelRect& n) { return n.columnOverlap(span) > 0; });
        Run r{run, {}};
        // A figure over part of a tall glyph is a piece of a word read in part: the run takes the glyph.
        const auto pieceOn = [&](const PixelRect& g) {
            return std::any_of(run.begin(), run.end(), [&](std::size_t i) { return ArabicPartFigures::onPartOfGlyph(words[i], g, region.glyphHeight); });
        };
        bool pieces = false;
        // The glyphs mostly under the run, none of the words read right beside it.
        for (const auto& g : region.glyphs) {
            const bool piece = pieceOn(g);
            if (2 * g.columnOverlap(span) < g.width && !piece) continue;
            const bool other = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                return holdsArabicWord(w.text) && 2 * g.columnOverlap(w.box) >= g.width;
            });
            if (!other) r.part.glyphs.push_back(g), r.part.box = r.part.box.united(g), pieces = pieces || piece;
        }
        r.part.glyphHeight = region.glyphHeight;
        // Latin items the engine is sure of (a code, a unit) are the line's own.
        double sum = 0;
        for (std::size_t i : run) sum += words[i].confidence;
        const bool doubted = pieces || sum < 0.85 * static_cast<double>(run.size());
        const bool code = std::any_of(run.begin(), run.end(), [&](std::size_t i) {
            return latinCodeOrNumber(words[i].text) && words[i].confidence >= 0.7f;
        });
        if (letters && doubted && !code && !overNumber && !r.part.glyphs.empty() && r.part.box.width >= region.glyphHeight) out.push_back(std::move(r));
        run.clear();
    };
    std::vector<std::size_t> run;
    for (std::size_t i : order) {
        if (holdsArabicWord(words[i].text)) close(run);
        else run.push_back(i);
    }
    close(run);
    return out;
}

bool ArabicWordScraps::readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Dictionary& isWord,
                                const std::function<std::vector<PixelRect>()>& numbers, const Reader& read) {
    using namespace arabicWordScraps;
    // Cheap first: a run needs a word without Arabic beside one with it.
    const bool scraps = std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return !holdsArabicWord(w.text); });
    if (words.empty() || !scraps) return false;
    auto runs = scrapRuns(region, words, {});
    if (runs.empty()) return false;
    runs = scrapRuns(region, words, numbers());
    std::vector<bool> gone(words.size(), false);
    std::vector<RecognizedWord> taken;
    for (const auto& r : runs) {
        // Alone, the word reads with doubt still; the dictionary vouches for it. Signs the engine
        // barely sees are no part of it.
        std::vector<RecognizedWord> again;
        for (auto& reading : read(r.part)) {
            std::erase_if(reading, [](const RecognizedWord& w) { return w.confidence < 0.5f && !text::hasLetterOrDigit(w.text); });
            if (!reading.empty() &&
                std::all_of(reading.begin(), reading.end(), [&](const RecognizedWord& w) { return knownArabicWord(w, isWord); })) {
                again = std::move(reading);
                break;
            }
        }
        // A short word comes as readily out of a Latin code's ink ("14C" as "عه").
        if (ArabicWords::arabicLetters(again) < 3) continue;
        for (auto& w : again) w.line = words[r.words.front()].line;
        for (std::size_t i : r.words) gone[i] = true;
        taken.insert(taken.end(), again.begin(), again.end());
    }
    if (taken.empty()) return false;
    std::vector<RecognizedWord> kept;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!gone[i]) kept.push_back(std::move(words[i]));
    kept.insert(kept.end(), taken.begin(), taken.end());
    words = std::move(kept);
    return true;
}

} // namespace kelvora
