#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "logs/viewer/LogFilters.h"
#include "logs/viewer/LogImporter.h"
#include "logs/viewer/LogLineWindow.h"
#include "logs/viewer/LogNavigation.h"
#include "support/Uuid.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

class QWidget;

namespace kelvora {
class LogLineRepositoryProtocol;
}

namespace kelvora::ui {

class LogLineTableModel;
class UiContext;

// The logic of one log viewer window: the loaded window of lines over the store, the two
// filters with their debounce, the pending navigation target with the go-to-line debounce, the
// selection-driven buttons and the export of the selected lines. Page fetches run on the
// context's executor; a page arriving after the model is gone, or for an earlier reset, is
// dropped. Texts the user types are never logged. UI thread only.
class LogViewerViewModel : public QObject {
    Q_OBJECT

public:
    LogViewerViewModel(Uuid sessionId, const LogLineRepositoryProtocol& repository, UiContext& context,
                       QObject* parent = nullptr);
    ~LogViewerViewModel() override;

    const Uuid& sessionId() const { return sessionId_; }
    LogLineTableModel* lines() const { return lines_; }
    const logviewer::LogLineWindow& window() const { return window_; }
    const logviewer::AppliedFilters& appliedFilters() const { return applied_; }
    std::optional<std::int64_t> pendingTarget() const { return navigation_.pendingTarget(); }

    // The parse task behind a new window, on the executor: the log is imported unless stored,
    // then the first page, the preset filters or the error row. `folderSessionId` as the
    // importer takes it.
    void startImport(logviewer::LogImporter& importer, std::string path, std::optional<std::string> filter1,
                     std::optional<std::string> filter2, std::optional<Uuid> folderSessionId = std::nullopt);
    // Importing until the result is handed over.
    void beginImport();
    void finishImport(const logviewer::ParseTaskResult& result, const std::optional<std::string>& filter1,
                      const std::optional<std::string>& filter2);
    bool isImporting() const { return importing_; }

    void loadInitialPage();
    void applyUITestFilters(const std::optional<std::string>& filter1, const std::optional<std::string>& filter2);
    void showError(const std::string& message);

    // The fields as typed; each change (re)starts its debounce.
    void setFilterText(const QString& text);
    void setFilter2Text(const QString& text);
    void setGoLineText(const QString& text);
    const QString& filterText() const { return filterText_; }
    const QString& filter2Text() const { return filter2Text_; }
    const QString& goLineText() const { return goLineText_; }

    void applyFilter();
    void clearFilter();
    void dismissSecondFilter();
    void triggerExceptionFilter();

    void goFirstLine();
    void goLastLine();
    void goToPreviousLine();
    void goToNextLine();
    // The view reached the last rows: the next page, when more lines follow.
    void scrolledNearBottom();

    // The table's selected rows, as the view reports them.
    void setSelectedRows(std::vector<std::int64_t> rows);
    const std::vector<std::int64_t>& selectedRows() const { return selected_; }

    // What the window shows.
    QString countLabel() const { return countLabel_; }
    bool clearButtonVisible() const { return clearVisible_; }
    bool secondBarShown() const { return secondBarShown_; }
    bool exportEnabled() const { return !selected_.empty(); }
    bool lineButtonsVisible() const { return selected_.size() == 1; }
    bool previousLineEnabled() const;
    bool nextLineEnabled() const;
    bool progressVisible() const;
    // "selectedLine:<line number>" of the lowest selected row, or "selectedLine:none".
    QString selectionAccessibilityValue() const;

    // The save panel over `parent` in the export folder; the chosen file gets the selected
    // lines, atomically, and is revealed; a write failure raises exportFailed.
    void exportSelection(QWidget* parent, const QString& windowTitle);

Q_SIGNALS:
    void stateChanged();
    // A field's text was set by the model (cleared, the exception filter, UI-test presets).
    void fieldsChanged();
    void secondBarShownChanged(bool shown);
    // Select exactly this row and bring it to the top of the view, or to its bottom.
    void scrollToRowRequested(int row, bool alignBottom);
    void exportFailed(const QString& description);

private:
    void resetAndFetch();
    void updateSecondBar();
    void updateCountLabel();
    void fetch(std::optional<logviewer::PageRequest> request);
    void pageArrived(logviewer::PageResult result);
    void pageFailed(const logviewer::PageRequest& request, const std::string& error);
    void carryOut(const logviewer::NavigationAction& action);
    void triggerNavigationScroll();
    void performGoToLine();
    void setFieldText(QString& field, const QString& text);
    void jumpToBoundary(bool first);
    void moveSelection(int step);
    logviewer::LoadedWindow loadedWindow() const;
    int debounceMs(bool goLine) const;

    Uuid sessionId_;
    const LogLineRepositoryProtocol& repository_;
    UiContext& context_;
    LogLineTableModel* lines_;
    logviewer::LogLineWindow window_;
    std::vector<std::int64_t> lineNumbers_; // of the loaded rows, for the navigation decisions
    logviewer::LogNavigation navigation_;
    logviewer::AppliedFilters applied_;
    QString filterText_, filter2Text_, goLineText_;
    QString countLabel_ = QStringLiteral("0 / 0 lines");
    bool clearVisible_ = false;
    bool secondBarShown_ = false;
    bool importing_ = false;
    std::vector<std::int64_t> selected_;
    ModelTimer timer_;
    ScheduledWork filterDebounce_;
    ScheduledWork goLineDebounce_;
    RequestGenerations generations_;
    UiPoster poster_; // last: cut before the fields go
};

} // namespace kelvora::ui
