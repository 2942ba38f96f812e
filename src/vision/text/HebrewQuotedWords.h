#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Hebrew word that opens a quote ("“הדלת", "ל“פיצה") may come out of the line model as
// lower-case Latin ("non", "aga"), and read again with Hebrew letters alone it gives nothing: the
// quote's two strokes, read as a letter, throw the others. Without that ink the word reads, and
// the quote goes back where its ink stands.
class HebrewQuotedWords {
public:
    // Whether the ink `box` holds a quote's two strokes side by side.
    using Strokes = std::function<bool(const PixelRect& box)>;

    // `glyphs`: the word's ink pieces; `letterHeight`: the line's. The index of the piece that
    // opens a quote: the rightmost, or the next after a letter-sized one (a prefix letter); short,
    // hanging from the letters' top clear of the line they stand on, and wider than a yod or a
    // geresh, whose two strokes `strokes` sees. None otherwise.
    static std::optional<std::size_t> openingQuote(const std::vector<PixelRect>& glyphs, int letterHeight, const Strokes& strokes);

    // Whether `word` is Latin letters beside a quote's strokes read as a quote, two letters or
    // more: the line model reads a quoted Hebrew word as Latin, left to right, so a quote first
    // ("ציוד”" as "”THY") closes the word (true) and a quote last ("“רשימת" as "NNW\"") opens it
    // (false). None otherwise.
    static std::optional<bool> latinBesideQuote(const std::string& word);

    // Whether `read` is two Hebrew letters or more the quote opens or, when `closing`, closes, the
    // letters known to `known`.
    static bool quotedWord(const std::string& read, bool closing, const std::function<bool(const std::string&)>& known);

    // `read`: the word read without the quote's ink `quote` (its symbols in reading order); the
    // quote goes in before the first letter left of it.
    static RecognizedWord withOpeningQuote(RecognizedWord read, const PixelRect& quote);
};

} // namespace kelvora
