/*
 * Keeps the loaded lines, filters, selection and navigation target of a log window in step.
 * Loading or changing a filter resets the window and fetches a page on the executor; pageArrived
 * applies it, refreshes the line numbers and asks the navigation what comes next. That answer may
 * be a scroll or another fetch, so one jump can take several rounds. Selections are row positions
 * among the loaded lines, not line numbers, and lose their meaning when the rows are replaced.
 */
#include "ui/logviewer/LogViewerViewModel.h"

#include <algorithm>
#include <chrono>

#include <QPointer>

#include "config/AppSettings.h"
#include "logs/viewer/LogExport.h"
#include "logs/viewer/ViewerLog.h"
#include "persistence/LogLineRepositoryProtocol.h"
#include "ui/base/UiContext.h"
#include "ui/base/DesktopServices.h"
#include "ui/logviewer/LogLineTableModel.h"

namespace kelvora::ui {

using logviewer::debugLog;
using logviewer::NavigationAction;
using logviewer::PageRequest;
using logviewer::PageResult;

namespace {
constexpr const char* pageKind = "logViewer.page";
} // namespace

LogViewerViewModel::LogViewerViewModel(Uuid sessionId, const LogLineRepositoryProtocol& repository, UiContext& context,
                                       QObject* parent)
    : QObject(parent),
      sessionId_(sessionId),
      repository_(repository),
      context_(context),
      window_(sessionId),
      timer_(this, context.scheduler()),
      poster_(this) {
    // The table model is built over the window's own items and gets no rows later, so each change
    // to the window has to be paired with clear, showReplaced or showAppended.
    lines_ = new LogLineTableModel(window_.loadedItems(), this);
    debugLog([&] { return "LogViewerTableController.init(sessionId=" + sessionId_.toString() + ")"; });
}

LogViewerViewModel::~LogViewerViewModel() = default;

int LogViewerViewModel::debounceMs(bool goLine) const {
    // Read on each call, so a changed setting counts from the next keystroke. A negative setting
    // becomes 0.
    const auto* settings = context_.services().settings;
    if (!settings) return goLine ? 500 : 250;
    return std::max(0, goLine ? settings->goToLineDebounceMs.get() : settings->filterDebounceMs.get());
}

// MARK: import

void LogViewerViewModel::startImport(logviewer::LogImporter& importer, std::string path,
                                     std::optional<std::string> filter1, std::optional<std::string> filter2,
                                     std::optional<Uuid> folderSessionId) {
    // Set before the work is queued, so the label and progress show while the task waits. The
    // importer is captured by reference and must outlive the task; the path and filters are copied
    // because the task runs elsewhere.
    beginImport();
    backgroundCall(
        context_.executor(), poster_, generations_, "logViewer.import",
        [&importer, id = sessionId_, path = std::move(path), filter1, filter2, folderSessionId] {
            return logviewer::runWindowParseTask(importer, id, path, filter1, filter2, folderSessionId);
        },
        [this, filter1, filter2](const logviewer::ParseTaskResult& result) { finishImport(result, filter1, filter2); },
        [this](const WorkError& error) { showError(error.text()); });
}

void LogViewerViewModel::beginImport() {
    importing_ = true;
    countLabel_ = QStringLiteral("Importing log…");
    Q_EMIT stateChanged();
}

void LogViewerViewModel::finishImport(const logviewer::ParseTaskResult& result, const std::optional<std::string>& filter1,
                                      const std::optional<std::string>& filter2) {
    // Cleared before the branches, which signal state changes that make the view read
    // progressVisible. The preset branch does not load a first page itself, since applying the
    // filters already resets and fetches.
    importing_ = false;
    switch (result.kind) {
    case logviewer::ParseTaskResult::Kind::loadInitialPage:
        countLabel_ = QStringLiteral("0 / 0 lines");
        loadInitialPage();
        break;
    case logviewer::ParseTaskResult::Kind::applyPresetFilters:
        countLabel_ = QStringLiteral("0 / 0 lines");
        applyUITestFilters(filter1, filter2);
        break;
    case logviewer::ParseTaskResult::Kind::showError:
        showError(result.errorMessage);
        break;
    }
}

// MARK: loading

logviewer::LoadedWindow LogViewerViewModel::loadedWindow() const {
    return {lineNumbers_, window_.totalFilteredCount(), window_.loadedRangeStart()};
}

void LogViewerViewModel::loadInitialPage() {
    debugLog([] { return std::string("loadInitialPage()"); });
    resetAndFetch();
}

void LogViewerViewModel::resetAndFetch() {
    // The table lets go of its rows before the window drops the items behind them. Callers set
    // applied_ and capture the selected line beforehand, because the selection and line numbers
    // are gone after this. The navigation is left alone, so a pending target survives the reset.
    lines_->clear();
    window_.reset();
    lineNumbers_.clear();
    selected_.clear();
    fetch(window_.requestNextPage(applied_));
}

void LogViewerViewModel::fetch(std::optional<PageRequest> request) {
    // The window may decline a request; nothing is fetched then, but the view still hears of the
    // state.
    if (!request) {
        Q_EMIT stateChanged();
        return;
    }
    // The repository is used by reference from the executor, so it has to outlive running fetches.
    // The request is copied into the failure handler too, so the window can tell which fetch
    // failed.
    backgroundCall(
        context_.executor(), poster_, generations_, pageKind,
        [&repository = repository_, request = *request] { return logviewer::fetchPage(repository, request); },
        [this](PageResult result) { pageArrived(std::move(result)); },
        [this, request = *request](const WorkError& error) { pageFailed(request, error.text()); });
    Q_EMIT stateChanged();
}

void LogViewerViewModel::pageArrived(PageResult result) {
    if (result.request.generation != window_.generation()) return; // a page of an earlier reset
    // Both facts are read before the apply below, which moves the result away and fills the
    // window.
    const bool replacing = result.request.replaceExisting;
    const bool wasEmpty = window_.loadedItems().empty();
    if (replacing) lines_->clear();
    if (!window_.apply(std::move(result))) return;
    // The first page into an empty table is announced like a replacement; later ones only add
    // rows.
    if (replacing || wasEmpty) lines_->showReplaced();
    else lines_->showAppended();
    // Refreshed before the navigation is asked, as its decision rests on these numbers. A
    // replacement also voids the selected row positions.
    lineNumbers_ = window_.loadedLineNumbers();
    if (replacing) selected_.clear();
    updateCountLabel();
    // A target not yet loaded leads to another fetch, whose arrival comes back here, until the
    // action is a scroll or none.
    carryOut(navigation_.nextAction(loadedWindow()));
    Q_EMIT stateChanged();
}

void LogViewerViewModel::pageFailed(const PageRequest& request, const std::string& error) {
    // A failure the window does not accept is neither logged nor signalled.
    if (!window_.fail(request)) return;
    logviewer::viewerLogger().error("Fetch page failed: " + error);
    Q_EMIT stateChanged();
}

void LogViewerViewModel::carryOut(const NavigationAction& action) {
    using Kind = NavigationAction::Kind;
    switch (action.kind) {
    case Kind::none:
        break;
    case Kind::scrollToRow:
        // Set before the signal, so when the view reports the same row back, setSelectedRows finds
        // no change and stays quiet. The state signal is left to the callers, which send it after
        // this returns.
        selected_ = {action.row};
        Q_EMIT scrollToRowRequested(static_cast<int>(action.row), action.alignBottom);
        break;
    case Kind::fetchNext:
        fetch(window_.requestNextPage(applied_));
        break;
    case Kind::fetchFirst:
        fetch(window_.requestFirstPage(applied_));
        break;
    case Kind::fetchLast:
        fetch(window_.requestLastPage(applied_));
        break;
    case Kind::fetchAtLine:
        fetch(window_.requestPageAtLine(action.line, applied_));
        break;
    }
}

void LogViewerViewModel::triggerNavigationScroll() {
    debugLog([&] {
        return "triggerNavigationScroll(loadedItems=" + std::to_string(lineNumbers_.size()) +
               ", total=" + std::to_string(window_.totalFilteredCount()) +
               ", start=" + std::to_string(window_.loadedRangeStart()) + ")";
    });
    // With nothing loaded the target waits for the page that is fetched now.
    if (lineNumbers_.empty()) fetch(window_.requestNextPage(applied_));
    else carryOut(navigation_.nextAction(loadedWindow()));
    Q_EMIT stateChanged();
}

void LogViewerViewModel::scrolledNearBottom() {
    // The view may report the bottom on every scroll step; the loading check keeps that to one
    // fetch at a time.
    if (window_.isLoadingMore() || !window_.hasMoreAfter()) return;
    fetch(window_.requestNextPage(applied_));
}

void LogViewerViewModel::showError(const std::string& message) {
    logviewer::viewerLogger().error("showError(message=" + message + ")");
    // Also needed here because a failed import task comes straight to this method without passing
    // through finishImport.
    importing_ = false;
    // The old rows leave the table before the window swaps its items for the message, which is
    // then shown as newly added rows.
    lines_->clear();
    window_.showError(message);
    lineNumbers_ = window_.loadedLineNumbers();
    lines_->showAppended();
    selected_.clear();
    countLabel_ = QStringLiteral("Error");
    Q_EMIT stateChanged();
}

// MARK: filters

void LogViewerViewModel::setFilterText(const QString& text) { setFieldText(filterText_, text); }

void LogViewerViewModel::setFilter2Text(const QString& text) { setFieldText(filter2Text_, text); }

void LogViewerViewModel::setFieldText(QString& field, const QString& text) {
    // Equal text returns early, so a view writing back a value set by the model starts no
    // debounce. Both filters share one timer: with a 250 ms delay, edits at 0 and 200 ms give a
    // single applyFilter at 450 ms.
    if (text == field) return;
    field = text;
    filterDebounce_.cancel();
    filterDebounce_ = timer_.after(std::chrono::milliseconds(debounceMs(false)), [this] { applyFilter(); });
}

void LogViewerViewModel::applyFilter() {
    debugLog([] { return std::string("applyFilter()"); });
    const auto first = filterText_.toStdString();
    const auto second = filter2Text_.toStdString();
    // Has to run before the reset: it turns the selected row into a line number while the old rows
    // are still known, and a line number keeps its meaning under another filter.
    navigation_.captureFirstSelectedLine(lineNumbers_, selected_.empty() ? std::nullopt : std::optional(selected_.front()));
    clearVisible_ = logviewer::AppliedFilters::showsClearButton(first, second);
    applied_ = logviewer::AppliedFilters::fromFields(first, second);
    updateSecondBar();
    resetAndFetch();
}

void LogViewerViewModel::clearFilter() {
    debugLog([] { return std::string("clearFilter()"); });
    // Without the cancel, an edit made just before would still fire and fetch a second time. The
    // fields are emptied directly rather than through the setters, so no new debounce starts, and
    // fieldsChanged tells the view.
    filterDebounce_.cancel();
    navigation_.captureFirstSelectedLine(lineNumbers_, selected_.empty() ? std::nullopt : std::optional(selected_.front()));
    filterText_.clear();
    filter2Text_.clear();
    clearVisible_ = false;
    applied_ = {};
    Q_EMIT fieldsChanged();
    updateSecondBar();
    resetAndFetch();
}

void LogViewerViewModel::dismissSecondFilter() {
    debugLog([] { return std::string("dismissSecondFilter()"); });
    filterDebounce_.cancel();
    navigation_.captureFirstSelectedLine(lineNumbers_, selected_.empty() ? std::nullopt : std::optional(selected_.front()));
    filter2Text_.clear();
    // Just the second filter is dropped; the rest of applied_ stays in force for the new fetch.
    applied_.filter2.reset();
    Q_EMIT fieldsChanged();
    resetAndFetch();
}

void LogViewerViewModel::triggerExceptionFilter() {
    debugLog([] { return std::string("triggerExceptionFilter()"); });
    filterText_ = QStringLiteral("Exception");
    Q_EMIT fieldsChanged();
    // Applied at once, without the debounce. The second field keeps its text and takes part in
    // this filter as well.
    applyFilter();
}

void LogViewerViewModel::applyUITestFilters(const std::optional<std::string>& filter1,
                                            const std::optional<std::string>& filter2) {
    debugLog([] { return std::string("applyUITestFilters()"); });
    filterDebounce_.cancel();
    // A missing preset empties its field, so text left from before cannot mix into the result.
    filterText_ = QString::fromStdString(filter1.value_or(""));
    filter2Text_ = QString::fromStdString(filter2.value_or(""));
    Q_EMIT fieldsChanged();
    applyFilter();
}

void LogViewerViewModel::updateSecondBar() {
    const bool wanted = logviewer::AppliedFilters::showsClearButton(filterText_.toStdString(), filter2Text_.toStdString());
    // Signalled on a real change only, so typing more characters does not show the bar again and
    // again.
    if (wanted == secondBarShown_) return;
    secondBarShown_ = wanted;
    Q_EMIT secondBarShownChanged(wanted);
}

void LogViewerViewModel::updateCountLabel() {
    // Takes its totals from the window, so it runs after a page has been applied.
    countLabel_ = QString::fromStdString(
        logviewer::countLabelText(applied_, window_.totalFilteredCount(), window_.totalUnfilteredCount()));
}

// MARK: navigation

void LogViewerViewModel::setGoLineText(const QString& text) {
    // Go-to-line has its own timer, so typing here does not delay a pending filter. The early
    // return also swallows the empty text a view may write back after performGoToLine clears the
    // field.
    if (text == goLineText_) return;
    goLineText_ = text;
    goLineDebounce_.cancel();
    goLineDebounce_ = timer_.after(std::chrono::milliseconds(debounceMs(true)), [this] { performGoToLine(); });
}

void LogViewerViewModel::performGoToLine() {
    debugLog([&] { return "performGoToLine(inputLength=" + std::to_string(goLineText_.size()) + ")"; });
    // Rejected input stays in the field for the user to finish; accepted input is cleared, and the
    // target waits in the navigation. The log line above gives just the length, never the text.
    if (!navigation_.requestGoToLine(goLineText_.toStdString())) return;
    goLineText_.clear();
    Q_EMIT fieldsChanged();
    triggerNavigationScroll();
}

void LogViewerViewModel::goFirstLine() { jumpToBoundary(true); }

void LogViewerViewModel::goLastLine() { jumpToBoundary(false); }

void LogViewerViewModel::jumpToBoundary(bool first) {
    debugLog([first] { return std::string(first ? "handleGoFirstLine()" : "handleGoLastLine()"); });
    // A number typed just before must not fire later and replace this jump.
    goLineDebounce_.cancel();
    goLineText_.clear();
    Q_EMIT fieldsChanged();
    if (first) navigation_.goFirstLine();
    else navigation_.goLastLine();
    triggerNavigationScroll();
}

void LogViewerViewModel::goToPreviousLine() { moveSelection(-1); }

void LogViewerViewModel::goToNextLine() { moveSelection(1); }

void LogViewerViewModel::moveSelection(int step) {
    // Gets just the count of loaded rows, and no page is fetched here. No result leaves the
    // selection as it was; otherwise the new row goes to the top of the view in both directions.
    const auto row = logviewer::LogNavigation::moveSelection(static_cast<std::int64_t>(lineNumbers_.size()), selected_, step);
    if (!row) return;
    selected_ = {*row};
    Q_EMIT scrollToRowRequested(static_cast<int>(*row), false);
    Q_EMIT stateChanged();
}

// MARK: selection

void LogViewerViewModel::setSelectedRows(std::vector<std::int64_t> rows) {
    // The other methods take the front as the lowest selected row, and the comparison below works
    // only on equal order.
    std::sort(rows.begin(), rows.end());
    if (rows == selected_) return;
    selected_ = std::move(rows);
    Q_EMIT stateChanged();
}

bool LogViewerViewModel::previousLineEnabled() const {
    // The upper bound covers a selection that reaches past the loaded rows. With 200 rows loaded,
    // row 0 has no previous line, and row 199 has a previous but no next, as 199 + 1 is not below
    // 200.
    return selected_.size() == 1 && selected_.front() > 0 &&
           selected_.front() < static_cast<std::int64_t>(lineNumbers_.size());
}

bool LogViewerViewModel::nextLineEnabled() const {
    return selected_.size() == 1 && selected_.front() + 1 < static_cast<std::int64_t>(lineNumbers_.size()) &&
           selected_.front() >= 0;
}

bool LogViewerViewModel::progressVisible() const {
    // A page fetched by plain scrolling shows no progress; a fetch does so only while a jump waits
    // for its target.
    return importing_ || (window_.isLoadingMore() && navigation_.pendingTarget().has_value());
}

QString LogViewerViewModel::selectionAccessibilityValue() const {
    // Checked before indexing, since the row must lie within the loaded lines. With rows 2 and 5
    // selected and line numbers starting 10, 14, 20, the value is selectedLine:20.
    if (selected_.empty() || selected_.front() < 0 || selected_.front() >= static_cast<std::int64_t>(lineNumbers_.size()))
        return QStringLiteral("selectedLine:none");
    return QStringLiteral("selectedLine:") + QString::number(lineNumbers_[static_cast<std::size_t>(selected_.front())]);
}

// MARK: export

void LogViewerViewModel::exportSelection(QWidget* parent, const QString& windowTitle) {
    debugLog([&] {
        return "handleExportSelection(selectedRows=" + std::to_string(selected_.size()) + ")";
    });
    if (selected_.empty()) return;
    // The selected rows are positions in this list, so all loaded lines are copied in order, not
    // just the selected ones.
    std::vector<logviewer::LogLineItem> loaded;
    loaded.reserve(window_.loadedItems().size());
    for (const auto& line : window_.loadedItems()) loaded.push_back({line.lineNumber, line.text});
    // Captured now: later pages do not change what is written.
    auto text = logviewer::exportText(loaded, selected_);
    FilePanelRequest request;
    request.kind = FilePanelKind::save;
    request.title = QStringLiteral("Export Selected Lines");
    request.suggestedName =
        QString::fromStdString(logviewer::exportFileName(windowTitle.toStdString(), selected_.size(), context_.clock().now()));
    request.nameFilters = {QStringLiteral("Plain text (*.txt)")};
    context_.presentFilePanel(
        parent, PanelPurpose::logExport, std::nullopt, std::move(request),
        [this, guard = QPointer<QObject>(this), text = std::move(text)](std::optional<std::filesystem::path> chosen) {
            // The panel may answer after the model is gone, so the guard is tested before anything
            // reaches through this. No path means the user cancelled.
            if (!chosen || !guard) return;
            try {
                logviewer::writeExport(*chosen, text);
            } catch (const std::exception& e) {
                logviewer::viewerLogger().error(std::string("exportSelection failed: ") + e.what());
                Q_EMIT exportFailed(QString::fromStdString(e.what()));
                // Leaves before the reveal, so a file is shown to the user only after it was
                // written.
                return;
            }
            context_.fileRevealer().reveal({*chosen});
        });
}

} // namespace kelvora::ui
