/*
 * Drives ContentViewModel without a window and judges it by its side effects: the fixture's
 * ordered `calls` list, the stored defaults and the captured log lines. A test prepares the
 * fixture first (ownership answer, stored keys, registered sheets), then builds a model, calls
 * appear() and acts on it. Where an outcome may arrive through the event loop, queued events are
 * run before the checks. The first group covers appearing, teardown, screen restoring and the
 * ownership check that gates sync; the second covers sheets, launchers, sign-out and the banner.
 */
#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainWindowTestSupport.h"

namespace kelvora::ui {
namespace {

using testing::LogCapture;
using testing::MainWindowFixture;

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// "Creating X" is kept, a line with "Creating" further in is not. Log order is preserved, which
// lets callers compare construction order.
std::vector<std::string> creatingLines(const LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& m : log.messages("INFO", "ContentView"))
        if (m.rfind("Creating ", 0) == 0) lines.push_back(m);
    return lines;
}

class ContentLifecycleTest : public ::testing::Test, protected MainWindowFixture {};

TEST_F(ContentLifecycleTest, FirstAppearanceBuildsTheModelsAndStartsTheServicesInOrder) {
    LogCapture log;
    auto model = makeModel();
    model->appear();
    testing::processEvents();

    const auto messages = log.messages("INFO", "ContentView");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "ContentView appeared");
    EXPECT_EQ(creatingLines(log), (std::vector<std::string>{"Creating AdbCheckViewModel", "Creating SimCheckViewModel",
                                                            "Creating TestSessionsViewModel"}));
    // Comparing the whole list makes a missing, extra or reordered call fail. The coordinator
    // exists before the case runner is installed, and sync and the outbox drain come after the
    // ownership check. The argument of startPeriodicSync is part of the recorded text, so a
    // changed value fails too.
    EXPECT_EQ(calls, (std::vector<std::string>{"makeSessionsCoordinator", "installCaseRunner", "installRerunHooks",
                                               "checkOwnership", "startNetworkMonitor", "startBackendProbing",
                                               "startPeriodicSync 20", "requestOutboxDrain"}));
    EXPECT_EQ(ownershipOrganizations.back(), std::optional<std::string>("1F2E3D4C-5B6A-4978-8899-AABBCCDDEEFF"));
    EXPECT_EQ(model->workspaceState(), WorkspaceState::ready);
    EXPECT_EQ(model->selectedItem(), SidebarItem::testSessions);
}

TEST_F(ContentLifecycleTest, RestoresTheRememberedScreen) {
    struct Case {
        std::string stored;
        SidebarItem selected;
        bool logged;
        // Reading the stored screen also removes the key, and a changed selection writes it back.
        // With "testSuites" the selection moves away from the default testSessions, so the key
        // returns; with "testSessions" nothing changes and it stays absent.
        std::optional<std::string> keyAfter;
    };
    const std::vector<Case> cases{
        {"testSuites", SidebarItem::testSuites, true, "testSuites"},     // written back by the change
        {"testSessions", SidebarItem::testSessions, true, std::nullopt}, // no change: stays absent
        {"TestSuites", SidebarItem::testSessions, false, std::nullopt},  // names no item: dropped
        {"testPlans", SidebarItem::testPlans, true, "testPlans"},        // no row, still restored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        defaults.setString("lastActiveScreen", c.stored);
        // This second key has to be gone after appear() in all four cases, whether or not the
        // stored screen was usable.
        defaults.setString("lastActiveWorkspaceMode", "team");
        LogCapture log;
        auto model = makeModel();
        model->appear();
        EXPECT_EQ(model->selectedItem(), c.selected);
        EXPECT_EQ(log.contains("INFO", "ContentView", "Restored last active screen: " + c.stored), c.logged);
        EXPECT_EQ(defaults.string("lastActiveScreen"), c.keyAfter);
        EXPECT_FALSE(defaults.contains("lastActiveWorkspaceMode"));
        // The next pass overwrites the screen key before it builds its own model, so whatever
        // teardown leaves in the defaults does not reach the next case.
        model->disappear();
    }
}

TEST_F(ContentLifecycleTest, DisappearSavesTheScreenAndAppearRestoresIt) {
    auto model = makeModel();
    model->appear();
    model->selectFromSidebar(SidebarItem::presets);
    EXPECT_EQ(defaults.string("lastActiveScreen"), std::optional<std::string>("presets"));
    // Both sync keys are seeded by hand so that their removal can be seen, and `calls` is emptied
    // so that the list below holds teardown work alone.
    defaults.setString("teamSync.serverCursorISO", "2026-01-01T00:00:00Z");
    defaults.setString("teamSync.lastSyncTimestamp", "2026-01-01T00:00:00Z");
    calls.clear();
    LogCapture log;
    model->disappear();

    // The case runner is removed while its coordinator still exists, and periodic sync is stopped
    // before its state is reset. A reordering of the teardown steps breaks this comparison.
    EXPECT_EQ(calls, (std::vector<std::string>{"removeCaseRunner", "coordinator destroyed", "stopPeriodicSync",
                                               "resetSyncState", "stopNetworkMonitor"}));
    EXPECT_FALSE(defaults.contains("teamSync.serverCursorISO"));
    EXPECT_FALSE(defaults.contains("teamSync.lastSyncTimestamp"));
    EXPECT_EQ(defaults.string("lastActiveScreen"), std::optional<std::string>("presets"));
    EXPECT_EQ(log.messages("INFO", "ContentView"),
              (std::vector<std::string>{"ContentView disappeared — tearing down ViewModels",
                                        "ContentView teardown complete — all ViewModels released"}));
    EXPECT_EQ(model->sessionsCoordinator(), nullptr);
    EXPECT_FALSE(model->hasDeviceChecks());

    // The first model is still alive here but torn down. The new one learns the screen from the
    // defaults, not from the old model.
    auto next = makeModel();
    next->appear();
    EXPECT_EQ(next->selectedItem(), SidebarItem::presets);
    // The monitor is started again after the stop; the probe keeps running.
    EXPECT_EQ(count("startNetworkMonitor"), 1);
    // `calls` was emptied before the teardown, so this one entry is the second model's own start.
    // The teardown list above holds no stop for the probe, unlike the network monitor.
    EXPECT_EQ(count("startBackendProbing"), 1);
}

TEST_F(ContentLifecycleTest, SecondAppearanceRestartsSyncOnly) {
    auto model = makeModel();
    model->appear();
    testing::processEvents();
    calls.clear();
    LogCapture log;
    model->appear();
    testing::processEvents();
    // Compared with a first appearance, building the coordinator and starting the network monitor
    // and the probe are absent, while startDeviceMonitoring is new. The case runner and rerun
    // hooks are installed again, and the ownership check runs again before sync.
    EXPECT_EQ(calls, (std::vector<std::string>{"startDeviceMonitoring", "installCaseRunner", "installRerunHooks",
                                               "checkOwnership", "startPeriodicSync 20", "requestOutboxDrain"}));
    EXPECT_TRUE(creatingLines(log).empty());
}

TEST_F(ContentLifecycleTest, FailedWipeBlocksSyncUntilAGoodCheck) {
    // `ownership` is the answer the fixture gives to the next check, so changing it between
    // retries plays out a wipe that fails first and succeeds later.
    ownership = WorkspaceOwnership::wipeFailed;
    auto model = makeModel();
    model->appear();
    testing::processEvents();
    EXPECT_EQ(model->workspaceState(), WorkspaceState::wipeFailed);
    EXPECT_EQ(count("startPeriodicSync 20"), 0);
    EXPECT_EQ(count("requestOutboxDrain"), 0);

    model->retryOwnershipCheck(); // still held by the other organization
    testing::processEvents();
    // One check came from appear() and one from the retry. The repeated failure must leave both
    // the state and the sync count as they were.
    EXPECT_EQ(count("checkOwnership"), 2);
    EXPECT_EQ(model->workspaceState(), WorkspaceState::wipeFailed);
    EXPECT_EQ(count("startPeriodicSync 20"), 0);

    ownership = WorkspaceOwnership::wiped;
    model->retryOwnershipCheck();
    testing::processEvents();
    EXPECT_EQ(model->workspaceState(), WorkspaceState::ready);
    // The count covers the whole test, so 1 means that neither failed check started sync and the
    // good one started it once. An answer of `wiped` leads to `ready`.
    EXPECT_EQ(count("startPeriodicSync 20"), 1);
    EXPECT_EQ(count("requestOutboxDrain"), 1);

    model->signOut();
    EXPECT_EQ(count("requestSignOut"), 1);
}

TEST_F(ContentLifecycleTest, OwnershipCheckWithoutMembershipPassesNoOrganization) {
    auto model = makeModel(session("user-1", ""));
    model->appear();
    // No events are run after appear(), so the check is asked for within that call. The assertion
    // also guards front(), which is undefined on an empty vector.
    ASSERT_EQ(ownershipOrganizations.size(), 1u);
    EXPECT_EQ(ownershipOrganizations.front(), std::nullopt);
    EXPECT_EQ(model->organizationId(), std::nullopt);
    // "user-1" is not a UUID, and the accessor answers with nullopt for it.
    EXPECT_EQ(model->userUuid(), std::nullopt);
}

TEST_F(ContentLifecycleTest, CaseRunnerGoesBeforeItsCoordinatorAlsoWhenTheModelGoesShown) {
    auto model = makeModel();
    model->appear();
    calls.clear();
    // The model is destroyed without disappear(). The full list has just these two entries, so
    // destruction releases the runner and coordinator but does not stop sync or the network
    // monitor; that takes disappear().
    model.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"removeCaseRunner", "coordinator destroyed"}));
}

TEST_F(ContentLifecycleTest, SidebarSelectionLogsEveryTapAndWritesOnlyChanges) {
    auto model = makeModel();
    LogCapture log;
    // testSessions is already selected on a new model, so this tap is logged but writes no key.
    // The tap on bricks changes the selection and writes "bricks". Neither needs appear() first.
    model->selectFromSidebar(SidebarItem::testSessions);
    EXPECT_FALSE(defaults.contains("lastActiveScreen"));
    model->selectFromSidebar(SidebarItem::bricks);
    EXPECT_EQ(log.messages("INFO", "ContentView"),
              (std::vector<std::string>{"Sidebar: selected 'testSessions' (was 'testSessions')",
                                        "Sidebar: selected 'bricks' (was 'testSessions')"}));
    EXPECT_EQ(defaults.string("lastActiveScreen"), std::optional<std::string>("bricks"));
}

class ContentSheetsTest : public ::testing::Test, protected MainWindowFixture {};

TEST_F(ContentSheetsTest, ASecondWizardTriggerKeepsTheModelAndClearsTheFlag) {
    registerSheet(SheetSlot::newTestSession);
    auto model = makeModel();
    model->appear();
    LogCapture log;
    model->openAddSessionSheet();
    const auto first = model->sheet(SheetSlot::newTestSession);
    ASSERT_NE(first, nullptr);

    // This is the first use of the launcher, hence trigger=1 in the log: openAddSessionSheet()
    // does not raise its counter.
    newTestSession.open(std::nullopt);
    model->setSessionsShowAddSheet(true);
    // Equal pointers mean the open item itself was kept, not replaced by an equal one, so a second
    // trigger cannot discard what the wizard holds.
    EXPECT_EQ(model->sheet(SheetSlot::newTestSession), first);
    EXPECT_FALSE(model->sessionsShowAddSheet());
    EXPECT_TRUE(log.contains("INFO", "ContentView", "NewTestSessionLauncher fired (trigger=1)"));

    // Without device checks the loaders answer empty.
    const auto& wizard = static_cast<const NewTestSessionSheetItem&>(*first);
    // `first` shares ownership of the item, so `wizard` stays valid through the teardown and after
    // the model has let go of the sheet.
    model->disappear();
    EXPECT_TRUE(wizard.onInitAvds().empty());
    EXPECT_TRUE(wizard.onInitSimulators().empty());

    // The completion reaches the sessions screen (its list reloads, its stale error goes).
    int added = 0;
    model->setOnSessionAdded([&added] { ++added; });
    // The callback was set after the item was created and after teardown, yet it is reached:
    // completion looks it up when it runs. It also closes the sheet.
    wizard.onCompleted();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(model->sheet(SheetSlot::newTestSession), nullptr);
}

TEST_F(ContentSheetsTest, AnEmptySlotNeverOpensAndSaysWhy) {
    auto model = makeModel();
    LogCapture log;
    model->openAddSessionSheet();
    model->openFeedbackSheet();
    EXPECT_EQ(model->sheet(SheetSlot::newTestSession), nullptr);
    EXPECT_EQ(model->sheet(SheetSlot::feedback), nullptr);
    EXPECT_TRUE(log.contains("WARN", "ContentView", "Not opening the new test session sheet: its screen is not built yet"));
    EXPECT_TRUE(log.contains("WARN", "ContentView", "Not opening the feedback sheet: its screen is not built yet"));
}

TEST_F(ContentSheetsTest, TestFileLauncherShowsAKnownFileAndNothingForAnUnknownId) {
    registerSheet(SheetSlot::testFileDetail);
    TestFileInfo file;
    file.id = Uuid::generate();
    file.fileName = "shop.apk";
    testFiles.insert(file);
    auto model = makeModel();
    int raised = 0;
    QObject::connect(model.get(), &ContentViewModel::bringToFrontRequested, [&] { ++raised; });

    openTestFile.open(Uuid::generate());
    EXPECT_EQ(model->sheet(SheetSlot::testFileDetail), nullptr);
    // The request is consumed even when no file matches, so no stale id stays in the launcher, and
    // the window is not raised for it.
    EXPECT_EQ(openTestFile.requestedFileId(), std::nullopt);
    EXPECT_EQ(raised, 0);

    openTestFile.open(file.id);
    // The cast gives null both for an empty slot and for an item of another type, so one assertion
    // covers both.
    const auto shown = std::dynamic_pointer_cast<const TestFileDetailSheetItem>(model->sheet(SheetSlot::testFileDetail));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->file.fileName, "shop.apk");
    EXPECT_EQ(raised, 1);

    // History: the detail closes first, the history opens after.
    registerSheet(SheetSlot::changeHistory);
    // The changeHistory slot was filled after the model was built, and the model still finds it,
    // so slots are read when a sheet is opened. `shown` keeps the file alive while its own sheet
    // is being closed.
    model->showChangeHistory(shown->file);
    EXPECT_EQ(model->sheet(SheetSlot::testFileDetail), nullptr);
    EXPECT_EQ(model->sheet(SheetSlot::changeHistory), nullptr);
    testing::processEvents();
    const auto history = std::dynamic_pointer_cast<const ChangeHistorySheetItem>(model->sheet(SheetSlot::changeHistory));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->entityType, "TEST_FILE_INFO");
    EXPECT_EQ(history->entityId, file.id);
}

TEST_F(ContentSheetsTest, OneSignOutRequestGivesOneRequest) {
    auto model = makeModel();
    signals.signOutRequested.emit();
    testing::processEvents();
    EXPECT_EQ(count("requestSignOut"), 0); // not shown: no effect
    model->appear();
    signals.signOutRequested.emit();
    testing::processEvents();
    // The count is not reset between the two emits, so 1 also shows that the request made before
    // appear() was not held back and replayed.
    EXPECT_EQ(count("requestSignOut"), 1);
}

TEST_F(ContentSheetsTest, BannerFollowsTheMonitorsStateAndRetryRefreshesOnAWorker) {
    EXPECT_EQ(ContentViewModel::bannerAvailability(BackendAvailability::maintenance()).kind,
              BannerAvailability::Kind::maintenance);
    // The wake time has to pass through unchanged, so this case compares the whole value, while
    // the other two compare the kind alone.
    const auto wake = TimePoint(std::chrono::hours(500000));
    EXPECT_EQ(ContentViewModel::bannerAvailability(BackendAvailability::dbAsleep(wake)),
              (BannerAvailability{BannerAvailability::Kind::dbAsleep, wake}));
    EXPECT_EQ(ContentViewModel::bannerAvailability(BackendAvailability::offline()).kind,
              BannerAvailability::Kind::offline);

    auto model = makeModel();
    model->banner().setAvailability({BannerAvailability::Kind::maintenance, std::nullopt});
    model->banner().retry();
    EXPECT_EQ(count("refreshBackendAvailability"), 1);
}

} // namespace
} // namespace kelvora::ui
