// A login case run from the main window's "Run Test" to its review, over the real container in
// local mode on the simulated Android device of the fake tools.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "app/DIContainer.h"
#include "app/gui/LoginRootWiring.h"
#include "app/gui/WorkspaceServicesFromContainer.h"
#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "config/AppEnvironment.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/PanelDirectoryStore.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestedApplication.h"
#include "domain/script/ScriptStep.h"
#include "logs/SessionLogService.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "support/Uuid.h"
#include "e2e/MainWindowFixture.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"
#include "testing/SimulatedShop.h"
#include "testing/StoredMemberSession.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionRunControls.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "ui/livesession/SessionStepListModel.h"
#include "ui/livesession/TestSessionDriverWindowCoordinator.h"
#include "ui/review/ReviewWindowCoordinator.h"
#include "ui/login/LoginRootView.h"
#include "ui/newsession/AddTestSessionView.h"
#include "ui/newsession/AddTestSessionViewModel.h"
#include "ui/suitedriver/QtSuiteDriverWindowHost.h"
#include "ui/suitedriver/SuiteDriverWindow.h"

namespace kelvora {
namespace {

using testing::findByName;
using testing::waitFor;

// Every wait of a live run: the case's own waits take 12 s of its run.
constexpr std::chrono::seconds bound{60};

// The same user id marks the seeded application, file and case as this member's, and the
// organization id is the one whose ownership is checked after sign-in.
constexpr const char* kOrganizationId = "6a1d8b63-4f2e-4d9b-8c0e-3f7a5b2d9ca1";
constexpr const char* kUserId = "1c0f5a7b-8d3e-4f2c-9b4a-6d7e8f9a0b12";

std::string scriptText() {
    // The defaults mean "not set": a null target and zero seconds leave the step's own fields
    // untouched.
    struct Spec {
        BrickType type;
        const char* target = nullptr;
        double seconds = 0;
    };
    // The test addresses these steps by index. Index 3 is the first wait, where Pause is pressed;
    // 4 is the step it holds back; 5 is the second wait, where Stop is pressed; 6 and 7 must not
    // succeed afterwards. Adding or moving an entry shifts those numbers and the "of 8" in the
    // expected texts.
    const std::vector<Spec> specs = {{BrickType::preflight},        {BrickType::launchApp},
                                     {BrickType::findLabel, "Sign in"}, {BrickType::wait, nullptr, 6},
                                     {BrickType::findLabel, "Sign in"}, {BrickType::wait, nullptr, 6},
                                     {BrickType::tapButton, "Continue"}, {BrickType::findLabel, "Welcome, ada"}};
    std::vector<ScriptStep> steps;
    for (const auto& spec : specs) {
        // The vector's size before the push is the new step's index, so the first gets 0 and the
        // last 7.
        ScriptStep step(spec.type, static_cast<std::int64_t>(steps.size()));
        if (spec.target) step.targetText = spec.target;
        if (spec.seconds > 0) step.duration = spec.seconds;
        steps.push_back(std::move(step));
    }
    // A failed encoding would give a case without steps, which the later wait for eight steps
    // would catch.
    return ScriptStep::encodeSteps(steps).value_or("[]");
}

// The application as it runs: the container in local mode, signed in from an in-memory store,
// the shop seeded, the main window's root, the Test Driver window's host and the live windows.
class RunDriverE2ETest : public testing::MainWindowFixture {
protected:
    // The settings are changed before the container is built. Sign-in and seeding come before the
    // main window opens, so its screens load with a member and the shop already there.
    void SetUp() override {
        settings.emulatorStopWait.set(0);
        settings.autoUploadArtifacts.set(false);
        container = localContainer(defaults, settings, signals, keychain);
        signIn();
        seed();

        openMainWindow(*container, defaults, localRuntime(), [] { return std::filesystem::path(); }, bound);
    }

    void TearDown() override {
        // The windows go before the container they draw on, and the emulator after it, so nothing
        // is left that could start it again. The last sync waits for log writes still queued.
        closeMainWindow(*container);
        container.reset();
        for (const auto pid : EmulatorProcessTable::findByAvd(avdName)) EmulatorProcessTable::terminate(pid);
        SessionLogService::writeQueue().sync();
    }

    // The stored session has to be saved first, as bootstrap is expected to find it and reach the
    // authenticated state without a login screen.
    void signIn() {
        container->sessionStore->save(testing::storedMemberSession(kUserId, kOrganizationId, "e2e"));
        container->authCoordinator->bootstrap();
        ASSERT_EQ(container->authCoordinator->state().kind, AuthState::Kind::authenticated);
        container->checkOwnership(std::string(kOrganizationId));
    }

    // Writes straight to the repositories instead of going through the screens. There is one
    // application, one build and one case, linked by the application's id, which lets the wizard
    // arrive at its device step with everything chosen.
    void seed() {
        const auto now = Clock::system().now();
        TestedApplication application;
        application.id = Uuid::generate();
        application.appName = "Shop";
        application.registrationDate = now;
        application.ownerID = kUserId;
        container->testedApplicationRepository->insert(application);

        const auto apk = testing::SimulatedShop::writeApk(bed);
        TestFileInfo file;
        file.id = Uuid::generate();
        file.applicationId = application.id;
        file.fileName = testing::SimulatedShop::apkName;
        file.fileSizeBytes = static_cast<std::int64_t>(std::filesystem::file_size(apk));
        file.platformRaw = "android";
        file.bundleIdentifier = testing::SimulatedShop::package;
        file.originRaw = "local";
        // The file is marked as local and points at the APK in the tool bed, so the bed has to
        // outlive any run that installs it.
        file.localFilePath = apk.string();
        file.localFileAttachedAt = now;
        file.ownerID = kUserId;
        file.createdAt = now;
        container->testFileInfoRepository->insert(file);

        TestCase testCase(Uuid::generate(), "Login", "", scriptText(), application.id, application.appName, now);
        testCase.ownerID = kUserId;
        container->testCaseRepository->insert(testCase);
        caseId = testCase.id;
    }

    // Hidden windows with the same name are passed over. The first visible match decides: if it is
    // not a T the result is null, and the search does not go on.
    template <class T>
    T* topLevel(const QString& name) const {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name) return qobject_cast<T*>(w);
        return nullptr;
    }

    ui::SuiteDriverWindow* driverWindow() const { return driverHost->window(); }
    // Null until the Test Driver window and its session view exist. The helpers below test for
    // that and return empty results, so they can be polled from the very start.
    ui::SessionDriverViewModel* live() const {
        auto* view = driverView();
        return view ? &view->model() : nullptr;
    }
    ui::SessionDriverView* driverView() const {
        auto* window = driverWindow();
        // The view has no meta-object of its own: found by its name.
        return window ? dynamic_cast<ui::SessionDriverView*>(window->findChild<QWidget*>("sessionDriverView")) : nullptr;
    }
    // Works on the Test Driver window, which must already be open since it is dereferenced
    // unchecked. A missing button ends this helper but not the test that called it.
    void click(const char* name) const {
        auto* button = findByName<QPushButton>(*driverWindow(), QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        testing::processEvents();
    }
    // What a failed wait prints: the steps and the live log.
    std::string describe() const {
        // The step states are printed as the enum's numbers, in step order. Every part copes with
        // a missing window, so this can also be called when nothing has opened.
        std::string text = "steps:";
        for (const auto kind : stepKinds()) text.append(" ").append(std::to_string(static_cast<int>(kind)));
        if (auto* view = driverView(); view && view->controls().toastMessage())
            text.append("\ntoast: ").append(view->controls().toastMessage()->toStdString());
        text += "\nlog:";
        for (const auto& line : liveLog()) text.append("\n  ").append(line);
        return text;
    }
    // Returns a snapshot that is empty while no run is shown. Callers that use `.at()` therefore
    // wait for the eight steps first, as `.at()` would throw on a shorter list.
    std::vector<StepExecutionState::Kind> stepKinds() const {
        std::vector<StepExecutionState::Kind> kinds;
        if (auto* model = live(); model && model->stepsModel())
            for (const auto& step : model->stepsModel()->steps()) kinds.push_back(step.state.kind());
        return kinds;
    }
    std::vector<std::string> liveLog() const {
        std::vector<std::string> lines;
        if (auto* model = live(); model && model->logEntries())
            for (const auto& entry : model->logEntries()->entries()) lines.push_back(entry.message);
        return lines;
    }
    // Looks for part of a line, so times or prefixes around the text do not matter.
    bool liveLogHas(const std::string& text) const {
        const auto lines = liveLog();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // The list also has rows of other kinds, which would upset the tests for exactly one row.
    std::vector<SuiteDriverListItem> caseRows() const {
        std::vector<SuiteDriverListItem> rows;
        for (const auto& item : container->suiteDriverViewModel->listItems())
            if (item.kind == SuiteDriverListItem::Kind::caseRow) rows.push_back(item);
        return rows;
    }

    // Opens the wizard from the sidebar, checks what it chose, clicks the AVD row and runs.
    void runFromWizard() {
        // A real mouse click on the sidebar starts the wizard. The pointer is then set inside the
        // wait's condition, so after a successful wait it is both found and visible.
        QTest::mouseClick(findByName<QPushButton>(*root, "sidebar.runTest.button"), Qt::LeftButton);
        ui::AddTestSessionView* wizard = nullptr;
        ASSERT_TRUE(waitFor([&] { return (wizard = dynamic_cast<ui::AddTestSessionView*>(root->findChild<QWidget*>("addSession.window"))) && wizard->isVisible(); }, bound));
        // No choice has been made by this point: the wizard is expected to preselect the only
        // application, build and case and move on to the emulator step by itself.
        ASSERT_TRUE(waitFor([&] { return wizard->state().activeStep == ui::WizardStep::emulator; }, bound));
        const auto& model = wizard->model();
        ASSERT_TRUE(model.selectedApplication() && model.selectedFile() && model.selectedTarget());
        EXPECT_EQ(model.selectedApplication()->appName, "Shop");
        EXPECT_EQ(model.selectedFile()->fileName, testing::SimulatedShop::apkName);
        QPushButton* avdRow = nullptr;
        // This condition acts as well as looks. On each poll it presses the discover button if
        // that is shown and no listing is under way, then searches the rows again, so a button
        // that appears late is still pressed.
        ASSERT_TRUE(waitFor([&] {
            // The AVDs are listed once the user asks for them.
            if (auto* discover = findByName<QPushButton>(*wizard, "addSession.emulators.initialize");
                discover && discover->isVisibleTo(wizard) && !model.isLoadingAvds())
                discover->click();
            // The rows share one object name and are told apart by their first label, which must
            // equal the AVD name exactly.
            for (auto* row : wizard->findChildren<QPushButton*>(QStringLiteral("addSession.row")))
                if (row->isVisibleTo(wizard) && row->findChild<QLabel*>()->text() == QString::fromStdString(avdName))
                    avdRow = row;
            return avdRow != nullptr;
        }, std::chrono::seconds(20))) << [&] {
            // Called on the spot to build the failure text. As gtest evaluates the message only on
            // failure, a passing run pays nothing for it.
            std::string text = "want " + avdName + "; loading " + std::to_string(model.isLoadingAvds()) + "; avds:";
            for (const auto& a : model.availableAvds()) text += " " + a.name + "/" + a.displayName;
            text += "; rows:";
            for (auto* row : wizard->findChildren<QPushButton*>(QStringLiteral("addSession.row")))
                if (row->isVisibleTo(wizard)) text += " [" + row->findChild<QLabel*>()->text().toStdString() + "]";
            return text;
        }();
        avdRow->click();
        testing::processEvents();
        // Return is sent to the wizard as a whole, not to a button, so its default action has to
        // start the run. The wizard disappearing is the sign that the choice was accepted.
        QTest::keyClick(wizard, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !wizard->isVisible(); }, bound));
    }

    // The random part keeps this emulator distinct from those of other runs, as TearDown
    // terminates processes by this name. It is declared first because the bed and the AVD below
    // are built from it.
    std::string avdName = "Shop_e2e_" + Uuid::generate().toString().substr(0, 8);
    testing::FakeToolBed bed{testing::SimulatedShop::scenario({avdName, "E2E-SIM-1", false})};
    AvdInfo avd = testing::SimulatedShop::installAvd(bed, avdName);
    testing::ScopedEnv sdkRoot{"ANDROID_SDK_ROOT", bed.androidSdkRoot().string()};
    testing::ScopedEnv avdHome{"ANDROID_AVD_HOME", bed.avdHome().string()};
    testing::ScopedEnv androidHome{"ANDROID_HOME", std::nullopt};
    testing::ScopedEnv androidUserHome{"ANDROID_USER_HOME", std::nullopt};
    // The defaults file lies in here, so the directory has to be declared before `defaults` and
    // `settings`.
    TempDir home;
    UserDefaults defaults{home / "UserDefaults.json"};
    AppSettings settings{defaults};
    AppSignals signals;
    InMemoryKeychainStore keychain;
    std::unique_ptr<DIContainer> container;
    Uuid caseId;
};

// One long test on purpose of its state: each numbered part starts from what the one before left
// behind, such as the paused run, the stopped session or the emulator still running. Parts cannot
// be reordered or dropped without changing the later ones.
TEST_F(RunDriverE2ETest, ALoginCaseRunsPausesStopsAndIsReviewed) {
    using Kind = StepExecutionState::Kind;
    // 1. The wizard enqueues the case; the Test Driver window shows it running.
    runFromWizard();
    ASSERT_TRUE(waitFor([&] { return driverWindow() && driverWindow()->isVisible(); }, bound));
    ASSERT_TRUE(waitFor([&] {
        const auto rows = caseRows();
        return rows.size() == 1 && rows.front().status == RunPlanCaseStatus::running;
    }, bound));

    // 2. The live screen lists the eight steps, succeeding in order up to the first wait; the
    // log fills under "Live".
    ASSERT_TRUE(waitFor([&] { return stepKinds().size() == 8; }, bound));
    // Keeps a snapshot whenever the states differ from the last one kept. Polling can miss
    // short-lived states, so the checks below ask about order and do not expect every change to be
    // seen.
    std::vector<std::vector<Kind>> seen;
    const auto record = [&] {
        const auto kinds = stepKinds();
        if (seen.empty() || seen.back() != kinds) seen.push_back(kinds);
        return kinds;
    };
    // Index 3 is the six-second wait, long enough for a poll to catch it running.
    ASSERT_TRUE(waitFor([&] { return record().at(3) == Kind::running; }, bound)) << describe();
    for (const auto& kinds : seen) {
        // No step succeeds before an earlier one.
        const auto firstOther = std::find_if(kinds.begin(), kinds.end(), [](Kind k) { return k != Kind::succeeded; });
        // Everything from the first step that has not succeeded must also not have succeeded. For
        // example, succeeded, running, pending passes, while succeeded, pending, succeeded fails
        // because of its third entry.
        EXPECT_TRUE(std::none_of(firstOther, kinds.end(), [](Kind k) { return k == Kind::succeeded; }));
    }
    EXPECT_EQ(seen.back(), (std::vector<Kind>{Kind::succeeded, Kind::succeeded, Kind::succeeded, Kind::running,
                                              Kind::pending, Kind::pending, Kind::pending, Kind::pending}));
    EXPECT_TRUE(waitFor([&] { return !liveLog().empty(); }, bound));
    EXPECT_TRUE(findByName<QLabel>(*driverWindow(), "liveSession.log.live")->isVisible());

    // 3. Pause in step 4 holds step 5; a second Pause is answered; Resume goes on.
    auto& controls = driverView()->controls();
    // Pressed while the wait of step 4 still runs. That step may finish, but the pause has to take
    // hold before index 4 starts.
    click("pauseButton");
    EXPECT_FALSE(controls.toastMessage()) << controls.toastMessage()->toStdString();
    ASSERT_TRUE(waitFor([&] { return liveLogHas("PAUSE — operator requested pause"); }, bound)) << describe();
    EXPECT_EQ(stepKinds().at(4), Kind::pending);
    // The log line alone is not taken as proof of the pause. The second click waits until the
    // bridge reports it, because the toast expected next belongs to a run that is already paused.
    ASSERT_TRUE(waitFor([&] { return live()->controlBridge() && live()->controlBridge()->isPaused.get(); }, bound));
    click("pauseButton");
    ASSERT_TRUE(controls.toastMessage());
    EXPECT_EQ(controls.toastMessage()->toStdString(), "Already paused");
    // Checked again after the second click, which must not release the run by acting as a toggle.
    EXPECT_EQ(stepKinds().at(4), Kind::pending);
    click("resumeButton");
    ASSERT_TRUE(waitFor([&] { return liveLogHas("RESUMED — after manual pause"); }, bound)) << describe();

    // 4. Stop in step 6: the toast names the step, the later steps stay pending, the queue row stops.
    ASSERT_TRUE(waitFor([&] { return stepKinds().at(5) == Kind::running; }, bound)) << describe();
    click("stopButton");
    ASSERT_TRUE(controls.toastMessage());
    EXPECT_EQ(controls.toastMessage()->toStdString(), "Run stopped at step 6 of 8 — the device is still running");
    ASSERT_TRUE(waitFor([&] { return liveLogHas("STOP REQUESTED — by operator"); }, bound)) << describe();
    // The row's status is polled because the stop is carried out by the run itself, some time
    // after the click has returned.
    ASSERT_TRUE(waitFor([&] {
        const auto rows = caseRows();
        return rows.size() == 1 && rows.front().status == RunPlanCaseStatus::stopped;
    }, bound)) << describe();
    // The run ends at the gate after step 6: step 7 never runs, step 8 stays pending.
    EXPECT_NE(stepKinds().at(6), Kind::succeeded);
    // Index 6 is the tap on "Continue". Being neither succeeded nor running shows that the stop
    // held before the tap was made.
    EXPECT_NE(stepKinds().at(6), Kind::running);
    EXPECT_EQ(stepKinds().at(7), Kind::pending);
    // The session names the step that was on screen when Stop was pressed, as the toast did. The
    // record can land a tracker tick before the run clears the step it would have started next.
    EXPECT_TRUE(waitFor([&] { return live()->statusText() == QStringLiteral("Stopped by you at step 6 of 8"); }, bound))
        << live()->statusText().toStdString();

    // 5. The sessions screen lists it without a Refresh.
    auto* table = findByName<QTableView>(*root, "sessionsTable");
    ASSERT_NE(table, nullptr);
    // The row has to appear through the screen's own updates, since the test presses no refresh.
    ASSERT_TRUE(waitFor([&] { return table->model()->rowCount() == 1; }, bound));
    const auto sessions = container->testSessionRepository->fetchAll(true);
    ASSERT_EQ(sessions.size(), 1U);
    // A copy as stored at this moment. Its id and log path serve the later parts, where the
    // repository holds a second session too.
    const auto first = sessions.front();
    EXPECT_EQ(first.status(), TestSessionStatus::stopped);

    // 6. Its row opens the review, headed by the stop; the device still runs, so the banner offers
    // to stop it.
    table->selectRow(0);
    testing::processEvents();
    QWidget* review = nullptr;
    ASSERT_TRUE(waitFor([&] { return (review = topLevel<QWidget>("review.window")) != nullptr; }, bound));
    // Returns an empty text while the label does not exist, so the wait below can poll from the
    // moment the window opens.
    const auto headerText = [&] {
        auto* header = findByName<QLabel>(*review, "overview.header.title");
        return header ? header->text().toStdString() : std::string();
    };
    // The summary is read on a worker: the header settles once it arrives.
    EXPECT_TRUE(waitFor([&] { return headerText().starts_with("Stopped at step "); }, bound)) << headerText();
    // The wait accepts any stopped step; this line then requires the same step that the toast and
    // the status text named.
    EXPECT_EQ(headerText(), "Stopped at step 6 of 8");
    auto* banner = findByName<QWidget>(*review, "review.deviceBanner");
    ASSERT_TRUE(waitFor([&] { return banner->isVisible(); }, bound));
    // Proves that the emulator really runs before it is stopped. Without this, finding no process
    // afterwards would show nothing.
    ASSERT_FALSE(EmulatorProcessTable::findByAvd(avdName).empty());

    // 7. "Stop Device" stops the emulator; the review then says nothing of a running device, an
    // export asks nothing, and the capture's end is not reported as a breakage.
    findByName<QPushButton>(*review, "review.deviceBanner.stop")->click();
    ASSERT_TRUE(waitFor([&] { return !banner->isVisible(); }, bound));
    // The banner may vanish before the process has ended, so the process table is waited for
    // separately.
    EXPECT_TRUE(waitFor([&] { return EmulatorProcessTable::findByAvd(avdName).empty(); }, bound));
    // With the device stopped, no control bridge may remain registered for the finished session.
    EXPECT_FALSE(container->sessionControlRegistry->bridge(first.id));
    // The log is read from disk next, so queued lines have to be written first. Otherwise the
    // check that a line is absent could pass just because it had not arrived yet.
    SessionLogService::writeQueue().sync();
    ASSERT_TRUE(first.logFilePath.has_value());
    const auto log = readFile(*first.logFilePath).value_or("");
    EXPECT_NE(log.find("OPERATOR STOP — user requested emulator/simulator stop"), std::string::npos) << log;
    EXPECT_EQ(log.find("LOGCAT CAPTURE STOPPED UNEXPECTEDLY"), std::string::npos) << log;

    // 8. "Run Again" gives a second session, which passes.
    auto* rerun = findByName<QPushButton>(*review, "review.toolbar.rerun");
    ASSERT_NE(rerun, nullptr);
    rerun->click();
    testing::processEvents();
    QWidget* sheet = nullptr;
    // The sheet is searched for under the main window, not under the review whose button was
    // pressed.
    ASSERT_TRUE(waitFor([&] { return (sheet = root->window()->findChild<QWidget*>("rerunSheet")) && sheet->isVisible(); }, bound));
    // The emulator is chosen as a user does, from the sheet's list once it is discovered.
    auto* picker = findByName<QComboBox>(*sheet, "rerunSheet.avdPicker");
    int avdIndex = -1;
    ASSERT_TRUE(waitFor([&] {
        // A hidden picker counts as not ready. The match is on the beginning of the text because
        // an entry may say more than the AVD's name, and findText gives -1 while there is no such
        // entry.
        avdIndex = picker->isVisible() ? picker->findText(QString::fromStdString(avdName), Qt::MatchStartsWith) : -1;
        return avdIndex >= 0;
    }, bound)) << [&] {
        std::string t;
        for (int i = 0; i < picker->count(); ++i) t += " [" + picker->itemText(i).toStdString() + "]";
        return t;
    }();
    picker->setCurrentIndex(avdIndex);
    // setCurrentIndex does not emit `activated`, so the signal is sent by hand, as it would be
    // after a user's choice.
    Q_EMIT picker->activated(avdIndex);
    testing::processEvents();
    findByName<QPushButton>(*sheet, "rerunSheet.run")->click();
    // Filled by the condition below with a completed session other than the first. A second run
    // that ended in another status would not match and would use up the whole 120 seconds, after
    // which the message lists the statuses.
    std::optional<TestSession> second;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& s : container->testSessionRepository->fetchAll(true))
            if (s.id != first.id && s.status() == TestSessionStatus::completed) second = s;
        return second.has_value();
    }, std::chrono::seconds(120))) << describe() << [&] {
        // Gathers what helps to tell a run that did not start from one that ended wrongly: session
        // statuses, the sheet's error, the sessions screen's error and the windows still visible.
        std::string t = "\nsessions:";
        for (const auto& s : container->testSessionRepository->fetchAll(true))
            t.append(" ").append(toRaw(s.status()));
        if (auto* e = root->window()->findChild<QLabel*>("rerunSheet.error")) t += "\nrerun error: " + e->text().toStdString();
        if (auto* e = root->window()->findChild<QWidget*>("testSessions.error")) t += "\nsessions error visible: " + std::to_string(e->isVisible());
        for (auto* w : QApplication::topLevelWidgets()) if (w->isVisible()) t += "\ntop: " + w->objectName().toStdString();
        return t;
    }();
    // A completed session says that the run reached its end; whether the script passed is a
    // separate value and has to be checked as well.
    EXPECT_EQ(second->scriptSucceeded, true);
    ASSERT_TRUE(waitFor([&] { return table->model()->rowCount() == 2; }, bound));
    // Opened through the coordinator rather than a table row, so the test need not rely on which
    // row holds the newer session.
    auto* secondReview = factory->reviewWindowCoordinator().open(*second, {}, std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt, nullptr);
    ASSERT_NE(secondReview, nullptr);
    QLabel* verdict = nullptr;
    ASSERT_TRUE(waitFor([&] { return (verdict = findByName<QLabel>(*secondReview, "overview.header.title")) != nullptr; }, bound));
    // The review must give this session's own verdict and not the stop shown for the first one.
    EXPECT_EQ(verdict->text().toStdString(), "Passed");
}

} // namespace
} // namespace kelvora
