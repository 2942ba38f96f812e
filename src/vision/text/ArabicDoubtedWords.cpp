#include "vision/text/ArabicDoubtedWords.h"

#include <algorithm>
#include <cstddef>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicWords.h"
#include "vision/text/ScriptReading.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

// Vowel marks and shadda ride on their letters' symbols.
bool isDoubtedWordMark(char32_t c) { return c >= 0x064B && c <= 0x0652; }

bool arabicLettersOnly(const std::string& s, std::size_t& letters) {
    letters = 0;
    for (char32_t c : text::codePoints(s)) {
        if (ScriptText::isArabicLetter(c)) ++letters;
        else if (!isDoubtedWordMark(c)) return false;
    }
    return true;
}

// The word without the symbols at its ends that hold no letter (a slash or a stop the raw
// reading makes of a dot or an edge); none when nothing of it is left.
std::optional<RecognizedWord> shornOfStrayMarks(RecognizedWord w) {
    auto bare = [](const RecognizedSymbol& s) { return !text::hasLetterOrDigit(s.text); };
    while (!w.symbols.empty() && bare(w.symbols.front())) w.symbols.erase(w.symbols.begin());
    while (!w.symbols.empty() && bare(w.symbols.back())) w.symbols.pop_back();
    if (w.symbols.empty()) return std::nullopt;
    w.fitToSymbols();
    return w;
}

// The engine doubts a word it reads surely glyph by glyph where its dictionary lacks it
// ("حجوزاتي" at 0.00, every letter at 0.8 or more): such a word is as sure as its least glyph.
float sureGlyphByGlyph(const RecognizedWord& w) {
    const float least = ScriptReading::leastSymbolConfidence(w);
    return w.symbols.empty() || least < 0.8f ? 0.0f : least;
}

// The share of the glyphs' width whose middle a word's box takes in, however sure the word.
double inkTakenIn(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    double total = 0, taken = 0;
    for (const auto& g : glyphs) {
        total += g.width;
        if (std::any_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
                return g.centerX() >= w.box.x && g.centerX() < w.box.right();
            }))
            taken += g.width;
    }
    return total > 0 ? taken / total : 0.0;
}

} // namespace

void ArabicDoubtedWords::dropDotsReadAsLetters(std::vector<RecognizedWord>& words, double glyphHeight) {
    if (glyphHeight <= 0) return;
    std::erase_if(words, [&](const RecognizedWord& w) {
        std::size_t letters = 0;
        return arabicLettersOnly(w.text, letters) && letters >= 2 && !w.box.empty() && 3 * w.box.height < glyphHeight;
    });
}

bool ArabicDoubtedWords::unread(const std::vector<RecognizedWord>& words, const Dictionary& isWord) {
    return std::all_of(words.begin(), words.end(), [&](const RecognizedWord& w) {
        std::size_t letters = 0;
        return arabicLettersOnly(w.text, letters) && letters >= 1 && !ArabicWords::allKnownArabic({w}, isWord);
    });
}

std::optional<std::vector<RecognizedWord>> ArabicDoubtedWords::knownReading(const std::vector<RecognizedWord>& words,
                                                                            const TextRegion& region, Pix* gray,
                                                                            const Dictionary& isWord, const Readings& readings) {
    if (!gray || region.glyphHeight <= 0 || !unread(words, isWord)) return std::nullopt;
    const int pad = std::max(4, region.glyphHeight / 3);
    const PixelRect& b = region.box;
    const PixelRect area{b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    // Arabic-Indic figures come from the digit reading; alone some look like letters.
    if (!ArabicIndicDigits::numbers(gray, area).empty()) return std::nullopt;
    const auto ink = ArabicIndicDigits::marks(gray, area);
    if (ink.empty()) return std::nullopt;
    std::optional<std::vector<RecognizedWord>> best;
    float bestConfidence = 0;
    for (const auto& reading : readings()) {
        std::vector<RecognizedWord> kept;
        bool spelled = !reading.empty();
        float least = 1;
        for (const auto& raw : reading) {
            auto w = shornOfStrayMarks(raw);
            if (!w) continue;
            std::size_t letters = 0;
            w->confidence = std::max(w->confidence, sureGlyphByGlyph(*w));
            // Junk below this is the engine's guess at noise, whatever it spells.
            if (!arabicLettersOnly(w->text, letters) || letters < 2 || w->confidence < 0.1f) {
                spelled = false;
                break;
            }
            least = std::min(least, w->confidence);
            kept.push_back(std::move(*w));
        }
        if (!spelled || kept.empty() || !ArabicWords::allKnownArabic(kept, isWord) ||
            inkTakenIn(kept, region.glyphs) < 0.8)
            continue;
        auto dotted = ArabicWords::mendedByDots(std::move(kept), ink, region.glyphHeight, isWord);
        if (!dotted || !ArabicWords::allKnownArabic(*dotted, isWord)) continue;
        if (!best || least > bestConfidence) best = std::move(dotted), bestConfidence = least;
    }
    return best;
}

} // namespace kelvora
