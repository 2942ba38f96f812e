/*
 * Keeps a contiguous run of log lines in memory and extends or replaces it page by page. A request
 * method stamps a PageRequest through begin, fetchPage runs it against the repository without
 * touching the window, and apply merges the result. Each request handed out must end in apply or
 * fail, or a reset, because the loading flag blocks further requests until then. The generation
 * number ties a result to the reset it was requested after, so late pages are discarded.
 */
#include "logs/viewer/LogLineWindow.h"

#include <algorithm>
#include <limits>

#include "logs/viewer/ViewerLog.h"
#include "persistence/LogLineRepositoryProtocol.h"

namespace kelvora::logviewer {

namespace {

std::vector<LoadedLine> toLoaded(std::vector<LogLine>&& lines) {
    std::vector<LoadedLine> out;
    out.reserve(lines.size());
    for (auto& line : lines) out.push_back({line.lineNumber, std::move(line.text)});
    return out;
}

} // namespace

PageResult fetchPage(const LogLineRepositoryProtocol& repo, const PageRequest& request) {
    const auto& f = request.filters;
    const auto& id = request.sessionId;
    PageResult result;
    result.request = request;
    switch (request.kind) {
    case PageRequest::Kind::next:
    case PageRequest::Kind::first:
        result.lines = toLoaded(repo.fetchLinesAfter(id, request.afterLineNumber, logPageSize, f.filter, f.filter2));
        result.offset = request.nextOffset;
        break;
    case PageRequest::Kind::last: {
        // The largest possible line number as upper bound makes this the tail of the log, whatever
        // its length.
        result.lines = toLoaded(
            repo.fetchLinesBefore(id, std::numeric_limits<std::int64_t>::max(), logPageSize, f.filter, f.filter2));
        const auto count = repo.countLines(id, f.filter, f.filter2);
        // The offset is worked out from the end: with 1050 matching lines and 200 fetched, the
        // page starts at 850. The count is also kept as the filtered total, so the block after the
        // switch does not query it again.
        result.offset = count - static_cast<std::int64_t>(result.lines.size());
        result.totalFiltered = count;
        break;
    }
    case PageRequest::Kind::atLine: {
        // The page starts at the target, or at the nearest earlier kept line when the filters
        // hide it; beyond the end it is the last page.
        auto before = repo.fetchLinesBefore(id, request.line, 1, f.filter, f.filter2);
        // Asking for lines after `line - 1` lets the target itself come first when the filters
        // keep it.
        auto page = repo.fetchLinesAfter(id, request.line - 1, logPageSize, f.filter, f.filter2);
        const bool targetKept = !page.empty() && page.front().lineNumber == request.line;
        if (page.empty()) {
            page = repo.fetchLinesBefore(id, request.line, logPageSize, f.filter, f.filter2);
        } else if (!targetKept && !before.empty()) {
            if (static_cast<std::int64_t>(page.size()) == logPageSize) page.pop_back();
            page.insert(page.begin(), std::move(before.front()));
        }
        const std::int64_t first = page.empty() ? request.line : page.front().lineNumber;
        // The offset counts kept lines ahead of the page's first one, so it is a position in the
        // filtered list, not a line number.
        result.offset = repo.countLinesBefore(id, first, f.filter, f.filter2);
        result.lines = toLoaded(std::move(page));
        break;
    }
    }
    if (request.needsCounts) {
        if (!result.totalFiltered) result.totalFiltered = repo.countLines(id, f.filter, f.filter2);
        result.totalUnfiltered = repo.countLines(id, std::nullopt, std::nullopt);
    }
    return result;
}

std::vector<std::int64_t> LogLineWindow::loadedLineNumbers() const {
    std::vector<std::int64_t> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.lineNumber);
    return out;
}

// Clearing the loading flag lets a new request start while an old one is still running; raising
// the generation makes apply and fail ignore that old one when it comes back. The totals stay
// until a later page brings new counts.
void LogLineWindow::reset() {
    debugLog([] { return std::string("reset()"); });
    items_.clear();
    seen_.clear();
    start_ = 0;
    loading_ = false;
    ++generation_;
}

std::optional<PageRequest> LogLineWindow::begin(PageRequest request) {
    debugLog([&] {
        return "fetchPage(kind=" + std::to_string(static_cast<int>(request.kind)) + ", start=" + std::to_string(start_) +
               ", loaded=" + std::to_string(items_.size()) + ", total=" + std::to_string(totalFiltered_) +
               ", filterLength=" + std::to_string(request.filters.filter ? request.filters.filter->size() : 0) +
               ", filter2Length=" + std::to_string(request.filters.filter2 ? request.filters.filter2->size() : 0) +
               ", isLoading=" + (loading_ ? "true" : "false") + ")";
    });
    // One page at a time: a second request made before the first is settled gets nothing, which
    // also keeps two identical next pages from being fetched.
    if (loading_) return std::nullopt;
    loading_ = true;
    request.generation = generation_;
    request.sessionId = sessionId_;
    // Counts are asked for until a page carrying them has been applied in this generation. A
    // failed request leaves countedGeneration_ unchanged, so the next one asks again.
    request.needsCounts = request.needsCounts || countedGeneration_ != generation_;
    return request;
}

namespace {
PageRequest makeRequest(PageRequest::Kind kind, const AppliedFilters& filters, bool replaceExisting) {
    PageRequest r;
    r.kind = kind;
    r.filters = filters;
    r.replaceExisting = replaceExisting;
    r.needsCounts = false;
    return r;
}
} // namespace

std::optional<PageRequest> LogLineWindow::requestNextPage(const AppliedFilters& filters) {
    auto r = makeRequest(PageRequest::Kind::next, filters, false);
    // Paging continues from the last loaded line number rather than from a row offset, so gaps
    // left by the filters do not matter. The offset below only places the page: a start of 400
    // with 200 lines loaded gives 600.
    r.afterLineNumber = items_.empty() ? 0 : items_.back().lineNumber;
    r.nextOffset = start_ + static_cast<std::int64_t>(items_.size());
    return begin(std::move(r));
}

std::optional<PageRequest> LogLineWindow::requestFirstPage(const AppliedFilters& filters) {
    // The loaded lines stay in place until the replacing page is applied, so a failed request does
    // not empty the window.
    return begin(makeRequest(PageRequest::Kind::first, filters, true));
}

std::optional<PageRequest> LogLineWindow::requestLastPage(const AppliedFilters& filters) {
    return begin(makeRequest(PageRequest::Kind::last, filters, true));
}

std::optional<PageRequest> LogLineWindow::requestPageAtLine(std::int64_t line, const AppliedFilters& filters) {
    auto r = makeRequest(PageRequest::Kind::atLine, filters, true);
    r.line = line;
    return begin(std::move(r));
}

bool LogLineWindow::apply(PageResult result, std::int64_t* droppedDuplicates) {
    if (droppedDuplicates) *droppedDuplicates = 0;
    // The loading flag is left alone here, since it may now belong to a request made after the
    // reset.
    if (result.request.generation != generation_) {
        debugLog([&] { return "Dropped page of an earlier reset (generation=" + std::to_string(result.request.generation) + ")"; });
        return false;
    }
    if (result.totalFiltered) totalFiltered_ = *result.totalFiltered;
    if (result.totalUnfiltered) totalUnfiltered_ = *result.totalUnfiltered;
    if (result.request.needsCounts) countedGeneration_ = generation_;
    if (result.request.replaceExisting) {
        items_.clear();
        seen_.clear();
        start_ = result.offset;
    } else if (items_.empty()) {
        // An appended page leaves start_ alone, as it marks the first loaded line; only a page
        // landing in an empty window sets it.
        start_ = result.offset;
    }
    std::int64_t dropped = 0;
    const std::size_t original = items_.size() + result.lines.size();
    items_.reserve(items_.size() + result.lines.size());
    for (auto& line : result.lines) {
        // seen_ holds the line number of every item, so a line that arrives twice keeps its first
        // copy and is only counted the second time.
        if (seen_.insert(line.lineNumber).second)
            items_.push_back(std::move(line));
        else
            ++dropped;
    }
    if (droppedDuplicates) *droppedDuplicates = dropped;
    if (dropped > 0) {
        viewerLogger().error("Dropped duplicate log line item(s) before snapshot (dropped=" + std::to_string(dropped) +
                             ", original=" + std::to_string(original) + ", unique=" + std::to_string(items_.size()) + ")");
    }
    loading_ = false;
    debugLog([&] {
        return "Loaded page offset=" + std::to_string(result.offset) + " got=" + std::to_string(result.lines.size()) +
               " total=" + std::to_string(totalFiltered_);
    });
    return true;
}

bool LogLineWindow::fail(const PageRequest& request) {
    // A failure from before a reset must not clear the flag of a newer request. For a current one
    // the loaded lines are kept and a new request becomes possible.
    if (request.generation != generation_) return false;
    loading_ = false;
    return true;
}

void LogLineWindow::showError(const std::string& message) {
    items_.assign(1, LoadedLine{1, "ERROR: " + message});
    // seen_ is rebuilt along with the items, because apply relies on both describing the same
    // lines.
    seen_ = {1};
    start_ = 0;
}

} // namespace kelvora::logviewer
