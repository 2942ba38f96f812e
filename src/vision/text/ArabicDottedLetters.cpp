#include "vision/text/ArabicDottedLetters.h"

#include <algorithm>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// The word's Arabic letters, none when it holds a digit or a Latin letter (amounts, codes).
std::optional<std::u32string> lettersOfWord(const std::string& word) {
    std::u32string letters;
    for (char32_t c : text::codePoints(word)) {
        if ((c >= U'0' && c <= U'9') || ArabicIndicDigits::isDigit(c) || (c >= U'A' && c <= U'Z') ||
            (c >= U'a' && c <= U'z'))
            return std::nullopt;
        if (ScriptText::isArabicLetter(c)) letters += c;
    }
    return letters;
}

} // namespace

void ArabicDottedLetters::keep(const std::vector<RecognizedWord>& read, std::vector<RecognizedWord>& label,
                               const Dictionary& isWord) {
    const std::string ellipsis = "\u2026";
    for (auto& w : label) {
        if (!w.text.ends_with(ellipsis) || w.symbols.empty()) continue;
        const std::string stem = w.text.substr(0, w.text.size() - ellipsis.size());
        const auto stemLetters = lettersOfWord(stem);
        // A word's dots all taken for one: the ellipsis stands alone for the whole word.
        const bool whole = stem.empty() && w.symbols.size() == 1;
        if (!stemLetters || (stemLetters->empty() && !whole)) continue;
        const PixelRect dots = w.symbols.back().box;
        // The word as read before over the same ink: the stem and more letters, all known. A
        // whole word of three letters or more comes back as read, its dots mended later.
        const auto was = std::find_if(read.begin(), read.end(), [&](const RecognizedWord& r) {
            const auto letters = lettersOfWord(r.text);
            return letters && r.text.starts_with(stem) && letters->size() > stemLetters->size() &&
                   !r.box.intersected(dots).empty() &&
                   ((whole && letters->size() >= 3) || isWord(text::fromCodePoints(*letters)));
        });
        if (was == read.end()) continue;
        // A whole word comes back only where it still stands nowhere else on the label, about the dots.
        if (whole && (dots.centerX() < was->box.x || dots.centerX() >= was->box.right() ||
                      std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
                          return &o != &w && o.text == was->text && !o.box.intersected(was->box).empty();
                      })))
            continue;
        const bool followed = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
            return &o != &w && o.box.right() <= dots.x + 1;
        });
        const bool high = dots.centerY() < was->box.centerY();
        if (followed || high) w = *was;
    }
}

} // namespace kelvora
