/*
 * Tests the log viewer from the opener down to the table, with real log files and a real store in
 * a temporary folder. A test writes a log, opens a window through LogViewerWindows, lets the
 * import and the first page arrive, then acts on the widgets or the view model and reads the
 * result from labels, rows and selection. Delays run on a manual clock, so each debounce can be
 * checked to the millisecond. One test uses a held executor to stop between the import and the
 * page fetch.
 */
#include "ui/logviewer/LogViewerWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "config/AppSettings.h"
#include "domain/TestSession.h"
#include "logs/viewer/LogImporter.h"
#include "logs/viewer/LogViewerIdentity.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/logviewer/LogLineTableModel.h"
#include "ui/logviewer/LogViewerCellProvider.h"
#include "ui/logviewer/LogViewerTableView.h"
#include "ui/logviewer/LogViewerViewModel.h"
#include "ui/logviewer/LogViewerWindows.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::findByName;

// A temporary store, a session folder with its log, and the opener over an inline (or held)
// executor with delays on a manual clock.
class LogViewerFixture : public ::testing::Test {
protected:
    // Member order matters in this fixture: the members below are built from this one's defaults,
    // home folder, executor and clock, and the contexts further down need the settings, store and
    // repository to exist.
    testing::TestUiContext desk;
    AppSettings settings{desk.defaults};
    ModelStore store{desk.home.path() / "default.store"};
    LogLineRepository repo{store};
    fs::path logsRoot = desk.home.path() / "SessionLogs";
    // importOptions() reads logsRoot, which therefore has to be declared above this member.
    logviewer::LogImporter importer{store, importOptions()};
    TestSession session = makeSession();
    testing::HeldExecutor held;

    ParseLogFileUseCase::Options importOptions() const {
        ParseLogFileUseCase::Options options;
        options.sessionLogsRoot = logsRoot;
        return options;
    }
    static TestSession makeSession() {
        TestSession s;
        s.id = Uuid::generate();
        s.applicationName = "Demo";
        return s;
    }
    UiServices services() {
        UiServices s;
        s.settings = &settings;
        s.modelContainer = &store;
        s.logLineRepository = &repo;
        return s;
    }
    UiContext context{services(),
                      {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                      desk.executor, desk.scheduler};
    // The same services as above, but background work waits here until the test calls
    // held.runAll().
    UiContext heldContext{services(),
                          {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                          held, desk.scheduler};
    LogViewerWindows windows{context, repo, importer, &store};

    // Windows still open, or closed and not yet deleted, go before the registries do.
    ~LogViewerFixture() override {
        context.windows().closeAll();
        heldContext.windows().closeAll();
        // Closing a window only posts its deletion. Delivering that here deletes the windows while
        // the members they use are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    fs::path sessionFolder() const { return logsRoot / session.id.toString(); }
    // "[<time>] line <n>", every 10th line written for the connector.
    fs::path writeLog(int count, const std::string& name = "session.log") {
        fs::create_directories(sessionFolder());
        const auto path = sessionFolder() / name;
        std::ofstream out(path);
        for (int i = 1; i <= count; ++i) {
            out << "[2026-01-01 10:00:00.000] " << (i % 10 == 0 ? "{MCP} " : "") << "line " << i;
            // No newline follows the last line, so the file holds exactly count lines and no empty
            // one at the end.
            if (i < count) out << '\n';
        }
        return path;
    }
    // Delivers the posted results, and what they set off.
    static void settle() {
        // Delivering one result can start further work, as when a finished import leads to the
        // fetch of the first page, so a single round is not relied on.
        for (int i = 0; i < 6; ++i) testing::processEvents();
    }
    void advance(std::chrono::milliseconds by) {
        desk.clock.advance(by);
        settle();
    }
    static std::int64_t selectedLine(LogViewerWindow& window) {
        const auto& m = window.model();
        if (m.selectedRows().size() != 1) return -1;
        return window.model().window().loadedItems().at(static_cast<std::size_t>(m.selectedRows().front())).lineNumber;
    }
};

using LogViewerWindowSmokeTest = LogViewerFixture;

TEST_F(LogViewerWindowSmokeTest, FirstPageFiltersNavigationAndSelection) {
    const auto path = writeLog(5000);
    const auto opened = windows.open(path.string(), false, session, {});
    // An assertion, because the window is dereferenced next.
    ASSERT_EQ(opened.kind, LogViewerOpenResult::Kind::opened);
    auto& window = *opened.window;
    testing::showAtDefaultSize(window);
    settle();
    EXPECT_EQ(window.objectName(), "logViewer.window");
    EXPECT_EQ(window.windowTitle().toStdString(), "Execution Log — Demo");
    EXPECT_EQ(window.size(), QSize(900, 600));
    EXPECT_EQ(window.minimumSize(), QSize(500, 300));
    EXPECT_TRUE(testing::layoutProblems(window).empty());
    EXPECT_EQ(context.windows().count(LogViewerWindows::windowKind), 1);

    auto* count = findByName<QLabel>(window, "logViewer.countLabel");
    auto* exportButton = findByName<QPushButton>(window, "logViewer.exportSelectionButton");
    auto* previous = findByName<QPushButton>(window, "logViewer.previousLineButton");
    auto* next = findByName<QPushButton>(window, "logViewer.nextLineButton");
    auto* first = findByName<QPushButton>(window, "logViewer.goFirstLineButton");
    auto* last = findByName<QPushButton>(window, "logViewer.goLastLineButton");
    ASSERT_TRUE(count && exportButton && previous && next && first && last);
    for (const char* name : {"logViewer.rootView", "logViewer.table", "logViewer.filterField", "logViewer.filterField2",
                             "logViewer.clearButton", "logViewer.dismissFilter2Button", "logViewer.exceptionFilterButton",
                             "logViewer.goLineInput", "logViewer.navigationProgressIndicator"})
        EXPECT_NE(findByName(window, name), nullptr) << name;

    auto& table = window.table();
    EXPECT_EQ(count->text(), "5000 lines");
    // The label counts the whole file, the table just the loaded page of 1000.
    EXPECT_EQ(table.model()->rowCount(), 1000);
    EXPECT_EQ(window.secondBarTargetHeight(), 0);
    EXPECT_FALSE(exportButton->isEnabled());
    EXPECT_TRUE(previous->isHidden() && next->isHidden());
    EXPECT_EQ(table.accessibleDescription(), "selectedLine:none");
    EXPECT_EQ(table.columnWidth(0), 60);
    EXPECT_EQ(table.rowHeight(0), 18);

    // One selected row shows the line buttons, enabled away from the first and last loaded rows.
    table.selectRow(0);
    EXPECT_TRUE(exportButton->isEnabled());
    EXPECT_FALSE(previous->isHidden());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(table.accessibleDescription(), "selectedLine:1");
    table.selectRow(999);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    previous->click();
    EXPECT_EQ(selectedLine(window), 999);

    // Go to 4,321 after the go-to-line debounce: the page holding it replaces the window.
    auto& m = window.model();
    m.setGoLineText("4321");
    // One millisecond short of the 500 ms delay: the selection must not have moved yet.
    advance(499ms);
    EXPECT_EQ(selectedLine(window), 999);
    advance(1ms);
    EXPECT_EQ(selectedLine(window), 4321);
    EXPECT_EQ(table.accessibleDescription(), "selectedLine:4321");
    EXPECT_TRUE(m.goLineText().isEmpty());


    // Last and first mean the lines of the file, 5000 and 1, not the ends of the loaded page.
    last->click();
    settle();
    EXPECT_EQ(selectedLine(window), 5000);
    first->click();
    settle();
    EXPECT_EQ(selectedLine(window), 1);

    // "1" then "2" within the debounce: one jump, to 12.
    m.setGoLineText("1");
    advance(300ms);
    m.setGoLineText("12");
    advance(499ms);
    EXPECT_EQ(selectedLine(window), 1);
    advance(1ms);
    EXPECT_EQ(selectedLine(window), 12);

    // A typed filter applies after the filter debounce; the bar shows at once.
    auto* field = findByName<QLineEdit>(window, "logViewer.filterField");
    field->setFocus();
    QTest::keyClicks(field, "line 12");
    EXPECT_EQ(count->text(), "5000 lines");
    // The filter delay is 250 ms; until it has passed, neither the filter nor the second bar
    // changes.
    advance(249ms);
    EXPECT_FALSE(m.appliedFilters().filter);
    EXPECT_EQ(window.secondBarTargetHeight(), 0);
    advance(1ms);
    EXPECT_EQ(window.secondBarTargetHeight(), 37);
    ASSERT_EQ(m.appliedFilters().filter, "line 12");
    // line 12, 120-129, 1200-1299: 111 lines.
    EXPECT_EQ(count->text(), "111 / 5000 lines");
    EXPECT_EQ(selectedLine(window), 12) << "the selected line is kept across the filter change";
    // The marks are drawn: some pixel of the first row carries the first filter's yellow.
    const QImage shot = table.viewport()->grab().toImage();
    bool yellow = false;
    // Height 8 lies inside the first row, which is at least 18 px high. A white background fails
    // the test on blue, and dark text fails on red and green, so neither is taken for a mark.
    for (int x = 0; x < shot.width() && !yellow; ++x) {
        const QColor c = shot.pixelColor(x, 8);
        yellow = c.red() > 200 && c.green() > 180 && c.blue() < 170;
    }
    EXPECT_TRUE(yellow);

    // The button fills the first field and applies it without moving the clock, so no debounce is
    // involved. None of the written lines contains the word, hence 0 of 5000.
    findByName<QPushButton>(window, "logViewer.exceptionFilterButton")->click();
    settle();
    EXPECT_EQ(field->text(), "Exception");
    EXPECT_EQ(count->text(), "0 / 5000 lines");
    EXPECT_FALSE(findByName<QWidget>(window, "logViewer.clearButton")->isHidden());
    m.clearFilter();
    settle();
    EXPECT_EQ(count->text(), "5000 lines");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(window.secondBarTargetHeight(), 0);
    window.close();
}

TEST_F(LogViewerWindowSmokeTest, PagesComeAsInsertedRangesAndAResizeMeasuresOnlyRowsInView) {
    const auto path = writeLog(20000);
    auto* window = windows.open(path.string(), false, session, {}).window;
    ASSERT_NE(window, nullptr);
    testing::showAtDefaultSize(*window);
    settle();
    // The spies are attached after the first page has arrived, so they record just what the later
    // pages do to the table.
    QSignalSpy resets(window->table().model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(window->table().model(), &QAbstractItemModel::rowsInserted);
    // The first page is already loaded; 19 more of 1000 rows make 20000. Each is settled before
    // the next is asked for.
    for (int page = 1; page < 20; ++page) {
        window->model().scrolledNearBottom();
        settle();
    }
    EXPECT_EQ(window->table().model()->rowCount(), 20000);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserted.count(), 19);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. The second page follows
    // directly on rows 0 to 999.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1000);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1999);
    EXPECT_FALSE(window->model().window().hasMoreAfter());

    // Lets outstanding measuring finish, so that the count taken next is a fair starting point for
    // the resize.
    testing::processEvents();
    const auto before = window->cells().measurements();
    window->resize(700, 600);
    testing::processEvents();
    const auto measured = window->cells().measurements() - before;
    // No row is lower than 18 px, so this is the most that can be in view, with two more for rows
    // cut off at the top and bottom. A viewport of 500 px gives 27 + 2 = 29, far below the 20000
    // rows loaded.
    const int inView = window->table().viewport()->height() / 18 + 2;
    EXPECT_GT(measured, 0);
    EXPECT_LE(measured, inView);
    window->close();
}

TEST_F(LogViewerWindowSmokeTest, RowHeightsFollowTheWrappedText) {
    logviewer::AppliedFilters none;
    LogViewerCellProvider cells(none);
    const QString long500(500, QLatin1Char('x'));
    // Relative to the font's own line height: the machine's fixed-pitch font decides it, and a row
    // is never lower than 18 px whatever that height is.
    const int oneLine = QFontMetrics(cells.monoFont()).lineSpacing();
    EXPECT_EQ(cells.height(1, "", 300), 18);
    const int tall = cells.height(2, long500.toStdString(), 300);
    // To fit 500 characters on three lines of 288 px, a character would have to be narrower than 2
    // px, so the text must wrap further than that.
    EXPECT_GT(tall, 3 * std::max(oneLine, 18));
    // The text gets 12 px less than the column: 300 leaves 288.
    EXPECT_EQ(tall, LogViewerCellProvider::measure(cells.monoFont(), long500, 288));
    // Under 12 px the text is measured at 1 px: one character per line.
    EXPECT_EQ(cells.height(3, "abc", 8), LogViewerCellProvider::measure(cells.monoFont(), "abc", 1));
    // Three characters on a line each need about three line heights; 3 px of slack are allowed.
    EXPECT_GE(cells.height(3, "abc", 8), 3 * oneLine - 3);
    // Cached by line and width.
    const auto runs = cells.measurements();
    // The same line at the same width is answered from the cache. At 400 px the wrapping can
    // differ, so the second call below measures once more.
    cells.height(2, long500.toStdString(), 300);
    EXPECT_EQ(cells.measurements(), runs);
    cells.height(2, long500.toStdString(), 400);
    EXPECT_EQ(cells.measurements(), runs + 1);
}

TEST_F(LogViewerWindowSmokeTest, ExportWritesTheSelectedLinesAndRevealsThem) {
    const auto path = writeLog(50);
    auto* window = windows.open(path.string(), false, session, {}).window;
    ASSERT_NE(window, nullptr);
    testing::showAtDefaultSize(*window);
    settle();
    auto& table = window->table();
    table.selectionModel()->select(table.model()->index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(table.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    findByName<QPushButton>(*window, "logViewer.exportSelectionButton")->click();
    // The click just asks for a destination; the file is written when the panel is answered.
    ASSERT_EQ(desk.filePanels.open.size(), 1u);
    const auto& request = desk.filePanels.open.front().request;
    EXPECT_EQ(request.title, "Export Selected Lines");
    EXPECT_TRUE(request.suggestedName.startsWith("Execution_Log_Demo_selection_2lines_")) << request.suggestedName.toStdString();
    EXPECT_EQ(request.startFolder, desk.downloads);

    const auto chosen = desk.home.path() / "out" / "picked.txt";
    // The chosen folder has to exist. The second export below picks one that does not, which is
    // what makes its write fail.
    fs::create_directories(chosen.parent_path());
    desk.filePanels.answer(chosen);
    // Read in binary mode, so the comparison covers the exact bytes: number, tab, text, a newline
    // between the lines and none after the last.
    std::ifstream in(chosen, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, "2\t[2026-01-01 10:00:00.000] line 2\n5\t[2026-01-01 10:00:00.000] line 5");
    ASSERT_EQ(desk.fileRevealer.revealed.size(), 1u);
    EXPECT_EQ(desk.fileRevealer.revealed.front(), std::vector<fs::path>{chosen});

    // A write that fails raises the alert and changes nothing else.
    findByName<QPushButton>(*window, "logViewer.exportSelectionButton")->click();
    desk.filePanels.answer(desk.home.path() / "missing" / "folder" / "x.txt");
    testing::processEvents();
    auto* alert = window->findChild<QMessageBox*>("logViewer.exportFailedAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Export Failed");
    EXPECT_FALSE(alert->informativeText().isEmpty());
    // Still the one reveal from the first export, and both rows stay selected so the user can try
    // again.
    EXPECT_EQ(desk.fileRevealer.revealed.size(), 1u);
    EXPECT_EQ(window->model().selectedRows().size(), 2u);
    window->close();
}

TEST_F(LogViewerWindowSmokeTest, AnImportFailureShowsTheErrorRow) {
    // This file sits beside the logs root, not in the session's folder, so the import rejects it.
    const auto outside = desk.home.path() / "elsewhere.log";
    std::ofstream(outside) << "x";
    auto* window = windows.open(outside.string(), false, session, {}).window;
    ASSERT_NE(window, nullptr);
    settle();
    auto* model = window->table().model();
    // The failure takes the place of the log text: one row numbered 1 that carries the message,
    // and a label without a line count.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "1");
    EXPECT_TRUE(model->index(0, 1).data().toString().startsWith("ERROR: Validation Error: Log file is outside the session folder"))
        << model->index(0, 1).data().toString().toStdString();
    EXPECT_EQ(findByName<QLabel>(*window, "logViewer.countLabel")->text(), "Error");
    window->close();
}

TEST_F(LogViewerWindowSmokeTest, ClosingReleasesTheWindowAndALaterPageChangesNothing) {
    const auto path = writeLog(10);
    LogViewerWindows heldWindows(heldContext, repo, importer);
    // The QPointer turns null once the window is deleted, which is how the release is observed
    // below.
    QPointer<LogViewerWindow> window = heldWindows.open(path.string(), false, session, {}).window;
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->model().isImporting());
    held.runAll(); // the import
    testing::processEvents();
    // The import's result has been delivered and has queued the page fetch, which stays held while
    // the window is closed.
    EXPECT_EQ(held.held.size(), 1u) << "the first page is being fetched";
    window->close();
    // Carries out the deletion posted by close(), so the window is gone before the held fetch
    // runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(heldContext.windows().count(LogViewerWindows::windowKind), 0);
    held.runAll(); // the page lands with nobody to take it
    testing::processEvents();
}

// Maps the opener's refusals as the review window's parsing controller does.
struct FakeParsingController {
    explicit FakeParsingController(LogViewerWindows& opener) : windows(opener) {}
    LogViewerWindows& windows;
    bool showParsingInProgressPopover = false;
    std::optional<std::string> parseErrorMessage;
    bool showParseErrorAlert = false;

    LogViewerWindow* openInWindow(const std::string& path, bool isDeviceLog, const TestSession& session,
                                  const LogParseStatus& status) {
        // Both refusals leave the window null, so a caller has to check the pointer. The flags are
        // raised here and not lowered again by a later successful open.
        const auto result = windows.open(path, isDeviceLog, session, status);
        if (result.kind == LogViewerOpenResult::Kind::refusedWhileParsing) showParsingInProgressPopover = true;
        if (result.kind == LogViewerOpenResult::Kind::refusedAfterFailure) {
            parseErrorMessage = result.failure;
            showParseErrorAlert = true;
        }
        return result.window;
    }
};

TEST_F(LogViewerWindowSmokeTest, OpeningGivesANewWindowPerRequestAndHonoursTheParseStatus) {
    testing::LogCapture logs;
    const auto path = writeLog(30);
    FakeParsingController controller{windows};
    auto* one = controller.openInWindow(path.string(), false, session, {});
    settle();
    auto* two = controller.openInWindow(path.string(), false, session, {LogParseStatus::Kind::success, {}});
    settle();
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->windowTitle(), two->windowTitle());
    EXPECT_EQ(context.windows().count(LogViewerWindows::windowKind), 2);
    // The first window stored the lines, so the second one finds them and does not read the file
    // again.
    EXPECT_TRUE(logs.contains("INFO", "LogViewer",
                              "Lines already exist for session " + session.id.toString() + " — skipping parse"));

    // A refusal opens nothing: the pointer is null, and the count further down is still 2.
    EXPECT_EQ(controller.openInWindow(path.string(), false, session, LogParseStatus::parsing()), nullptr);
    EXPECT_TRUE(controller.showParsingInProgressPopover);
    EXPECT_EQ(controller.openInWindow(path.string(), false, session, LogParseStatus::failed("bad file")), nullptr);
    EXPECT_EQ(controller.parseErrorMessage, "bad file");
    EXPECT_TRUE(controller.showParseErrorAlert);
    EXPECT_EQ(context.windows().count(LogViewerWindows::windowKind), 2);

    // A device log opens whatever the execution log's state, under the derived id.
    const auto device = writeLog(7, "avd_logcat.log");
    // The same two states that refused the execution log just above.
    for (const auto& status : {LogParseStatus::parsing(), LogParseStatus::failed("bad file")}) {
        auto* window = controller.openInWindow(device.string(), true, session, status);
        ASSERT_NE(window, nullptr);
        settle();
        EXPECT_EQ(window->windowTitle().toStdString(), "AVD Log — Demo");
        EXPECT_EQ(findByName<QLabel>(*window, "logViewer.countLabel")->text(), "7 lines");
    }
    // The device log was opened twice, yet 7 lines are stored and not 14. They are kept apart from
    // the session's own lines by the derived id.
    EXPECT_EQ(repo.countLines(logviewer::deviceLogSessionId(session.id), std::nullopt, std::nullopt), 7);
    // A device log outside the session's folder is refused by the import.
    const auto outside = desk.home.path() / "other.log";
    std::ofstream(outside) << "x";
    auto* refused = controller.openInWindow(outside.string(), true, session, {});
    // The opener itself accepts the request, so a window exists and shows the error; this differs
    // from the refusals above, which return null.
    ASSERT_NE(refused, nullptr);
    settle();
    EXPECT_EQ(findByName<QLabel>(*refused, "logViewer.countLabel")->text(), "Error");

    context.windows().closeAll(LogViewerWindows::windowKind);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(context.windows().count(LogViewerWindows::windowKind), 0);
}

TEST_F(LogViewerWindowSmokeTest, PresetFiltersFillTheFieldsAndApplyAtOnce) {
    const auto path = writeLog(100);
    struct Case {
        std::optional<std::string> first, second;
        const char* count;
    };
    for (const auto& c : {Case{"line 1", std::nullopt, "12 / 100 lines"},
                          Case{std::nullopt, "line 5", "100 / 100 lines"},
                          Case{"line 1", "MCP", "2 / 100 lines"}}) {
        auto* window = windows.openWindow("UI Test Log Viewer", session.id, path.string(), c.first, c.second);
        ASSERT_NE(window, nullptr);
        // The clock is not advanced, so preset filters must apply without the typing delay.
        settle();
        EXPECT_EQ(findByName<QLineEdit>(*window, "logViewer.filterField")->text().toStdString(), c.first.value_or(""));
        EXPECT_EQ(findByName<QLineEdit>(*window, "logViewer.filterField2")->text().toStdString(), c.second.value_or(""));
        EXPECT_EQ(window->model().appliedFilters().filter, c.first);
        EXPECT_EQ(window->model().appliedFilters().filter2, c.second);
        EXPECT_EQ(findByName<QLabel>(*window, "logViewer.countLabel")->text(), c.count);
        // The second bar is open in all three cases, even when the second filter is the only one
        // set.
        EXPECT_EQ(window->secondBarTargetHeight(), 37);
        window->close();
    }
}

TEST_F(LogViewerWindowSmokeTest, TheUITestHarnessWindowReadsFromItsOwnFolder) {
    // This folder lies outside the session logs root, where the ordinary import would refuse the
    // file.
    TempDir harnessFolder("kelvora-harness-log");
    const auto file = harnessFolder / "huge.log";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the window opens it. One of its three lines contains the filter word.
    std::ofstream(file) << "first\nan Exception here\nlast";
    auto* window = windows.openUITestWindow(file, "Exception", std::nullopt);
    ASSERT_NE(window, nullptr);
    settle();
    EXPECT_EQ(window->windowTitle(), "UI Test Log Viewer");
    EXPECT_EQ(findByName<QLineEdit>(*window, "logViewer.filterField")->text(), "Exception");
    EXPECT_EQ(findByName<QLabel>(*window, "logViewer.countLabel")->text(), "1 / 3 lines");
    window->close();
}

} // namespace
} // namespace kelvora::ui
