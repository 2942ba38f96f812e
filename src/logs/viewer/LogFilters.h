#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::logviewer {

// The two filter texts as applied: each field trimmed of spaces and tabs (not newlines), absent
// when nothing is left. The store narrows by the first, and by both when both are set; a second
// text alone narrows nothing but is still highlighted.
struct AppliedFilters {
    std::optional<std::string> filter;
    std::optional<std::string> filter2;

    static AppliedFilters fromFields(std::string_view field1, std::string_view field2);

    bool anyActive() const { return filter.has_value() || filter2.has_value(); }
    // The clear button shows while either field holds more than blanks.
    static bool showsClearButton(std::string_view field1, std::string_view field2);

    friend bool operator==(const AppliedFilters&, const AppliedFilters&) = default;
};

// "<filtered> / <all> lines" while a filter is active, else "<all> lines".
std::string countLabelText(const AppliedFilters& filters, std::int64_t totalFiltered, std::int64_t totalUnfiltered);

// A marked stretch of a displayed line, in UTF-8 bytes of that line.
struct HighlightRange {
    std::size_t start = 0;
    std::size_t length = 0;
    int filterIndex = 0; // 0 for the first filter, 1 for the second

    friend bool operator==(const HighlightRange&, const HighlightRange&) = default;
};

// Every occurrence of the applied filters in `line`, found with the store's case and diacritic
// folding and mapped back to whole characters of the line as shown; ascending, not overlapping,
// none past the end. Where the two filters' marks overlap, the second filter's mark wins.
std::vector<HighlightRange> highlightRanges(std::string_view line, const AppliedFilters& filters);

} // namespace kelvora::logviewer
