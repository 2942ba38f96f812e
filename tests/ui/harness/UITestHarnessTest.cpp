/*
 * Drives the UI test harness the way a launch would: command-line switches and environment values
 * go in through harnessOptions, start() schedules an opening, and the tests wait on the event loop
 * until the window or file appears. Results are read from three places: the coordinators the
 * harness exposes, the widgets found by object name, and the exact log lines held by LogCapture.
 * The tests that need application services share one process-wide desk. Later tests skip the
 * harness and build snapshot screens directly, checking which real screen sits inside. The large
 * log's generator is checked on its own first, because the log viewer test relies on the same byte
 * count.
 */
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"
#include "ui/UiTestSupport.h"
#include "ui/harness/LargeUITestLog.h"
#include "ui/harness/LogViewerUITestLaunchCoordinator.h"
#include "ui/harness/LoginUITestLaunchCoordinator.h"
#include "ui/harness/SnapshotScreens.h"
#include "ui/harness/SnapshotUITestLaunchCoordinator.h"
#include "ui/harness/UITestHarness.h"
#include "ui/about/AboutWindow.h"
#include "ui/livesession/SessionLogColumn.h"
#include "ui/login/LoginRootView.h"
#include "ui/login/LoginTestBed.h"
#include "ui/preflight/FakeToolchainAvailability.h"
#include "config/AppState.h"

namespace kelvora::ui {
namespace {

// Steps on by one character after a hit, not by the needle's length, so overlapping matches count
// too: "aa" in "aaa" gives 2.
std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The UI context and the services the real screens are built over.
struct HarnessDesk {
    // services() and loginRoot() hand out references and pointers to these members, so the desk
    // has to outlive whatever is built from it.
    testing::LoginTestBed login;
    testing::FakeToolchainAvailability toolchain;
    SnapshotScreens::Services services() { return {&login.ui.context, nullptr, &toolchain}; }
    // The sign-in root as the application builds it, over the bed's sign-in services.
    QWidget* loginRoot() {
        // Answers any request at once with status 200 and an empty JSON object, so a call made
        // through it never touches the network.
        auto send = [](const HttpRequest&, std::stop_token) { return HttpResponse{200, {}, "{}"}; };
        LoginRootView::Dependencies d{login.ui.context, login.rootServices(), login.loginServices(send, "http://127.0.0.1:9"),
                                      {}, &appState, {}};
        return new LoginRootView(std::move(d));
    }
    AppState appState;
};

// One for the process, kept to its end: the windows the harness opened still reach it.
HarnessDesk& desk() {
    // Allocated on first use and never deleted. A plain static object would be destroyed at exit,
    // while windows that still point into it may be alive.
    static auto* shared = new HarnessDesk;
    return *shared;
}

// Builds the options for one harness run. Arguments are the switches alone, since the program name
// is put in front here; the environment stays unset, and tests that need a variable assign it
// before constructing the harness.
UITestHarness::Options harnessOptions(std::vector<std::string> arguments, const std::filesystem::path& temp,
                                      bool allowed = true) {
    UITestHarness::Options options;
    options.snapshotServices = desk().services();
    options.makeLoginRoot = [] { return desk().loginRoot(); };
    // The program name takes the first slot, as in a real argument list, and the switches follow
    // from the second.
    options.process.arguments = {"kelvora"};
    options.process.arguments.insert(options.process.arguments.end(), arguments.begin(), arguments.end());
    options.allowed = allowed;
    options.temporaryDirectory = temp;
    return options;
}

TEST(LargeUITestLogTest, SizeNeedleAndMarkers) {
    const auto text = LargeUITestLog::text();
    // The size adds up from the line format: 10,000 lines of 39 characters and 9,999 newlines make
    // 399,999. The markers, each with its leading space, add 1,640: 100 times 10 for Exception, 40
    // times 15 for CriticalMarker, and 17, 12 and 11 for the needle, first and last markers.
    EXPECT_EQ(text.size(), 401'639u);
    // One newline fewer than there are lines: they separate lines, and none follows the last.
    EXPECT_EQ(occurrences(text, "\n"), 9'999u);
    EXPECT_EQ(occurrences(text, "UniqueNeedle5000"), 1u);
    EXPECT_EQ(occurrences(text, "Exception"), 100u);
    EXPECT_EQ(occurrences(text, "CriticalMarker"), 40u);
    EXPECT_EQ(LargeUITestLog::line(1), "03-06 00:00:01.001 I UITest: Line 00001 FirstMarker");
    EXPECT_EQ(LargeUITestLog::line(250), "03-06 00:04:10.250 I UITest: Line 00250 CriticalMarker");
    // Exception falls on multiples of 100 and CriticalMarker on multiples of 250. 3600 is
    // divisible by 100 but not by 250, so it carries just the first; 5000 and 10000 carry both.
    EXPECT_EQ(LargeUITestLog::line(3600), "03-06 01:00:00.600 I UITest: Line 03600 Exception");
    EXPECT_EQ(LargeUITestLog::line(5000), "03-06 01:23:20.000 I UITest: Line 05000 UniqueNeedle5000 Exception CriticalMarker");
    EXPECT_EQ(LargeUITestLog::line(10000), "03-06 02:46:40.000 I UITest: Line 10000 LastMarker Exception CriticalMarker");
}

TEST(LargeUITestLogTest, FiltersAreTrimmedOrAbsent) {
    // Blank and unset filters both come out as nullopt, so a caller has a single "no filter" case
    // to handle. Trimming touches the ends only: the space inside "two words" stays.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"  Exception \n", "Exception"}, {"", std::nullopt}, {" \t\r\n", std::nullopt}, {std::nullopt, std::nullopt},
        {"two words", "two words"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(LargeUITestLog::normalizedFilter(in), out) << in.value_or("<none>");
}

TEST(UITestHarnessTest, NoSwitchNoWindowNoLine) {
    TempDir temp("harness");
    testing::LogCapture log;
    // UITEST_SIGNED_OUT has the same prefix as the harness switches but must not start any of the
    // three coordinators.
    UITestHarness harness(harnessOptions({"--app-mode", "staging", "UITEST_SIGNED_OUT"}, temp.path()));
    harness.start();
    // Openings are queued rather than done inside start(), so pending events have to run before
    // the absence of a window proves anything.
    testing::processEvents();
    EXPECT_FALSE(harness.logViewer());
    EXPECT_FALSE(harness.login());
    EXPECT_FALSE(harness.snapshot());
    EXPECT_TRUE(log.category("AppLifecycle").empty()) << log.dump();
}

TEST(UITestHarnessTest, WhereTheHarnessIsNotAllowedTheSwitchesGiveOneWarning) {
    TempDir temp("harness");
    testing::LogCapture log;
    // One switch for each coordinator, with allowed set to false. The expected outcome is one
    // shared warning, not one per switch.
    UITestHarness harness(
        harnessOptions({"UITEST_SNAPSHOT_ABOUT", "UITEST_LOGIN_GOOGLE_CLICK", "UITEST_LOG_VIEWER_LARGE_FILE"}, temp.path(),
                       false));
    harness.start();
    testing::processEvents();
    EXPECT_FALSE(harness.snapshot());
    EXPECT_FALSE(harness.login());
    EXPECT_FALSE(harness.logViewer());
    const auto lines = log.category("AppLifecycle");
    // Stops the test here when the count is off, because the next check indexes the first line.
    ASSERT_EQ(lines.size(), 1u) << log.dump();
    EXPECT_TRUE(lines[0].starts_with("WARN 🧪 ")) << lines[0];
}

TEST(UITestHarnessTest, LogViewerWritesItsFileOpensOnceAndIgnoresLaterTriggers) {
    TempDir temp("harness");
    testing::LogCapture log;
    auto options = harnessOptions({"UITEST_LOG_VIEWER_LARGE_FILE"}, temp.path());
    // The padding and newline are deliberate: the label checked at the end must read "Filter 1:
    // Exception", which shows the environment value was trimmed on its way to the viewer.
    options.process.environment = {{"UITEST_LOG_VIEWER_FILTER1", " Exception \n"}};
    UITestHarness harness(std::move(options));
    harness.start();
    // start() only schedules the launch, so the file path and window are read after this wait
    // succeeds.
    ASSERT_TRUE(testing::waitFor([&] { return harness.logViewer()->didOpenLogViewer(); }));
    const auto file = *harness.logViewer()->logFile();
    EXPECT_EQ(file.filename(), "huge-log-10000.log");
    EXPECT_TRUE(file.parent_path().filename().string().starts_with("Kelvora-LogViewerUITest-"));
    EXPECT_EQ(std::filesystem::file_size(file), 401'639u);
    QWidget* window = harness.logViewer()->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), "logViewer.window");
    EXPECT_EQ(window->windowTitle(), "UI Test Log Viewer");
    // Once the viewer has opened, the coordinator no longer listens for triggers. The direct
    // open() that follows stands in for a late one.
    EXPECT_FALSE(harness.logViewer()->hasObservers());
    harness.logViewer()->open("didBecomeActive");
    // Compares the whole category, so a second opening or a "reusing" line caused by the extra
    // open() would fail here. The snapshot and login coordinators differ: they do log a reuse.
    EXPECT_EQ(log.category("AppLifecycle"),
              (std::vector<std::string>{"INFO 🧪 Scheduling Log Viewer UI test harness launch",
                                        "INFO 🧪 Opening Log Viewer UI test file via mainQueueAsync at " + file.string()}));
    EXPECT_EQ(log.category("LogViewerUITestHarness"),
              (std::vector<std::string>{"INFO 🧪 Created large UI test log with 10000 lines at " + file.string()}));
    const auto labels = window->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Filter 1: Exception"; }));
}

TEST(UITestHarnessTest, AFailedWriteIsRetriedOnTheNextTrigger) {
    TempDir temp("harness");
    // A regular file takes the path given as the temporary directory, so nothing can be created
    // beneath it and the write fails on any platform, whatever the user's permissions.
    testing::writeTextFile(temp / "blocked", "a file where a folder should go");
    testing::LogCapture log;
    LogViewerUITestLaunchCoordinator coordinator(temp / "blocked", {}, std::nullopt);
    // Calls the coordinator directly, without a harness or event loop, so the error line is
    // already there when open() returns. The failure leaves didOpenLogViewer() false and no window
    // behind.
    coordinator.open("didBecomeActive");
    EXPECT_FALSE(coordinator.didOpenLogViewer());
    EXPECT_FALSE(coordinator.window());
    const auto lines = log.category("AppLifecycle");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("ERROR 🧪 Failed to create Log Viewer UI test file via didBecomeActive: ")) << lines[0];
}

TEST(UITestHarnessTest, TwoSnapshotSwitchesOpenTheFirstInTableOrderAndATriggerReusesTheWindow) {
    TempDir temp("harness");
    testing::LogCapture log;
    // About is passed first on purpose. CREATETEAM still wins, so the choice follows the table's
    // order and not the order on the command line.
    UITestHarness harness(harnessOptions({"UITEST_SNAPSHOT_ABOUT", "UITEST_SNAPSHOT_CREATETEAM"}, temp.path()));
    harness.start();
    ASSERT_TRUE(testing::waitFor([&] { return harness.snapshot()->snapshotWindow() != nullptr; }));
    QWidget* window = harness.snapshot()->snapshotWindow();
    EXPECT_EQ(window->objectName(), "snapshot.UITEST_SNAPSHOT_CREATETEAM");
    EXPECT_EQ(window->windowTitle(), "UI Test Snapshot — UITEST_SNAPSHOT_CREATETEAM");
    harness.snapshot()->open("didBecomeActive");
    // Compares pointers: the second trigger has to keep the same window object, not replace it
    // with an equal one.
    EXPECT_EQ(harness.snapshot()->snapshotWindow(), window);
    EXPECT_EQ(log.category("AppLifecycle"),
              (std::vector<std::string>{
                  "INFO 🧪 Scheduling Snapshot UI test harness launch — arg=UITEST_SNAPSHOT_CREATETEAM",
                  "INFO 🧪 Opening Snapshot UI test window via mainQueueAsync — arg=UITEST_SNAPSHOT_CREATETEAM",
                  "INFO 🧪 Reusing Snapshot UI test window via didBecomeActive — arg=UITEST_SNAPSHOT_CREATETEAM"}));
}

TEST(UITestHarnessTest, LoginWindowOpensOnceForBothSwitches) {
    TempDir temp("harness");
    testing::LogCapture log;
    // Both login switches lead to the same window, so the log below holds one scheduling line and
    // one opening line rather than two of each.
    UITestHarness harness(harnessOptions({"UITEST_LOGIN_GOOGLE_CLICK", "UITEST_LOGIN_GOOGLE_SUCCESS"}, temp.path()));
    harness.start();
    ASSERT_TRUE(testing::waitFor([&] { return harness.login()->loginWindow() != nullptr; }));
    QWidget* window = harness.login()->loginWindow();
    EXPECT_EQ(window->objectName(), "login.uiTest.window");
    EXPECT_EQ(window->minimumSize(), QSize(900, 560));
    // The real sign-in root: nobody signed in, so the login screen with its Google button.
    ASSERT_NE(window->findChild<LoginRootView*>(), nullptr);
    auto* google = window->findChild<QPushButton*>("login.googleButton");
    ASSERT_NE(google, nullptr);
    // isVisible() is true only when the parents are shown as well, so this also proves the window
    // itself is on screen.
    EXPECT_TRUE(google->isVisible());
    harness.login()->open("didBecomeActive");
    EXPECT_EQ(harness.login()->loginWindow(), window);
    EXPECT_EQ(log.category("AppLifecycle"),
              (std::vector<std::string>{"INFO 🧪 Scheduling Login UI test harness launch",
                                        "INFO 🧪 Opening Login UI test window via mainQueueAsync",
                                        "INFO 🧪 Reusing Login UI test window via didBecomeActive"}));
}

TEST(UITestHarnessTest, EachSnapshotSwitchWritesANonBlankGrab) {
    for (const auto& argument : SnapshotScreens::snapshotArguments()) {
        // A fresh folder per switch, so the wait below cannot be satisfied by the picture an
        // earlier switch left behind.
        TempDir temp("harness");
        const auto grab = temp / "grab.png";
        auto options = harnessOptions({argument}, temp.path());
        options.process.environment = {{"KELVORA_UITEST_GRAB", grab.string()}};
        UITestHarness harness(std::move(options));
        harness.start();
        ASSERT_TRUE(testing::waitFor([&] { return std::filesystem::exists(grab); })) << argument;
        const QImage image(QString::fromStdString(grab.string()));
        // A null image has no pixel to read, so an undecodable file must end the test before the
        // corner is sampled.
        ASSERT_FALSE(image.isNull()) << argument;
        // Blank means one flat colour. The scan compares every second pixel in both directions
        // with the top-left one and stops at the first that differs, which is enough to tell a
        // drawn screen from an empty one.
        const QRgb corner = image.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 2)
            for (int x = 0; x < image.width() && !varied; x += 2) varied = image.pixel(x, y) != corner;
        EXPECT_TRUE(varied) << argument;
    }
}

TEST(UITestHarnessTest, TheAboutWindowOpensOnceWithTheFixtureFacts) {
    TempDir temp("harness");
    testing::LogCapture log;
    UITestHarness harness(harnessOptions({"UITEST_ABOUT_WINDOW"}, temp.path()));
    harness.start();
    ASSERT_TRUE(testing::waitFor([&] { return harness.snapshot()->aboutWindow() != nullptr; }));
    harness.snapshot()->open("didBecomeActive");
    // This switch opens the application's own About window through its shared coordinator, so no
    // snapshot window may exist beside it.
    EXPECT_FALSE(harness.snapshot()->snapshotWindow());
    EXPECT_EQ(harness.snapshot()->aboutWindow(), AboutWindowCoordinator::shared().window()) << "the application's own";
    ASSERT_NE(AboutWindowCoordinator::shared().view(), nullptr);
    EXPECT_EQ(AboutWindowCoordinator::shared().view()->model().info(), SnapshotScreens::aboutInfo());
    auto* version = harness.snapshot()->aboutWindow()->findChild<QLabel*>("about.version");
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->text().contains("1.4.0-beta.16"));
    // Read after the second open(), so the opening line still being last shows that the repeated
    // trigger logged nothing in this category.
    EXPECT_EQ(log.category("AppLifecycle").back(), "INFO 🧪 Opening the real About window via mainQueueAsync");
}

// Builds the screens with rootView(), without a harness or window. The caller owns the returned
// widget, hence the unique_ptr around each one.
TEST(SnapshotScreensTest, EachSwitchShowsTheApplicationsOwnScreen) {
    struct Case {
        const char* argument;
        const char* screen; // the real screen's object name
    };
    const Case cases[] = {{"UITEST_SNAPSHOT_CREATETEAM", "CreateTeamView"},
                          {"UITEST_SNAPSHOT_CREATETEAM_LOSTTEAM", "CreateTeamView"},
                          {"UITEST_SNAPSHOT_FEEDBACKSHEET", "feedbackSheet"},
                          {"UITEST_SNAPSHOT_UPDATEREQUIRED", "notice.updateRequired"},
                          {"UITEST_SNAPSHOT_PREFLIGHTVIEW", "environment.checklist"},
                          {"UITEST_SNAPSHOT_EXECUTIONLOG", "liveSession.logColumn"},
                          {"UITEST_SNAPSHOT_ABOUT", "about.content"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        std::unique_ptr<QWidget> root(SnapshotScreens::rootView(c.argument, desk().services()));
        // findChild looks at descendants and never at the widget itself, so the real screen must
        // sit inside the returned root.
        EXPECT_NE(root->findChild<QWidget*>(c.screen), nullptr);
    }

    // The table above gives both CREATETEAM switches the same screen name, so the lost-team
    // variant is told apart here by its notice, the team name in it and the email.
    std::unique_ptr<QWidget> lost(SnapshotScreens::rootView("UITEST_SNAPSHOT_CREATETEAM_LOSTTEAM", desk().services()));
    // The notice's isVisible() would be false on a widget that was never shown.
    testing::showAtDefaultSize(*lost);
    auto* notice = lost->findChild<QLabel*>("CreateTeamView.accessRevoked.text");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(SnapshotScreens::lostTeamName));
    EXPECT_EQ(lost->findChild<QLabel*>("CreateTeamView.email")->text(), "snapshot.user@example.com");

    std::unique_ptr<QWidget> update(SnapshotScreens::rootView("UITEST_SNAPSHOT_UPDATEREQUIRED", desk().services()));
    EXPECT_TRUE(update->findChild<QLabel*>("notice.latestVersion")->text().contains("155"));

    std::unique_ptr<QWidget> unknown(SnapshotScreens::rootView("UITEST_SNAPSHOT_NOPE", desk().services()));
    // An unknown switch yields a plain label naming it, not a null pointer, so a mistyped argument
    // can be read on screen.
    EXPECT_EQ(qobject_cast<QLabel*>(unknown.get())->text(), "Unknown snapshot arg: UITEST_SNAPSHOT_NOPE");
}

TEST(SnapshotScreensTest, TheExecutionLogShowsTheFiveFixtureRowsRunningOrAsWritten) {
    // Both variants must show the same five rows; the live indicator alone tells them apart,
    // visible while running and hidden as written.
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        std::unique_ptr<QWidget> root(SnapshotScreens::rootView(
            running ? "UITEST_SNAPSHOT_EXECUTIONLOG" : "UITEST_SNAPSHOT_EXECUTIONLOG_ASWRITTEN", desk().services()));
        testing::showAtDefaultSize(*root);
        auto* column = root->findChild<SessionLogColumn*>();
        ASSERT_NE(column, nullptr);
        const auto& rows = column->rows().rows();
        // The checks below index up to row 3, so a wrong count has to stop the test first.
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[2].entry.level, LogEntryLevel::warn);
        EXPECT_EQ(rows[3].entry.origin, SessionLogService::LogOrigin::mcp);
        EXPECT_EQ(rows[0].entry.message, "PREFLIGHT OK — adb=/usr/local/bin/adb, avd=Pixel_8_API_35");
        EXPECT_EQ(root->findChild<QWidget*>("liveSession.log.live")->isVisible(), running);
    }
}

} // namespace
} // namespace kelvora::ui
