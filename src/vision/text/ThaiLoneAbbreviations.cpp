#include "vision/text/ThaiLoneAbbreviations.h"

#include <algorithm>
#include <string>

#include "support/Text.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

// Misread Latin or figures come back unsure; a code or a number the screen really shows, sure.
constexpr float doubtedLoneLatin = 0.75f;
constexpr float sureLoneThai = 0.85f;
constexpr std::size_t mostLoneConsonants = 3;

// Glyph heights the line model reads such an item surely at, tried in turn.
constexpr double loneItemHeights[] = {22.0, 26.0};

bool isLoneLatinGlyph(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Sara a, sara aa, sara am and the vowels written before their consonant.
bool isThaiVowelBeside(char32_t c) { return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || (c >= 0x0E40 && c <= 0x0E44); }

} // namespace

bool ThaiLoneAbbreviations::mayBeThai(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1 || words[0].confidence >= doubtedLoneLatin) return false;
    const std::string& t = words[0].text;
    if (t.size() < 2 || t.size() > 4) return false;
    if (!std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return false;
    if (std::none_of(t.begin(), t.end(), isLoneLatinGlyph)) return false;
    const char last = t.back();
    if (last != '.' && last != ')' && last != '}' && last != ']') return false;
    // A bracket that closes what the item opened is the screen's own ("(2)").
    return t.find_first_of("([{") == std::string::npos;
}

bool ThaiLoneAbbreviations::takes(const std::vector<RecognizedWord>& read) {
    if (read.empty()) return false;
    std::size_t consonants = 0;
    for (const auto& w : read) {
        if (w.confidence < sureLoneThai) return false;
        for (const char32_t c : text::codePoints(w.text)) {
            if (thai::isConsonant(c)) ++consonants;
            else if (c != '.' && !isThaiVowelBeside(c) && !thai::isMarkAbove(c) && !thai::isMarkBelow(c)) return false;
        }
    }
    return consonants >= 1 && consonants <= mostLoneConsonants;
}

void ThaiLoneAbbreviations::readInto(std::vector<RecognizedWord>& words, const Reader& readAt) {
    if (!mayBeThai(words)) return;
    for (const double height : loneItemHeights) {
        const auto read = readAt(height);
        if (!takes(read)) continue;
        RecognizedWord& w = words[0];
        w.symbols.clear();
        w.confidence = 1;
        for (const auto& r : read)
            w.symbols.insert(w.symbols.end(), r.symbols.begin(), r.symbols.end()), w.confidence = std::min(w.confidence, r.confidence);
        // The item's own box: the smaller reading's boxes stray off the ink.
        w.rejoinText();
        return;
    }
}

} // namespace kelvora
