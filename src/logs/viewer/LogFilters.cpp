#include "logs/viewer/LogFilters.h"

#include <algorithm>

#include "support/Text.h"

namespace kelvora::logviewer {

namespace {

std::optional<std::string> applied(std::string_view field) {
    const auto trimmed = text::trimSpacesAndTabs(field);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// Length of the UTF-8 sequence starting with `lead` (1 for a stray byte, so nothing is skipped).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The line folded character by character, with the original character each folded byte came
// from, so that matches found in the folded text cover whole characters of the shown one.
struct FoldedLine {
    std::string text;
    std::vector<std::size_t> sourceStart; // per folded byte
    std::vector<std::size_t> sourceEnd;
};

FoldedLine foldLine(std::string_view line) {
    FoldedLine out;
    out.text.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
        const auto c = line.substr(i, n);
        const bool ascii = n == 1 && static_cast<unsigned char>(c[0]) < 0x80;
        // ASCII folds to its lower case; anything else goes through the store's folding.
        const std::string folded =
            ascii ? std::string(1, static_cast<char>(c[0] >= 'A' && c[0] <= 'Z' ? c[0] - 'A' + 'a' : c[0]))
                  : text::foldForSearch(c);
        out.text += folded;
        out.sourceStart.insert(out.sourceStart.end(), folded.size(), i);
        out.sourceEnd.insert(out.sourceEnd.end(), folded.size(), i + n);
        i += n;
    }
    return out;
}

void findMatches(const FoldedLine& folded, std::string_view filter, int filterIndex,
                 std::vector<HighlightRange>& out) {
    const std::string needle = text::foldForSearch(filter);
    if (needle.empty()) return;
    for (std::size_t at = folded.text.find(needle); at != std::string::npos;
         at = folded.text.find(needle, at + needle.size())) {
        const std::size_t start = folded.sourceStart[at];
        const std::size_t end = folded.sourceEnd[at + needle.size() - 1];
        if (!out.empty() && out.back().filterIndex == filterIndex &&
            start < out.back().start + out.back().length)
            continue; // a folded character split between two matches marks once
        out.push_back({start, end - start, filterIndex});
    }
}

} // namespace

AppliedFilters AppliedFilters::fromFields(std::string_view field1, std::string_view field2) {
    return {applied(field1), applied(field2)};
}

bool AppliedFilters::showsClearButton(std::string_view field1, std::string_view field2) {
    return applied(field1) || applied(field2);
}

std::string countLabelText(const AppliedFilters& filters, std::int64_t totalFiltered, std::int64_t totalUnfiltered) {
    if (filters.anyActive()) return std::to_string(totalFiltered) + " / " + std::to_string(totalUnfiltered) + " lines";
    return std::to_string(totalUnfiltered) + " lines";
}

std::vector<HighlightRange> highlightRanges(std::string_view line, const AppliedFilters& filters) {
    if (!filters.anyActive() || line.empty()) return {};
    const FoldedLine folded = foldLine(line);
    std::vector<HighlightRange> first;
    std::vector<HighlightRange> second;
    if (filters.filter) findMatches(folded, *filters.filter, 0, first);
    if (filters.filter2) findMatches(folded, *filters.filter2, 1, second);

    // The first filter's marks keep only what the second's leave uncovered.
    std::vector<HighlightRange> out;
    std::size_t s = 0;
    for (const auto& mark : first) {
        std::size_t start = mark.start;
        const std::size_t end = mark.start + mark.length;
        while (s < second.size() && second[s].start + second[s].length <= start) ++s;
        for (std::size_t k = s; k < second.size() && second[k].start < end && start < end; ++k) {
            if (second[k].start > start) out.push_back({start, second[k].start - start, 0});
            start = std::max(start, second[k].start + second[k].length);
        }
        if (start < end) out.push_back({start, end - start, 0});
    }
    out.insert(out.end(), second.begin(), second.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return out;
}

} // namespace kelvora::logviewer
