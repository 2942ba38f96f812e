#include "vision/text/ArabicWordEnds.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptText.h"
#include "vision/text/SymbolWords.h"

namespace kelvora::ArabicWordEnds {
namespace {

// Words of Arabic letters and marks of punctuation only: Latin read over Arabic ink ("Logs")
// is no word the dictionary vouches for.
bool arabicWordsOnly(const std::vector<RecognizedWord>& read) {
    return std::all_of(read.begin(), read.end(), [](const RecognizedWord& w) {
        const auto cps = text::codePoints(w.text);
        return std::none_of(cps.begin(), cps.end(), [](char32_t c) { return ScriptText::isLatinLetter(c) || u_isdigit(static_cast<UChar32>(c)); });
    });
}

// `start`, the run's one word read over `runInk`, and `word` after it in reading order, as one
// word. Its texts join rather than its symbols (a word may come without symbol boxes), and its ink,
// where the word's is known, spans the word's and the run's.
std::optional<RecognizedWord> joinedAfter(const RecognizedWord& start, const PixelRect& runInk, const RecognizedWord& word) {
    if (!ArabicWords::lettersAndMarksOnly(text::codePoints(start.text)) || !ArabicWords::lettersAndMarksOnly(text::codePoints(word.text)))
        return std::nullopt;
    RecognizedWord joined = joinedReading({start, word});
    // Symbols of one part alone would spell less than the text.
    if (start.symbols.empty() || word.symbols.empty()) joined.symbols.clear();
    joined.box = start.box.united(word.box);
    joined.line = word.line;
    if (word.inkRight > word.inkLeft)
        joined.inkLeft = std::min(word.inkLeft, runInk.x), joined.inkRight = std::max(word.inkRight, runInk.right());
    return joined;
}

// Whether the dictionary knows `joined`: by its runs of letters where it has its symbols, else by
// the letters of its text.
bool knownJoinedWord(const RecognizedWord& joined, const Dictionary& isWord) {
    if (!joined.symbols.empty()) return ArabicWords::allKnownArabic({joined}, isWord);
    std::u32string letters;
    for (char32_t c : text::codePoints(joined.text))
        if (ScriptText::isArabicLetter(c)) letters += c;
    return !letters.empty() && isWord(text::fromCodePoints(letters));
}

} // namespace

bool mend(const TextRegion& region, const TextRegion& run, const std::vector<RecognizedWord>& runRead,
          std::vector<RecognizedWord>& words, const Reader& read, const Dictionary& isWord) {
    const int h = region.glyphHeight;
    // Dots alone over or under a word are no end of it: the run holds a letter's body.
    if (h <= 0 || std::none_of(run.glyphs.begin(), run.glyphs.end(), [&](const PixelRect& g) { return 2 * g.height >= h; }))
        return false;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const RecognizedWord& word = words[k];
        // Right to left, the word goes on into the run from its left end.
        if (word.box.empty() || word.box.x <= run.box.x || std::abs(word.box.x - run.box.right()) > h / 2) continue;
        const std::size_t own = ArabicWords::arabicLetters({word});
        if (own == 0) continue;
        // A word the dictionary knows gives way only to a reading of more letters; one it does
        // not know, misread, to a known one as long as the two read apart.
        const std::size_t apart = own + ArabicWords::arabicLetters(runRead);
        const std::size_t least = ArabicWords::allKnownArabic({word}, isWord) ? std::max(own + 1, apart) : apart;
        TextRegion whole = run;
        for (const auto& g : region.glyphs)
            if (g.centerX() >= run.box.right() && g.centerX() < word.box.right()) whole.glyphs.push_back(g), whole.box = whole.box.united(g);
        std::sort(whole.glyphs.begin(), whole.glyphs.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        // The dots over and under the word lie in the line's height.
        whole.box = {whole.box.x, region.box.y, whole.box.width, region.box.height};
        auto again = read(whole);
        if (!arabicWordsOnly(again) || !ArabicWords::allKnownArabic(again, isWord) ||
            ArabicWords::arabicLetters(again) < least)
            continue;
        for (auto& w : again) w.line = word.line;
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
        words.insert(words.end(), again.begin(), again.end());
        return true;
    }
    // The word's first letters unread on its right ("استئناف" read as "ف"): read alone they
    // spell, with the word's own, the word the dictionary knows.
    if (runRead.size() != 1) return false;
    for (auto& word : words) {
        if (word.box.empty() || word.box.right() >= run.box.right() || std::abs(run.box.x - word.box.right()) > h / 2) continue;
        const auto joined = joinedAfter(runRead.front(), run.box, word);
        if (!joined || !knownJoinedWord(*joined, isWord)) continue;
        word = *joined;
        return true;
    }
    return false;
}

} // namespace kelvora::ArabicWordEnds
