// The wizard window: its walk, prefill, device choice, footer and the enqueue hand-over.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "domain/script/ScriptStep.h"
#include "persistence/ModelStore.h"
#include "persistence/TestFileInfoRepository.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Texts.h"
#include "ui/devices/VerboseLogcatWarningSheet.h"
#include "ui/main/WorkspaceServices.h"
#include "ui/newsession/AddTestSessionFactory.h"
#include "ui/newsession/AddTestSessionView.h"
#include "ui/newsession/AddTestSessionViewModel.h"
#include "ui/newsession/WizardRowTexts.h"
#include "ui/testfiles/RunTestFilePickerSheet.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

namespace kelvora {
namespace {

using testing::processEvents;
using VM = ui::AddTestSessionViewModel;
using ui::WizardStep;

// Tag and description stay empty, so the name is the only text that a row can show for the
// application.
TestedApplication flowApp(const std::string& name) {
    return TestedApplication(Uuid::generate(), name, "", "", TimePoint{});
}

// Tagged "android" to fit the platform the model starts with, so the file is offered without a
// platform change.
TestFileInfo flowFile(const TestedApplication& app, const std::string& name) {
    TestFileInfo f;
    f.id = Uuid::generate();
    f.applicationId = app.id;
    f.fileName = name;
    f.platformRaw = "android";
    return f;
}

// The system image is set only where a test needs a Google Play device; otherwise it is absent.
AvdInfo flowAvd(const std::string& name, std::optional<std::string> image = std::nullopt) {
    AvdInfo a;
    a.name = name;
    a.displayName = name;
    a.systemImageDir = std::move(image);
    return a;
}

// One application with one case and one file; counts what reaches the run queue.
struct FlowBed {
    // Has to stay the first member, since the lists below copy it or read its id while they are
    // being initialised.
    TestedApplication app = flowApp("Shop");
    // Lists of one entry let the wizard choose without asking. A test that wants the walk to stop
    // at a step adds a second entry to that step's list.
    std::vector<TestedApplication> apps{app};
    std::vector<TestCase> cases{TestCase(Uuid::generate(), "Login", "", std::nullopt, app.id, "Shop", TimePoint{})};
    std::vector<TestFileInfo> files{flowFile(app, "shop.apk")};
    LocalFileIntegrity integrity = LocalFileIntegrity::ready();
    std::vector<AvdInfo> avds{flowAvd("Pixel 7")};
    int runs = 0;
    testing::TestUiContext ui;

    // Suites and feature tracking are left without closures, as the walks here use a single case.
    // The closures capture the bed, so it has to outlive the model and any view that shares it.
    std::shared_ptr<VM> model() {
        VM::Dependencies d;
        d.listApplications = [this] { return apps; };
        d.listTestCases = [this] { return cases; };
        d.listTestFiles = [this] { return files; };
        d.checkLocalFile = [this](const TestFileInfo&) { return integrity; };
        d.enqueueSuiteRun = [this](const RunPlan&, Platform, const RunQueueDevice&, const TestFileInfo&,
                                   const RunSessionOptions&) {
            ++runs;
            return RunEnqueueOutcome::enqueued;
        };
        // Copied when the model is built, unlike the lists above, which are read from the bed on
        // each call. A later change to avds therefore needs a new model.
        d.availableAvds = avds;
        auto m = std::make_shared<VM>(std::move(d), ui.executor);
        m->loadApplications();
        m->loadTestCases();
        return m;
    }
};

TEST(WizardFlowTest, TheWalkPicksSingleChoicesAndStopsWhereAChoiceIsNeeded) {
    FlowBed bed;
    auto m = bed.model();
    ui::WizardState state;
    // The empty map means that no default device is stored, so the AVD is picked only because it
    // is the single one.
    ui::chooseInitialStep(*m, state, {});
    // One application, one case, one ready file and one AVD: everything is chosen.
    EXPECT_EQ(state.activeStep, WizardStep::emulator);
    EXPECT_TRUE(m->selectedApplication());
    EXPECT_TRUE(m->selectedTarget());
    EXPECT_EQ(m->selectedFile()->fileName, "shop.apk");
    EXPECT_EQ(m->selectedAvd()->name, "Pixel 7");
    EXPECT_FALSE(ui::isRunDisabled(*m));

    // A single file without a usable copy is not picked: the walk stops on the file step.
    bed.integrity = LocalFileIntegrity::missing();
    // A new model, because m already holds all its choices and is needed again for the clearing
    // below.
    auto missing = bed.model();
    ui::WizardState stopped;
    ui::chooseInitialStep(*missing, stopped, {});
    EXPECT_EQ(stopped.activeStep, WizardStep::testFile);
    EXPECT_TRUE(ui::isRunDisabled(*missing));

    // Choosing an earlier step again clears the later ones.
    ui::clearSelections(*m, WizardStep::target);
    EXPECT_FALSE(m->selectedFile());
    EXPECT_FALSE(m->selectedAvd());
    EXPECT_TRUE(m->selectedTarget());
}

TEST(WizardFlowTest, TheStoredDefaultDeviceWinsAndAVanishedOneFallsBackToTheOnlyDevice) {
    FlowBed bed;
    bed.avds = {flowAvd("Pixel 7"), flowAvd("Tablet")};
    auto m = bed.model();
    // The application has to be set first, because its id is part of the key under which a default
    // device is looked up.
    m->setSelectedApplication(bed.app);
    // The key joins platform and application id with a bar, and the value is the AVD's name, so
    // each application can have its own default on each platform.
    const ui::DefaultDevices defaults{{"android|" + bed.app.id.toString(), "Tablet"}};
    // With two AVDs there is no single choice to fall back on, so picking Tablet can only come
    // from the stored default.
    EXPECT_TRUE(ui::autoPick(*m, WizardStep::emulator, defaults));
    EXPECT_EQ(m->selectedAvd()->name, "Tablet");

    // Tablet is gone while the stored default still names it. The stale name must not block the
    // step: the one remaining device is taken instead.
    bed.avds = {flowAvd("Pixel 7")};
    auto single = bed.model();
    single->setSelectedApplication(bed.app);
    EXPECT_TRUE(ui::autoPick(*single, WizardStep::emulator, defaults));
    EXPECT_EQ(single->selectedAvd()->name, "Pixel 7");
}

TEST(WizardFlowTest, APrefillSelectsAndLocksAndOpensOnThePlatformStep) {
    for (const bool lock : {true, false}) {
        FlowBed bed;
        // With two applications an ordinary walk would stop on the first step. Getting past it
        // shows that the prefill chose the application.
        bed.apps.push_back(flowApp("Other"));
        auto m = bed.model();
        ui::WizardState state;
        // Must run before chooseInitialStep, which takes the applied prefill into account and
        // opens the platform step instead of walking on to the emulator.
        ui::applyPrefill(*m, state, RunTarget(bed.cases[0]), lock);
        ui::chooseInitialStep(*m, state, {});
        EXPECT_EQ(state.activeStep, WizardStep::platform);
        EXPECT_EQ(m->selectedApplication()->id, bed.app.id);
        // Locking concerns two steps and is independent of the selection: without the lock the
        // same application is still chosen.
        EXPECT_EQ(state.lockedSteps.size(), lock ? 2u : 0u);
    }
    // An application that is not loaded drops the prefill.
    FlowBed bed;
    auto m = bed.model();
    // A copy of the loaded case whose application id matches nothing in the list. Even with
    // locking requested, no step may be locked, or the user would be stuck on a choice that was
    // never made.
    auto stranger = bed.cases[0];
    stranger.applicationId = Uuid::generate();
    ui::WizardState state;
    ui::applyPrefill(*m, state, RunTarget(stranger), true);
    EXPECT_FALSE(state.didApplyPrefill);
    EXPECT_TRUE(state.lockedSteps.empty());
}

TEST(WizardRowTextsTest, FileTitlesSubtitlesAndDeviceLines) {
    TestFileInfo f;
    f.fileName = "shop.apk";
    // The detail after the dash is the version with the build in brackets, else the build alone,
    // else the bundle id. Without an application name the detail stands alone, and the file name
    // is used when there is no detail either. So "2.1" and "45" for Shop give "Shop — 2.1 (45)".
    const struct {
        std::optional<std::string> version, build, bundle;
        std::string appName, title;
    } cases[] = {
        {"2.1", "45", std::nullopt, "Shop", "Shop — 2.1 (45)"},
        {std::nullopt, "45", std::nullopt, "Shop", "Shop — 45"},
        {std::nullopt, std::nullopt, "com.example.shop", "Shop", "Shop — com.example.shop"},
        {std::nullopt, std::nullopt, std::nullopt, "Shop", "Shop"},
        {"2.1", std::nullopt, std::nullopt, "", "2.1"},
        {std::nullopt, std::nullopt, std::nullopt, "", "shop.apk"},
    };
    for (const auto& c : cases) {
        // The same record is reused for all rows of the table, so the three fields are assigned
        // each time, even when empty, to wipe the previous row's values.
        f.shortVersion = c.version;
        f.buildNumber = c.build;
        f.bundleIdentifier = c.bundle;
        EXPECT_EQ(ui::testFileRowTitle(f, c.appName), c.title);
    }
    f.ownerID = "0123456789ABCDEF";
    // Only the first eight characters of the owner id are shown.
    EXPECT_EQ(ui::testFileOwnerText(f), std::optional<std::string>("01234567"));
    EXPECT_NE(ui::testFileRowSubtitle(f).find(" • 01234567"), std::string::npos);
    // Without an owner the separator must vanish too, so that the subtitle does not end in a lone
    // bullet.
    f.ownerID.reset();
    EXPECT_EQ(ui::testFileRowSubtitle(f).find(" • "), std::string::npos);

    SimulatorInfo s;
    s.runtimeVersion = "17.2";
    // The model text is the part after the last dot with hyphens turned into spaces:
    // "iPhone-15-Pro" becomes "iPhone 15 Pro". The name is left empty, so it cannot be the source.
    s.deviceTypeIdentifier = "com.apple.CoreSimulator.SimDeviceType.iPhone-15-Pro";
    EXPECT_EQ(ui::simulatorRowSubtitle(s), "iOS 17.2 — iPhone 15 Pro");
    EXPECT_EQ(ui::integrityBadgeText(LocalFileIntegrity::sizeMismatch(1, 2)), "Size mismatch");
}

TEST(AddTestSessionViewTest, SmokeTheWindowWalksAndRunsOnReturn) {
    FlowBed bed;
    bed.apps.push_back(flowApp("Other"));  // two applications: the walk stops on the first step
    auto m = bed.model();
    int completed = 0;
    ui::AddTestSessionView view(m, {.prefillTarget = std::nullopt, .lockPrefilledSteps = true, .defaultDevices = {},
                                    .onCompleted = [&completed] { ++completed; }, .hasCreateAndRun = true});
    view.show();
    processEvents();
    EXPECT_EQ(view.size(), QSize(880, 580));
    EXPECT_EQ(view.state().activeStep, WizardStep::application);
    // The search field has the focus as soon as the window opens, so the user can type without
    // clicking first.
    EXPECT_EQ(view.focusWidget(), testing::findByName(view, QStringLiteral("addSession.applications.search")));
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(testing::findByName(view, QStringLiteral("addSession.stepRow.%1").arg(i)), nullptr);
    auto* run = testing::findByName<QPushButton>(view, QStringLiteral("addSession.runTest"));
    // Not ready, drawn so, yet clickable: a click says what is missing (below).
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(run->property("ready").toBool());
    EXPECT_EQ(run->toolTip(), QStringLiteral("Please select an application."));
    EXPECT_TRUE(testing::layoutProblems(view).empty()) << ::testing::PrintToString(testing::layoutProblems(view));

    // Choosing the application walks through the single case, file and AVD.
    QList<QPushButton*> rows;
    // Application, case, file and device rows share one object name, so a row is picked by being
    // visible and by the text of its first label. The assertion below makes sure that exactly one
    // fits before it is clicked.
    for (auto* row : view.findChildren<QPushButton*>(QStringLiteral("addSession.row")))
        if (row->isVisibleTo(&view) && row->findChild<QLabel*>()->text() == QStringLiteral("Shop")) rows << row;
    ASSERT_EQ(rows.size(), 1);
    rows.front()->click();
    processEvents();
    EXPECT_EQ(view.state().activeStep, WizardStep::emulator);
    // The view refreshes the property on the same button after the walk, so the pointer found
    // earlier still serves.
    EXPECT_TRUE(run->property("ready").toBool());

    // With verbose logcat on, Return asks first; cancelling starts nothing.
    m->setVerboseLogcat(true);
    QTest::keyClick(&view, Qt::Key_Return);
    processEvents();
    auto* sheet = view.findChild<ui::VerboseLogcatWarningSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->variant(), ui::VerboseLogcatWarningSheet::Variant::preRun);
    // Cancelling must leave the wizard open and the queue untouched; the same window is used for
    // the real run below.
    testing::findByName<QPushButton>(*sheet, QStringLiteral("verboseWarning.cancel"))->click();
    processEvents();
    EXPECT_EQ(bed.runs, 0);

    // With the option off there is nothing to warn about, so Return starts the run directly.
    m->setVerboseLogcat(false);
    QTest::keyClick(&view, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(bed.runs, 1);
    // One successful run reports completion once and closes the window.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(view.isVisible());
}

// Never a click that does nothing: Run with a step left open names that step and opens it.
TEST(AddTestSessionViewTest, RunWithAStepLeftOpenSaysWhichAndOpensIt) {
    FlowBed bed;
    bed.avds = {flowAvd("Pixel 7"), flowAvd("Tablet")};  // two devices: none is chosen for the user
    auto m = bed.model();
    ui::AddTestSessionView view(m, {});
    view.show();
    processEvents();
    // Moves away from the emulator step, so that the jump back to it after the click is caused by
    // the click.
    view.openStep(WizardStep::platform);
    auto* run = testing::findByName<QPushButton>(view, QStringLiteral("addSession.runTest"));
    auto* error = testing::findByName<QLabel>(view, QStringLiteral("addSession.validationError"));
    run->click();
    processEvents();
    EXPECT_EQ(error->text(), QStringLiteral("Please select an AVD."));
    EXPECT_EQ(view.state().activeStep, WizardStep::emulator);
    EXPECT_EQ(bed.runs, 0);

    // Now the file and the AVD are both missing. The file is the earlier step, so it is the one
    // that is named and opened.
    m->setSelectedFile(std::nullopt);
    // Return follows the same route as a click on Run, including the message and the jump.
    QTest::keyClick(&view, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(error->text(), QStringLiteral("Please select a test file."));
    EXPECT_EQ(view.state().activeStep, WizardStep::testFile);
    EXPECT_EQ(bed.runs, 0);
}

// "Find Emulators" shows the search running, then what it found: here nothing, why, and the way
// to the Environment window.
TEST(AddTestSessionViewTest, AListingThatFindsNoEmulatorSaysWhyAndOffersTheEnvironment) {
    FlowBed bed;
    bed.avds = {};
    auto m = bed.model();
    int found = 0;
    // Counts the searches, so the test can tell that one click starts exactly one.
    m->onInitAvds = [&found] {
        ++found;
        return std::vector<AvdInfo>{};
    };
    std::vector<Platform> explained;
    // Gives the reason that the view puts on a second line under its own message. Recording the
    // platform shows that it is asked once, for Android.
    m->explainNoDevices = [&explained](Platform platform) -> std::optional<std::string> {
        explained.push_back(platform);
        return "adb not found in /home/me/Android/Sdk/platform-tools nor on PATH.";
    };
    int environment = 0;
    ui::AddTestSessionView view(m, {.openEnvironment = [&environment] { ++environment; }});
    view.show();
    processEvents();
    // Application, case and file each have one entry, so the walk passes them and stops here,
    // where there is nothing to pick.
    ASSERT_EQ(view.state().activeStep, WizardStep::emulator);
    auto* prompt = testing::findByName<QLabel>(view, QStringLiteral("addSession.emulators.prompt"));
    auto* loading = testing::findByName<QLabel>(view, QStringLiteral("addSession.emulators.loading"));
    auto* open = testing::findByName<QPushButton>(view, QStringLiteral("addSession.emulators.openEnvironment"));
    EXPECT_EQ(prompt->text(), QStringLiteral("The emulators of this computer have not been listed yet."));
    // The way to the Environment window is offered only after a search has come back empty, not
    // before one was made.
    EXPECT_FALSE(open->isVisibleTo(&view));

    // The answer is delivered through the event loop. The state in between can therefore be
    // checked only before the next processEvents call.
    testing::findByName<QPushButton>(view, QStringLiteral("addSession.emulators.initialize"))->click();
    // The search runs: its row replaces the prompt until the answer arrives.
    EXPECT_TRUE(loading->isVisibleTo(&view));
    EXPECT_FALSE(prompt->isVisibleTo(&view));
    processEvents();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(explained, std::vector<Platform>{Platform::android});
    EXPECT_FALSE(loading->isVisibleTo(&view));
    EXPECT_TRUE(prompt->isVisibleTo(&view));
    // Before the search the prompt said that nothing had been listed yet; now it says that nothing
    // was found, followed by the reason.
    EXPECT_EQ(prompt->text(), QStringLiteral("No emulator was found on this computer.\n"
                                             "adb not found in /home/me/Android/Sdk/platform-tools nor on PATH."));
    ASSERT_TRUE(open->isVisibleTo(&view));
    open->click();
    EXPECT_EQ(environment, 1);
    EXPECT_TRUE(testing::layoutProblems(view).empty()) << ::testing::PrintToString(testing::layoutProblems(view));
}

// Names are user text: a name that looks like markup is shown as typed.
TEST(AddTestSessionViewTest, UserTextInTheRowsIsPlainText) {
    FlowBed bed;
    // The second application keeps the walk on the first step, where the application rows are
    // visible.
    bed.apps = {flowApp("<b>Shop</b>"), flowApp("Other")};
    auto m = bed.model();
    ui::AddTestSessionView view(m, {});
    view.show();
    processEvents();
    QLabel* title = nullptr;
    for (auto* label : view.findChildren<QLabel*>(QStringLiteral("addSession.row.title")))
        if (label->isVisibleTo(&view) && label->text() == QStringLiteral("<b>Shop</b>")) title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // Bounds the label's width from both sides. Rendered as markup, it would need room only for
    // "Shop" and fail the lower bound that follows; the 20 pixels here leave space for margins but
    // not for extra text.
    EXPECT_LT(title->sizeHint().width(), title->fontMetrics().horizontalAdvance(QStringLiteral("<b>Shop</b>")) + 20);
    EXPECT_GE(title->sizeHint().width(), title->fontMetrics().horizontalAdvance(QStringLiteral("<b>Shop</b>")));
}

TEST(AddTestSessionViewTest, EscapeClosesAndRunNeedsTheCreateAndRunHandler) {
    FlowBed bed;
    auto m = bed.model();
    // Everything else is chosen by the walk, so the missing handler is the only reason for Run to
    // be disabled.
    ui::AddTestSessionView view(m, {.prefillTarget = std::nullopt, .lockPrefilledSteps = true, .defaultDevices = {},
                                    .onCompleted = {}, .hasCreateAndRun = false});
    view.show();
    processEvents();
    EXPECT_EQ(view.state().activeStep, WizardStep::emulator);
    EXPECT_FALSE(testing::findByName<QPushButton>(view, QStringLiteral("addSession.runTest"))->isEnabled());
    // The key must not get round the disabled button.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(bed.runs, 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(view.isVisible());
}

TEST(AddTestSessionViewTest, AGooglePlayImageWithARootTargetAsksAndChoosingAnotherClearsTheAvd) {
    FlowBed bed;
    // Keeps the walk on the first step, so the test makes the choices itself and no AVD is picked
    // early.
    bed.apps.push_back(flowApp("Other"));
    // The first AVD has a system image path naming google_apis_PlayStore and the second has none,
    // so only the first can raise the question.
    bed.avds = {flowAvd("Pixel Play", "system-images/android-34/google_apis_PlayStore/x86_64"), flowAvd("Pixel AOSP")};
    // A step that sets the clock is what makes the target need root. It has to be in place before
    // model() is called, because the cases are loaded there.
    bed.cases[0].testScript = ScriptStep::encodeSteps({ScriptStep(BrickType::setTime, 0)});
    auto m = bed.model();
    ui::AddTestSessionView view(m, {});
    view.show();
    processEvents();
    m->setSelectedApplication(bed.app);
    // Comes before the target is set, in the order the wizard uses, so that the change of
    // application cannot undo a later choice.
    m->onApplicationChanged();
    m->setSelectedTarget(RunTarget(bed.cases[0]));
    ASSERT_TRUE(m->targetNeedsAdbRoot());
    view.openStep(WizardStep::emulator);
    processEvents();
    for (auto* row : view.findChildren<QPushButton*>(QStringLiteral("addSession.row")))
        if (row->isVisibleTo(&view) && row->findChild<QLabel*>()->text() == QStringLiteral("Pixel Play")) row->click();
    processEvents();
    // The click has already returned while the alert is open, so the alert does not block; it is
    // found as a child of the view.
    auto* alert = view.findChild<QMessageBox*>(QStringLiteral("addSession.rootWarning"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("This emulator may skip clock steps"));
    // Escape counts as choosing another emulator, so the AVD that raised the question is
    // deselected.
    QTest::keyClick(alert, Qt::Key_Escape);
    processEvents();
    EXPECT_FALSE(m->selectedAvd());
}

TEST(AddTestSessionViewTest, TheEnqueueClosureChecksTheToolchainFirst) {
    testing::LogCapture log;
    // A value here is the reason a run is refused; an empty optional lets the run go on.
    std::optional<RunEnqueueOutcome> preflight = RunEnqueueOutcome::blockedCancelled;
    int shown = 0;
    std::vector<RunInitiator> queued;
    ui::SuiteDriverServices driver;
    driver.preflightToolchain = [&preflight](Platform) { return preflight; };
    // Adds to the count only when the window is asked to come to the front, so a call without
    // activation would fail the check for 1.
    driver.showWindow = [&shown](bool activate) { shown += activate ? 1 : 0; };
    driver.enqueue = [&queued](RunPlan, Platform, RunQueueDevice, TestFileInfo, RunInitiator initiator, RunSessionOptions) {
        queued.push_back(initiator);
        return Uuid::generate();
    };
    // Built once and used for both runs. The check captures preflight by reference, so the later
    // reset changes what this same closure does.
    const auto enqueue = ui::enqueueThroughSuiteDriver(driver);
    const auto app = flowApp("Shop");
    const TestCase testCase(Uuid::generate(), "Login", "", std::nullopt, app.id, "Shop", TimePoint{});
    const auto plan = *RunPlan::fromCase(testCase, {});
    const auto file = flowFile(app, "shop.apk");
    const RunSessionOptions options{true, false, 300, true};
    EXPECT_EQ(enqueue(plan, Platform::android, RunQueueDevice::android(flowAvd("Pixel 7")), file, options),
              RunEnqueueOutcome::blockedCancelled);
    // A refused run must have no side effects: no window is shown and nothing is queued.
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(queued.empty());

    preflight.reset();
    EXPECT_EQ(enqueue(plan, Platform::android, RunQueueDevice::android(flowAvd("Pixel 7")), file, options),
              RunEnqueueOutcome::enqueued);
    EXPECT_EQ(shown, 1);
    // Runs started from the wizard are queued as the user's own.
    EXPECT_EQ(queued, std::vector<RunInitiator>{RunInitiator::user});
    EXPECT_TRUE(log.contains("INFO", "SuiteDriverWindowCoordinator",
                             "🪟 SuiteDriver enqueue — plan=" + plan.displayName() +
                                 ", platform=android, device=Pixel 7, file=shop.apk"));
}

TEST(AddTestSessionViewTest, TheFilePickerSheetOpensOverTheWizardAndItsChoiceBecomesTheFile) {
    FlowBed bed;
    // Declared before the store, so that the store is destroyed first and its directory
    // afterwards.
    TempDir dir{"kelvora-wizard-picker"};
    ModelStore store{dir / "default.store"};
    TestFileInfoRepository repository{store};
    auto stored = flowFile(bed.app, "fresh.apk");
    // The same record goes into the repository, which the picker lists, and into the bed, which
    // the wizard reloads from. Both need it, or the chosen file would be unknown to one of them.
    repository.insert(stored);
    bed.files.push_back(stored);
    QWidget window;
    // Breaks a circle: the model needs the picker closure, the closure needs the host, and the
    // host needs the model. The window is set now and the wizard once the model exists.
    auto host = std::make_shared<ui::RunFilePickerHost>();
    host->window = &window;
    VM::Dependencies d;
    d.listApplications = [&bed] { return bed.apps; };
    d.listTestFiles = [&bed] { return bed.files; };
    d.checkLocalFile = [](const TestFileInfo&) { return LocalFileIntegrity::ready(); };
    d.presentFilePicker = ui::presentRunTestFilePicker(
        [&repository, &bed](const Uuid& id, const std::string& name, std::optional<Platform> platform,
                            std::function<void(const TestFileInfo&)> onSelected, QWidget*) {
            ui::RunTestFilePickerViewModel::Services s;
            // The picker's view model is given plain pointers to the repository and the executor,
            // so both have to outlive any open sheet.
            s.repository = &repository;
            s.checkIntegrity = [](const TestFileInfo&) { return LocalFileIntegrity::ready(); };
            s.executor = &bed.ui.executor;
            return std::make_shared<ui::RunTestFilePickerViewModel>(id, name, platform, std::move(s),
                                                                    std::move(onSelected));
        },
        host);
    auto m = std::make_shared<VM>(std::move(d), bed.ui.executor);
    // Has to happen before the first openFilePicker, because the sheet reports back to the wizard
    // through the host.
    host->wizard = m;
    m->loadApplications();
    m->setSelectedApplication(bed.app);
    m->onApplicationChanged();

    // Cancelling closes the sheet and clears the wizard's flag.
    m->openFilePicker();
    processEvents();
    // A QPointer turns null when its object is deleted, so the later comparison with nullptr shows
    // that the sheet is really gone and not just hidden.
    QPointer<ui::RunTestFilePickerSheet> sheet = window.findChild<ui::RunTestFilePickerSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(m->isFilePickerOpen());
    sheet->reject();
    processEvents();
    EXPECT_EQ(sheet, nullptr);
    EXPECT_FALSE(m->isFilePickerOpen());

    // A ready row completes: the sheet goes and its record is the wizard's file.
    m->openFilePicker();
    processEvents();
    sheet = window.findChild<ui::RunTestFilePickerSheet*>();
    ASSERT_NE(sheet, nullptr);
    // The repository holds only fresh.apk. shop.apk exists in the bed's list alone, so it does not
    // appear in the sheet.
    ASSERT_EQ(sheet->model().rows().size(), 1u);
    sheet->model().selectRow(sheet->model().rows().front());
    processEvents();
    EXPECT_EQ(sheet, nullptr);
    EXPECT_FALSE(m->isFilePickerOpen());
    ASSERT_TRUE(m->selectedFile());
    // Compared by id with the stored record, since shop.apk is also in the wizard's list and could
    // have been selected by mistake.
    EXPECT_EQ(m->selectedFile()->id, stored.id);
}

} // namespace
} // namespace kelvora
