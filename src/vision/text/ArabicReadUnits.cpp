#include "vision/text/ArabicReadUnits.h"

#include <algorithm>
#include <cctype>

#include "support/Text.h"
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
    auto digitsOf = [](const std::string& s) {
        std::string digits;
        for (char c : s)
            if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        return digits;
    };
    if (latin.size() != 2) return false;
    const std::string& number = latin[0].text;
    const bool isNumber = !number.empty() && std::isdigit(static_cast<unsigned char>(number.front())) &&
                          std::isdigit(static_cast<unsigned char>(number.back())) &&
                          std::all_of(number.begin(), number.end(), [](char c) {
                              return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == ',';
                          });
    std::string first;
    for (const auto& w : lineRead) first += digitsOf(w.text);
    return isNumber && LatinUnits::isUnit(latin[1].text) && (first.empty() || first == digitsOf(number));
}

} // namespace kelvora
