#include "vision/analysis/CaseFolding.h"

#include "support/Text.h"

namespace kelvora::casefolding {

std::string folded(std::string_view s) { return text::nfc(text::foldCase(text::nfc(s))); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return containsFolded(folded(haystack), folded(needle));
}

bool containsFolded(std::string_view foldedHaystack, std::string_view foldedNeedle) {
    return foldedHaystack.find(foldedNeedle) != std::string_view::npos;
}

} // namespace kelvora::casefolding
