#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvora::casefolding {

// Case-insensitive comparison that keeps accents ("Não" is not "Nao"): full Unicode case
// folding over the canonical composition, so precomposed and decomposed forms agree.
std::string folded(std::string_view s);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);
// Folded forms made beforehand, for loops that compare the same texts many times.
bool containsFolded(std::string_view foldedHaystack, std::string_view foldedNeedle);

} // namespace kelvora::casefolding
