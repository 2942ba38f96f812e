#include "vision/text/LoneHanGlyphs.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <map>
#include <string>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// The engine reads any lone mark barred of its likeliest characters as something; a glyph of
// the line's own scripts that it doubts is as likely a part of an icon.
constexpr float kSure = 0.85f;

// A thin figure alone may read as a Han glyph of its likeness, but seldom this surely.
constexpr float kSureLoneGlyph = 0.97f;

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

std::optional<RecognizedWord> LoneHanGlyphs::agreedAtOtherSizes(const RecognizedWord& first, const PixelRect& box,
                                                                const SizeReader& readAt) {
    auto glyphText = [](const std::vector<RecognizedWord>& read) -> std::optional<RecognizedSymbol> {
        if (read.size() != 1 || read[0].symbols.size() != 1) return std::nullopt;
        const auto& s = read[0].symbols[0];
        const auto cps = text::codePoints(s.text);
        // A size that hardly reads the glyph is no witness.
        if (cps.size() != 1 || !isHanOrKanaGlyph(cps.front()) || s.confidence < 0.6f) return std::nullopt;
        return s;
    };
    const auto own = text::codePoints(first.text);
    if (own.size() != 1 || !isHanOrKanaGlyph(own.front())) return std::nullopt;
    // The best seen confidence of each other glyph read.
    std::map<std::string, float> seen;
    // The sizes nearest the first go first: most lone glyphs read the same at them.
    for (const double factor : {0.7, 1.4, 2.0, 0.5}) {
        const auto glyph = glyphText(readAt(factor));
        if (!glyph) continue;
        if (glyph->text == first.text) return std::nullopt;
        const auto before = seen.find(glyph->text);
        if (before != seen.end() && std::max(before->second, glyph->confidence) >= kSure) {
            RecognizedWord w;
            w.text = glyph->text;
            w.box = box;
            w.confidence = std::max(before->second, glyph->confidence);
            w.line = first.line;
            w.symbols.emplace_back(glyph->text, box, w.confidence);
            return w;
        }
        seen[glyph->text] = std::max(seen[glyph->text], glyph->confidence);
    }
    return std::nullopt;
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

bool LoneHanGlyphs::isSureGlyph(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1 || words.front().confidence < kSureLoneGlyph) return false;
    const auto cps = text::codePoints(words.front().text);
    return cps.size() == 1 && isHanOrKanaGlyph(cps.front());
}

char32_t LoneHanGlyphs::fullSizeKana(char32_t c) {
    const char32_t hiragana = c >= U'\u30A1' && c <= U'\u30EE' ? c - 0x60 : c;  // katakana on the hiragana's rows
    const bool vowelOrY = (hiragana >= U'\u3041' && hiragana <= U'\u3049') || (hiragana >= U'\u3083' && hiragana <= U'\u3087');
    if ((vowelOrY && hiragana % 2 == 1) || hiragana == U'\u3063' || hiragana == U'\u308E') return c + 1;
    if (c == U'\u30F5') return U'\u30AB';
    if (c == U'\u30F6') return U'\u30B1';
    return c;
}

const char* LoneHanGlyphs::smallKana() {
    return "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
}

bool LoneHanGlyphs::isSmallKana(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1) return false;
    const auto cps = text::codePoints(words.front().text);
    return cps.size() == 1 && fullSizeKana(cps.front()) != cps.front();
}

bool LoneHanGlyphs::isHanOrKanaGlyph(char32_t c) {
    if (u_ispunct(static_cast<UChar32>(c)) || u_charType(static_cast<UChar32>(c)) == U_MODIFIER_LETTER) return false;
    const UScriptCode s = ScriptText::scriptOf(c);
    return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA;
}

} // namespace kelvora
