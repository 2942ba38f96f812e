// The run use cases and the case runner over a temporary model store.
#include <gtest/gtest.h>

#include "persistence/RepositoryTestSupport.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "runqueue/CaseRunner.h"
#include "runqueue/CreateTestSessionUseCase.h"
#include "runqueue/RunTestCaseUseCase.h"
#include "runqueue/RunTestPlanUseCase.h"
#include "support/AppError.h"
#include "testing/LogCapture.h"
#include "testing/RunQueueFakes.h"

namespace kelvora {
namespace {

using testing::at;
using testing::queueAvd;
using testing::queueSimulator;

template <class F>
std::string refusal(F&& f) {
    try {
        f();
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), AppError::Kind::validation);
        return e.what();
    }
    return "(no refusal)";
}

class RunUseCasesTest : public testing::RepositoryTestBase {
protected:
    RunUseCasesTest() {
        app.id = Uuid::generate();
        app.appName = "Shop";
        applications.insert(app);
        other.id = Uuid::generate();
        other.appName = "Bank";
        applications.insert(other);
    }

    TestCase storedCase(const std::string& title, std::optional<Uuid> application, bool archived = false) {
        auto c = testing::queueCase(title, application);
        c.isArchived = archived;
        cases.insert(c);
        return c;
    }
    TestSuite storedSuite(const std::string& name, std::vector<Uuid> caseIds, bool archived = false) {
        TestSuite s;
        s.id = Uuid::generate();
        s.name = name;
        s.caseIds = std::move(caseIds);
        s.isArchived = archived;
        suites.insert(s);
        return s;
    }
    Uuid storedPlan(std::vector<Uuid> suiteIds, bool archived = false) {
        TestPlan p;
        p.id = Uuid::generate();
        p.name = "Nightly";
        p.suiteIds = std::move(suiteIds);
        p.isArchived = archived;
        plans.insert(p);
        return p.id;
    }
    TestFileInfo file(std::optional<std::string> platform, std::optional<Uuid> application) const {
        return testing::queueTestFile(std::move(platform), application);
    }

    ManualClock clock{at(5000)};
    TestedApplicationRepository applications{store};
    TestCaseRepository cases{store};
    TestSuiteRepository suites{store, clock};
    TestPlanRepository plans{store, clock};
    TestSessionRepository sessions{store, clock};
    CreateTestSessionUseCase create{sessions, clock};
    RunTestCaseUseCase runCaseUseCase{applications, create};
    RunTestPlanUseCase runPlanUseCase{plans, suites, cases};
    TestedApplication app;
    TestedApplication other;
    testing::LogCapture log;
};

TEST_F(RunUseCasesTest, APlanExpandsSuiteAfterSuiteInOrder) {
    const auto c1 = storedCase("one", app.id);
    const auto c2 = storedCase("two", app.id);
    const auto c3 = storedCase("three", std::nullopt);  // runs with the others' application
    const auto gone = storedCase("archived", other.id, true);
    const auto a = storedSuite("A", {c1.id, c2.id, gone.id, Uuid::generate()});
    const auto b = storedSuite("B", {c3.id});
    const auto archived = storedSuite("Old", {c1.id}, true);
    const auto planId = storedPlan({a.id, b.id, archived.id, b.id});

    const auto result = runPlanUseCase.execute(planId);
    EXPECT_EQ(result.applicationId, app.id);
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& i : result.items) items.emplace_back(i.suiteName, i.testCase.title);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, std::string>>{
                         {"A", "one"}, {"A", "two"}, {"B", "three"}, {"B", "three"}}));
    EXPECT_EQ(log.messages("WARN", "RunTestPlanUseCase"),
              std::vector<std::string>{"Plan Nightly references unknown suite " + archived.id.toString() +
                                       " — skipping"});
    EXPECT_EQ(log.messages("INFO", "RunTestPlanUseCase"),
              std::vector<std::string>{"Plan Nightly run plan — 4 case(s) across 4 suite(s)"});
}

TEST_F(RunUseCasesTest, PlansThatCannotRunAreRefusedEachWithItsMessage) {
    const auto shop = storedCase("shop", app.id);
    const auto bank = storedCase("bank", other.id);
    const auto loose = storedCase("loose", std::nullopt);
    const auto archivedCase = storedCase("archived", app.id, true);
    const auto archivedSuite = storedSuite("Archived", {shop.id}, true);
    const struct {
        const char* name;
        Uuid planId;
        const char* message;
    } cases[] = {
        {"missing", Uuid::generate(), "Test Plan not found."},
        {"archived", storedPlan({storedSuite("S", {shop.id}).id}, true),
         "Cannot run an archived test plan. Restore it first."},
        {"no suites", storedPlan({}), "This test plan has no suites attached. Attach one or more suites first."},
        {"all suites archived", storedPlan({archivedSuite.id, archivedSuite.id}),
         "All suites in this plan are empty. Add cases to at least one suite first."},
        {"only archived cases", storedPlan({storedSuite("Empty", {archivedCase.id}).id}),
         "All suites in this plan are empty. Add cases to at least one suite first."},
        {"no application", storedPlan({storedSuite("Loose", {loose.id}).id}),
         "Cases in this plan have no application set — cannot run."},
        {"two applications", storedPlan({storedSuite("Mixed", {shop.id, bank.id}).id}),
         "This plan spans multiple applications. Run each suite individually, or refactor the plan to a single "
         "app."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal([&] { runPlanUseCase.execute(c.planId); }), std::string("Validation Error: ") + c.message)
            << c.name;
    // One WARN line per archived suite reference; a suite of archived cases logs nothing.
    EXPECT_EQ(log.messages("WARN", "RunTestPlanUseCase").size(), 2u);
}

TEST_F(RunUseCasesTest, ACaseIsRefusedAtTheFirstCheckThatFails) {
    const auto device = RunQueueDevice::android(queueAvd("Pixel"));
    auto noCopy = file("android", app.id);
    noCopy.localFilePath = "";
    auto noCopyAtAll = file("android", app.id);
    noCopyAtAll.localFilePath.reset();
    const struct {
        const char* name;
        TestCase testCase;
        TestFileInfo testFile;
        const char* message;
    } cases[] = {
        {"no application", testing::queueCase("c", std::nullopt), file("android", app.id),
         "Test case has no associated application."},
        {"unknown application", testing::queueCase("c", Uuid::generate()), file("android", app.id),
         "Associated application not found."},
        {"file of another application", testing::queueCase("c", app.id), file("android", other.id),
         "Selected test file belongs to a different application."},
        {"file without application", testing::queueCase("c", app.id), file("android", std::nullopt),
         "Selected test file belongs to a different application."},
        {"empty local path", testing::queueCase("c", app.id), noCopy,
         "Selected test file has no local copy attached on this device."},
        {"no local path", testing::queueCase("c", app.id), noCopyAtAll,
         "Selected test file has no local copy attached on this device."},
        {"lower-case ios", testing::queueCase("c", app.id), file("ios", app.id),
         "Selected test file has no platform recorded — cannot determine how to install it."},
        {"no platform", testing::queueCase("c", app.id), file(std::nullopt, app.id),
         "Selected test file has no platform recorded — cannot determine how to install it."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal([&] { runCaseUseCase.execute(c.testCase, c.testFile, device, testing::queueOptions(), {}); }),
                  std::string("Validation Error: ") + c.message)
            << c.name;
    EXPECT_TRUE(sessions.fetchAll(true).empty());
}

TEST_F(RunUseCasesTest, TheSessionRecordCarriesTheRunAndNothingElse) {
    const auto testCase = testing::queueCase("Checkout", app.id);
    auto testFile = file("iOS", app.id);
    testFile.fileName = "Shop.ipa";
    auto avd = queueAvd("Pixel_7");
    avd.screenWidth = 1080;
    avd.density = 420;
    avd.avdPath = "/avd/Pixel_7.avd";
    avd.isRunning = true;
    avd.emulatorSerial = "emulator-5554";
    const auto simulator = queueSimulator("SIM-1");
    const auto suiteId = Uuid::generate();

    CreateTestSessionUseCase::Request r;
    r.platform = Platform::iOS;  // decides the platform alone, also with an AVD given
    r.application = app;
    r.testFile = testFile;
    r.testCase = testCase;
    r.avd = avd;
    r.simulator = simulator;
    r.wipeData = false;
    r.keepAlive = true;
    r.sessionTimeout = -5;
    r.verboseLogcat = true;
    r.originSuiteId = suiteId;  // stored also without an origin
    r.originSuiteName = "Smoke";
    const auto s = create.execute(r);

    TestSession expected(s.id, Platform::iOS, "Shop", "Shop.ipa", app.id, testFile.id, TestSessionStatus::created,
                         at(5000));
    expected.testCaseId = testCase.id;
    expected.testCaseName = "Checkout";
    expected.avdName = "Pixel_7";
    expected.avdDisplayName = "Pixel_7 (display)";
    expected.avdApiLevel = "android-34";
    expected.avdAndroidVersion = "Android 14 (API 34)";
    expected.avdScreenWidth = 1080;
    expected.avdDensity = 420;
    expected.avdAbi = "x86_64";
    expected.avdPath = "/avd/Pixel_7.avd";
    expected.simulatorUdid = "SIM-1";
    expected.simulatorName = "iPhone 15";
    expected.simulatorRuntimeIdentifier = simulator.runtimeIdentifier;
    expected.simulatorRuntimeVersion = "17.2";
    expected.simulatorDeviceTypeIdentifier = simulator.deviceTypeIdentifier;
    expected.wipeData = false;
    expected.keepAlive = true;
    expected.sessionTimeout = -5;
    expected.verboseLogcat = true;
    expected.originSuiteId = suiteId;
    expected.originSuiteName = "Smoke";
    EXPECT_EQ(s, expected);
    EXPECT_FALSE(sessions.fetch(s.id));  // not stored

    CreateTestSessionUseCase::Request bare;
    bare.application = app;
    bare.testFile = testFile;
    const auto a = create.execute(bare);
    const auto b = create.execute(bare);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.platformRaw, "android");
    EXPECT_FALSE(a.testCaseId || a.testCaseName || a.avdName || a.simulatorUdid || a.originRaw);
}

// The sessions screen: records what the case runner hands it.
class FakeHost final : public QueuedCaseHost {
public:
    void clearErrorMessage() override { ++clears; }
    bool runQueuedCase(const TestSession& session) override {
        started.push_back(session);
        return accept;
    }
    int clears = 0;
    bool accept = true;
    std::vector<TestSession> started;
};

TEST_F(RunUseCasesTest, TheCaseRunnerRecordsTheOriginOfThePlanKindAndTheFilesPlatform) {
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Smoke";
    TestPlan plan;
    plan.name = "Nightly";
    const auto testCase = testing::queueCase("Login", app.id);
    // Texts as pointers (none: null), made optional per case.
    const struct {
        const char* name;
        RunPlanKind kind;
        std::optional<TargetKind> target;
        std::optional<Uuid> suiteId;
        const char* suiteName;
        const char* originRaw;
    } cases[] = {
        {"suite", suite, TargetKind::suite, suite.id, "Smoke", "suite"},
        {"ad hoc", testCase, TargetKind::testCase, std::nullopt, nullptr, "testCase"},
        {"plan", plan, std::nullopt, std::nullopt, nullptr, nullptr},
    };
    const auto text = [](const char* t) {
        std::optional<std::string> out;
        if (t) out = std::string(t);
        return out;
    };
    auto host = std::make_shared<FakeHost>();
    const auto runner = makeCaseRunner(runCaseUseCase, host);
    for (const auto& c : cases) {
        const RunOrigin origin{c.target, c.suiteId, text(c.suiteName)};
        EXPECT_EQ(RunOrigin::of(c.kind), origin) << c.name;
        auto execution = testing::queueExecution({RunPlanCaseStatus::pending});
        execution.plan.kind = c.kind;
        execution.platform = Platform::android;  // the file's platform wins
        execution.testFileInfo = file("iOS", app.id);
        execution.device = RunQueueDevice::ios(queueSimulator("SIM-2"));
        const auto id = runner(testCase, execution);
        ASSERT_TRUE(id) << c.name;
        const auto& s = host->started.back();
        EXPECT_EQ(s.id, *id);
        EXPECT_EQ(s.originRaw, text(c.originRaw)) << c.name;
        EXPECT_EQ(s.originSuiteId, origin.suiteId) << c.name;
        EXPECT_EQ(s.originSuiteName, origin.suiteName) << c.name;
        EXPECT_EQ(s.platformRaw, "iOS");
        EXPECT_EQ(s.simulatorUdid, "SIM-2");
        EXPECT_FALSE(s.avdName);
        EXPECT_EQ(s.sessionTimeout, 300);
        EXPECT_FALSE(s.wipeData);
        EXPECT_TRUE(s.keepAlive && s.verboseLogcat);
    }
    EXPECT_EQ(host->clears, 3);
}

TEST_F(RunUseCasesTest, TheCaseRunnerAnswersNoneWhenItCannotStartTheCase) {
    auto host = std::make_shared<FakeHost>();
    const auto runner = makeCaseRunner(runCaseUseCase, host);
    auto execution = testing::queueExecution({RunPlanCaseStatus::pending});
    execution.testFileInfo = file("android", app.id);

    // Refused: one ERROR line, nothing handed to the screen, its error left alone.
    EXPECT_FALSE(runner(testing::queueCase("c", std::nullopt), execution));
    EXPECT_EQ(log.messages("ERROR", "ContentView"),
              std::vector<std::string>{"SuiteDriver onRunCase — runTestCaseUseCase failed: Validation Error: Test case "
                                       "has no associated application."});
    EXPECT_TRUE(host->started.empty());
    EXPECT_EQ(host->clears, 0);

    // The coordinator could not start it: none, and no line of the runner's own.
    host->accept = false;
    EXPECT_FALSE(runner(testing::queueCase("c", app.id), execution));
    EXPECT_EQ(host->started.size(), 1u);
    EXPECT_EQ(log.messages("ERROR", "ContentView").size(), 1u);

    // The screen has gone: none, silently.
    host.reset();
    EXPECT_FALSE(runner(testing::queueCase("c", app.id), execution));
    EXPECT_EQ(log.messages("ERROR", "ContentView").size(), 1u);
}

} // namespace
} // namespace kelvora
