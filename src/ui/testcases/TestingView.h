#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "domain/TestCase.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/testcases/AddTestCaseWindow.h"
#include "ui/testcases/TestCaseListCounts.h"
#include "ui/main/TestCaseDetailHost.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace kelvora {
class LocalPresetStore;
class UserDefaults;
} // namespace kelvora

namespace kelvora::ui {

class ApplicationFilterChips;
class ErrorBannerView;
class TestCaseSortProxy;
class TestCaseTableModel;
class TestingViewModel;
class UiContext;

// The Test Cases page: header (status segments with live counts, search on Find, help,
// Refresh, New Test Case, the import protocol export), application chips, error banner, and
// the table, the filter hint or the help content by the model's content state, with the
// count line. The screen decides nothing about the catalogue: rows act through the hooks.
// UI thread only.
class TestingView : public QWidget, public TestCaseDetailHost {
    Q_OBJECT

public:
    static constexpr const char* filterKey = "testCases.filter";
    static constexpr const char* protocolFileName = "TEST_CASE_IMPORT_PROTOCOL.md";

    // A catalogue change of one case. Blocking and throwing; the screen runs it on the
    // executor, reloads after it and shows a failure in the banner.
    using CaseAction = std::function<void(const TestCase&)>;

    struct Hooks {
        AddTestCaseWindow::ModelFactory addViewModelFactory;
        std::function<std::unique_ptr<AddTestCaseViewModel>(const TestCase&)> editViewModelFactory;
        CaseAction onPromoteToReady;
        CaseAction onArchive;
        CaseAction onUnarchive;
        CaseAction onDuplicate;
        // Offered by the detail window of a case without an application.
        CaseAction onDelete;
        std::function<void(const Uuid&)> onOpenApplication;
        std::optional<std::string> currentUserID;
        std::string contactEmail;
        LocalPresetStore* presets = nullptr;
        // The protocol document's text; none when the build carries none.
        std::function<std::optional<std::string>()> protocolDocument;
    };

    TestingView(TestingViewModel& model, Hooks hooks, UiContext& context, UserDefaults& defaults,
                QWidget* parent = nullptr);
    ~TestingView() override;

    // --- What the header, the rows and the hint do
    TestCaseFilter persistedFilter() const;
    void chooseFilter(TestCaseFilter filter);
    void resetFilters();
    void exportProtocol();
    void runRowAction(TestCaseRowAction::Kind kind, const TestCase& testCase);
    // One window per case; it re-reads its record from the list model.
    void openDetailWindow(const TestCase& testCase);
    void openTestCaseDetail(const TestCase& testCase) override { openDetailWindow(testCase); }
    // The row's actions as a menu (the context menu and the actions column's).
    QMenu* rowMenu(const TestCase& testCase, QWidget* parent);
    // The table row at a sorted position.
    const TestCase& rowCase(int row) const;

    QTableView* table() const { return table_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void render();
    void openAddWindow();
    void runCaseAction(const CaseAction& action, const TestCase& testCase, const char* failurePrefix,
                       const char* logPrefix);

    TestingViewModel& model_;
    Hooks hooks_;
    UiContext& context_;
    UserDefaults& defaults_;
    AppLogger logger_{"TestingView"};

    std::unique_ptr<TestCaseTableModel> tableModel_;
    std::unique_ptr<TestCaseSortProxy> proxy_;
    QButtonGroup* segments_ = nullptr;
    QLineEdit* search_ = nullptr;
    ApplicationFilterChips* chips_ = nullptr;
    ErrorBannerView* banner_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QWidget* listPage_ = nullptr;
    QWidget* hintPage_ = nullptr;
    QWidget* helpPage_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* listCount_ = nullptr;
    QLabel* hintCount_ = nullptr;
    QPointer<QWidget> infoSheet_;
    std::uint64_t rankedRevision_ = ~std::uint64_t(0);

    UiPoster poster_{this};
    RequestGenerations generations_;
};

} // namespace kelvora::ui
