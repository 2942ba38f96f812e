/*
 * Judges by text alone whether a line's Arabic reading may hide a number with its unit, and
 * whether a Latin reading may replace it.
 */
#include "vision/text/ArabicReadUnits.h"

#include "support/Text.h"
#include "vision/text/LatinCodesInRtl.h"
#include "vision/text/LatinUnits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

bool ArabicReadUnits::mayBeUnitReadAsArabic(const std::vector<RecognizedWord>& lineRead) {
    bool arabic = false, latin = false;
    for (const auto& w : lineRead)
        for (char32_t c : text::codePoints(w.text)) {
            if (ScriptText::isArabicLetterOrMark(c)) arabic = true;
            else if ((c >= U'0' && c <= U'9') || c == U'[' || c == U']' || c == U'(' || c == U')') latin = true;
            else if (c != U'.' && c != U',') return false;
        }
    return arabic && latin;
}

bool ArabicReadUnits::takesNumberWithUnit(const std::vector<RecognizedWord>& lineRead, const std::vector<RecognizedWord>& latin) {
    if (latin.size() != 2) return false;
    const std::string& number = latin[0].text;
    const std::string first = LatinCodesInRtl::figuresOf(lineRead);
    // The order counts, number before unit. A first reading without figures ("لل[") accepts any
    // number; "للا 5.8" accepts only one with the same figures.
    return LatinCodesInRtl::isNumber(number) && LatinUnits::isUnit(latin[1].text) &&
           (first.empty() || first == LatinCodesInRtl::figuresOf(number));
}

} // namespace kelvora
