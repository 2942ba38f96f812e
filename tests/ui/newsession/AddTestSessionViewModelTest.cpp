/*
 * Tests the session wizard's view model without a window. WizardBed holds applications, files,
 * cases and suites in memory and hands them to the model through the Dependencies closures; the
 * tests set choices, call saveAndRun and read what the enqueue closure recorded. The closures
 * capture the bed and the model is given the bed's executor, so a bed has to outlive its models,
 * which is why the tests declare it first. Device discovery answers through the event loop, so
 * processEvents has to run before its result can be checked.
 */
#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/newsession/AddTestSessionViewModel.h"

namespace kelvora {
namespace {

using testing::processEvents;
using VM = ui::AddTestSessionViewModel;

// Tag and description are built from the name so that a search can hit one field alone: "tag-oth"
// finds only Other by its tag, while "about" finds both applications by their descriptions.
TestedApplication wizardApp(const std::string& name) {
    return TestedApplication(Uuid::generate(), name, "tag-" + name, "About " + name, TimePoint{});
}

// The platform text is stored as given. Without one the file is untagged, which the platform rule
// treats differently from a wrong tag.
TestFileInfo wizardFile(const TestedApplication& app, const std::string& name, std::optional<std::string> platform) {
    TestFileInfo f;
    f.id = Uuid::generate();
    f.applicationId = app.id;
    f.fileName = name;
    f.platformRaw = std::move(platform);
    return f;
}

TestCase wizardCase(const TestedApplication& app, const std::string& title) {
    return TestCase(Uuid::generate(), title, "", std::nullopt, app.id, app.appName, TimePoint{});
}

// One string fills both names, so two calls with the same text give equal devices; the check of
// the enqueued device depends on that.
AvdInfo wizardAvd(const std::string& displayName) {
    AvdInfo a;
    a.name = displayName;
    a.displayName = displayName;
    return a;
}

// With no type id, the name is the only text that a category or a search can match.
SimulatorInfo wizardSimulator(const std::string& name, const std::string& typeId = "") {
    SimulatorInfo s;
    s.udid = "UDID-" + name;
    s.name = name;
    s.deviceTypeIdentifier = typeId;
    s.isAvailable = true;
    return s;
}

// A store of one application with files, cases and suites; the enqueue closure records.
struct WizardBed {
    // Both applications must stay declared above the files and cases: members are initialised in
    // declaration order, and those initialisers read the application ids.
    TestedApplication shop = wizardApp("Shop");
    TestedApplication other = wizardApp("Other");
    std::vector<TestFileInfo> storedFiles{wizardFile(shop, "shop.apk", "android"), wizardFile(shop, "shop.ipa", "iOS"),
                                          wizardFile(shop, "shop-any.zip", std::nullopt),
                                          wizardFile(shop, "shop-lower.ipa", "ios"),
                                          wizardFile(other, "other.apk", "android")};
    // Tests refer to these by index: 0 is Login, 1 is Checkout, and 2 belongs to the other
    // application.
    std::vector<TestCase> storedCases{wizardCase(shop, "Login"), wizardCase(shop, "Checkout"), wizardCase(other, "Elsewhere")};
    std::vector<TestSuite> storedSuites;
    // The closures read integrity and outcome when they are called, so a test can change either
    // after the model has been built.
    LocalFileIntegrity integrity = LocalFileIntegrity::ready();
    RunEnqueueOutcome outcome = RunEnqueueOutcome::enqueued;
    // Holds copies, because the closure gets its arguments by reference and the tests look at them
    // after the run. The test file is not kept.
    struct Enqueued {
        RunPlan plan;
        Platform platform;
        RunQueueDevice device;
        RunSessionOptions options;
    };
    // Collects the runs of all models made from one bed, so a second model's run is found at index
    // 1.
    std::vector<Enqueued> enqueued;
    std::vector<std::string> features;
    testing::TestUiContext ui;

    WizardBed() {
        TestSuite suite;
        suite.id = Uuid::generate();
        suite.name = "Smoke";
        suite.applicationId = shop.id;
        // The middle id matches no stored case, which makes the suite partly loaded. Checkout
        // comes before Login here, the reverse of storedCases, so a plan shows which of the two
        // orders it followed.
        suite.caseIds = {storedCases[1].id, Uuid::generate(), storedCases[0].id};
        // The copy keeps the application id, so the lack of cases is the only reason for this
        // suite to be left out of the list.
        TestSuite empty = suite;
        empty.id = Uuid::generate();
        empty.name = "Empty";
        empty.caseIds = {};
        storedSuites = {suite, empty};
    }

    VM::Dependencies dependencies(bool withEnqueue = true) {
        VM::Dependencies d;
        d.listApplications = [this] { return std::vector<TestedApplication>{shop, other}; };
        d.listTestCases = [this] { return storedCases; };
        d.listTestFiles = [this] { return storedFiles; };
        d.listSuites = [this] { return storedSuites; };
        d.checkLocalFile = [this](const TestFileInfo&) { return integrity; };
        // When skipped, the member stays an empty std::function, and saveAndRun has to report that
        // runs are not available.
        if (withEnqueue) {
            d.enqueueSuiteRun = [this](const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                       const TestFileInfo&, const RunSessionOptions& options) {
                enqueued.push_back({plan, platform, device, options});
                return outcome;
            };
        }
        d.trackFeatureUsed = [this](const std::string& f) { features.push_back(f); };
        d.sessionTimeout = 300;
        return d;
    }
    // Applications and cases are loaded here, but files depend on the chosen application and stay
    // empty until onApplicationChanged.
    std::unique_ptr<VM> model(bool withEnqueue = true) {
        auto m = std::make_unique<VM>(dependencies(withEnqueue), ui.executor);
        m->loadApplications();
        m->loadTestCases();
        return m;
    }
    // Everything chosen for an Android run of the Login case.
    std::unique_ptr<VM> readyModel() {
        auto m = model();
        m->setSelectedApplication(shop);
        // This fills files(); without it the at(0) below would throw. The platform is left at its
        // default, Android, so the first file is shop.apk.
        m->onApplicationChanged();
        m->setSelectedTarget(RunTarget(storedCases[0]));
        m->setSelectedFile(m->files().at(0));
        m->setSelectedAvd(wizardAvd("Pixel 7"));
        return m;
    }
};

// Keeps the list order, so comparing the names checks the order of the files too.
std::vector<std::string> fileNames(const std::vector<TestFileInfo>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.fileName);
    return out;
}

TEST(AddTestSessionViewModelTest, FilesFollowThePlatformRuleAndChangesClearLaterChoices) {
    WizardBed bed;
    auto m = bed.model();
    EXPECT_TRUE(m->filteredTestCases().empty());
    EXPECT_TRUE(m->filteredSuites().empty());
    m->onPlatformChanged();  // no application: nothing fetched
    EXPECT_TRUE(m->files().empty());

    m->setSelectedApplication(bed.shop);
    m->onApplicationChanged();
    // shop.ipa is left out by its "iOS" tag and other.apk by its application. The untagged file
    // and the one tagged "ios" stay in the list on both platforms.
    EXPECT_EQ(fileNames(m->files()), (std::vector<std::string>{"shop.apk", "shop-any.zip", "shop-lower.ipa"}));
    // These choices exist to be cleared: the checks after onPlatformChanged expect the file, the
    // simulator and the category filter to be gone.
    m->setSelectedPlatform(Platform::iOS);
    m->setSelectedFile(m->files().at(0));
    m->setSelectedSimulator(wizardSimulator("iPhone 15"));
    m->setAvdCategoryFilter(ui::AvdCategory::phone);
    m->onPlatformChanged();
    EXPECT_EQ(fileNames(m->files()), (std::vector<std::string>{"shop.ipa", "shop-any.zip", "shop-lower.ipa"}));
    EXPECT_FALSE(m->selectedFile());
    EXPECT_FALSE(m->selectedSimulator());
    EXPECT_FALSE(m->avdCategoryFilter());

    // Case lists belong to the application; suites without cases are never offered.
    EXPECT_EQ(m->filteredTestCases().size(), 2u);
    ASSERT_EQ(m->filteredSuites().size(), 1u);
    EXPECT_EQ(m->filteredSuites()[0].name, "Smoke");
    // The query matches the name of the suite without cases, so an empty result shows that a
    // search does not bring it back.
    m->setSuiteSearchQuery("empty");
    EXPECT_TRUE(m->filteredSuites().empty());
}

TEST(AddTestSessionViewModelTest, SearchesAreTrimmedAndIgnoreCase) {
    WizardBed bed;
    auto m = bed.model();
    // Three spaces trim to an empty query, which keeps both applications. " SHOP " becomes a match
    // for Shop alone after trimming and ignoring case.
    const struct {
        std::string query;
        std::size_t apps;
    } cases[] = {{"   ", 2}, {" SHOP ", 1}, {"tag-oth", 1}, {"about", 2}, {"zzz", 0}};
    for (const auto& c : cases) {
        m->setAppSearchQuery(c.query);
        EXPECT_EQ(m->filteredApplications().size(), c.apps) << c.query;
    }
}

TEST(AddTestSessionViewModelTest, DeviceCategoriesAndSearches) {
    // "Pixel Tablet API 34" contains Pixel yet must count as a tablet only, and "Medium Device"
    // belongs to no category at all.
    const struct {
        std::string name;
        std::vector<ui::AvdCategory> categories;
    } avds[] = {
        {"Pixel Tablet API 34", {ui::AvdCategory::tablet}},
        {"Pixel 7", {ui::AvdCategory::phone}},
        {"Wear OS Large Round", {ui::AvdCategory::wear}},
        {"Automotive 1024p", {ui::AvdCategory::automotive}},
        {"Medium Device", {}},
    };
    for (const auto& a : avds) {
        // The whole list is compared, so a device that matches one category too many fails just
        // like one that matches too few.
        std::vector<ui::AvdCategory> found;
        for (auto c : {ui::AvdCategory::phone, ui::AvdCategory::tablet, ui::AvdCategory::tv, ui::AvdCategory::wear,
                       ui::AvdCategory::automotive, ui::AvdCategory::desktop})
            if (ui::categoryMatches(c, wizardAvd(a.name))) found.push_back(c);
        EXPECT_EQ(found, a.categories) << a.name;
    }
    EXPECT_TRUE(ui::categoryMatches(ui::SimulatorCategory::iPad, wizardSimulator("iPad Pro 11-inch")));
    EXPECT_FALSE(ui::categoryMatches(ui::SimulatorCategory::iPhone, wizardSimulator("iPad Pro 11-inch")));

    WizardBed bed;
    auto m = bed.model();
    // "My Phone" can be found as a 15 Pro only through its type id, and "iPad Air" has no type id,
    // so each simulator tests one source of text.
    m->onInitSimulators = [] {
        return std::vector<SimulatorInfo>{wizardSimulator("My Phone", "com.apple.CoreSimulator.SimDeviceType.iPhone-15-Pro"),
                                          wizardSimulator("iPad Air")};
    };
    m->onInitAvds = [] { return std::vector<AvdInfo>{wizardAvd("Medium Device")}; };
    // Set before the discovery, to show below that new results do not reset it.
    m->setAvdCategoryFilter(ui::AvdCategory::tablet);
    m->initializeSimulators();
    m->initializeAvds();
    processEvents();
    // The name holds neither "15" nor "pro". The match comes from "iPhone-15-Pro" in the type id,
    // with the hyphen matched by a space.
    m->setSimulatorSearchQuery("15 pro");
    ASSERT_EQ(m->filteredSimulators().size(), 1u);
    EXPECT_EQ(m->filteredSimulators()[0].name, "My Phone");
    // The iPad category comes from iPad Air, which the search currently hides, so the search does
    // not narrow the categories. My Phone adds none, despite its iPhone type id.
    EXPECT_EQ(m->availableSimulatorCategories(), std::vector<ui::SimulatorCategory>{ui::SimulatorCategory::iPad});
    EXPECT_TRUE(m->availableAvdCategories().empty());
    // The category stays after a discovery, so the list may be empty until the chip is cleared.
    EXPECT_EQ(m->avdCategoryFilter(), ui::AvdCategory::tablet);
    EXPECT_TRUE(m->filteredAvds().empty());
}

TEST(AddTestSessionViewModelTest, OnlyTheNewestDiscoveryIsAppliedAndNothingAfterTheModelIsGone) {
    WizardBed bed;
    // Keeps submitted work instead of running it, so the test decides in which order two
    // discoveries finish.
    testing::HeldExecutor held;
    auto m = std::make_unique<VM>(bed.dependencies(), held);
    int calls = 0;
    // The counter goes up when the work runs, not when it is requested, so whichever discovery
    // runs first answers "First".
    m->onInitAvds = [&calls] { return std::vector<AvdInfo>{wizardAvd(++calls == 1 ? "First" : "Second")}; };
    m->initializeAvds();
    m->initializeAvds();
    // Both jobs are moved out before the queue is cleared. The front entry is the earlier request
    // and the back entry the later one.
    auto older = std::move(held.held.front().second);
    auto newer = std::move(held.held.back().second);
    held.held.clear();
    newer();  // answers "First"
    processEvents();
    // The newest answer ends the loading state even though the older discovery has not finished.
    EXPECT_FALSE(m->isLoadingAvds());
    older();  // answers "Second", but ends after the newer one
    processEvents();
    // "Second" arrived last but belongs to the superseded request, so it must be dropped.
    EXPECT_EQ(m->availableAvds().at(0).name, "First");

    m->initializeAvds();
    auto late = std::move(held.held.front().second);
    held.held.clear();
    // The model goes while its discovery is still pending. The job then runs, and neither it nor
    // the event it may post can touch the destroyed model.
    m.reset();
    late();
    processEvents();  // nothing to write into
}

TEST(AddTestSessionViewModelTest, SaveAndRunReportsTheFirstMissingChoice) {
    WizardBed bed;
    // Each entry takes something away from a ready model. The first removes both target and file
    // and the third both file and device, which fixes the order of the checks: target before file,
    // file before device.
    const struct {
        std::function<void(VM&)> prepare;
        std::string message;
    } cases[] = {
        {[](VM& m) { m.setSelectedTarget(std::nullopt); m.setSelectedFile(std::nullopt); }, "Please pick a Test Case or Test Suite."},
        {[](VM& m) { m.setSelectedApplication(std::nullopt); }, "Please select an application."},
        {[](VM& m) { m.setSelectedFile(std::nullopt); m.setSelectedAvd(std::nullopt); }, "Please select a test file."},
        {[](VM& m) {
             // A chosen simulator does not stand in for an AVD on Android. The last entry is the
             // mirror case: on iOS the AVD that is still selected does not count.
             m.setSelectedAvd(std::nullopt);
             m.setSelectedSimulator(wizardSimulator("iPhone 15"));
         },
         "Please select an AVD."},
        {[](VM& m) { m.setSelectedPlatform(Platform::iOS); }, "Please select a simulator."},
    };
    for (const auto& c : cases) {
        auto m = bed.readyModel();
        c.prepare(*m);
        m->saveAndRun();
        EXPECT_EQ(m->validationError(), c.message);
    }
    // None of the rejected attempts above may have reached the enqueue closure.
    EXPECT_TRUE(bed.enqueued.empty());

    auto m = bed.model(false);
    // The choices are copied from a ready model, so the absent enqueue closure is the only thing
    // left to stop the run.
    auto ready = bed.readyModel();
    for (auto* model : {m.get()}) {
        model->setSelectedApplication(ready->selectedApplication());
        model->setSelectedTarget(ready->selectedTarget());
        model->setSelectedFile(ready->selectedFile());
        model->setSelectedAvd(ready->selectedAvd());
        model->saveAndRun();
        EXPECT_EQ(model->validationError(), std::optional<std::string>("Runs are not available in this context."));
    }
}

TEST(AddTestSessionViewModelTest, ACopyThatIsNotReadyBlocksBeforeTheDevice) {
    WizardBed bed;
    testing::LogCapture log;
    for (const auto state : {LocalFileIntegrity::notAttached(), LocalFileIntegrity::missing(),
                             LocalFileIntegrity::sizeMismatch(10, 5)}) {
        bed.integrity = state;
        auto m = bed.readyModel();
        // File and device are now both unusable. An error that names shop.apk shows that the file
        // copy is checked first.
        m->setSelectedAvd(std::nullopt);
        m->saveAndRun();
        ASSERT_TRUE(m->validationError());
        EXPECT_NE(m->validationError()->find("shop.apk"), std::string::npos) << *m->validationError();
    }
    EXPECT_TRUE(log.contains("WARN", "AddSessionVM",
                             "saveAndRun() -- validation: file 'shop.apk' has no usable local copy (origin=cloud)"));
    EXPECT_TRUE(bed.enqueued.empty());
}

TEST(AddTestSessionViewModelTest, PlansOfCasesAndSuitesAndTheOutcomes) {
    WizardBed bed;
    testing::LogCapture log;
    auto m = bed.readyModel();
    m->setVerboseLogcat(true);
    m->saveAndRun();
    ASSERT_EQ(bed.enqueued.size(), 1u);
    EXPECT_TRUE(bed.enqueued[0].plan.isAdhocCase());
    // The 300 is the sessionTimeout from the bed's dependencies.
    EXPECT_EQ(bed.enqueued[0].options, (RunSessionOptions{true, false, 300, true}));
    EXPECT_EQ(bed.enqueued[0].device, RunQueueDevice::android(wizardAvd("Pixel 7")));
    EXPECT_TRUE(m->saveSucceeded());
    EXPECT_EQ(bed.features, std::vector<std::string>{"new_test_session"});
    EXPECT_TRUE(log.contains("INFO", "AddSessionVM", "saveAndRun() -- test case enqueued, case=Login"));

    // A partly loaded suite runs its loaded cases in the suite's order.
    auto s = bed.readyModel();
    // The suite lists Checkout, an unknown id and Login. The unknown id is skipped, which leaves a
    // plan of two cases.
    s->setSelectedTarget(RunTarget(bed.storedSuites[0]));
    s->saveAndRun();
    ASSERT_EQ(bed.enqueued.size(), 2u);
    const auto& plan = bed.enqueued[1].plan;
    ASSERT_EQ(plan.cases.size(), 2u);
    EXPECT_EQ(plan.cases[0].title, "Checkout");
    EXPECT_EQ(plan.cases[1].title, "Login");
    // Neither the untagged file nor the one tagged "ios" adds a platform to the set.
    EXPECT_EQ(plan.availablePlatforms, std::set<Platform>{Platform::android});
    EXPECT_EQ(bed.features.back(), "new_suite_run");

    auto unloaded = bed.readyModel();
    // With a single unknown id, no case is left to run, so the model reports this instead of
    // queueing an empty plan.
    auto suite = bed.storedSuites[0];
    suite.caseIds = {Uuid::generate()};
    unloaded->setSelectedTarget(RunTarget(suite));
    unloaded->saveAndRun();
    EXPECT_EQ(unloaded->validationError(),
              std::optional<std::string>("This suite's cases are not available locally yet. Try again after the next sync."));

    // A block on the toolchain is not a validation error. Choosing Fix asks for the wizard to be
    // dismissed, while cancelling leaves it open for another try.
    const struct {
        RunEnqueueOutcome outcome;
        bool succeeded;
        bool dismiss;
        std::string line;
    } outcomes[] = {
        {RunEnqueueOutcome::blockedFixRequested, false, true, "saveAndRun() -- blocked on toolchain, user chose Fix"},
        {RunEnqueueOutcome::blockedCancelled, false, false, "saveAndRun() -- blocked on toolchain, user cancelled"},
    };
    for (const auto& o : outcomes) {
        bed.outcome = o.outcome;
        // A new model for each outcome, so that flags set by the previous run cannot satisfy the
        // checks.
        auto b = bed.readyModel();
        b->saveAndRun();
        EXPECT_EQ(b->saveSucceeded(), o.succeeded);
        EXPECT_EQ(b->dismissAfterToolchainFix(), o.dismiss);
        EXPECT_FALSE(b->validationError());
        EXPECT_TRUE(log.contains("INFO", "AddSessionVM", o.line));
    }
}

TEST(AddTestSessionViewModelTest, UntaggedFilesGiveNoPlatformsAndASecondPressDuringTheEnqueueIsIgnored) {
    WizardBed bed;
    bed.storedFiles = {wizardFile(bed.shop, "any.zip", std::nullopt)};
    auto m = bed.readyModel();
    // The enqueue closure needs a pointer to the model that will own it. It is pointed at the
    // guarded model below, before any run starts.
    VM* model = m.get();
    int nested = 0;
    auto deps = bed.dependencies();
    deps.enqueueSuiteRun = [&](const RunPlan& plan, Platform, const RunQueueDevice&, const TestFileInfo&,
                               const RunSessionOptions&) {
        ++nested;
        // The outer saveAndRun is still on the stack here. If this call were not ignored, it would
        // enter the closure again and nested would pass 1.
        model->saveAndRun();  // as a press during a prompt would
        EXPECT_TRUE(plan.availablePlatforms.empty());
        return RunEnqueueOutcome::blockedCancelled;
    };
    auto guarded = std::make_unique<VM>(deps, bed.ui.executor);
    model = guarded.get();
    guarded->loadApplications();
    guarded->loadTestCases();
    guarded->setSelectedApplication(bed.shop);
    guarded->onApplicationChanged();
    guarded->setSelectedTarget(RunTarget(bed.storedCases[0]));
    guarded->setSelectedFile(guarded->files().at(0));
    guarded->setSelectedAvd(wizardAvd("Pixel 7"));
    guarded->saveAndRun();
    EXPECT_EQ(nested, 1);
}

TEST(AddTestSessionViewModelTest, TheFilePickerKeepsTheChosenFileSelected) {
    WizardBed bed;
    std::function<void(const TestFileInfo&)> select;
    auto deps = bed.dependencies();
    // Stands in for the picker: it shows nothing and keeps the callback, so the test can choose a
    // file whenever it likes.
    deps.presentFilePicker = [&select](const Uuid&, const std::string&, Platform, std::function<void(const TestFileInfo&)> s) {
        select = std::move(s);
    };
    auto m = std::make_unique<VM>(deps, bed.ui.executor);
    testing::LogCapture log;
    // No application is selected yet, so the model only logs a warning and the fake picker is not
    // asked.
    m->openFilePicker();
    EXPECT_TRUE(log.contains("WARN", "AddSessionVM", "openFilePicker -- no selected app or no factory injected"));
    m->setSelectedApplication(bed.shop);
    m->openFilePicker();
    ASSERT_TRUE(select);
    EXPECT_TRUE(m->isFilePickerOpen());
    const auto chosen = bed.storedFiles[2];
    // Choosing closes the picker and reloads the list. onApplicationChanged was not called in this
    // test, so the three files below come from this reload, which must not drop the chosen one.
    select(chosen);
    EXPECT_FALSE(m->isFilePickerOpen());
    EXPECT_EQ(m->selectedFile(), chosen);
    EXPECT_EQ(m->files().size(), 3u);  // the reloaded list: android, untagged and "ios" files
    // The callback can outlive the model, so it has to notice that the model is gone before using
    // it.
    m.reset();
    select(chosen);  // the model is gone: nothing happens
}

} // namespace
} // namespace kelvora
