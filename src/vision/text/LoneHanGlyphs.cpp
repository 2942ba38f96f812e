#include "vision/text/LoneHanGlyphs.h"

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// The engine reads any lone mark barred of its likeliest characters as something; a glyph of
// the line's own scripts that it doubts is as likely a part of an icon.
constexpr float kSure = 0.85f;

// The glyph height of small text the line model reads lone glyphs at best.
constexpr double kSmallText = 24;

} // namespace

const char* LoneHanGlyphs::barredCharacters() {
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
           "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
}

std::optional<RecognizedWord> LoneHanGlyphs::glyphOf(const std::vector<RecognizedWord>& read, const PixelRect& box) {
    const RecognizedSymbol* glyph = nullptr;
    for (const auto& w : read)
        for (const auto& s : w.symbols) {
            if (s.text.empty() || s.text == " ") continue;
            // Two glyphs on one mark: not a lone glyph's reading.
            if (glyph) return std::nullopt;
            glyph = &s;
        }
    if (!glyph || glyph->confidence < kSure) return std::nullopt;
    const auto cps = text::codePoints(glyph->text);
    if (cps.size() != 1 || !isHanOrKanaGlyph(cps.front())) return std::nullopt;
    RecognizedWord w;
    w.text = glyph->text;
    w.box = box;
    w.confidence = glyph->confidence;
    w.line = read.front().line;
    w.symbols.emplace_back(glyph->text, box, glyph->confidence);
    return w;
}

std::optional<double> LoneHanGlyphs::smallTextFactor(double glyphHeight) {
    if (glyphHeight < 1.5 * kSmallText) return std::nullopt;
    return kSmallText / glyphHeight;
}

bool LoneHanGlyphs::isLatinLetter(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1) return false;
    const auto cps = text::codePoints(words.front().text);
    return cps.size() == 1 && u_isalpha(static_cast<UChar32>(cps.front())) && ScriptText::scriptOf(cps.front()) == USCRIPT_LATIN;
}

bool LoneHanGlyphs::isHanOrKanaGlyph(char32_t c) {
    if (u_ispunct(static_cast<UChar32>(c)) || u_charType(static_cast<UChar32>(c)) == U_MODIFIER_LETTER) return false;
    const UScriptCode s = ScriptText::scriptOf(c);
    return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA;
}

} // namespace kelvora
