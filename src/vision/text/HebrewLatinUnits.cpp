/*
 * Recognizes a line whose Latin unit was spelled in Hebrew look-alikes, and builds its label from
 * two readings: the unit from the Latin one, the number from the first one where their figures
 * agree.
 */
#include "vision/text/HebrewLatinUnits.h"

#include <string_view>

#include "support/Text.h"
#include "vision/text/ArabicReadUnits.h"
#include "vision/text/LatinCodesInRtl.h"

namespace kelvora {

bool HebrewLatinUnits::mayBeUnitReadAsHebrew(const std::vector<RecognizedWord>& lineRead) {
    constexpr std::u32string_view scraps = U"\\/()[]|";
    bool figure = false, spelled = false;
    for (const auto& w : lineRead) {
        const auto cps = text::codePoints(w.text);
        bool hebrew = false, scrap = false;
        for (char32_t c : cps) {
            if (c >= U'0' && c <= U'9') figure = true;
            else if (scraps.find(c) != std::u32string_view::npos) scrap = true;
            else if (c >= U'\u05D0' && c <= U'\u05EA') hebrew = true;
            else if (c != U'.' && c != U',') return false;
        }
        // A word in brackets is a Hebrew word set apart, whichever way round they were read.
        const auto bracket = [](char32_t c) { return c == U'(' || c == U')' || c == U'[' || c == U']'; };
        // Three characters at least, so that something stands between the brackets: "(ח)" is set
        // apart and does not count, while "ח\)" opens with a letter and does.
        const bool enclosed = cps.size() >= 3 && bracket(cps.front()) && bracket(cps.back());
        spelled = spelled || (hebrew && scrap && !enclosed);
    }
    return figure && spelled;
}

std::optional<std::vector<RecognizedWord>> HebrewLatinUnits::numberWithUnit(const std::vector<RecognizedWord>& lineRead,
                                                                             std::vector<RecognizedWord> latin) {
    if (lineRead.empty() || !ArabicReadUnits::takesNumberWithUnit(lineRead, latin)) return std::nullopt;
    // "7.4" read first and "74" in Latin share their figures, so the first word, stop included,
    // replaces `latin[0]`; without a match the Latin number stays.
    for (const auto& w : lineRead)
        if (LatinCodesInRtl::isNumber(w.text) && LatinCodesInRtl::figuresOf(w.text) == LatinCodesInRtl::figuresOf(latin[0].text)) {
            latin[0] = w;
            break;
        }
    for (auto& w : latin) w.line = lineRead.front().line;
    return latin;
}

} // namespace kelvora
