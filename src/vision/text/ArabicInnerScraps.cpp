#include "vision/text/ArabicInnerScraps.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <unicode/uchar.h>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool isInnerScrapLatin(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); }

// A known Arabic word of three letters or more, spelled with Arabic letters alone.
bool holdsScraps(const RecognizedWord& w, const ArabicInnerScraps::Dictionary& isWord) {
    const auto cps = text::codePoints(w.text);
    return cps.size() >= 3 && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter) && isWord(w.text);
}

// Junk signs the engine makes of a letter's dots ("%" for the two of a teh); the line's
// punctuation is none of them.
bool isDotJunkSign(char32_t c) {
    if (std::u32string_view(U"%*#&@^~`|\\_+=<>").find(c) != std::u32string_view::npos) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_MATH_SYMBOL || type == U_OTHER_SYMBOL || type == U_MODIFIER_SYMBOL;
}

// A scrap no taller than a letter's dots, read as letters, stops or junk signs, over the upper
// half of the word's letters or under them and hardly past its ends: the dots of a letter the
// word holds (a final noon's, the two under a beh), which the word's box may leave out. A stop
// sits on the line; a dash or a middle dot between words is read as itself.
bool isDotsOf(const RecognizedWord& scrap, const PixelRect& a) {
    const PixelRect& s = scrap.box;
    const int slack = std::max(2, a.height / 4);
    if (3 * s.height > a.height || s.x < a.x - slack || s.right() > a.right() + slack) return false;
    const auto cps = text::codePoints(scrap.text);
    if (cps.empty() || !std::all_of(cps.begin(), cps.end(), [](char32_t c) {
            return ScriptText::isArabicLetter(c) || ScriptText::isLatinLetter(c) || c == U'.' || isDotJunkSign(c);
        }))
        return false;
    const int middle = s.y + s.height / 2;
    const bool over = middle < a.y + a.height / 2 && s.y >= a.y - a.height / 2;
    const bool under = s.y >= a.bottom() && s.y <= a.bottom() + a.height / 2;
    return over || under;
}

bool isInnerScrapOf(const RecognizedWord& scrap, const RecognizedWord& around) {
    constexpr int slack = 2;
    const PixelRect &s = scrap.box, &a = around.box;
    if (s.empty()) return false;
    const auto cps = text::codePoints(scrap.text);
    if (isDotsOf(scrap, a)) return true;
    if (s.bottom() <= a.y || s.y >= a.bottom()) return false;
    const int overhang = std::max(0, a.x - s.x) + std::max(0, s.right() - a.right());
    const bool arabic = std::any_of(cps.begin(), cps.end(), ScriptText::isArabicLetter) &&
                        std::none_of(cps.begin(), cps.end(), ArabicIndicDigits::isDigit) && scrap.confidence < around.confidence;
    // A piece of the word read again over its own ink ("ينتهي يي") has its box as loose as the
    // word's: it may reach a quarter of its width past the word's end.
    const bool within = s.x >= a.x - slack && s.right() <= a.right() + slack;
    if (arabic && (within || 4 * overhang <= s.width)) return true;
    if (!within) return false;
    if (std::any_of(cps.begin(), cps.end(), isInnerScrapLatin)) return true;
    // Signs no taller than a letter's dots are those dots.
    return !cps.empty() && 3 * s.height <= a.height && std::all_of(cps.begin(), cps.end(), isDotJunkSign);
}

} // namespace

void ArabicInnerScraps::drop(std::vector<RecognizedWord>& label, const Dictionary& isWord) {
    std::vector<bool> scrap(label.size(), false);
    for (std::size_t i = 0; i < label.size(); ++i)
        for (std::size_t k = 0; k < label.size() && !scrap[i]; ++k)
            scrap[i] = k != i && !scrap[k] && holdsScraps(label[k], isWord) && isInnerScrapOf(label[i], label[k]);
    std::size_t i = 0;
    std::erase_if(label, [&](const RecognizedWord&) { return scrap[i++]; });
}

} // namespace kelvora
