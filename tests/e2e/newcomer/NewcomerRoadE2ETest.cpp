// A newcomer's first run, as on a desk without an Android SDK: the simulated device laid out by
// `kelvora-simdevice layout` (what ./scripts/run does) and handed over as the user's SDK, then
// the real main window, offscreen: the sample application registered, its APK added, a case
// written in the script editor, saved and published, run from the wizard to "Passed", and its
// review and report read.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/DIContainer.h"
#include "app/gui/LoginRootWiring.h"
#include "app/gui/WorkspaceServicesFromContainer.h"
#include "e2e/MainWindowFixture.h"
#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "catalog/ListTestCasesUseCase.h"
#include "catalog/PublishTestCaseUseCase.h"
#include "catalog/RegisterTestCaseUseCase.h"
#include "config/AppEnvironment.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/PanelDirectoryStore.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/script/ScriptStep.h"
#include "logs/SessionLogService.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "simdevice/tool/Layout.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "support/Uuid.h"
#include "testing/ScopedEnv.h"
#include "testing/SimulatedDeviceLayout.h"
#include "testing/StoredMemberSession.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/TestSessionDriverWindowCoordinator.h"
#include "ui/login/LoginRootView.h"
#include "ui/newsession/AddTestSessionView.h"
#include "ui/newsession/AddTestSessionViewModel.h"
#include "ui/scripteditor/BrickPaletteModel.h"
#include "ui/scripteditor/ScriptStepView.h"
#include "ui/scripteditor/TestScriptEditorView.h"
#include "ui/sessions/TestSessionsTable.h"
#include "ui/sessions/TestSessionsView.h"
#include "ui/suitedriver/QtSuiteDriverWindowHost.h"
#include "ui/suitedriver/SuiteDriverWindow.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/AddTestCaseWindow.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"

namespace kelvora {
namespace {

using testing::findByName;
using testing::waitFor;
namespace sample = fakes::layout;

// Every wait of a live run.
constexpr std::chrono::seconds bound{90};

// SetUp stores these two ids in the member session and passes this one to checkOwnership as well,
// so the signed-in member and the ownership check name the same organization.
constexpr const char* kOrganizationId = "3e9d2c71-5a4b-4f6e-8d1c-2b7a9f0e4c63";
constexpr const char* kUserId = "8b2f6d1e-4c7a-4e9b-a3d5-1f0c9e8b7a24";

// The bricks a newcomer drops into the editor and what is typed into their fields.
struct Typed {
    // Each pair in fields is the object name of a line edit on the brick's card, then the text
    // typed into it. An empty list means that the card is left with its defaults.
    BrickType brick;
    std::vector<std::pair<const char*, const char*>> fields;
};

// The order is part of the contract: the bricks are dropped in this sequence, the stored steps are
// compared with it index by index, and the test reads index 2 as fillField and index 4 as
// handlePermission. A brick inserted ahead of those shifts both checks. The vector is a function
// static, so every call returns the same list.
const std::vector<Typed>& typedCase() {
    static const std::vector<Typed> bricks{
        {BrickType::launchApp, {}},
        {BrickType::findLabel, {{"targetText", "Sign in"}}},
        {BrickType::fillField, {{"targetText", "Email"}, {"inputText", "ada@example.com"}}},
        {BrickType::tapButton, {{"targetText", "Continue"}}},
        {BrickType::handlePermission, {}},
        {BrickType::assertLogcat, {{"targetText", "notifications: allowed"}}},
    };
    return bricks;
}

// Holds one container over temporary storage and the environment that points it at the simulated
// device. The fields depend on each other from top to bottom, so their order of declaration
// matters: C++ initialises them in that order and destroys them in reverse.
class NewcomerRoadE2ETest : public testing::MainWindowFixture {
protected:
    // Settings are written before the container that receives them is built, and the window is
    // opened only once the session is authenticated. A failed assertion here keeps the test body
    // from running, but TearDown still follows.
    void SetUp() override {
        settings.emulatorStopWait.set(0);
        settings.autoUploadArtifacts.set(false);
        container = localContainer(defaults, settings, signals, keychain);
        // The session has to be in the store before bootstrap runs. The state is asserted straight
        // after that call, without a wait, so the sign-in must be complete when bootstrap returns.
        container->sessionStore->save(testing::storedMemberSession(kUserId, kOrganizationId, "newcomer"));
        container->authCoordinator->bootstrap();
        ASSERT_EQ(container->authCoordinator->state().kind, AuthState::Kind::authenticated);
        container->checkOwnership(std::string(kOrganizationId));

        openMainWindow(*container, defaults, localRuntime(), [this] { return home / "Downloads"; }, bound);
    }

    // The window goes first, since closing it still takes the container. The container is then
    // released by hand, while the temporary home, the layout and the environment overrides are all
    // still in place, as the fields are destroyed only after TearDown.
    void TearDown() override {
        closeMainWindow(*container);
        container.reset();
        // An emulator is a process of its own and can outlast the container. The layout was named
        // with this process's pid, for instance Kelvora_Sample_4242, so the lookup is for this
        // run's device and not that of a test running beside it.
        for (const auto pid : EmulatorProcessTable::findByAvd(layout.avdName())) EmulatorProcessTable::terminate(pid);
        // Waits for log writes already queued, so that none is left pending when the fields below
        // are destroyed.
        SessionLogService::writeQueue().sync();
    }

    // Returns the first visible top-level widget with this object name, or null. Hidden ones are
    // passed over. The search stops at the first match, so a widget of another type under that
    // name also gives null. T must be a class that qobject_cast accepts.
    template <class T>
    static T* topLevel(const QString& name) {
        for (auto* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == name) return qobject_cast<T*>(w);
        return nullptr;
    }

    // Looked up afresh at each call and null until the driver window and its session view both
    // exist, so callers in a wait test the result before reading from it.
    ui::SessionDriverViewModel* live() const {
        auto* window = driverHost->window();
        auto* view = window ? dynamic_cast<ui::SessionDriverView*>(window->findChild<QWidget*>("sessionDriverView")) : nullptr;
        return view ? &view->model() : nullptr;
    }

    // Empty for no session and also for two or more: a second session started by mistake would
    // make the waits built on this fail instead of picking one of them. Each call reads the
    // repository again, so the status is current.
    std::optional<TestSession> onlySession() const {
        const auto sessions = container->testSessionRepository->fetchAll(true);
        if (sessions.size() != 1) return std::nullopt;
        return sessions.front();
    }

    // Saving goes through the container's own use cases, which is why a case written in the window
    // can be read back from listTestCasesUseCase.
    std::unique_ptr<ui::AddTestCaseViewModel> newCaseModel() {
        return ui::AddTestCaseViewModel::forCreate(
            ui::AddTestCaseViewModel::registerThrough(*container->registerTestCaseUseCase),
            ui::AddTestCaseViewModel::listThrough(*container->listTestedApplicationsUseCase),
            ui::AddTestCaseViewModel::trackThrough(context->services().eventTracker), executor);
    }

    // The simulated device where ./scripts/run puts it, handed over the same way: the SDK and AVD
    // home in the environment, no scenario named, nothing of the test bed on PATH.
    testing::SimulatedDeviceLayout layout{"Kelvora_Sample_" + std::to_string(::getpid())};
    testing::ScopedEnv noScenario{"KELVORA_FAKE_SCENARIO", std::nullopt};
    // Both paths come from layout, which must therefore stay declared above them.
    testing::ScopedEnv sdkRoot{"ANDROID_SDK_ROOT", layout.sdkRoot().string()};
    testing::ScopedEnv avdHome{"ANDROID_AVD_HOME", layout.avdHome().string()};
    // Given no value, like ANDROID_USER_HOME below, so that an SDK installed on the developer's
    // own machine can't compete with the two paths above.
    testing::ScopedEnv androidHome{"ANDROID_HOME", std::nullopt};
    testing::ScopedEnv androidUserHome{"ANDROID_USER_HOME", std::nullopt};
    // Declared ahead of the XDG directories and the defaults file, whose paths are all built under
    // it. The run's data, cache and configuration thus stay out of the user's own.
    TempDir home;
    testing::ScopedEnv data{"XDG_DATA_HOME", (home / "data").string()};
    testing::ScopedEnv cache{"XDG_CACHE_HOME", (home / "cache").string()};
    testing::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").string()};
    UserDefaults defaults{home / "UserDefaults.json"};
    AppSettings settings{defaults};
    AppSignals signals;
    InMemoryKeychainStore keychain;
    // Last, because it is built from the defaults, settings, signals and keychain above: should
    // TearDown not get to release it, it is still destroyed before them.
    std::unique_ptr<DIContainer> container;
};

// The six stages form a chain, each using what the one before it stored. ASSERT guards what later
// lines need in order to go on, such as a pointer or a single record; EXPECT checks plain values
// and lets the road continue.
TEST_F(NewcomerRoadE2ETest, TheSampleCaseIsWrittenRunToAPassAndReviewed) {
    // 1. The sample application is registered.
    auto registration = factory->makeAddTestedApplicationViewModel();
    ASSERT_TRUE(registration);
    registration->setAppName(sample::kSampleLabel);
    registration->save();
    ASSERT_TRUE(waitFor([&] { return registration->saveSucceeded(); }, bound)) << registration->validationError().value_or("");
    const auto applications = container->testedApplicationRepository->fetchAll(true);
    ASSERT_EQ(applications.size(), 1u);
    const auto application = applications.front();

    // 2. Its APK is added from the file panel; what the sheet shows is read from its manifest.
    auto build = factory->makeAddTestFileInfoViewModel(nullptr);
    ASSERT_TRUE(build);
    build->loadApplications();
    // The selection below waits for the list to load, as the application has to be among those
    // offered.
    ASSERT_TRUE(waitFor([&] { return build->applications().size() == 1; }, bound));
    build->setSelectedApplication(application);
    build->pickFile();
    // pickFile only asks for a panel. The fixture records the request, and the path arrives when
    // answer is called.
    ASSERT_EQ(panels.open.size(), 1u);
    panels.answer(layout.sampleApk());
    // The identifier may be known while the file is still being hashed or extracted, so all three
    // conditions are awaited before the values are read and the sheet is submitted.
    ASSERT_TRUE(waitFor([&] { return build->bundleIdentifier() && !build->isHashing() && !build->isExtracting(); }, bound));
    EXPECT_EQ(build->bundleIdentifier(), sample::kSamplePackage);
    EXPECT_EQ(build->shortVersion(), sample::kSampleVersionName);
    EXPECT_EQ(build->buildNumber(), sample::kSampleVersionCode);
    EXPECT_EQ(build->minimumOSVersion(), "API 24");
    EXPECT_EQ(build->detectedPlatform(), Platform::android);
    build->submit();
    ASSERT_TRUE(waitFor([&] { return build->saveSucceeded(); }, bound)) << build->validationError().value_or("");
    const auto files = container->testFileInfoRepository->fetchAll(true);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().bundleIdentifier, sample::kSamplePackage);
    ASSERT_TRUE(files.front().localFilePath);
    EXPECT_NE(std::filesystem::path(*files.front().localFilePath).filename(), "KelvoraSample.apk")
        << "the store keeps a copy of its own";

    // 3. The case is written in the script editor: six bricks dropped from the palette, their
    // fields typed; saved, then published.
    ASSERT_TRUE(ui::AddTestCaseWindow::open(*context, [this] { return newCaseModel(); }, [] {}, nullptr));
    auto* window = qobject_cast<ui::AddTestCaseWindowContent*>(ui::AddTestCaseWindow::current(*context));
    ASSERT_TRUE(window);
    testing::showAtDefaultSize(*window);
    testing::processEvents();
    auto* title = findByName<QLineEdit>(*window, "addTestCase.title");
    title->setFocus();
    QTest::keyClicks(title, "Sign in and allow notifications");
    auto* picker = findByName<QComboBox>(*window, "addTestCase.applicationPicker");
    ASSERT_EQ(picker->count(), 2) << "— Select — and the application";
    picker->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    Q_EMIT picker->activated(1);
    auto& editor = window->editor();
    for (const Typed& t : typedCase()) {
        const std::unique_ptr<QMimeData> dragged = ui::BrickPaletteModel::dragData(t.brick);
        // The point lies outside the editor's area, and the lines below count on the new brick
        // landing at the end, as they read it with back().
        ASSERT_TRUE(editor.drop(*dragged, QPoint(-1, -1))) << toRaw(t.brick);
        testing::processEvents();
        const ScriptStep dropped = window->model().scriptSteps().back();
        ASSERT_EQ(dropped.brickType, t.brick);
        auto* card = editor.cardOf(dropped.id);
        ASSERT_TRUE(card) << toRaw(t.brick);
        // The card is opened and events are processed before its fields are looked up and typed
        // into.
        card->setExpanded(true);
        testing::processEvents();
        for (const auto& [key, text] : t.fields) {
            auto* field = card->findChild<QLineEdit*>(QString::fromLatin1(key));
            ASSERT_TRUE(field) << toRaw(t.brick) << " has a field " << key;
            field->setFocus();
            // With the whole text selected, typing replaces a value already in the field instead
            // of adding to it.
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(text));
        }
    }
    findByName<QPushButton>(*window, "addTestCase.save")->click();
    std::optional<TestCase> written;
    ASSERT_TRUE(waitFor([&] {
        const auto cases = container->listTestCasesUseCase->execute(true);
        if (cases.size() == 1) written = cases.front();
        return written.has_value();
    }, bound));
    // Decoded from the stored case, not from the editor's model, so the checks cover the whole way
    // through saving.
    const auto steps = ScriptStep::decodeSteps(written->testScript).steps;
    ASSERT_EQ(steps.size(), typedCase().size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].brickType, typedCase()[i].brick) << i;
    EXPECT_EQ(steps[2].inputText, "ada@example.com");
    // Nothing was typed for this brick, so allow is the value it had when dropped.
    EXPECT_EQ(steps[4].permissionAction, PermissionAction::allow);
    container->publishTestCaseUseCase->execute(written->id);
    const auto published = container->listTestCasesUseCase->execute(true).at(0);
    EXPECT_EQ(published.status(), TestEntityStatus::ready);
    // From here on window, editor and the cards must not be used; the rest of the test works from
    // the stored case.
    context->windows().closeAll();
    testing::processEvents();

    // 4. Run from the wizard: the one application, build and case are chosen, the emulators are
    // listed on request and the sample AVD is picked by its display name, its Android version
    // read from its config.
    QTest::mouseClick(findByName<QPushButton>(*root, "sidebar.runTest.button"), Qt::LeftButton);
    ui::AddTestSessionView* wizard = nullptr;
    ASSERT_TRUE(waitFor([&] { return (wizard = dynamic_cast<ui::AddTestSessionView*>(root->findChild<QWidget*>("addSession.window"))) && wizard->isVisible(); }, bound));
    ASSERT_TRUE(waitFor([&] { return wizard->state().activeStep == ui::WizardStep::emulator; }, bound));
    const auto& model = wizard->model();
    ASSERT_TRUE(model.selectedApplication() && model.selectedFile() && model.selectedTarget());
    EXPECT_EQ(model.selectedFile()->bundleIdentifier, sample::kSamplePackage);
    QPushButton* avdRow = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The poll itself presses the button, since it may not be there on the first pass.
        // Checking isLoadingAvds keeps later passes from pressing it again while a listing is
        // under way.
        if (auto* discover = findByName<QPushButton>(*wizard, "addSession.emulators.initialize");
            discover && discover->isVisibleTo(wizard) && !model.isLoadingAvds())
            discover->click();
        for (auto* row : wizard->findChildren<QPushButton*>(QStringLiteral("addSession.row")))
            if (row->isVisibleTo(wizard) && row->findChild<QLabel*>()->text() == QStringLiteral("Kelvora Sample Phone"))
                avdRow = row;
        return avdRow != nullptr;
    }, bound)) << [&] {
        // Runs only when the wait has failed, as GoogleTest evaluates a streamed message only
        // then.
        std::string text = "loading " + std::to_string(model.isLoadingAvds()) + "; avds:";
        for (const auto& a : model.availableAvds()) text += " " + a.name + "/" + a.displayName;
        text += "; rows:";
        for (auto* row : wizard->findChildren<QPushButton*>(QStringLiteral("addSession.row")))
            if (row->isVisibleTo(wizard)) text += " [" + row->findChild<QLabel*>()->text().toStdString() + "]";
        return text;
    }();
    const auto avds = model.availableAvds();
    ASSERT_EQ(avds.size(), 1u);
    EXPECT_EQ(avds.front().androidVersion, "Android 14 (API 34)");
    avdRow->click();
    testing::processEvents();
    QTest::keyClick(wizard, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !wizard->isVisible(); }, bound));

    // 5. The live session runs the case to its end: finished, every step passed.
    ASSERT_TRUE(waitFor([&] { return driverHost->window() && driverHost->window()->isVisible(); }, bound));
    // True for any ending, not just a good one: a failed run stops the wait at once and is
    // reported by the checks below, not by a timeout. The report must also exist on disk, because
    // stage 6 reads it.
    const auto ended = [&] {
        const auto s = onlySession();
        return s && s->status() != TestSessionStatus::created && s->status() != TestSessionStatus::running &&
               s->reportPath && std::filesystem::exists(*s->reportPath);
    };
    ASSERT_TRUE(waitFor(ended, std::chrono::seconds(180))) << [&] {
        const auto s = onlySession();
        if (!s) return std::string("no single session");
        std::string text = "status " + s->statusRaw + "; log:\n";
        // Keeps the tail, where a failure shows: a log of 10000 bytes is printed from byte 6000,
        // one of 2500 in full.
        if (s->logFilePath)
            if (const auto log = readFile(*s->logFilePath)) text += log->substr(log->size() > 4000 ? log->size() - 4000 : 0);
        return text;
    }();
    SessionLogService::writeQueue().sync();
    const auto session = *onlySession();
    EXPECT_EQ(session.status(), TestSessionStatus::completed);
    EXPECT_EQ(session.scriptSucceeded, true);
    EXPECT_EQ(session.testCaseId, written->id);
    // The stored session can be complete before the window shows it, so the text gets a wait of
    // its own.
    ASSERT_TRUE(waitFor([&] { return live() && live()->statusText() == QStringLiteral("Finished"); }, bound))
        << (live() ? live()->statusText().toStdString() : std::string("no live session"));

    // 6. The review window, opened from the sessions screen, says "Passed"; so does the report.
    QTest::mouseClick(findByName<QPushButton>(*root, "sidebar.row.testSessions"), Qt::LeftButton);
    ui::TestSessionsView* sessions = nullptr;
    // Besides answering, this sets sessions to the view found on the latest pass, which is the
    // pointer used once the wait has succeeded.
    const auto listed = [&] {
        // The view has no meta-object of its own: found by its name.
        sessions = dynamic_cast<ui::TestSessionsView*>(root->findChild<QWidget*>("testSessions"));
        if (!sessions || !sessions->isVisible()) return false;
        const auto& visible = sessions->visibleSessions();
        return std::any_of(visible.begin(), visible.end(), [&](const TestSession& s) { return s.id == session.id; });
    };
    // The list may show a session that ended while it was loaded only after a Refresh.
    if (!waitFor(listed, std::chrono::seconds(5))) {
        auto* refresh = findByName<QToolButton>(*root, "testSessions.refresh");
        ASSERT_TRUE(refresh);
        refresh->click();
    }
    ASSERT_TRUE(waitFor(listed, bound));
    // Calls the table's completed-session callback directly, in place of a click on the row.
    sessions->table().callbacks().onSelectCompleted(session.id);
    QLabel* verdict = nullptr;
    ASSERT_TRUE(waitFor([&] {
        auto* review = topLevel<QWidget>(QStringLiteral("review.window"));
        verdict = review ? findByName<QLabel>(*review, "overview.header.title") : nullptr;
        return verdict != nullptr;
    }, bound));
    EXPECT_EQ(verdict->text(), QStringLiteral("Passed"));
    const auto report = readFile(*session.reportPath);
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("✅ PASSED"), std::string::npos);
    // Matches as part of a longer text, so "Android 14 (API 34)" would satisfy it too.
    EXPECT_NE(report->find("Android 14"), std::string::npos) << "the AVD's version, read from its config";
}

} // namespace
} // namespace kelvora
