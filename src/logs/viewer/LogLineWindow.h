#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "logs/viewer/LogFilters.h"
#include "logs/viewer/LogNavigation.h"
#include "support/Uuid.h"

namespace kelvora {
class LogLineRepositoryProtocol;
}

namespace kelvora::logviewer {

// One loaded line, owning its text.
struct LoadedLine {
    std::int64_t lineNumber = 0;
    std::string text;

    friend bool operator==(const LoadedLine&, const LoadedLine&) = default;
};

// A page fetch as the window asks for it: run it anywhere (`fetchPage`), hand the result back
// to the window's thread (`LogLineWindow::apply`).
struct PageRequest {
    enum class Kind { next, first, last, atLine };
    Kind kind = Kind::next;
    std::uint64_t generation = 0;
    Uuid sessionId;
    AppliedFilters filters;
    std::int64_t afterLineNumber = 0; // next: the last loaded line
    std::int64_t nextOffset = 0;      // next: the position the page starts at
    std::int64_t line = 0;            // atLine: the target
    bool replaceExisting = false;
    bool needsCounts = true; // stored lines do not change after an import: once per generation
};

struct PageResult {
    PageRequest request;
    std::vector<LoadedLine> lines;
    std::int64_t offset = 0; // position of the first line among the filtered lines
    std::optional<std::int64_t> totalFiltered;
    std::optional<std::int64_t> totalUnfiltered;
};

inline constexpr std::int64_t logPageSize = 1000;

// The store's side of a page: pages by key (after the last loaded line, before the end, around
// a target line), plus the two counts when asked. Throws the store's errors.
PageResult fetchPage(const LogLineRepositoryProtocol& repository, const PageRequest& request);

// The loaded window of one log viewer, owned by its window and used on one thread. Each reset
// starts a new generation; a page fetched for an older generation is dropped when it arrives.
class LogLineWindow {
public:
    explicit LogLineWindow(Uuid sessionId) : sessionId_(sessionId) {}

    const std::vector<LoadedLine>& loadedItems() const { return items_; }
    std::vector<std::int64_t> loadedLineNumbers() const;
    std::int64_t loadedRangeStart() const { return start_; }
    std::int64_t totalFilteredCount() const { return totalFiltered_; }
    std::int64_t totalUnfilteredCount() const { return totalUnfiltered_; }
    bool isLoadingMore() const { return loading_; }
    std::uint64_t generation() const { return generation_; }

    // Empties the window and starts a new generation; a running fetch is not waited for.
    void reset();

    // Each returns the fetch to run, or nothing while one runs (the call is then ignored).
    std::optional<PageRequest> requestNextPage(const AppliedFilters& filters);
    std::optional<PageRequest> requestFirstPage(const AppliedFilters& filters);
    std::optional<PageRequest> requestLastPage(const AppliedFilters& filters);
    std::optional<PageRequest> requestPageAtLine(std::int64_t line, const AppliedFilters& filters);

    // Whether scrolling to the bottom should fetch: more filtered lines lie after the window.
    bool hasMoreAfter() const { return start_ + static_cast<std::int64_t>(items_.size()) < totalFiltered_; }

    // Applies a fetched page; false when it belongs to an older generation (dropped). The number
    // of repeated lines dropped goes to `droppedDuplicates`.
    bool apply(PageResult result, std::int64_t* droppedDuplicates = nullptr);
    // A failed fetch of this generation ends the loading state; the window stays as it was.
    bool fail(const PageRequest& request);

    // The single error row: line 1, "ERROR: <message>".
    void showError(const std::string& message);

private:
    std::optional<PageRequest> begin(PageRequest request);

    Uuid sessionId_;
    std::vector<LoadedLine> items_;
    std::unordered_set<std::int64_t> seen_;
    std::int64_t start_ = 0;
    std::int64_t totalFiltered_ = 0;
    std::int64_t totalUnfiltered_ = 0;
    bool loading_ = false;
    std::uint64_t generation_ = 0;
    std::optional<std::uint64_t> countedGeneration_;
};

} // namespace kelvora::logviewer
