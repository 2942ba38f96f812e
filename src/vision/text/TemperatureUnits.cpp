/*
 * Joins a temperature's unit letter to the word before it when that word ends in a degree sign and
 * their ink nearly touches. One pass over neighbouring words merges each match into the earlier
 * word.
 */
#include "vision/text/TemperatureUnits.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace kelvora {
namespace {

// Ink closer than this share of the line's height is set without a space.
constexpr double kCloseShare = 0.1;

bool endsWithDegreeSign(const std::string& s) { return s.ends_with("\u00B0"); }

bool opensWithUnit(const std::string& s) { return !s.empty() && (s.front() == 'C' || s.front() == 'F'); }

// Equal edges, such as 0 and 0, mean that the ink is not known; such a word is never joined.
bool inkOfWordKnown(const RecognizedWord& w) { return w.inkRight > w.inkLeft; }

} // namespace

void TemperatureUnits::joinToDegreeSigns(std::vector<RecognizedWord>& words) {
    for (std::size_t k = 1; k < words.size();) {
        RecognizedWord &before = words[k - 1], &after = words[k];
        const int height = std::max(before.box.height, after.box.height);
        // For a height of 30 the limit is about 3 pixels: a gap of 2 joins, one of 4 does not.
        // Overlapping ink gives a negative gap and counts as close.
        const bool close = inkOfWordKnown(before) && inkOfWordKnown(after) && after.inkLeft - before.inkRight < kCloseShare * height;
        if (!endsWithDegreeSign(before.text) || !opensWithUnit(after.text) || !close) {
            ++k;
            continue;
        }
        before.symbols.insert(before.symbols.end(), after.symbols.begin(), after.symbols.end());
        before.rejoinText();
        before.box = before.box.united(after.box);
        before.inkRight = std::max(before.inkRight, after.inkRight);
        before.confidence = std::min(before.confidence, after.confidence);
        // `k` stays put, so the grown word is next tried against the word that moved into this
        // place.
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

} // namespace kelvora
