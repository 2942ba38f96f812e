#include "vision/text/HanLatinCodeFigures.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool isHanCodeFigure(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isHanCodeCapital(char32_t c) { return c >= U'A' && c <= U'Z'; }
// A sign a code may carry ("+"), neither letter nor figure.
bool isHanCodeSign(char32_t c) { return c > U' ' && c < 0x7F && !ScriptText::isLatinLetter(c) && !isHanCodeFigure(c); }

// The glyphs of the words' texts run together, the spaces the word space stages set left out.
std::u32string hanCodeGlyphs(const std::vector<RecognizedWord>& words) {
    std::u32string glyphs;
    for (const auto& w : words)
        for (const char32_t c : text::codePoints(w.text))
            if (c != U' ') glyphs += c;
    return glyphs;
}

// Figures and capitals, one of each at least, and signs.
bool isHanFigureCode(const std::u32string& glyphs) {
    const bool figure = std::any_of(glyphs.begin(), glyphs.end(), isHanCodeFigure);
    const bool capital = std::any_of(glyphs.begin(), glyphs.end(), isHanCodeCapital);
    return figure && capital && std::all_of(glyphs.begin(), glyphs.end(), [](char32_t c) {
               return isHanCodeFigure(c) || isHanCodeCapital(c) || isHanCodeSign(c);
           });
}

} // namespace

bool HanLatinCodeFigures::mayBeCode(const std::vector<RecognizedWord>& words) {
    const auto glyphs = hanCodeGlyphs(words);
    if (glyphs.size() < 2 || glyphs.size() > 4 || !std::any_of(glyphs.begin(), glyphs.end(), isHanCodeCapital)) return false;
    const bool codeLike = std::all_of(glyphs.begin(), glyphs.end(), [](char32_t c) {
        return ScriptText::isLatinLetter(c) || isHanCodeFigure(c) || isHanCodeSign(c) || ScriptText::isHanGlyph(c);
    });
    return codeLike && !isHanFigureCode(glyphs);
}

bool HanLatinCodeFigures::take(std::vector<RecognizedWord>& words, std::vector<RecognizedWord> latin) {
    // The Latin model is less sure of a code whose sign a Han line model read as a glyph.
    if (words.empty() || latin.size() != 1 || latin[0].confidence < 0.45f) return false;
    const auto first = hanCodeGlyphs(words), read = hanCodeGlyphs(latin);
    if (read.size() != first.size() || !isHanFigureCode(read)) return false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (isHanCodeFigure(first[i]) && read[i] != first[i]) return false;
        if (ScriptText::isHanGlyph(first[i]) && !isHanCodeSign(read[i])) return false;
        if (isHanCodeSign(first[i]) && !isHanCodeSign(read[i])) return false;
    }
    latin[0].line = words.front().line;
    words = std::move(latin);
    return true;
}

bool HanLatinCodeFigures::readInto(std::vector<RecognizedWord>& words,
                                   const std::function<std::vector<RecognizedWord>(double factor)>& readLatinAt) {
    if (!mayBeCode(words)) return false;
    // The Latin model runs a small serif code's sign into its capital ("5SG+") at some sizes.
    for (const double factor : {1.0, 0.7})
        if (take(words, readLatinAt(factor))) return true;
    return false;
}

} // namespace kelvora
