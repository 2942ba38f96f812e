/*
 * Follows records from the stores to what the user gets to see: detail windows, the launchers that
 * ask for them, the share sheet and the sheet that queues a run plan. Records have to be inserted
 * before the model or a launcher looks them up. The run plan tests replace the suite driver's
 * functions with recorders, so a submit shows as an ordered list of driver calls, and a settable
 * pre-check answer decides whether it gets that far. Refusals are checked through the captured log
 * as well as through the missing sheet or call.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/DetailWindows.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/main/RunPlanEnqueuer.h"

namespace kelvora::ui {
namespace {

using testing::LogCapture;
using testing::MainWindowFixture;

class DetailWindowsTest : public ::testing::Test, protected MainWindowFixture {};

TEST_F(DetailWindowsTest, OneWindowPerSuiteRaisedThenReopenedAndRetitled) {
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Checkout";
    DetailWindows windows(context->windows());
    // Holds the hook given to the most recently built content, so the test can play the part of
    // the suite screen and report a new name, even after the window has closed.
    std::function<void(const std::string&)> rename;
    windows.setSuiteContent([&](const TestSuite&, const std::vector<TestCase>&, SuiteWindowHooks hooks) {
        rename = hooks.onSuiteNameDidChange;
        return new QLabel("suite");
    });

    QWidget* first = windows.openSuite(suite, {}, {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Test Suite — Checkout");
    EXPECT_EQ(first->size(), QSize(520, 600));
    EXPECT_EQ(first->minimumSize(), QSize(420, 480));
    // Opening the same suite again returns the existing widget, so the count stays at 1.
    EXPECT_EQ(windows.openSuite(suite, {}, {}), first);
    EXPECT_EQ(context->windows().count(DetailWindows::suiteKind), 1);

    rename("Checkout v2");
    EXPECT_EQ(first->windowTitle(), "Test Suite — Checkout v2");

    first->close();
    testing::processEvents();
    // Outside a running event loop, plain event processing leaves deferred deletions queued, so
    // they are sent by hand. The first pointer must not be used after this, as its window may be
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(context->windows().count(DetailWindows::suiteKind), 0);
    rename("gone"); // a closed window is not retitled
    QWidget* second = windows.openSuite(suite, {}, {});
    ASSERT_NE(second, nullptr);
    // The title is built from the suite passed in, whose name is still "Checkout"; the earlier
    // rename changed only the first window's title.
    EXPECT_EQ(second->windowTitle(), "Test Suite — Checkout");
    second->close();
}

TEST_F(DetailWindowsTest, TestCaseWindowCannotBeNarrowerThanItsMinimum) {
    TestCase testCase;
    testCase.id = Uuid::generate();
    testCase.title = "Login";
    DetailWindows windows(context->windows());
    QWidget* window = windows.openTestCase(testCase);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Test Case — Login");
    EXPECT_EQ(window->minimumSize(), QSize(540, 560));
    // Only a lower bound is checked, so the default width can change as long as it does not fall
    // below the minimum.
    EXPECT_GE(window->width(), 540);
    window->close();
}

TEST_F(DetailWindowsTest, LaunchersOpenStoredRecordsAndWarnAboutMissingOnes) {
    TestCase live;
    live.id = Uuid::generate();
    live.title = "Live";
    // The copy keeps the title "Live", so an archived case that slipped into the suite's list
    // would show as a second "suite case Live" entry.
    TestCase archived = live;
    archived.id = Uuid::generate();
    archived.isArchived = true;
    testCases.insert(live);
    testCases.insert(archived);
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.isArchived = true; // archived suites still open
    // Of these three ids only the last should reach the suite window: the first is archived and
    // the second has no record.
    suite.caseIds = {archived.id, Uuid::generate(), live.id};
    testSuites.insert(suite);

    auto model = makeModel();
    std::vector<std::string> opened;
    QObject::connect(model.get(), &ContentViewModel::suiteDetailRequested,
                     [&](const TestSuite&, const std::vector<TestCase>& cases) {
                         for (const auto& c : cases) opened.push_back("suite case " + c.title);
                     });
    QObject::connect(model.get(), &ContentViewModel::testCaseDetailRequested,
                     [&](const TestCase& c) { opened.push_back("case " + c.id.toString()); });
    LogCapture log;
    const auto missing = Uuid::generate();
    // Five requests lead to two openings. The missing ids only log a warning and the empty request
    // opens nothing, while the archived case does open when it is asked for directly.
    openSuite.open(suite.id);
    openSuite.open(missing);
    openSuite.open(std::nullopt);
    openTestCase.open(archived.id);
    openTestCase.open(missing);
    EXPECT_EQ(openSuite.requestedSuiteId(), std::nullopt);
    EXPECT_EQ(opened, (std::vector<std::string>{"suite case Live", "case " + archived.id.toString()}));
    EXPECT_TRUE(log.contains("WARN", "ContentView",
                             "openSuiteDetailFromLauncher: suite " + missing.toString() + " not found in local cache"));
    EXPECT_TRUE(log.contains("WARN", "ContentView",
                             "openTestCaseDetailFromLauncher: TC " + missing.toString() + " not found in local cache"));
}

TEST_F(DetailWindowsTest, ShareGateOpensOnlyForAShareableSession) {
    registerSheet(SheetSlot::shareSession);
    struct Row {
        std::string name;
        bool sessionStored;
        std::optional<std::optional<std::string>> fileOrigin; // none: no record; inner none: no origin value
        std::string organization;
        bool opens;
        std::string level;
        std::string message; // with "%" for the session id
    };
    // The refusals differ in level: a local file is an expected case and logs INFO, a missing
    // session or organization logs WARN. The last two rows do store the session, so the
    // organization is the only obstacle; "team-7" is treated like no membership because it does
    // not parse as a UUID.
    const std::vector<Row> rows{
        {"cloud file", true, std::optional<std::string>("cloud"), "1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF", true, "", ""},
        {"no origin value", true, std::optional<std::string>(), "1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF", true, "", ""},
        {"deleted file", true, std::nullopt, "1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF", true, "", ""},
        {"local file", true, std::optional<std::string>("local"), "1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF", false, "INFO",
         "openShareSheet — refused: session % references local-origin file"},
        {"no session", false, std::nullopt, "1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF", false, "WARN",
         "openShareSheet — session % not found locally"},
        {"no membership", true, std::nullopt, "", false, "WARN",
         "openShareSheet — could not resolve org id from current AuthSession"},
        {"organization not a UUID", true, std::nullopt, "team-7", false, "WARN",
         "openShareSheet — could not resolve org id from current AuthSession"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestSession session;
        // The rows share the repositories, so new ids keep one row's session and file from
        // answering for another's.
        session.id = Uuid::generate();
        session.fileId = Uuid::generate();
        // With no origin entry the session points to a file id without a record, as after a
        // deletion, and the sheet is still expected to open.
        if (row.fileOrigin) {
            TestFileInfo file;
            file.id = session.fileId;
            file.originRaw = *row.fileOrigin;
            testFiles.insert(file);
        }
        if (row.sessionStored) testSessions.insert(session);
        auto model = makeModel(MainWindowFixture::session("9D4B8C1E-2F3A-4B5C-8D9E-0A1B2C3D4E5F", row.organization));
        LogCapture log;
        model->openShareSheet(session.id);
        const auto item = std::dynamic_pointer_cast<const ShareSessionSheetItem>(model->sheet(SheetSlot::shareSession));
        EXPECT_EQ(item != nullptr, row.opens);
        if (item) {
            EXPECT_EQ(item->session.id, session.id);
            // The rows spell the id in upper case, so this also relies on toString giving that
            // form back.
            EXPECT_EQ(item->organizationId.toString(), row.organization);
            EXPECT_TRUE(item->currentUserId.has_value());
        }
        if (!row.message.empty()) {
            auto message = row.message;
            // Only the first "%" is replaced, which is enough because no message holds more than
            // one. The organization messages hold none and are compared as they stand.
            if (const auto at = message.find('%'); at != std::string::npos) message.replace(at, 1, session.id.toString());
            EXPECT_TRUE(log.contains(row.level, "ContentView", message)) << log.dump();
        }
    }
}

class RunPlanEnqueueTest : public ::testing::Test, protected MainWindowFixture {
protected:
    Uuid application = Uuid::generate();
    TestPlan plan;
    // Driver calls in the order they arrive, so a test can check that the window was shown before
    // the run was queued.
    std::vector<std::string> driver;
    // Empty lets the pre-check pass; a value stops the enqueue and is the outcome its caller gets.
    std::optional<RunEnqueueOutcome> blocked;

    RunPlanEnqueueTest() {
        TestCase testCase;
        testCase.id = Uuid::generate();
        testCase.title = "Pay";
        testCase.applicationId = application;
        testCases.insert(testCase);
        TestSuite first;
        first.id = Uuid::generate();
        first.name = "One";
        first.caseIds = {testCase.id};
        // The copy keeps the case list, so both suites contain the same case and the plan resolves
        // to two entries, not one.
        TestSuite second = first;
        second.id = Uuid::generate();
        second.name = "Two";
        testSuites.insert(first);
        testSuites.insert(second);
        plan.id = Uuid::generate();
        plan.name = "Release";
        plan.suiteIds = {first.id, second.id};
        testPlans.insert(plan);
        registerSheet(SheetSlot::enqueueRun);
        // The answer is read at each call, so a test can block or unblock the driver after the
        // sheet is already open.
        workspace.suiteDriver.preflightToolchain = [this](Platform) { return blocked; };
        workspace.suiteDriver.showWindow = [this](bool) { driver.push_back("showWindow"); };
        workspace.suiteDriver.enqueue = [this](RunPlan p, Platform, RunQueueDevice, TestFileInfo, RunInitiator,
                                               RunSessionOptions options) {
            // The entry holds the number of cases and whether the options equal the sheet's, so
            // two cases with sheet options read "enqueue 2 sheet".
            driver.push_back("enqueue " + std::to_string(p.cases.size()) + (options == RunPlanEnqueuer::sheetOptions ? " sheet" : " own"));
            return Uuid::generate();
        };
    }

    // The file gets the same application as the plan's case, which is the link that lets its
    // platform count for the plan. Without a platform value it is stored but offers nothing to
    // choose.
    void addFile(std::optional<std::string> platform, bool archived = false) {
        TestFileInfo file;
        file.id = Uuid::generate();
        file.applicationId = application;
        file.fileName = "build";
        file.platformRaw = std::move(platform);
        file.isArchived = archived;
        testFiles.insert(file);
    }

    // The sheet appears only once pending events have run. The result is null when the start was
    // refused or the slot holds another kind of item.
    std::shared_ptr<const EnqueueRunSheetItem> startedSheet(ContentViewModel& model) {
        model.startRunPlan(plan);
        testing::processEvents();
        return std::dynamic_pointer_cast<const EnqueueRunSheetItem>(model.sheet(SheetSlot::enqueueRun));
    }
};

TEST_F(RunPlanEnqueueTest, PlatformsComeFromTheApplicationsLiveTestFiles) {
    struct Row {
        std::vector<std::optional<std::string>> files;
        std::set<Platform> platforms;
        std::optional<Platform> preselected;
    };
    // A platform is preselected only when exactly one is left. In the second row the missing value
    // and "windows" are ignored, which leaves android alone; the third row has no files, and the
    // sheet still opens with nothing to choose.
    const std::vector<Row> rows{
        {{"android", "iOS"}, {Platform::android, Platform::iOS}, std::nullopt},
        {{"android", std::nullopt, "windows"}, {Platform::android}, Platform::android},
        {{}, {}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.files.size());
        // The rows share one repository, so the files of the previous row go first; otherwise the
        // iOS file of the first row would give the second a second platform.
        for (const auto& f : testFiles.fetchAll(true)) testFiles.remove(f.id);
        for (const auto& f : row.files) addFile(f);
        addFile("iOS", true); // archived files never count
        auto model = makeModel();
        const auto sheet = startedSheet(*model);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->plan.availablePlatforms, row.platforms);
        EXPECT_EQ(sheet->selectedPlatform, row.preselected);
        EXPECT_EQ(sheet->plan.cases.size(), 2u); // the case is in both suites
        for (const auto& f : sheet->loadTestFiles()) EXPECT_FALSE(f.isArchived);
    }
}

TEST_F(RunPlanEnqueueTest, ARefusedPlanLogsAndOpensNothing) {
    // The suites are removed from the local plan and from the stored one, so the start meets an
    // empty plan whichever of the two it reads.
    plan.suiteIds.clear();
    testPlans.update(plan);
    auto model = makeModel();
    LogCapture log;
    EXPECT_EQ(startedSheet(*model), nullptr);
    // Only the start of the message is checked, so the wording of the reason can change.
    EXPECT_TRUE(log.mentions("ContentView", "startRunPlan failed: "));
}

TEST_F(RunPlanEnqueueTest, ABlockedPreCheckOpensNoDriverWindowAndQueuesNothing) {
    addFile("android");
    auto model = makeModel();
    model->appear();
    const auto sheet = startedSheet(*model);
    ASSERT_NE(sheet, nullptr);
    AvdInfo avd;
    avd.name = "Pixel_7";
    avd.displayName = "Pixel 7";
    TestFileInfo file;
    file.fileName = "shop.apk";

    // Set after the sheet has opened, so the block hits the submit and not the opening of the
    // sheet.
    blocked = RunEnqueueOutcome::blockedCancelled;
    LogCapture log;
    sheet->submit(sheet->plan, Platform::android, RunQueueDevice::android(avd), file);
    // An empty list shows that the pre-check comes before showWindow; asking later would leave an
    // empty driver window on screen.
    EXPECT_TRUE(driver.empty());
    EXPECT_TRUE(log.category("SuiteDriverWindowCoordinator").empty());

    // The same sheet item is submitted again, so a blocked attempt must not leave it or the
    // enqueuer unusable.
    blocked.reset();
    sheet->submit(sheet->plan, Platform::android, RunQueueDevice::android(avd), file);
    EXPECT_EQ(driver, (std::vector<std::string>{"showWindow", "enqueue 2 sheet"}));
    EXPECT_TRUE(log.contains("INFO", "SuiteDriverWindowCoordinator",
                             "🪟 SuiteDriver enqueue — plan=Release, platform=android, device=Pixel 7, file=shop.apk"));

    // The re-run keeps its own options and names no platform.
    driver.clear();
    // The cast holds only because the fixture's workspace creates exactly this coordinator type. A
    // test that installs another factory must not copy it.
    auto* coordinator = static_cast<testing::RecordingSessionsCoordinator*>(model->sessionsCoordinator());
    ASSERT_NE(coordinator, nullptr);
    // These values have to differ from the sheet's options, or the recorder would write "sheet"
    // and the check for "own" would fail.
    const RunSessionOptions own{false, true, 300, true};
    EXPECT_EQ(coordinator->rerunHooks.enqueueRun(sheet->plan, Platform::android, RunQueueDevice::android(avd), file, own),
              RunEnqueueOutcome::enqueued);
    EXPECT_EQ(driver, (std::vector<std::string>{"showWindow", "enqueue 2 own"}));
    EXPECT_TRUE(log.contains("INFO", "SuiteDriverWindowCoordinator",
                             "🪟 SuiteDriver enqueue (re-run) — plan=Release, device=Pixel 7, file=shop.apk"));
    // The re-run hands the pre-check's outcome back unchanged, so its caller can tell a requested
    // fix from a cancel.
    blocked = RunEnqueueOutcome::blockedFixRequested;
    EXPECT_EQ(coordinator->rerunHooks.enqueueRun(sheet->plan, Platform::android, RunQueueDevice::android(avd), file, own),
              RunEnqueueOutcome::blockedFixRequested);
    model->disappear();
}

TEST_F(RunPlanEnqueueTest, AnEnqueueWhileThePreCheckAsksIsCancelled) {
    RunPlanEnqueuer enqueuer(services(), workspace.suiteDriver);
    std::optional<RunEnqueueOutcome> nested;
    TestFileInfo file;
    SimulatorInfo simulator;
    simulator.name = "iPhone 15";
    RunPlan runPlan;
    // Only the kind is set and the case list stays empty, hence the "enqueue 0" expected at the
    // end.
    runPlan.kind = plan;
    workspace.suiteDriver.preflightToolchain = [&](Platform platform) -> std::optional<RunEnqueueOutcome> {
        // While the question is open another enqueue arrives.
        nested = enqueuer.enqueueRerun(runPlan, platform, RunQueueDevice::ios(simulator), file, RunPlanEnqueuer::sheetOptions);
        return std::nullopt;
    };
    EXPECT_EQ(enqueuer.enqueueRerun(runPlan, Platform::iOS, RunQueueDevice::ios(simulator), file,
                                    RunPlanEnqueuer::sheetOptions),
              RunEnqueueOutcome::enqueued);
    EXPECT_EQ(nested, RunEnqueueOutcome::blockedCancelled);
    // A single showWindow and a single enqueue show that only the outer call reached the driver.
    EXPECT_EQ(driver, (std::vector<std::string>{"showWindow", "enqueue 0 sheet"}));
}

TEST_F(RunPlanEnqueueTest, TheDeviceLoaderListsAvdsThenSimulatorsAndNothingOfAGoneCheck) {
    AvdInfo avd;
    avd.name = "Pixel_7";
    avd.displayName = "Pixel 7";
    SimulatorInfo simulator;
    simulator.udid = "SIM-1";
    simulator.name = "iPhone 15";
    workspace.discoverAvds = [&](std::stop_token) { return std::vector<AvdInfo>{avd}; };
    workspace.discoverSimulators = [&](std::stop_token) { return std::vector<SimulatorInfo>{simulator}; };
    // The only file is for android, yet the simulator is expected in the list too: the loader does
    // not filter devices by the plan's platforms.
    addFile("android");
    auto model = makeModel();
    model->appear();
    const auto sheet = startedSheet(*model);
    ASSERT_NE(sheet, nullptr);
    const auto devices = sheet->loadDevices();
    ASSERT_EQ(devices.size(), 2u);
    // The ids are built from the AVD's name and the simulator's udid, not from the names shown to
    // the user.
    EXPECT_EQ(devices[0].id(), "avd:Pixel_7");
    EXPECT_EQ(devices[1].id(), "sim:SIM-1");
    model->disappear();
    // The test still holds the sheet after the model has disappeared, so its loader must cope with
    // that and return an empty list instead of the two devices.
    EXPECT_TRUE(sheet->loadDevices().empty());
}

} // namespace
} // namespace kelvora::ui
