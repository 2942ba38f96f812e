#include <gtest/gtest.h>

#include "runqueue/RunPlan.h"
#include "runqueue/RunPlanExecution.h"
#include "runqueue/RunQueueDevice.h"
#include "testing/RunQueueFakes.h"

namespace kelvora {
namespace {

using S = RunPlanCaseStatus;
using testing::queueCase;
using testing::queueExecution;
using testing::queueTestFile;

TEST(RunPlanExecutionTest, DerivedOutcomeTakesTheFirstRuleThatApplies) {
    const struct {
        std::vector<S> statuses;
        FinishOutcome outcome;
    } cases[] = {
        {{}, FinishOutcome::allPassed},
        {{S::done, S::done}, FinishOutcome::allPassed},
        {{S::done, S::skipped}, FinishOutcome::allPassed},
        {{S::skipped}, FinishOutcome::allPassed},
        {{S::done, S::failed, S::stopped}, FinishOutcome::someFailed},
        {{S::pending, S::failed}, FinishOutcome::someFailed},
        {{S::done, S::stopped}, FinishOutcome::interrupted},
        {{S::done, S::pending}, FinishOutcome::interrupted},
        {{S::running}, FinishOutcome::interrupted},
        {{S::skipped, S::running}, FinishOutcome::interrupted},
    };
    for (const auto& c : cases) {
        std::string label;
        for (const auto s : c.statuses) label += std::string(toRaw(s)) + " ";
        EXPECT_EQ(queueExecution(c.statuses).derivedOutcome(), c.outcome) << label;
    }
}

TEST(RunPlanExecutionTest, MarkingTheCurrentCaseStartedOnlyTouchesAPendingCase) {
    const auto now = TimePoint{} + std::chrono::hours(1);
    const auto session = Uuid::generate();
    for (const auto status : {S::running, S::done, S::failed, S::skipped, S::stopped}) {
        auto e = queueExecution({status});
        e.phase = ExecutionPhase::running(0);
        const auto before = e.queueItems[0].sessionId;
        e.markCurrentCaseStarted(session, now);
        EXPECT_EQ(e.queueItems[0].status, status) << toRaw(status);
        EXPECT_EQ(e.queueItems[0].sessionId, before);
        EXPECT_FALSE(e.startedAt);
    }
    auto e = queueExecution({S::pending});
    e.markCurrentCaseStarted(session, now);  // still scheduled: no current case
    EXPECT_EQ(e.queueItems[0].status, S::pending);

    e.phase = ExecutionPhase::running(0);
    e.markCurrentCaseStarted(std::nullopt, now);
    EXPECT_EQ(e.queueItems[0].status, S::running);
    EXPECT_FALSE(e.queueItems[0].sessionId);
    EXPECT_EQ(e.startedAt, now);
}

TEST(RunPlanExecutionTest, PhasesAreEqualByCaseAndPayload) {
    EXPECT_EQ(ExecutionPhase::scheduled(), ExecutionPhase::scheduled());
    EXPECT_NE(ExecutionPhase::running(2), ExecutionPhase::running(3));
    EXPECT_EQ(ExecutionPhase::running(2), ExecutionPhase::running(2));
    EXPECT_NE(ExecutionPhase::finished(FinishOutcome::allPassed), ExecutionPhase::finished(FinishOutcome::interrupted));
    EXPECT_NE(ExecutionPhase::running(0), ExecutionPhase::scheduled());
    EXPECT_EQ(ExecutionPhase::running(4).currentCaseIndex(), 4);
    EXPECT_EQ(ExecutionPhase::finished(FinishOutcome::someFailed).outcome(), FinishOutcome::someFailed);
}

TEST(RunPlanExecutionTest, RawValuesAreTheCaseNames) {
    const auto all = allCases<S>();
    EXPECT_EQ((std::vector<S>(all.begin(), all.end())),
              (std::vector<S>{S::pending, S::running, S::done, S::failed, S::skipped, S::stopped}));
    EXPECT_EQ(toRaw(S::skipped), "skipped");
    EXPECT_EQ(toRaw(FinishOutcome::someFailed), "someFailed");
    EXPECT_EQ(toRaw(RunInitiator::mcp), "mcp");
    for (const auto s : allCases<S>()) EXPECT_EQ(isTerminal(s), s != S::pending && s != S::running) << toRaw(s);
}

TEST(RunPlanTest, PlatformsAreTheExactRawValuesOfTheFiles) {
    const struct {
        std::vector<std::optional<std::string>> raws;
        std::set<Platform> platforms;
    } cases[] = {
        {{"android", "iOS", "android"}, {Platform::android, Platform::iOS}},
        {{std::nullopt, "ios", "Android", ""}, {}},
        {{"iOS"}, {Platform::iOS}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<TestFileInfo> files;
        for (const auto& raw : c.raws) files.push_back(queueTestFile(raw));
        EXPECT_EQ(RunPlan::platformsOf(files), c.platforms) << c.raws.size();
    }
}

TEST(RunPlanTest, BuildersNeedAnApplicationAndMakeAFreshPlanEachTime) {
    const auto withoutApp = queueCase("Login", std::nullopt);
    EXPECT_FALSE(RunPlan::fromCase(withoutApp, {queueTestFile("android")}));

    const auto login = queueCase("Login");
    const auto a = RunPlan::fromCase(login, {});
    const auto b = RunPlan::fromCase(login, {});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, b->id);
    EXPECT_TRUE(a->availablePlatforms.empty());
    EXPECT_EQ(a->applicationId, *login.applicationId);
    EXPECT_EQ(a->cases, std::vector<TestCase>{login});
    EXPECT_TRUE(a->isAdhocCase());

    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Checkout";
    EXPECT_FALSE(RunPlan::fromSuite(suite, {login}, {}));
    suite.applicationId = Uuid::generate();
    const auto fromSuite = RunPlan::fromSuite(suite, {login, queueCase("Pay")}, {queueTestFile("iOS")});
    ASSERT_TRUE(fromSuite);
    EXPECT_EQ(fromSuite->applicationId, *suite.applicationId);
    EXPECT_EQ(fromSuite->cases.size(), 2u);
    EXPECT_EQ(fromSuite->availablePlatforms, std::set<Platform>{Platform::iOS});
    EXPECT_EQ(fromSuite->displayName(), "Checkout");

    TestPlan testPlan;
    testPlan.name = "Nightly";
    auto archived = queueTestFile("iOS");
    archived.isArchived = true;
    const auto fromPlan = RunPlan::fromTestPlan(testPlan, {login}, *login.applicationId,
                                                {queueTestFile("android"), archived});
    EXPECT_EQ(fromPlan.availablePlatforms, std::set<Platform>{Platform::android});
    EXPECT_EQ(fromPlan.displayName(), "Nightly");
    EXPECT_NE(a->displayName().find("Login"), std::string::npos);
}

TEST(RunPlanTest, RunTargetsTellTheirApplicationAndTitle) {
    const auto login = queueCase("Login");
    EXPECT_EQ(applicationIdOf(RunTarget{login}), login.applicationId);
    EXPECT_EQ(titleOf(RunTarget{login}), "Login");
    TestSuite suite;
    suite.name = "Smoke";
    EXPECT_EQ(applicationIdOf(RunTarget{suite}), std::nullopt);
    EXPECT_EQ(titleOf(RunTarget{suite}), "Smoke");
}

TEST(RunQueueDeviceTest, IdentityEqualityAndHash) {
    const auto pixel = RunQueueDevice::android(testing::queueAvd("Pixel_7_API_34"));
    EXPECT_EQ(pixel.id(), "avd:Pixel_7_API_34");
    const auto sim = RunQueueDevice::ios(testing::queueSimulator("1A2b-3C"));
    EXPECT_EQ(sim.id(), "sim:1A2b-3C");

    auto running = testing::queueAvd("Pixel_7_API_34");
    running.isRunning = true;
    const auto later = RunQueueDevice::android(running);
    EXPECT_NE(pixel, later);  // another snapshot of the same AVD
    EXPECT_EQ(pixel.id(), later.id());
    EXPECT_EQ(pixel, RunQueueDevice::android(testing::queueAvd("Pixel_7_API_34")));
    const std::hash<RunQueueDevice> hash;
    EXPECT_EQ(hash(pixel), hash(RunQueueDevice::android(testing::queueAvd("Pixel_7_API_34"))));
}

} // namespace
} // namespace kelvora
