// A test case written, exported, imported, saved again and run through the real windows,
// offscreen, over the real composition root in a temporary home (local mode, signed in) and
// the simulated emulator of the fake tools.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include "app/DIContainer.h"
#include "app/gui/WorkspaceServicesFromContainer.h"
#include "auth/AuthCoordinator.h"
#include "auth/AuthModel.h"
#include "auth/SessionStore.h"
#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "catalog/ListTestCasesUseCase.h"
#include "catalog/TeamCreateApplicationUseCase.h"
#include "catalog/TestCaseJSONExport.h"
#include "config/AppEnvironment.h"
#include "config/AppRuntime.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "config/PanelDirectoryStore.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/script/ScriptStep.h"
#include "logs/SessionLogService.h"
#include "organization/OrganizationRecords.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "preparation/android/AvdPreparationService.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "support/Sha256.h"
#include "support/UserDefaults.h"
#include "testing/FakeToolBed.h"
#include "testing/ScopedEnv.h"
#include "testing/SimulatedShop.h"
#include "testing/StoredMemberSession.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/app/WindowLaunchers.h"
#include "ui/base/UiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/main/WorkspaceServices.h"
#include "ui/newsession/AddTestSessionFactory.h"
#include "ui/scripteditor/BrickPaletteModel.h"
#include "ui/scripteditor/ScriptStepView.h"
#include "ui/scripteditor/TestScriptEditorModel.h"
#include "ui/scripteditor/TestScriptEditorView.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/AddTestCaseWindow.h"
#include "ui/testcases/TestCaseDetailWindow.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;
using testing::processEvents;

// Both ids go into the stored member session. The organization id is also passed to checkOwnership
// and the user id to the detail window, so the records and the screens agree on who is signed in.
constexpr const char* kOrganizationId = "7f3a9c21-4b6d-4e8f-a1c2-3d4e5f6a7b80";
constexpr const char* kUserId = "2c8e1f5a-9b3d-4c7e-8f1a-6b2d3e4f5a90";

// The shop's scenario: the file store's copy of the APK is known by its manifest.
std::string shopScenario(const std::string& avdName) {
    return testing::SimulatedShop::scenario({avdName, "AUTHORING-SIM-1", false});
}

// The application's composition root in a fresh home over the simulated devices of the fake
// tools, signed in as a member of one organization, with the screens' context over recording
// desktop services and the run path wired as the application wires it.
class AuthoringE2ETest : public ::testing::Test {
protected:
    AuthoringE2ETest() {
        AppEnvironment env;
        env.environment = AppMode::local;
        env.apiBaseURL = "http://127.0.0.1:9";
        env.googleClientID = "kelvora-test.apps.googleusercontent.com";
        env.allowsAuthTestHarness = true;
        env.sessionStoreMode = SessionStoreMode::memory;
        DIContainer::Options options;
        options.process = ProcessInfo{{"kelvora"}, {}};
        // The container gets plain pointers to fixture members. They are declared before
        // `container`, so they are built earlier and destroyed later than it.
        options.defaults = &defaults;
        options.settings = &settings;
        options.signals = &signals;
        AppRuntime runtime;
        runtime.mode = AppMode::local;
        container = std::make_unique<DIContainer>(runtime, env, options);
        // No pause between stopping an emulator and starting it again.
        container->settings.emulatorStopWait.set(0);
        signIn();
        context = std::make_unique<UiContext>(uiServices(*container),
                                              UiContext::Desktop{clipboard, urlOpener, revealer, panels, panelDirectories},
                                              executor, *container->scheduler);
    }
    ~AuthoringE2ETest() override {
        // Windows close first, while the context and container they work with still exist. The
        // turn of the event loop then lets Qt finish what closing them has queued.
        context->windows().closeAll();
        processEvents();
        if (coordinator) {
            // The runner reaches the coordinator: it goes first, then every run and preparation ends.
            container->removeCaseRunner();
            // Activity is ended and running preparations are waited for before the coordinator is
            // destroyed, so no preparation thread is left using it. The cast skips the wait when
            // the service is of another type.
            coordinator->terminateAllActivity();
            if (auto* service = dynamic_cast<AvdPreparationService*>(&coordinator->avdPreparationService()))
                service->waitForPreparations();
            coordinator.reset();
        }
        context.reset();
        container.reset();
        // Emulator processes can outlive the objects that started them, so they are looked up by
        // AVD name. That name is unique to this fixture, which keeps emulators of other tests out
        // of reach.
        for (const auto pid : EmulatorProcessTable::findByAvd(avdName)) EmulatorProcessTable::terminate(pid);
        SessionLogService::writeQueue().sync();
    }

    // The session handler coordinator watching the devices, with the suite driver's case runner.
    void startRunPath() {
        // Needed only by a test that runs a case. The destructor checks `coordinator` for null, so
        // a test that stays with the editor can leave this out.
        coordinator = container->makeSessionHandlerCoordinator();
        // The callback may come from a run's thread while the test thread reads the first error,
        // hence the lock here and in firstSessionError.
        coordinator->wireCallbacks([] {}, [this](const std::string& text) {
                                       const std::lock_guard lock(errorsMutex);
                                       sessionErrors.push_back(text);
                                   },
                                   [](const Uuid&, const std::vector<BrickTraceEntry>&) {});
        // The provider offers just the AVD installed in the tool bed, so a run cannot be given
        // another device.
        coordinator->setAvailableAvdsProvider([this] { return std::vector<AvdInfo>{avd}; });
        coordinator->startDeviceMonitoring();
        container->installCaseRunner(*coordinator);
    }

    // The shop's APK registered as a local build of the application.
    TestFileInfo registerApk(const TestedApplication& application) {
        // The checksum and size are taken from the file just written, so the record describes the
        // real bytes. The application id ties the build to the application the wizard will select.
        const auto apk = testing::SimulatedShop::writeApk(bed);
        CreateLocalTestFileInfoUseCase::Input input;
        input.applicationId = application.id;
        input.fileName = testing::SimulatedShop::apkName;
        input.sourceFile = apk;
        input.checksum = Sha256::hexOfFile(apk);
        input.fileSizeBytes = static_cast<std::int64_t>(std::filesystem::file_size(apk));
        input.platform = Platform::android;
        input.bundleIdentifier = testing::SimulatedShop::package;
        return container->createLocalTestFileInfoUseCase->execute(input);
    }

    // A separate void method because ASSERT macros return from the function they stand in, which a
    // constructor does not permit. The session has to be saved before bootstrap, which is expected
    // to restore it and end up authenticated.
    void signIn() {
        container->sessionStore->save(testing::storedMemberSession(kUserId, kOrganizationId, "e2e"));
        container->authCoordinator->bootstrap();
        ASSERT_EQ(container->authCoordinator->state().kind, AuthState::Kind::authenticated);
        container->checkOwnership(std::string(kOrganizationId));
    }

    // Builds a fresh model per window over the container's real use cases, so a case saved through
    // the window can be read back through listTestCasesUseCase.
    std::unique_ptr<AddTestCaseViewModel> newCaseModel() {
        return AddTestCaseViewModel::forCreate(
            AddTestCaseViewModel::registerThrough(*container->registerTestCaseUseCase),
            AddTestCaseViewModel::listThrough(*container->listTestedApplicationsUseCase),
            AddTestCaseViewModel::trackThrough(context->services().eventTracker), executor);
    }

    // Opens the add window and picks the one application; a title given is typed.
    AddTestCaseWindowContent* openAddWindow(const std::string& title = {}) {
        // The window asks for its model through the callback. The current window is then fetched
        // from the context, and a failed cast gives null, which callers must check.
        EXPECT_TRUE(AddTestCaseWindow::open(*context, [this] { return newCaseModel(); }, [] {}, nullptr));
        auto* window = qobject_cast<AddTestCaseWindowContent*>(AddTestCaseWindow::current(*context));
        if (!window) return nullptr;
        testing::showAtDefaultSize(*window);
        processEvents();
        if (!title.empty()) {
            auto* field = findByName<QLineEdit>(*window, "addTestCase.title");
            // Real key events need the focus on the field. They go through the line edit's own
            // signals, as typing does, where setting the text on the model would bypass the
            // widget.
            field->setFocus();
            QTest::keyClicks(field, QString::fromStdString(title));
        }
        auto* picker = findByName<QComboBox>(*window, "addTestCase.applicationPicker");
        EXPECT_EQ(picker->count(), 2) << "— Select — and the application";
        // Index 0 is the "— Select —" entry and 1 the application. Qt emits `activated` for a
        // user's choice but not for setCurrentIndex, so the signal is sent by hand to reach
        // handlers that listen for it.
        picker->setCurrentIndex(1);
        Q_EMIT picker->activated(1);
        return window;
    }

    // Saves and returns the case it stored (the one not stored before).
    std::optional<TestCase> save(AddTestCaseWindowContent& window, const std::vector<Uuid>& before = {}) {
        // The new case is found by elimination: the first listed one whose id is not in `before`.
        // With an empty `before` that is whatever comes first, so callers must pass the ids of
        // cases already stored.
        findByName<QPushButton>(window, "addTestCase.save")->click();
        processEvents();
        for (const auto& c : container->listTestCasesUseCase->execute(true))
            if (std::find(before.begin(), before.end(), c.id) == before.end()) return c;
        return std::nullopt;
    }

    // The current user is set to the signed-in member. The result is null if the window's content
    // is not a TestCaseDetailContent.
    TestCaseDetailContent* openDetail(const TestCase& testCase) {
        TestCaseDetailOptions options;
        options.currentUserID = kUserId;
        return qobject_cast<TestCaseDetailContent*>(TestCaseDetailWindow::open(*context, testCase, std::move(options)));
    }

    // Exports through the detail window's save panel, answered with `path`.
    std::string exportThroughDetail(const TestCase& testCase, const std::filesystem::path& path) {
        auto* detail = openDetail(testCase);
        EXPECT_TRUE(detail);
        if (!detail) return {};
        // The export stops at the save panel until the fake answers it. Exactly one open panel is
        // expected, so a panel left over from an earlier step would be noticed here.
        detail->exportTestCase();
        EXPECT_EQ(panels.open.size(), 1u);
        if (panels.open.empty()) return {};
        // Answering supplies the path, and the event loop then runs before the file is read. The
        // folder of `path` has to exist by now; the test creates it once for both exports.
        panels.answer(path);
        processEvents();
        TestCaseDetailWindow::closeWindow(*context, testCase.id);
        processEvents();
        return readFile(path);
    }

    static std::string readFile(const std::filesystem::path& path) {
        // The qualified name is required, since inside the class the plain name finds this method
        // and would call itself. An unreadable file is recorded as a failure and gives an empty
        // string, so the test goes on.
        const auto text = kelvora::readFile(path);
        EXPECT_TRUE(text) << path;
        return text.value_or("");
    }

    static std::vector<ScriptStep> steps(const TestCase& testCase) {
        return ScriptStep::decodeSteps(testCase.testScript).steps;
    }

    // The steps without what a new copy renumbers or regroups.
    static std::vector<ScriptStep> comparable(std::vector<ScriptStep> steps) {
        // Takes the list by value and blanks the copy, leaving the caller's steps with their ids.
        // Bricks, texts and their order in the vector still count in a comparison.
        for (auto& s : steps) {
            s.id = Uuid();
            s.orderIndex = 0;
            s.presetGroupId.reset();
            s.presetGroupName.reset();
        }
        return steps;
    }

    // Text recognition on one thread, as the run tests have it.
    testing::ScopedEnv ompThreads{"OMP_THREAD_LIMIT", "1"};
    // The process id and part of a random id keep parallel or repeated runs apart. Members are
    // initialised in the order they are declared, so the name must stay above the bed and the AVD
    // that use it.
    std::string avdName = "Shop_" + std::to_string(::getpid()) + "_" + Uuid::generate().toString().substr(0, 8);
    testing::FakeToolBed bed{shopScenario(avdName)};
    // The tools the container finds through the environment: the bed's SDK and AVD home only.
    testing::ScopedEnv sdkRoot{"ANDROID_SDK_ROOT", bed.androidSdkRoot().string()};
    testing::ScopedEnv avdHome{"ANDROID_AVD_HOME", bed.avdHome().string()};
    testing::ScopedEnv androidHome{"ANDROID_HOME", std::nullopt};
    testing::ScopedEnv androidUserHome{"ANDROID_USER_HOME", std::nullopt};
    AvdInfo avd = testing::SimulatedShop::installAvd(bed, avdName);
    // The XDG folders, the defaults file and the exports all lie under this directory. It is
    // declared before its users, so it is removed after they are gone.
    TempDir home;
    testing::ScopedEnv data{"XDG_DATA_HOME", (home / "data").string()};
    testing::ScopedEnv cache{"XDG_CACHE_HOME", (home / "cache").string()};
    testing::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").string()};
    testing::ScopedEnv runtimeFolder{"XDG_RUNTIME_DIR", (home / "run").string()};
    UserDefaults defaults{home / "UserDefaults.json"};
    AppSettings settings{defaults};
    AppSignals signals;
    std::unique_ptr<DIContainer> container;
    InlineExecutor executor;
    testing::FakeClipboard clipboard;
    testing::FakeUrlOpener urlOpener;
    testing::FakeFileRevealer revealer;
    testing::FakeFilePanels panels;
    // The callback reads `home` through `this`, which holds because `home` is declared earlier and
    // lives longer than this store.
    PanelDirectoryStore panelDirectories{defaults, [this] { return home / "Downloads"; }};
    std::unique_ptr<UiContext> context;
    std::unique_ptr<SessionHandlerCoordinator> coordinator;
    std::mutex errorsMutex;
    std::vector<std::string> sessionErrors;  // told from the run's threads

    std::string firstSessionError() {
        const std::lock_guard lock(errorsMutex);
        return sessionErrors.empty() ? std::string() : sessionErrors.front();
    }
};

// The texts typed into each dropped brick's fields, by parameter key.
struct Typed {
    BrickType brick;
    // The targetText pair must come first: the test compares `fields[0].second` with the stored
    // step's targetText.
    std::vector<std::pair<const char*, const char*>> fields;
};

// One case is followed through its whole life: typed in the editor, saved, exported, imported as a
// second case, exported again, then run by the suite driver. The second case is the one that runs,
// which shows that an imported script is fit to run and not merely equal on paper.
TEST_F(AuthoringE2ETest, WrittenExportedImportedAndRunToAPass) {
    const auto application = container->teamCreateApplicationUseCase->execute("Shop", "", "");

    // Written: a preset from "Add Preset", then four bricks dropped from the palette.
    auto* window = openAddWindow("Sign in as Ada");
    ASSERT_TRUE(window);
    auto& editor = window->editor();
    auto* addPreset = findByName<QToolButton>(editor, "editor.addPreset");
    ASSERT_TRUE(addPreset && addPreset->menu());
    QAction* reinstall = nullptr;
    // In Qt action texts `&&` stands for one visible ampersand, so this matches "Reinstall &
    // Launch (". Matching the beginning leaves open what the brackets hold.
    for (QAction* action : addPreset->menu()->actions())
        if (action->text().startsWith("Reinstall && Launch (")) reinstall = action;
    ASSERT_TRUE(reinstall) << "the built-in preset is offered";
    reinstall->trigger();
    processEvents();
    // Counts the preflight step as well as the preset's steps. If the preset held just install and
    // launch, this would be 3, `typedStart` 2, and the stored script 2 + 4 = 6 steps.
    const std::size_t presetEnd = window->model().scriptSteps().size();
    ASSERT_GE(presetEnd, 2u);

    const std::vector<Typed> typed{
        {BrickType::findLabel, {{"targetText", "Sign in"}}},
        {BrickType::fillField, {{"targetText", "Email"}, {"inputText", "ada@example.com"}}},
        {BrickType::tapButton, {{"targetText", "Continue"}}},
        {BrickType::findLabel, {{"targetText", "Welcome, ada"}}},
    };
    for (const Typed& t : typed) {
        // Uses the same MIME data as a palette drag. The point (-1, -1) lies on no card, and the
        // check on `back()` below expects such a drop to append the step.
        const std::unique_ptr<QMimeData> data = BrickPaletteModel::dragData(t.brick);
        ASSERT_TRUE(editor.drop(*data, QPoint(-1, -1))) << toRaw(t.brick);
        processEvents();
        // Copied rather than referenced, because later event handling may change the model's list
        // while the id is still needed to find the card.
        const ScriptStep dropped = window->model().scriptSteps().back();
        ASSERT_EQ(dropped.brickType, t.brick);
        auto* card = editor.cardOf(dropped.id);
        ASSERT_TRUE(card) << toRaw(t.brick);
        // The card is expanded and the events processed before the fields are looked up, so that
        // they are there to take the focus.
        card->setExpanded(true);
        processEvents();
        for (const auto& [key, text] : t.fields) {
            auto* field = card->findChild<QLineEdit*>(QString::fromLatin1(key));
            ASSERT_TRUE(field) << toRaw(t.brick) << " has a field " << key;
            field->setFocus();
            // Typing over a selection replaces it, so the result is right even if the field starts
            // with some text.
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(text));
        }
    }

    // The editor keeps the preflight step first; the stored script leaves it out.
    std::vector<ScriptStep> edited = window->model().scriptSteps();
    ASSERT_EQ(edited.front().brickType, BrickType::preflight);
    edited.erase(edited.begin());
    const auto saved = save(*window);
    ASSERT_TRUE(saved) << "the case is stored";
    EXPECT_EQ(saved->applicationId, application.id);
    const auto written = steps(*saved);
    // `edited` had its preflight step removed above, so both lists start with the preset. Ids,
    // order indexes and groups are left out of the comparison; the preset's grouping is checked on
    // its own below.
    EXPECT_EQ(comparable(written), comparable(edited));
    const std::size_t typedStart = presetEnd - 1;
    ASSERT_EQ(written.size(), typedStart + typed.size());
    EXPECT_EQ(written[0].brickType, BrickType::installApp);
    EXPECT_EQ(written[1].brickType, BrickType::launchApp);
    EXPECT_TRUE(written[0].presetGroupId && written[1].presetGroupId == written[0].presetGroupId)
        << "the preset's steps are grouped";
    EXPECT_EQ(written[0].presetGroupName, "Reinstall & Launch");
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const ScriptStep& step = written[typedStart + i];
        EXPECT_EQ(step.brickType, typed[i].brick);
        // Bricks dropped one by one must not slip into the group of the preset that stands before
        // them.
        EXPECT_FALSE(step.presetGroupId);
        EXPECT_EQ(step.targetText, typed[i].fields[0].second);
    }
    // The fillField brick is the second one typed, hence the offset of 1.
    EXPECT_EQ(written[typedStart + 1].inputText, "ada@example.com");

    // Exported from its detail window, imported into a new case and saved.
    const auto first = home / "exports" / "first.json";
    std::filesystem::create_directories(first.parent_path());
    const std::string exported = exportThroughDetail(*saved, first);
    ASSERT_FALSE(exported.empty());
    // The exporter is called directly with the stored title, description and steps, which gives
    // the expected text without a copy of the JSON format in the test.
    EXPECT_EQ(exported, exportTestCaseJSON(saved->title, saved->testDescription, written));

    // No title is given here, so the title found after the import must have come from the file.
    auto* importing = openAddWindow();
    ASSERT_TRUE(importing);
    importing->requestImport();
    ASSERT_EQ(panels.open.size(), 1u) << "the open panel is shown";
    panels.answer(first);
    processEvents();
    EXPECT_EQ(findByName<QLineEdit>(*importing, "addTestCase.title")->text(), "Sign in as Ada");
    // The first case is in the list too, so its id is passed to keep save() from returning it in
    // place of the new one.
    const auto imported = save(*importing, {saved->id});
    ASSERT_TRUE(imported);
    EXPECT_NE(imported->id, saved->id);
    EXPECT_EQ(comparable(steps(*imported)), comparable(written));
    for (const auto& s : steps(*imported))
        for (const auto& w : written) EXPECT_NE(s.id, w.id) << "the imported steps are new";

    // The step ids were just shown to differ, so equal bytes also mean that the export carries no
    // ids of the steps.
    const std::string again = exportThroughDetail(*imported, home / "exports" / "again.json");
    EXPECT_EQ(again, exported) << "the second export is byte for byte the first";

    // Run from its detail window: the launcher asks for the wizard, whose model takes the
    // case, its build and the simulated emulator.
    const TestFileInfo build = registerApk(application);
    // The coordinator and case runner have to be in place before saveAndRun queues the case, or
    // nothing would be there to execute it.
    startRunPath();
    auto& launcher = NewTestSessionLauncher::shared();
    // The launcher is shared across the process, so its counter may already have moved. The test
    // keeps the old value and looks for a change rather than for a fixed number.
    const int trigger = launcher.openTrigger();
    auto* detail = openDetail(*imported);
    ASSERT_TRUE(detail);
    detail->runTestCase();
    processEvents();
    EXPECT_NE(launcher.openTrigger(), trigger);
    // Taking the target hands over what the detail window left for the wizard. The variant is
    // checked before std::get, which would throw for another kind of target.
    auto target = launcher.take();
    ASSERT_TRUE(target && std::holds_alternative<TestCase>(*target));
    EXPECT_EQ(std::get<TestCase>(*target).id, imported->id);

    auto wizard = makeAddTestSessionViewModel(*context, workspaceServices(*container).suiteDriver, {avd});
    wizard->onInitAvds = [this] { return std::vector<AvdInfo>{avd}; };
    // The calls follow the order of the wizard's steps: application, platform, build, case,
    // device. The build list is filtered, so the application and platform have to be chosen before
    // it is loaded and expected to hold one file.
    wizard->loadApplications();
    wizard->setSelectedApplication(application);
    wizard->setSelectedPlatform(Platform::android);
    wizard->onPlatformChanged();
    wizard->loadFiles();
    ASSERT_EQ(wizard->filteredFiles().size(), 1u);
    wizard->setSelectedFile(wizard->filteredFiles().front());
    wizard->loadTestCases();
    wizard->setSelectedTarget(*target);
    wizard->initializeAvds();
    processEvents();
    wizard->setSelectedAvd(avd);
    wizard->saveAndRun();
    processEvents();
    // The message dereferences the error, which is fine because gtest evaluates it only when the
    // assertion fails, that is, when there is an error.
    ASSERT_FALSE(wizard->validationError()) << *wizard->validationError();
    EXPECT_TRUE(wizard->saveSucceeded());

    // Reads the repository anew on each call, because the run updates the stored session from
    // elsewhere and an earlier copy would go stale.
    const auto sessionOf = [&]() -> std::optional<TestSession> {
        for (const auto& s : container->testSessionRepository->fetchAll(true))
            if (s.testCaseId == imported->id) return s;
        return std::nullopt;
    };
    // A settled status is not enough, since the report is read below and may appear later. Failed
    // or stopped runs also end the wait, so a wrong outcome shows up at the status check instead
    // of after 150 seconds.
    const auto ended = [&] {
        const auto s = sessionOf();
        return s && s->status() != TestSessionStatus::created && s->status() != TestSessionStatus::running &&
               s->reportPath && std::filesystem::exists(*s->reportPath);
    };
    ASSERT_TRUE(testing::waitFor(ended, std::chrono::seconds(150)))
        << "first session error: " << firstSessionError();
    SessionLogService::writeQueue().sync();
    const auto session = *sessionOf();
    EXPECT_EQ(session.status(), TestSessionStatus::completed);
    // Ties the session to the registered build, so a run that picked another file would not pass.
    EXPECT_EQ(session.fileId, build.id);
    EXPECT_NE(readFile(*session.reportPath).find("✅ PASSED"), std::string::npos);

    // After a reload the case's row has a passed last run (the green pill).
    TestingViewModel list(
        [this] { return container->listTestCasesUseCase->execute(true); }, container->testSuiteRepository.get(),
        container->testedApplicationRepository.get(), container->testSessionRepository.get(),
        [](const Uuid&, std::stop_token) { return std::vector<OrganizationMemberResponse>{}; }, [](std::stop_token) {},
        &signals, executor);
    // This model is built after the run and has seen none of its signals, so the last run it shows
    // must come from the repositories.
    list.loadTestCases();
    processEvents();
    ASSERT_TRUE(list.lastRuns().contains(imported->id));
    EXPECT_EQ(list.lastRuns().at(imported->id).sessionId, session.id);
    EXPECT_EQ(list.lastRuns().at(imported->id).passed, true);
    EXPECT_FALSE(list.lastRuns().contains(saved->id)) << "the first case never ran";
}

} // namespace
} // namespace kelvora::ui
