#include "vision/text/LatinUnits.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "support/GraphemeText.h"
#include "vision/text/ReadingRefinement.h"

namespace kelvora::LatinUnits {
namespace {

// Two letters at least: one Latin letter is as often a misread glyph of the line's own script.
constexpr std::array<std::string_view, 25> kLatinUnitWords = {
    "km", "cm", "mm", "kg", "mg", "ml", "kcal", "kW", "kWh", "MW", "kV", "mAh", "KB",
    "kB", "MB", "GB", "TB", "Hz", "kHz", "MHz", "GHz", "Mbps", "dB", "mph", "bpm"};

// Latin digits with their separators, a digit at either end ("7.4", "1,049").
bool isLatinNumberBesideUnit(const std::string& s) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !s.empty() && digit(s.front()) && digit(s.back()) &&
           std::all_of(s.begin(), s.end(), [&](char c) { return digit(c) || c == '.' || c == ','; });
}

} // namespace

bool isUnit(const std::string& word, bool anyCase) {
    // A unit of capitals alone ("MW", "GB") slips into no lower case: a Hebrew word reads as
    // lower-case Latin ("ש״ח" as "mw"), a capital among small letters is what the model drops.
    auto hasSmall = [](std::string_view u) { return std::any_of(u.begin(), u.end(), [](char c) { return c >= 'a' && c <= 'z'; }); };
    return std::any_of(kLatinUnitWords.begin(), kLatinUnitWords.end(), [&](std::string_view u) {
        return u == word || (anyCase && hasSmall(u) && text::equalsIgnoringCase(u, word));
    });
}

bool isUnitBesideNumber(const std::vector<RecognizedWord>& words, std::size_t i) {
    if (i >= words.size() || !isUnit(words[i].text, true)) return false;
    return (i > 0 && isLatinNumberBesideUnit(words[i - 1].text)) || (i + 1 < words.size() && isLatinNumberBesideUnit(words[i + 1].text));
}

bool isFigureWithUnit(const std::vector<RecognizedWord>& words) {
    if (words.empty() || words.size() > 2) return false;
    if (words.size() == 2) return readsAsFigure(words[0].text) && isUnit(words[1].text);
    const std::string& t = words[0].text;
    const auto unit = t.find_first_not_of("0123456789.,");
    return unit != std::string::npos && unit > 0 && readsAsFigure(t.substr(0, unit)) && isUnit(t.substr(unit));
}

} // namespace kelvora::LatinUnits
