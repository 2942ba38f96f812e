/*
 * Keeps one pending scroll target and decides, from what is loaded, which page to fetch or row to
 * select to reach it. A typed line, a captured selection or a first/last command sets the target;
 * nextAction then turns it into one action. A fetch leaves the target pending, so the caller asks
 * again once the page has arrived, while a scroll or giving up clears it.
 */
#include "logs/viewer/LogNavigation.h"

#include <algorithm>
#include <charconv>

#include "support/Text.h"

namespace kelvora::logviewer {

std::optional<std::int64_t> parseGoToLine(std::string_view field) {
    std::string_view s = text::trimSpacesAndTabs(field);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The digit check comes before from_chars because from_chars takes a minus sign itself: "+-5"
    // still holds "-5" here and is refused.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Digits alone can still overflow: 9223372036854775808 is one too large and gives no target.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    if (negative || value < 1) return std::nullopt;
    return value;
}

bool LogNavigation::requestGoToLine(std::string_view field) {
    const auto line = parseGoToLine(field);
    // A refused text leaves an earlier pending target as it was.
    if (!line) return false;
    target_ = *line;
    return true;
}

void LogNavigation::captureFirstSelectedLine(const std::vector<std::int64_t>& lineNumbers,
                                             std::optional<std::int64_t> firstSelectedRow) {
    // A missing or out-of-range row clears the target, so an older one cannot take effect after
    // the filter change.
    if (firstSelectedRow && *firstSelectedRow >= 0 &&
        *firstSelectedRow < static_cast<std::int64_t>(lineNumbers.size()))
        target_ = lineNumbers[static_cast<std::size_t>(*firstSelectedRow)];
    else
        target_.reset();
}

bool LogNavigation::shouldJumpToFirstPage(const LoadedWindow& w) const {
    // An empty target_ compares unequal to the sentinel, so no separate check is needed.
    return target_ == firstLineTarget && w.total >= 1 && w.count() > 0 && w.start > 0;
}

bool LogNavigation::shouldJumpToLastPage(const LoadedWindow& w) const {
    return target_ == lastLineTarget && w.total >= 1 && w.count() > 0 && w.end() < w.total;
}

NavigationAction LogNavigation::nextAction(const LoadedWindow& w) {
    if (shouldJumpToFirstPage(w)) return {NavigationAction::Kind::fetchFirst};
    if (shouldJumpToLastPage(w)) return {NavigationAction::Kind::fetchLast};
    return attemptPendingScroll(w);
}

NavigationAction LogNavigation::apply(NavigationAction action) {
    // Fetch actions carry clearsTarget = false and so keep the target for the next attempt.
    if (action.clearsTarget) target_.reset();
    return action;
}

NavigationAction LogNavigation::attemptPendingScroll(const LoadedWindow& w) {
    using Kind = NavigationAction::Kind;
    if (!target_) return {};
    const std::int64_t n = w.count();
    const auto scroll = [](std::int64_t row, bool bottom) { return NavigationAction{Kind::scrollToRow, row, bottom, 0, true}; };
    const NavigationAction giveUp{Kind::none, 0, false, 0, true};

    if (*target_ == firstLineTarget) {
        if (n > 0) return apply(w.start == 0 ? scroll(0, false) : NavigationAction{Kind::fetchFirst});
        return apply(w.total <= 0 ? giveUp : NavigationAction{Kind::fetchFirst});
    }
    if (*target_ == lastLineTarget) {
        // With start 2000, 500 rows and a total of 2500, the end is reached and row 499 is
        // selected; with a total of 2600 the last page is fetched first.
        if (n > 0) return apply(w.end() >= w.total ? scroll(n - 1, true) : NavigationAction{Kind::fetchLast});
        return apply(w.total <= 0 ? giveUp : NavigationAction{Kind::fetchLast});
    }

    const std::int64_t line = *target_;
    if (n == 0) return apply(w.start >= w.total ? giveUp : NavigationAction{Kind::fetchAtLine, 0, false, line});
    const auto& lines = w.lineNumbers;
    // A window in line order (pages by key) is searched by halves; the nearest kept line at or
    // before the target is the answer when the target itself is hidden by the filters.
    const auto after = std::upper_bound(lines.begin(), lines.end(), line);
    const bool sorted = std::is_sorted(lines.begin(), lines.end());
    if (sorted) {
        const bool beforeWindow = after == lines.begin();
        const bool beyondWindow = after == lines.end();
        const bool windowHasStart = w.start == 0;
        const bool windowHasEnd = w.end() >= w.total;
        // A target past the last loaded line counts as found only when the window reaches the end;
        // otherwise a later page may hold it.
        if (!beforeWindow && (!beyondWindow || windowHasEnd)) {
            const auto row = static_cast<std::int64_t>(after - lines.begin()) - 1;
            const bool exact = lines[static_cast<std::size_t>(row)] == line;
            // Beyond the last line: the last row, at the bottom of the view.
            return apply(scroll(row, !exact && beyondWindow));
        }
        if (beforeWindow && windowHasStart) return apply(giveUp); // nothing kept at or before it
        // Reached when the target lies before a window that has earlier lines, or after one that
        // has later lines.
        return apply({Kind::fetchAtLine, 0, false, line});
    }
    // Rows out of order (never produced by this window): the plain linear search.
    for (std::int64_t i = 0; i < n; ++i)
        if (lines[static_cast<std::size_t>(i)] == line) return apply(scroll(i, false));
    return apply({Kind::fetchAtLine, 0, false, line});
}

std::optional<std::int64_t> LogNavigation::moveSelection(std::int64_t loadedCount,
                                                         const std::vector<std::int64_t>& selectedRows, int step) {
    if (selectedRows.size() != 1) return std::nullopt;
    const std::int64_t row = selectedRows.front();
    if (row < 0 || row >= loadedCount) return std::nullopt;
    const std::int64_t next = row + step;
    // Stepping past either end gives nothing rather than wrapping round: row 2 of 3 with step 1
    // has no next row.
    if (next < 0 || next >= loadedCount) return std::nullopt;
    return next;
}

} // namespace kelvora::logviewer
