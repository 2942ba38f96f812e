/*
 * Drives the controller that imports a session's log into the store and guards the opening of the
 * log viewer. parseIfNeeded hands the import to an executor, and its outcome moves the status from
 * idle through parsing to success or failed; openInWindow decides by that status whether a viewer,
 * a popover or an alert appears. Most tests use the desk's executor and then process events, while
 * two use a HeldExecutor, which keeps the work waiting until runAll and so makes the parsing state
 * observable.
 */
#include "ui/review/LogParsingController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "config/AppSettings.h"
#include "domain/TestSession.h"
#include "logs/viewer/LogImporter.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"

namespace kelvora::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A store, a session folder holding a three-line log, the one importer, and the log viewer's
// opener over it.
class LogParsingFixture : public ::testing::Test {
protected:
    // The order of these members matters, since they are initialised from top to bottom. The store
    // needs the desk's home folder, options() reads logsRoot, writeLog() needs both logsRoot and
    // session, and services() points to settings, store and repo. Moving one above what it uses
    // would read an unconstructed member.
    testing::TestUiContext desk;
    AppSettings settings{desk.defaults};
    ModelStore store{desk.home.path() / "default.store"};
    LogLineRepository repo{store};
    fs::path logsRoot = desk.home.path() / "SessionLogs";
    logviewer::LogImporter importer{store, options()};
    TestSession session = makeSession();
    fs::path logFile = writeLog();
    testing::HeldExecutor held;
    UiContext context{services(),
                      {desk.clipboard, desk.urlOpener, desk.fileRevealer, desk.filePanels, desk.panelDirectories},
                      desk.executor, desk.scheduler};
    LogViewerWindows windows{context, repo, importer, &store};

    ~LogParsingFixture() override {
        // The destructor body runs before any member is destroyed, so the viewers close while the
        // repository, importer and store they were given still exist. Processing events afterwards
        // lets work queued by the closing finish in that same span.
        context.windows().closeAll();
        testing::processEvents();
    }

    ParseLogFileUseCase::Options options() const {
        ParseLogFileUseCase::Options o;
        // The same root under which writeLog() puts the session's folder, so the import finds the
        // file inside an allowed place.
        o.sessionLogsRoot = logsRoot;
        return o;
    }
    static TestSession makeSession() {
        TestSession s;
        s.id = Uuid::generate();
        s.applicationName = "Demo";
        return s;
    }
    fs::path writeLog() {
        const auto folder = logsRoot / session.id.toString();
        fs::create_directories(folder);
        // Both paths are written back into the session, so the function has a side effect besides
        // the returned path. The session must be constructed before logFile.
        session.logFolderPath = folder.string();
        const auto file = folder / "session.log";
        // The temporary stream closes at the end of the statement, so the three lines are on disk
        // before the path is handed out.
        std::ofstream(file) << "[10:00:00] {OK} [1] started\n[10:00:01] step two\n[10:00:02] done\n";
        session.logFilePath = file.string();
        return file;
    }
    UiServices services() {
        UiServices s;
        s.settings = &settings;
        s.modelContainer = &store;
        s.logLineRepository = &repo;
        return s;
    }
    // The opener captures the fixture, so a controller built from these services must not outlive
    // it. The tests keep their controllers local.
    LogParsingController::Services parsing() {
        return {LogParsingController::importThrough(&importer),
                [this](const std::string& path, bool isDeviceLog, const TestSession& s, const LogParseStatus& status) {
                    return windows.open(path, isDeviceLog, s, status);
                }};
    }
    int openViewers() { return context.windows().count(LogViewerWindows::windowKind); }
};

TEST_F(LogParsingFixture, ImportsOnceThenFindsTheStoredLines) {
    testing::LogCapture log;
    LogParsingController controller(parsing(), desk.executor, desk.scheduler);
    EXPECT_EQ(controller.statusMessage(), "Parsing not started");
    controller.parseIfNeeded(session.id, logFile.string());
    testing::processEvents();
    EXPECT_EQ(controller.status().kind, LogParseStatus::Kind::success);
    EXPECT_EQ(controller.statusMessage(), "Log file parsed successfully");
    EXPECT_TRUE(log.mentions("LogParsingController", "📄 Parsed ")) << log.dump();

    // A second window over the same session finds the lines stored and reads nothing again.
    LogParsingController second(parsing(), desk.executor, desk.scheduler);
    second.parseIfNeeded(session.id, logFile.string());
    testing::processEvents();
    EXPECT_EQ(second.status().kind, LogParseStatus::Kind::success);
    // A fresh import and lines already stored both end in success. This message is what tells the
    // two apart.
    EXPECT_TRUE(log.contains("INFO", "LogParsingController",
                             "📄 Log lines already exist for session " + session.id.toString() + " — marking green"));
}

TEST_F(LogParsingFixture, NoPathKeepsTheStatusAndAMissingFileFails) {
    testing::LogCapture log;
    LogParsingController controller(parsing(), desk.executor, desk.scheduler);
    controller.parseIfNeeded(session.id, std::nullopt);
    EXPECT_EQ(controller.status().kind, LogParseStatus::Kind::idle);
    EXPECT_TRUE(log.contains("INFO", "LogParsingController", "📄 No log file path — skipping parse"));

    // The skipped call left the controller idle, so the same object can still start a parse with a
    // path.
    controller.parseIfNeeded(session.id, (logFile.parent_path() / "gone.log").string());
    testing::processEvents();
    ASSERT_EQ(controller.status().kind, LogParseStatus::Kind::failed);
    EXPECT_FALSE(controller.status().failure.empty());
    EXPECT_EQ(controller.statusMessage(), QString::fromStdString("Parsing failed: " + controller.status().failure));
    EXPECT_TRUE(log.mentions("LogParsingController", "📄 Parse failed: "));

    // After the failure the log is not opened: the alert carries the failure.
    controller.openInWindow(logFile.string(), false, session);
    // The path passed in belongs to a file that does exist, so the refusal comes from the failed
    // status and not from the file.
    EXPECT_TRUE(controller.showParseErrorAlert());
    EXPECT_EQ(controller.parseErrorMessage().toStdString(), controller.status().failure);
    EXPECT_EQ(openViewers(), 0);
    controller.dismissParseErrorAlert();
    EXPECT_FALSE(controller.showParseErrorAlert());
}

TEST_F(LogParsingFixture, OpeningWhileParsingShowsThePopoverForTwoSeconds) {
    LogParsingController controller(parsing(), held, desk.scheduler);
    controller.parseIfNeeded(session.id, logFile.string());
    // The held executor has not run the import, so the status stays at parsing for as long as the
    // test needs it.
    ASSERT_EQ(controller.status().kind, LogParseStatus::Kind::parsing);
    controller.openInWindow(logFile.string(), false, session);
    EXPECT_TRUE(controller.showParsingInProgressPopover());
    EXPECT_EQ(openViewers(), 0);
    // Time moves by hand: the popover still stands at 1999 ms and is gone at exactly 2000 ms.
    desk.clock.advance(1999ms);
    EXPECT_TRUE(controller.showParsingInProgressPopover());
    desk.clock.advance(1ms);
    EXPECT_FALSE(controller.showParsingInProgressPopover());

    // The device log opens whatever the session log's status.
    controller.openInWindow(logFile.string(), true, session);
    EXPECT_EQ(openViewers(), 1);
    // The import had been waiting through all the steps above. It runs here, and processing events
    // lets its result reach the controller.
    held.runAll();
    testing::processEvents();
    EXPECT_EQ(controller.status().kind, LogParseStatus::Kind::success);
}

TEST_F(LogParsingFixture, AControllerGoneBeforeItsImportEndsGetsNothing) {
    testing::LogCapture log;
    auto controller = std::make_unique<LogParsingController>(parsing(), held, desk.scheduler);
    controller->parseIfNeeded(session.id, logFile.string());
    // The controller dies while its import is still queued, so the work run next must not touch it
    // when it reports back.
    controller.reset();
    held.runAll();
    testing::processEvents();
    // A controller that receives the result logs this message, as the first test shows, so its
    // absence means that nothing was delivered.
    EXPECT_FALSE(log.mentions("LogParsingController", "📄 Parsed"));
    // The import itself still ran to its end.
    EXPECT_EQ(importer.importIfNeeded(session.id, logFile.string()).kind, logviewer::ImportOutcome::Kind::alreadyStored);
}

} // namespace
} // namespace kelvora::ui
