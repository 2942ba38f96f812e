#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvora::logviewer {

// One loaded row of the viewer.
struct LogLineItem {
    std::int64_t lineNumber = 0;
    std::string_view text;
};

// What the window knows when a navigation decision is taken: the line numbers of the loaded
// rows in table order, the filtered total and the position of the first loaded row.
struct LoadedWindow {
    const std::vector<std::int64_t>& lineNumbers;
    std::int64_t total = 0;
    std::int64_t start = 0;

    std::int64_t count() const { return static_cast<std::int64_t>(lineNumbers.size()); }
    std::int64_t end() const { return start + count(); }
};

// The pending scroll target: a line number, or one of the two sentinels.
inline constexpr std::int64_t firstLineTarget = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t lastLineTarget = std::numeric_limits<std::int64_t>::max();

// The go-to-line field: trimmed of spaces and tabs, then an optional sign and at least one ASCII
// digit, nothing else, fitting in 64 bits and at least 1. Anything else is no target.
std::optional<std::int64_t> parseGoToLine(std::string_view field);

// What to do for the pending target after a page load or a navigation request.
struct NavigationAction {
    enum class Kind {
        none,         // nothing (no target, or the target was given up)
        scrollToRow,  // select `row`, at the top of the view or aligned to its bottom
        fetchNext,    // the page after the loaded window
        fetchFirst,   // the first page, replacing the window
        fetchLast,    // the last page, replacing the window
        fetchAtLine,  // the page holding `line` (or the nearest earlier kept line), replacing the window
    };
    Kind kind = Kind::none;
    std::int64_t row = 0;
    bool alignBottom = false;
    std::int64_t line = 0;
    bool clearsTarget = false; // the target is reached or given up

    friend bool operator==(const NavigationAction&, const NavigationAction&) = default;
};

// The navigation state of one window: the pending target and its decisions. No widgets: the
// caller carries out the returned actions.
class LogNavigation {
public:
    std::optional<std::int64_t> pendingTarget() const { return target_; }

    void goFirstLine() { target_ = firstLineTarget; }
    void goLastLine() { target_ = lastLineTarget; }
    // An accepted go-to-line sets the target and returns true (the field is then emptied).
    bool requestGoToLine(std::string_view field);
    // Before a filter change: the first selected row's line becomes the target, or none.
    void captureFirstSelectedLine(const std::vector<std::int64_t>& lineNumbers, std::optional<std::int64_t> firstSelectedRow);

    bool shouldJumpToFirstPage(const LoadedWindow& w) const;
    bool shouldJumpToLastPage(const LoadedWindow& w) const;

    // The controller's whole step: a boundary jump when one is due, else the pending scroll.
    NavigationAction nextAction(const LoadedWindow& w);
    NavigationAction attemptPendingScroll(const LoadedWindow& w);

    // The previous/next buttons: the row to move to, when exactly one row is selected.
    static std::optional<std::int64_t> moveSelection(std::int64_t loadedCount, const std::vector<std::int64_t>& selectedRows,
                                                     int step);

private:
    NavigationAction apply(NavigationAction action);

    std::optional<std::int64_t> target_;
};

} // namespace kelvora::logviewer
