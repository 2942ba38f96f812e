#include <gtest/gtest.h>

#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"

namespace kelvora {
namespace {

using S = StepExecutionState;

class StepProgressTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        connections.push_back(tracker.stepStatesChanged.connect([this](const auto&) { ++stateNotes; }));
        connections.push_back(tracker.currentStepIndexChanged.connect([this](const auto&) { ++indexNotes; }));
        connections.push_back(tracker.brickTypesChanged.connect([this](const auto&) { ++brickNotes; }));
    }
    void start(std::vector<S> states, std::optional<std::int64_t> index = std::nullopt,
               std::optional<std::string> label = "phase") {
        tracker.setStepStates(std::move(states));
        tracker.setCurrentStepIndex(index);
        tracker.setPhaseLabel(std::move(label));
        stateNotes = indexNotes = 0;
    }

    StepProgressTracker tracker;
    std::vector<Connection> connections;
    int stateNotes = 0, indexNotes = 0, brickNotes = 0;
};

TEST_F(StepProgressTrackerTest, SucceededMovesToTheNextPendingStep) {
    start({S::succeeded(), S::running(), S::pending(), S::pending()}, 1);
    tracker.markSucceeded(1);
    EXPECT_EQ(tracker.stepStates()[1], S::succeeded());
    EXPECT_EQ(tracker.currentStepIndex(), 2);
    EXPECT_FALSE(tracker.phaseLabel().has_value());

    start({S::pending(), S::failed("x"), S::pending()});
    tracker.markSkipped(0);
    EXPECT_EQ(tracker.currentStepIndex(), 2); // the failed step is passed over

    start({S::succeeded(), S::running()}, 1);
    tracker.markSucceeded(1);
    EXPECT_FALSE(tracker.currentStepIndex().has_value());
}

TEST_F(StepProgressTrackerTest, GuardTable) {
    struct Case {
        const char* name;
        S from;
        void (*mark)(StepProgressTracker&);
        bool changes;
        S to;
    };
    auto running = [](StepProgressTracker& t) { t.markRunning(0); };
    auto succeeded = [](StepProgressTracker& t) { t.markSucceeded(0); };
    auto failed = [](StepProgressTracker& t) { t.markFailed(0, "boom"); };
    auto skipped = [](StepProgressTracker& t) { t.markSkipped(0); };
    auto stopped = [](StepProgressTracker& t) { t.markStopped(0); };
    const std::vector<Case> cases{
        {"pending→running", S::pending(), running, true, S::running()},
        {"running→running", S::running(), running, true, S::running()},
        {"stopped→running", S::stopped(), running, false, S::stopped()},
        {"failed→running", S::failed("x"), running, false, S::failed("x")},
        {"failed→succeeded", S::failed("x"), succeeded, true, S::succeeded()},
        {"succeeded→succeeded", S::succeeded(), succeeded, false, S::succeeded()},
        {"skipped→succeeded", S::skipped(), succeeded, false, S::skipped()},
        {"succeeded→failed", S::succeeded(), failed, false, S::succeeded()},
        {"failed→failed", S::failed("x"), failed, true, S::failed("boom")},
        {"stopped→skipped", S::stopped(), skipped, true, S::skipped()},
        {"succeeded→skipped", S::succeeded(), skipped, false, S::succeeded()},
        {"skipped→stopped", S::skipped(), stopped, true, S::stopped()},
        {"stopped→stopped", S::stopped(), stopped, true, S::stopped()},
        {"failed→stopped", S::failed("x"), stopped, false, S::failed("x")},
        {"succeeded→stopped", S::succeeded(), stopped, false, S::succeeded()},
    };
    for (const auto& c : cases) {
        start({c.from, S::pending()}, 1);
        c.mark(tracker);
        EXPECT_EQ(tracker.stepStates()[0], c.to) << c.name;
        EXPECT_EQ(stateNotes, c.changes ? 1 : 0) << c.name;
        if (!c.changes) {
            EXPECT_EQ(tracker.currentStepIndex(), 1) << c.name;
            EXPECT_EQ(tracker.phaseLabel(), "phase") << c.name;
        }
    }
}

TEST_F(StepProgressTrackerTest, LabelsIndicesAndOutOfRangeMarks) {
    start({S::pending(), S::pending()});
    tracker.markRunning(0);
    EXPECT_EQ(tracker.phaseLabel(), "phase"); // no label keeps the previous one
    EXPECT_EQ(tracker.currentStepIndex(), 0);
    tracker.markRunning(0, "typing");
    EXPECT_EQ(tracker.phaseLabel(), "typing");
    tracker.markFailed(0, "boom");
    EXPECT_EQ(tracker.phaseLabel(), "typing");
    EXPECT_EQ(tracker.stepStates()[0].message(), "boom");

    stateNotes = 0;
    tracker.markRunning(-1);
    tracker.markSucceeded(2);
    tracker.markStopped(99);
    EXPECT_EQ(stateNotes, 0);
}

TEST_F(StepProgressTrackerTest, FinishRemainingStepsAndQuietWrites) {
    start({S::succeeded(), S::running(), S::pending()}, 1);
    tracker.finishRemainingSteps();
    EXPECT_EQ(tracker.stepStates(), (std::vector<S>{S::succeeded(), S::pending(), S::pending()}));
    EXPECT_FALSE(tracker.currentStepIndex().has_value());
    EXPECT_EQ(stateNotes, 1);
    EXPECT_EQ(indexNotes, 1);

    tracker.setBrickTypes({"preflight", "wait"});
    tracker.setBrickTypes({"preflight", "wait"});
    EXPECT_EQ(brickNotes, 1);
    tracker.setStepStates(tracker.stepStates());
    EXPECT_EQ(stateNotes, 1);
}

TEST(StepProgressRegistryTest, EvictsTheEarliestSessionBeyond256) {
    StepProgressRegistry registry;
    std::vector<Uuid> sessions;
    for (int i = 0; i < 257; ++i) {
        sessions.push_back(Uuid::generate());
        registry.registerTracker(std::make_shared<StepProgressTracker>(), sessions.back());
        if (i == 1) {
            // Re-registering the first session keeps its place at the head of the order.
            registry.registerTracker(std::make_shared<StepProgressTracker>(), sessions[0]);
        }
    }
    EXPECT_EQ(registry.tracker(sessions[0]), nullptr);
    EXPECT_NE(registry.tracker(sessions[1]), nullptr);
    EXPECT_NE(registry.tracker(sessions[256]), nullptr);
    EXPECT_EQ(registry.tracker(Uuid::generate()), nullptr);

    auto replacement = std::make_shared<StepProgressTracker>();
    registry.registerTracker(replacement, sessions[256]);
    EXPECT_EQ(registry.tracker(sessions[256]), replacement);
    EXPECT_NE(registry.tracker(sessions[1]), nullptr); // a replacement evicts nothing
    EXPECT_EQ(&StepProgressRegistry::shared(), &StepProgressRegistry::shared());
}

} // namespace
} // namespace kelvora
