#include "vision/text/HanWordsReadAsLatin.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// The own model reads a true Latin word as Latin, or as glyphs it doubts.
constexpr float kOwnModelSure = 0.9f;

bool isOwnScriptGlyph(char32_t c) {
    if (u_ispunct(static_cast<UChar32>(c))) return false;
    const UScriptCode s = ScriptText::scriptOf(c);
    return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA;
}

// Two or more Latin letters and no figure: a code's digits are read alike by both models.
bool isSpeltInLetters(const RecognizedWord& w) {
    std::size_t letters = 0;
    for (const char32_t c : text::codePoints(w.text)) {
        if (c >= '0' && c <= '9') return false;
        if (c < 0x80 && u_isalpha(static_cast<UChar32>(c))) ++letters;
        else if (!u_ispunct(static_cast<UChar32>(c))) return false;
    }
    return letters >= 2;
}

} // namespace

bool HanWordsReadAsLatin::anyLatinWord(const std::vector<RecognizedWord>& words) {
    return std::any_of(words.begin(), words.end(), isSpeltInLetters);
}

bool HanWordsReadAsLatin::takeOwnGlyphs(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& own) {
    bool any = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!isSpeltInLetters(words[i])) continue;
        // The word's place reaches to its neighbours on the line: the own model's boxes end
        // elsewhere than the pair's ("機" past the end of "HERE").
        const bool before = i > 0 && words[i - 1].line == words[i].line, after = i + 1 < words.size() && words[i + 1].line == words[i].line;
        const double from = before ? words[i - 1].box.right() : -1e9, to = after ? words[i + 1].box.x : 1e9;
        std::vector<RecognizedSymbol> glyphs;
        bool other = false;
        for (const auto& w : own)
            for (const auto& s : w.symbols) {
                const double mid = s.box.centerX();
                if (mid <= from || mid >= to || !text::hasLetterOrDigit(s.text)) continue;
                const auto cps = text::codePoints(s.text);
                if (cps.size() != 1 || !isOwnScriptGlyph(cps.front()) || s.confidence < kOwnModelSure) other = true;
                else glyphs.push_back(s);
            }
        // A Han glyph fills the cell of two letters or more.
        if (other || glyphs.empty() || glyphs.size() > text::codePoints(words[i].text).size()) continue;
        RecognizedWord mended = words[i];
        mended.symbols = std::move(glyphs);
        mended.rejoinText();
        for (const auto& s : mended.symbols) mended.box = mended.box.united(s.box);
        mended.confidence = 1;
        for (const auto& s : mended.symbols) mended.confidence = std::min(mended.confidence, s.confidence);
        words[i] = std::move(mended);
        any = true;
    }
    return any;
}

} // namespace kelvora
