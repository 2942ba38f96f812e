#include "vision/text/HebrewReadingsAtSizes.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "vision/text/HebrewMarks.h"

namespace kelvora {

namespace {

// A word of these sizes the engine is sure of.
constexpr float kSureSize = 0.8f;

// The Hebrew letters of `words`, 0 where a symbol is neither a letter nor one of a word's marks.
std::size_t hebrewSpelling(const std::vector<RecognizedWord>& words) {
    std::size_t letters = 0;
    for (const auto& w : words)
        for (const auto& s : w.symbols) {
            if (HebrewMarks::isLetter(s.text)) ++letters;
            else if (s.text != "'" && s.text != "\u2019" && s.text != "\u05F3" && s.text != "\u05F4" && s.text != "\"" &&
                     s.text != "-")
                return 0;
        }
    return letters;
}

// The words' text, a straight or curly apostrophe taken for the geresh it stands for.
std::string spelledAs(const std::vector<RecognizedWord>& words) {
    std::string text;
    for (const auto& w : words) {
        for (const auto& s : w.symbols) text += s.text == "'" || s.text == "\u2019" ? "\u05F3" : s.text;
        text += ' ';
    }
    return text;
}

// How sure the engine is of the least sure of the words.
float surenessOf(const std::vector<RecognizedWord>& words) {
    float least = 1;
    for (const auto& w : words) least = std::min(least, w.confidence);
    return least;
}

} // namespace

std::optional<std::vector<RecognizedWord>> HebrewReadingsAtSizes::agreed(
    const std::vector<std::vector<RecognizedWord>>& atSizes, const FirstReader& readFirst) {
    std::vector<std::vector<RecognizedWord>> readings;
    for (const auto& r : atSizes)
        if (!r.empty()) readings.push_back(r);
    if (readings.empty()) return std::nullopt;
    if (readFirst)
        if (auto first = readFirst(); !first.empty()) readings.push_back(std::move(first));
    const std::vector<RecognizedWord>* best = nullptr;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (hebrewSpelling(readings[i]) < 3) continue;
        for (std::size_t j = 0; j < readings.size(); ++j)
            if (j != i && spelledAs(readings[j]) == spelledAs(readings[i]) &&
                (!best || surenessOf(readings[i]) > surenessOf(*best)))
                best = &readings[i];
    }
    if (best) return *best;
    // One sure Hebrew reading among readings of no Hebrew letter.
    std::vector<const std::vector<RecognizedWord>*> hebrew;
    for (const auto& r : readings)
        if (HebrewMarks::holdsLetter(r)) hebrew.push_back(&r);
    if (hebrew.size() == 1 && hebrewSpelling(*hebrew[0]) >= 3 && surenessOf(*hebrew[0]) >= kSureSize) return *hebrew[0];
    return std::nullopt;
}

} // namespace kelvora
