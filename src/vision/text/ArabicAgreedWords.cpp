#include "vision/text/ArabicAgreedWords.h"

#include <algorithm>
#include <iterator>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"

namespace kelvora {
namespace {

// The words' text, word marks left out: a stray dot read beside the word at one size only
// does not part two readings of the same letters.
std::vector<std::string> lettered(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words)
        if (text::hasLetterOrDigit(w.text)) out.push_back(w.text);
    return out;
}

// A lone letter is no word the dictionary can vouch for: a scrap of the ink reads as one at
// any size.
bool lettersOfAWord(const RecognizedWord& w) { return ArabicWords::arabicLetters({w}) >= 2; }

// Whether `a` becomes `b` by `most` letters added, dropped or changed at most.
bool withinLetterChanges(const std::u32string& a, const std::u32string& b, std::size_t most) {
    if (a.size() > b.size() + most || b.size() > a.size() + most) return false;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
            diagonal = above;
        }
    }
    return row[b.size()] <= most;
}

} // namespace

std::optional<std::vector<RecognizedWord>> ArabicAgreedWords::agreed(const std::vector<RecognizedWord>& own,
                                                                     const std::vector<std::vector<RecognizedWord>>& others,
                                                                     const Dictionary& isWord) {
    std::vector<RecognizedWord> words;
    std::copy_if(own.begin(), own.end(), std::back_inserter(words), [](const RecognizedWord& w) { return text::hasLetterOrDigit(w.text); });
    if (words.empty() || !std::all_of(words.begin(), words.end(), lettersOfAWord) || !ArabicWords::allKnownArabic(words, isWord))
        return std::nullopt;
    const auto seen = lettered(words);
    if (std::none_of(others.begin(), others.end(), [&](const std::vector<RecognizedWord>& o) { return lettered(o) == seen; }))
        return std::nullopt;
    return words;
}

std::optional<std::vector<RecognizedWord>> ArabicAgreedWords::nearlyAgreed(const std::vector<RecognizedWord>& own,
                                                                           const std::vector<std::vector<RecognizedWord>>& others,
                                                                           const Dictionary& isWord) {
    std::vector<RecognizedWord> mine;
    std::copy_if(own.begin(), own.end(), std::back_inserter(mine), [](const RecognizedWord& w) { return text::hasLetterOrDigit(w.text); });
    const auto seen = lettered(mine);
    std::optional<std::size_t> unknown;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (ArabicWords::allKnownArabic({mine[i]}, isWord)) continue;
        if (unknown) return std::nullopt;
        unknown = i;
    }
    if (!unknown) return std::nullopt;
    std::optional<std::vector<RecognizedWord>> found;
    for (const auto& o : others) {
        std::vector<RecognizedWord> words;
        std::copy_if(o.begin(), o.end(), std::back_inserter(words), [](const RecognizedWord& w) { return text::hasLetterOrDigit(w.text); });
        if (words.size() != seen.size() || !std::all_of(words.begin(), words.end(), lettersOfAWord) ||
            !ArabicWords::allKnownArabic(words, isWord))
            continue;
        // A change for every two letters of the known word at most: a short word is near any scrap.
        bool near = true;
        for (std::size_t i = 0; i < seen.size() && near; ++i) {
            const auto known = text::codePoints(words[i].text);
            near = i == *unknown ? withinLetterChanges(text::codePoints(seen[i]), known, std::min<std::size_t>(2, known.size() / 2))
                                 : seen[i] == words[i].text;
        }
        if (!near) continue;
        if (found && lettered(*found) != lettered(words)) return std::nullopt;
        found = std::move(words);
    }
    return found;
}

} // namespace kelvora
