#include "vision/text/ArabicBodiesReadInPart.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicAgreedWords.h"
#include "vision/text/ArabicWords.h"

namespace kelvora::ArabicBodiesReadInPart {
namespace {

// The widest glyph of `region` that `box`'s columns overlap.
std::optional<PixelRect> bodyUnder(const TextRegion& region, const PixelRect& box) {
    std::optional<PixelRect> widest;
    for (const auto& g : region.glyphs)
        if (g.columnsShared(box) > 0 && (!widest || g.width > widest->width)) widest = g;
    return widest;
}

// The one text read alone, as one word of Arabic letters, at the most sizes (two at least),
// where no other such text is read as often; with the first word that read it.
std::optional<RecognizedWord> readMostOften(const std::vector<std::vector<RecognizedWord>>& readings) {
    std::map<std::string, std::pair<int, const RecognizedWord*>> counts;
    for (const auto& reading : readings) {
        if (reading.size() != 1 || !ArabicWords::lettersOnly(text::codePoints(reading[0].text), 2)) continue;
        auto& [count, first] = counts[reading[0].text];
        if (count++ == 0) first = &reading[0];
    }
    const RecognizedWord* best = nullptr;
    int bestCount = 1;
    bool tied = false;
    for (const auto& [text, entry] : counts) {
        if (entry.first > bestCount) best = entry.second, bestCount = entry.first, tied = false;
        else if (entry.first == bestCount && best) tied = true;
    }
    if (!best || tied) return std::nullopt;
    return *best;
}

// The one word of a reading, word marks left out, where it is a known word of two Arabic
// letters or more alone.
std::optional<RecognizedWord> knownLetteredWord(const std::vector<RecognizedWord>& reading, const Dictionary& isWord) {
    std::optional<RecognizedWord> word;
    for (const auto& w : reading) {
        if (!text::hasLetterOrDigit(w.text)) continue;
        if (word) return std::nullopt;
        word = w;
    }
    if (!word || !ArabicWords::lettersOnly(text::codePoints(word->text), 2) || !isWord(word->text)) return std::nullopt;
    return word;
}

// The word of a Latin stroke alone ("1", "l", "I", "|") right beside `word`'s start, on a glyph
// of its own as tall as the line's letters and narrow as an alif, where `word` does not start
// with an alif.
std::optional<std::size_t> alifReadAsLatin(const TextRegion& region, const std::vector<RecognizedWord>& words,
                                           const RecognizedWord& word, const PixelRect& ink) {
    const auto cps = text::codePoints(word.text);
    if (cps.empty() || cps.front() == U'\u0627' || cps.front() == U'\u0623' || cps.front() == U'\u0625') return std::nullopt;
    const int h = region.glyphHeight;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto& w = words[k];
        if (w.text != "1" && w.text != "l" && w.text != "I" && w.text != "|") continue;
        const int gap = w.box.x - ink.right();
        if (gap < -2 || 2 * gap > h) continue;
        const bool stroke = std::any_of(region.glyphs.begin(), region.glyphs.end(), [&](const PixelRect& g) {
            return g.columnsShared(w.box) > 0 && 5 * g.height >= 4 * h && 3 * g.width <= h;
        });
        if (stroke) return k;
    }
    return std::nullopt;
}

} // namespace

void mend(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read, const Dictionary& isWord) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& word = words[i];
        const auto cps = text::codePoints(word.text);
        if (!ArabicWords::lettersAndMarksOnly(cps) || ArabicWords::arabicLetters({word}) < 2) continue;
        const auto body = bodyUnder(region, word.box);
        if (!body || body->width < region.glyphHeight || word.box.width >= 0.6 * body->width) continue;
        const bool shared = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
            return &w != &word && w.box.columnsShared(*body) > 0;
        });
        if (shared) continue;
        const auto part = ArabicWords::glyphsUnder(region, *body);
        if (!part) continue;
        auto again = readMostOften(read(*part));
        if (!again || !isWord(again->text) || ArabicWords::arabicLetters({*again}) <= ArabicWords::arabicLetters({word})) continue;
        again->box = part->box;
        again->line = word.line;
        again->confidence = std::max(again->confidence, word.confidence);
        if (word.inkRight > word.inkLeft) again->inkLeft = part->box.x, again->inkRight = part->box.right();
        words[i] = std::move(*again);
    }
}

void mendUnknown(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read, const Dictionary& isWord) {
    std::vector<bool> alifTaken(words.size(), false);
    for (auto& word : words) {
        if (!ArabicWords::lettersAndMarksOnly(text::codePoints(word.text)) || ArabicWords::arabicLetters({word}) < 2 || isWord(word.text))
            continue;
        // An alif that stands apart at the word's start, read as a Latin stroke of its own ("1"),
        // is read with it.
        auto part = ArabicWords::glyphsUnder(region, word.box);
        if (!part) continue;
        const auto alif = alifReadAsLatin(region, words, word, part->box);
        if (alif) part = ArabicWords::glyphsUnder(region, part->box.united(words[*alif].box));
        if (!part) continue;
        const auto readings = read(*part);
        const auto known = ArabicAgreedWords::nearlyAgreed({word}, readings, isWord);
        if (!known || known->size() != 1) continue;
        const auto& text = known->front().text;
        const auto times = std::count_if(readings.begin(), readings.end(), [&](const std::vector<RecognizedWord>& reading) {
            return std::count_if(reading.begin(), reading.end(), [&](const RecognizedWord& w) { return w.text == text; }) == 1;
        });
        // With the alif taken in, the own size still reads it apart: small type alone reads the word.
        if (times < (alif ? 1 : 2)) continue;
        word.text = text;
        word.symbols = known->front().symbols;
        if (alif) word.box = part->box, alifTaken[*alif] = true;
    }
    std::size_t i = 0;
    std::erase_if(words, [&](const RecognizedWord&) { return alifTaken[i++]; });
}

std::optional<std::vector<RecognizedWord>> readUnreadRun(const TextRegion& run, const std::vector<RecognizedWord>& alone,
                                                         const Reader& read, const Dictionary& isWord) {
    if (std::none_of(alone.begin(), alone.end(), [](const RecognizedWord& w) { return text::hasLetterOrDigit(w.text); }))
        return std::nullopt;
    const auto readings = read(run);
    if (readings.size() < 2) return std::nullopt;
    const std::vector<std::vector<RecognizedWord>> others(readings.begin() + 1, readings.end());
    if (auto near = ArabicAgreedWords::nearlyAgreed(readings.front(), others, isWord)) return near;
    const auto own = knownLetteredWord(readings.front(), isWord);
    if (!own) return std::nullopt;
    std::optional<RecognizedWord> longest;
    for (const auto& reading : others) {
        auto word = knownLetteredWord(reading, isWord);
        if (!word || !word->text.starts_with(own->text) || word->text == own->text) continue;
        if (longest && !word->text.starts_with(longest->text)) {
            if (!longest->text.starts_with(word->text)) return std::nullopt;
            continue;
        }
        longest = std::move(word);
    }
    if (!longest) return std::nullopt;
    return std::vector<RecognizedWord>{std::move(*longest)};
}

} // namespace kelvora::ArabicBodiesReadInPart
