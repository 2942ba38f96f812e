/*
 * Checks the test case page as a user meets it: which content shows, the filters, search, sorting,
 * tooltips, row actions and the protocol export. PageBed builds the page over the list bed on the
 * first call of page(), so a test can prepare the store and the saved settings before that. Tests
 * find widgets by object name, act on them and then compare both the widgets and the model. The
 * clipboard, file panels and file revealer belong to the test desk, which records what the page
 * asked of them.
 */
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QShortcut>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

#include "catalog/TestCaseJSONExport.h"
#include "support/FileUtil.h"
#include "ui/UiTestSupport.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/TestCasesTestSupport.h"
#include "ui/testcases/TestCaseTableModel.h"
#include "ui/testcases/TestingView.h"

namespace kelvora::ui {
namespace {

// The page over the list bed; the add window's models count their factory calls.
struct PageBed : testing::TestCaseListBed {
    explicit PageBed(bool holdWork = false) : TestCaseListBed(holdWork) {}
    ~PageBed() {
        // The page goes first, then the windows it opened, and the remaining events run last. All
        // of this happens while the model and the desk still exist, because the base bed is
        // destroyed only after this body.
        view.reset();
        desk.context.windows().closeAll();
        testing::processEvents();
    }

    int addModels = 0;
    // The page asks for this through a hook each time it exports, so resetting it also affects a
    // page that is already built.
    std::optional<std::string> protocol = std::string("# Import protocol\n");
    std::unique_ptr<TestingView> view;

    TestingView& page() {
        // Later calls return the same page. Cases added before the first call are listed without
        // load(), since showing the page loads them and finish() delivers the rows; cases added
        // afterwards need a load.
        if (view) return *view;
        TestingView::Hooks hooks;
        hooks.addViewModelFactory = [this] {
            // Counts how often the page asks for a new model, which tells opening a window from
            // raising one that is already open.
            ++addModels;
            return AddTestCaseViewModel::forCreate(
                [](const std::string&, const std::string&, const std::optional<std::string>&, const TestedApplication&) {
                },
                [] { return std::vector<TestedApplication>{}; }, {}, desk.executor);
        };
        // Only archiving gets a hook here; publishing and duplicating are left unset, which limits
        // the row menu checked further down.
        hooks.onArchive = [](const TestCase&) {};
        hooks.currentUserID = "me";
        hooks.contactEmail = "dev@example.test";
        hooks.protocolDocument = [this] { return protocol; };
        view = std::make_unique<TestingView>(model, std::move(hooks), desk.context, desk.defaults);
        view->resize(1100, 700);
        testing::showAtDefaultSize(*view);
        finish();
        return *view;
    }
    QWidget* shownPage() { return testing::findByName<QStackedWidget>(page(), "testCases.content")->currentWidget(); }
    QString countLine() {
        // The hint for an empty filter result has a count label of its own, so the label to read
        // depends on the page that is showing.
        return testing::findByName<QLabel>(page(), shownPage()->objectName() == "testCases.filteredEmpty"
                                                       ? "testCases.filteredCount"
                                                       : "testCases.count")
            ->text();
    }
    QAbstractButton* segment(const char* raw) {
        return testing::findByName<QAbstractButton>(page(), QStringLiteral("testCases.segment.") + raw);
    }
};

TEST(TestingViewTest, TheContentFollowsTheListState) {
    PageBed bed;
    auto& page = bed.page();
    EXPECT_EQ(bed.shownPage()->objectName(), "testCases.help") << "nothing stored: the help content";
    EXPECT_FALSE(testing::findByName(page, "testCases.chips")->isVisible()) << "no applications, no chip row";
    EXPECT_TRUE(testing::layoutProblems(page).empty());

    const auto shop = bed.addApplication("Shop", 0);
    bed.addCase("Login", 1, shop.id, "ready");
    bed.addCase("Old", 2, std::nullopt, "draft", true);
    bed.load();
    EXPECT_EQ(bed.shownPage()->objectName(), "testCases.listPage");
    // Two cases are stored, but the archived one counts only in its own segment.
    EXPECT_EQ(bed.countLine(), "1 test case");
    EXPECT_EQ(bed.segment("all")->text(), "All 1");
    EXPECT_EQ(bed.segment("archived")->text(), "Archived 1");
    EXPECT_TRUE(testing::findByName(page, "testCases.chips")->isVisible());

    // Drafts has nothing left: the hint; its reset goes back to all and stores it.
    bed.segment("drafts")->click();
    EXPECT_EQ(bed.desk.defaults.string(TestingView::filterKey), "drafts");
    EXPECT_EQ(bed.shownPage()->objectName(), "testCases.filteredEmpty");
    // Login is ready and Old is archived, so the drafts segment itself has size 0. Both numbers
    // are 0 and the line has no "of".
    EXPECT_EQ(bed.countLine(), "0 test cases");
    // A search is set as well, so the reset must clear the text and not just move the filter.
    bed.model.setSearchText("zzz");
    testing::findByName<QAbstractButton>(page, "listFilterEmptyHint.reset")->click();
    EXPECT_EQ(bed.desk.defaults.string(TestingView::filterKey), "all");
    EXPECT_EQ(bed.model.filter(), TestCaseFilter::all);
    EXPECT_EQ(bed.model.searchText(), "");
    EXPECT_TRUE(bed.segment("all")->isChecked());

    // Only archived cases under All: the help, while Archived still counts them.
    bed.cases.remove(bed.model.testCases()[1].id);
    bed.load();
    EXPECT_EQ(bed.shownPage()->objectName(), "testCases.help");

    // The error banner shows the model's message until Dismiss.
    bed.model.setErrorMessage("Failed to publish the test case: offline");
    auto* banner = testing::findByName<ErrorBannerView>(page, "errorBanner");
    EXPECT_TRUE(banner->isVisible());
    testing::findByName<QAbstractButton>(page, "errorBanner.dismiss")->click();
    // Dismissing clears the message in the model, not just the banner, so a later refresh can't
    // bring it back.
    EXPECT_EQ(bed.model.errorMessage(), std::nullopt);
    EXPECT_FALSE(banner->isVisible());
}

TEST(TestingViewTest, FindFocusesTheSearchAndEveryKeystrokeFilters) {
    PageBed bed;
    bed.addCase("Login", 1);
    bed.addCase("Refund", 2);
    auto& page = bed.page();
    page.activateWindow();
    auto* search = testing::findByName<QLineEdit>(page, "testCases.search");
    // The signal is emitted directly instead of sending the keys, so the result doesn't depend on
    // the platform's shortcut delivery.
    for (auto* shortcut : page.findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(QKeySequence::Find)) Q_EMIT shortcut->activated();
    EXPECT_TRUE(search->hasFocus() || QApplication::focusWidget() == search);
    // setText emits textChanged but not textEdited, so the page must listen to the former for this
    // to filter.
    search->setText("ref");
    EXPECT_EQ(bed.model.searchText(), "ref");
    EXPECT_EQ(page.table()->model()->rowCount(), 1);
    EXPECT_EQ(bed.countLine(), "1 of 2 test cases");
    // The segment shows the count under the search, 1, while the line above it still names the
    // full size, 2.
    EXPECT_EQ(bed.segment("all")->text(), "All 1");
}

TEST(TestingViewTest, AnUnknownStoredFilterReadsAsAllAndStaysStored) {
    PageBed bed;
    // This must be written before page() builds the view, which takes its first filter from here.
    bed.desk.defaults.setString(TestingView::filterKey, "favourites");
    // The model starts on another filter, so ending on all proves that the page applied the
    // fallback itself.
    bed.model.setFilter(TestCaseFilter::ready);
    bed.page();
    EXPECT_EQ(bed.model.filter(), TestCaseFilter::all);
    EXPECT_TRUE(bed.segment("all")->isChecked());
    EXPECT_EQ(bed.desk.defaults.string(TestingView::filterKey), "favourites");
}

TEST(TestingViewTest, WhileLoadingAnEmptyTableShowsWithItsCount) {
    // Building the page calls finish(), so its own first load is complete. The load started below
    // stays held, as only events are processed after it.
    PageBed bed(true);
    auto& page = bed.page();
    bed.model.loadTestCases();
    testing::processEvents();
    EXPECT_EQ(bed.shownPage()->objectName(), "testCases.listPage");
    EXPECT_EQ(bed.countLine(), "0 test cases");
    static_cast<void>(page);
}

TEST(TestingViewTest, TitlesSortAsPeopleReadThemAndTiesKeepTheListOrder) {
    PageBed bed;
    bed.addCase("Step 10", 1);
    bed.addCase("step 2", 2);
    auto untouched = bed.addCase("Same", 3);
    bed.addCase("Same", 4);
    auto& page = bed.page();
    auto* table = page.table();
    ASSERT_EQ(table->model()->rowCount(), 4);
    EXPECT_EQ(page.rowCase(0).createdAt, bed.at(4)) << "newest change first";
    // Changing the indicator makes the header emit the same signal as a click, so the table sorts
    // by the title column without mouse events.
    table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    std::vector<std::string> titles;
    for (int r = 0; r < 4; ++r) titles.push_back(page.rowCase(r).title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Same", "Same", "step 2", "Step 10"}));
    // The case from minute 4 stays ahead of the one from minute 3, as in the newest-first list. An
    // unstable sort could swap them.
    EXPECT_EQ(page.rowCase(0).createdAt, bed.at(4)) << "equal titles in the list model's order";
    EXPECT_EQ(page.rowCase(1).id, untouched.id);
}

// The help texts under the pointer, left to right across a cell.
std::set<QString> helpTextsAcross(QTableView& table, int row, int column) {
    // A set, because neighbouring points report the same text many times. The sweep goes in steps
    // of 2 pixels at two heights, the middle and 8 pixels above the bottom edge, so badges on a
    // second line of the cell are met too.
    std::set<QString> texts;
    const QRect cell = table.visualRect(table.model()->index(row, column));
    for (int x = cell.left(); x < cell.right(); x += 2) {
        for (const int y : {cell.center().y(), cell.bottom() - 8}) {
            const QPoint at(x, y);
            // A tooltip hides late: a marker shows which texts this event set.
            const QString marker = QStringLiteral("-");
            QToolTip::showText(table.viewport()->mapToGlobal(at), marker, table.viewport());
            QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
            // Sent straight to the viewport, the event is handled before this call returns and
            // needs neither a real pointer nor the hover delay.
            QApplication::sendEvent(table.viewport(), &help);
            if (QToolTip::isVisible() && QToolTip::text() != marker) texts.insert(QToolTip::text());
        }
    }
    return texts;
}

TEST(TestingViewTest, TheBadgesSayWhatTheyMeanUnderThePointer) {
    PageBed bed;
    auto pending = bed.addCase("Pending", 1);
    pending.syncStateRaw = "pending";
    pending.createdVia = "MCP";
    // addCase stored the case before these fields were set, so it has to be saved again for the
    // page to see them.
    bed.cases.save(pending);
    auto& page = bed.page();
    bed.load();
    ASSERT_EQ(page.table()->model()->rowCount(), 1);
    // Both texts must come from the title cell and nothing else may appear; the connector's text
    // belongs to the author cell alone.
    EXPECT_EQ(helpTextsAcross(*page.table(), 0, TestCaseTableModel::titleColumn),
              (std::set<QString>{"This test case has never been run", "Waiting to sync with your team"}));
    EXPECT_EQ(helpTextsAcross(*page.table(), 0, TestCaseTableModel::authorColumn),
              std::set<QString>{"Authored via the MCP / Claude connector — owner is the user shown."});
}

TEST(TestingViewTest, RowActionsRunCopyAndOpenTheAddWindowOnce) {
    PageBed bed;
    auto login = bed.addCase("Login", 1);
    ScriptStep step(BrickType::findLabel, 1);
    step.targetText = "Sign in";
    login.testScript = ScriptStep::encodeSteps({step});
    bed.cases.save(login);
    auto& page = bed.page();

    page.runRowAction(TestCaseRowAction::Kind::copyJSON, login);
    EXPECT_EQ(bed.desk.clipboard.copied, std::vector<std::string>{exportTestCaseJSON("Login", "", {step})});

    auto broken = login;
    // Only this copy has the unreadable script. The page works on the case it is handed, so the
    // stored one isn't touched.
    broken.testScript = "[{";
    page.runRowAction(TestCaseRowAction::Kind::copyJSON, broken);
    EXPECT_EQ(bed.desk.clipboard.copied.size(), 1u) << "nothing copied";
    ASSERT_TRUE(bed.model.errorMessage());
    EXPECT_NE(bed.model.errorMessage()->find("cannot be read"), std::string::npos);

    auto& launcher = NewTestSessionLauncher::shared();
    // The launcher is shared by the whole process and may already have been triggered, so the test
    // compares with the value from before instead of a fixed number.
    const int before = launcher.openTrigger();
    page.runRowAction(TestCaseRowAction::Kind::run, login);
    EXPECT_NE(launcher.openTrigger(), before);
    ASSERT_TRUE(launcher.prefillTarget());
    // std::get throws if the target holds something other than a test case, so this checks the
    // kind of target as well as the id.
    EXPECT_EQ(std::get<TestCase>(*launcher.take()).id, login.id);

    auto* menu = page.rowMenu(login, &page);
    QStringList labels;
    for (auto* action : menu->actions())
        if (!action->isSeparator()) labels << action->text();
    // Publish is missing because the case has no owner and no publishing hook is set, and
    // Duplicate because its hook is not set either.
    EXPECT_EQ(labels, (QStringList{"Run…", "Open", "Copy as JSON", "Archive"}));
    delete menu;

    testing::findByName<QToolButton>(page, "testCases.new")->click();
    EXPECT_EQ(bed.addModels, 1);
    // The page has already acted on the model's request and cleared it. If the flag stayed up, the
    // next click would change nothing in the model.
    EXPECT_FALSE(bed.model.showAddSheet());
    testing::findByName<QToolButton>(page, "testCases.new")->click();
    EXPECT_EQ(bed.addModels, 1) << "the open window is only raised";
    EXPECT_FALSE(bed.model.showAddSheet());
}

TEST(TestingViewTest, TheProtocolIsExportedIntoAFolderAndRevealed) {
    PageBed bed;
    auto& page = bed.page();
    const auto folder = bed.desk.home.path() / "docs";
    std::filesystem::create_directories(folder);
    const auto destination = folder / TestingView::protocolFileName;
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the export replaces it.
    std::ofstream(destination) << "old";

    testing::findByName<QToolButton>(page, "testCases.protocolExport")->click();
    ASSERT_EQ(bed.desk.filePanels.open.size(), 1u);
    EXPECT_EQ(bed.desk.filePanels.open.front().request.kind, FilePanelKind::folder);
    // The panel is only recorded until the test answers it, so nothing is written or revealed
    // before this line.
    bed.desk.filePanels.answer(folder);
    EXPECT_EQ(readFile(destination), "# Import protocol\n") << "a regular file is replaced";
    ASSERT_EQ(bed.desk.fileRevealer.revealed.size(), 1u);
    EXPECT_EQ(bed.desk.fileRevealer.revealed[0], std::vector<std::filesystem::path>{destination});

    // A folder in the way stays as it is.
    const auto other = bed.desk.home.path() / "other";
    // The folder has the very name the exported file would get, so the export can't put its file
    // there without removing it.
    std::filesystem::create_directories(other / TestingView::protocolFileName);
    page.exportProtocol();
    bed.desk.filePanels.answer(other);
    EXPECT_TRUE(std::filesystem::is_directory(other / TestingView::protocolFileName));
    // Still the one from the first export: a failed export reveals nothing.
    EXPECT_EQ(bed.desk.fileRevealer.revealed.size(), 1u);
    auto* alert = page.findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Could Not Export the Protocol");
    // Closes the alert so that it doesn't stay open over the exports that follow.
    alert->done(QMessageBox::Ok);

    // Cancelling says nothing; a build without the document says so before any panel.
    page.exportProtocol();
    bed.desk.filePanels.answer(std::nullopt);
    bed.protocol.reset();
    page.exportProtocol();
    EXPECT_TRUE(bed.desk.filePanels.open.empty());
}

} // namespace
} // namespace kelvora::ui
