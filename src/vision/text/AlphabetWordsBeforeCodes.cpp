#include "vision/text/AlphabetWordsBeforeCodes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <optional>

#include "support/Text.h"
#include "vision/text/AlphabetWordSpaces.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace wordsBeforeCodes {

// The marks of a small word and of the code after it.
struct Parts {
    std::vector<PixelRect> word, code;
};

// `ink` (left to right) as a small word and a code: marks no taller than five sixths of the
// code's and standing well below its top, then at a word space marks all of about its height.
std::optional<Parts> partsOf(const std::vector<PixelRect>& ink) {
    if (ink.size() < 2) return std::nullopt;
    int tallest = 0;
    for (const auto& m : ink) tallest = std::max(tallest, m.height);
    const auto first = std::find_if(ink.begin(), ink.end(), [&](const PixelRect& m) { return m.height >= 0.85 * tallest; });
    const auto lead = static_cast<std::size_t>(first - ink.begin());
    // A small word of one to three letters.
    if (lead == 0 || lead > 3) return std::nullopt;
    Parts parts{{ink.begin(), first}, {first, ink.end()}};
    const PixelRect& code = parts.code.front();
    const double h = tallest;
    if (h < 8 || std::any_of(parts.code.begin(), parts.code.end(), [&](const PixelRect& m) { return m.height < 0.85 * h; }))
        return std::nullopt;
    for (const auto& m : parts.word)
        if (m.height > 0.85 * h || m.y - code.y < 0.15 * h || m.bottom() < code.bottom() - 0.15 * h) return std::nullopt;
    // A word space, plainly wider than the word's own letter gaps.
    const int space = code.x - parts.word.back().right();
    if (space < std::max(3.0, 0.2 * h)) return std::nullopt;
    for (std::size_t k = 1; k < parts.word.size(); ++k)
        if (2 * (parts.word[k].x - parts.word[k - 1].right()) > space) return std::nullopt;
    return parts;
}

// Only letters of the line's alphabet, known to the dictionary.
bool isKnownWord(const std::vector<RecognizedWord>& read, const AlphabetWordsBeforeCodes::Dictionary& isWord) {
    if (read.size() != 1 || read[0].confidence < 0.5f) return false;
    const auto cps = text::codePoints(read[0].text);
    if (cps.empty() || !std::all_of(cps.begin(), cps.end(), [](char32_t c) {
            return u_isalpha(static_cast<UChar32>(c)) && ScriptText::scriptOf(c) != USCRIPT_LATIN;
        }))
        return false;
    return AlphabetWordSpaces::isKnown(read[0].text, isWord);
}

// Latin capitals and figures only, a figure and a capital among them, read surely.
bool isCode(const std::vector<RecognizedWord>& read) {
    bool figure = false, capital = false;
    for (const auto& w : read) {
        if (w.confidence < 0.6f || w.text.empty()) return false;
        for (const char c : w.text) {
            if (c >= '0' && c <= '9') figure = true;
            else if (c >= 'A' && c <= 'Z') capital = true;
            else return false;
        }
    }
    return figure && capital;
}

// The symbols of `w` whose middle lies between x = `from` and `to`, as a word.
std::vector<RecognizedWord> lettersOver(const RecognizedWord& w, int from, int to) {
    RecognizedWord over;
    for (const auto& s : w.symbols)
        if (s.box.centerX() >= from && s.box.centerX() < to) over.symbols.push_back(s);
    if (over.symbols.empty()) return {};
    over.confidence = w.confidence;
    over.fitToSymbols();
    return {over};
}

} // namespace wordsBeforeCodes
} // namespace

bool AlphabetWordsBeforeCodes::readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                        const Dictionary& isWord, const Reader& readWord, const Reader& readCode) {
    using namespace wordsBeforeCodes;
    if (words.empty()) return false;
    for (std::size_t k = 1; k < words.size(); ++k)
        if (words[k].box.x < words[k - 1].box.x) return false;
    std::vector<PixelRect> marks = glyphs;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    // Slot 2k is the ink before word k, slot 2k + 1 word k itself with the ink beside it.
    for (std::size_t slot = 0; slot < 2 * words.size() + 1; ++slot) {
        const std::size_t k = slot / 2;
        const bool word = slot % 2 == 1;
        if (word && AlphabetWordSpaces::isKnown(words[k].text, isWord)) continue;
        const std::size_t after = word ? k + 1 : k;
        const int left = k > 0 ? words[k - 1].box.right() : INT_MIN;
        const int right = after < words.size() ? words[after].box.x : INT_MAX;
        std::vector<PixelRect> ink;
        for (const auto& m : marks)
            if (m.x >= left && m.right() <= right) ink.push_back(m);
        const auto parts = partsOf(ink);
        if (!parts) continue;
        // The engine's own letters over the small marks, else the marks read alone, else read
        // after the word before them, which a lone small letter needs.
        const int from = parts->word.front().x, to = parts->word.back().right();
        std::vector<RecognizedWord> small = word ? lettersOver(words[k], from, to) : std::vector<RecognizedWord>{};
        if (!isKnownWord(small, isWord)) small = readWord(parts->word);
        if (!isKnownWord(small, isWord) && k > 0) {
            std::vector<PixelRect> before;
            for (const auto& m : marks)
                if (m.centerX() >= words[k - 1].box.x && m.centerX() < words[k - 1].box.right()) before.push_back(m);
            before.insert(before.end(), parts->word.begin(), parts->word.end());
            small = readWord(before);
            std::erase_if(small, [&](const RecognizedWord& w) { return w.box.centerX() < from || w.box.centerX() >= to; });
        }
        if (!isKnownWord(small, isWord)) continue;
        auto code = readCode(parts->code);
        if (!isCode(code)) continue;
        const int line = words[std::min(k, words.size() - 1)].line;
        std::vector<RecognizedWord> put;
        put.push_back(std::move(small[0]));
        put.insert(put.end(), std::make_move_iterator(code.begin()), std::make_move_iterator(code.end()));
        for (auto& w : put) w.line = line;
        const auto at = words.begin() + static_cast<std::ptrdiff_t>(k);
        words.insert(word ? words.erase(at) : at, std::make_move_iterator(put.begin()), std::make_move_iterator(put.end()));
        return true;
    }
    return false;
}

} // namespace kelvora
