#include <algorithm>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionUploadPlanner.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// What the planner asked of the logcat capture and the upload pipeline, in order.
struct Recorded {
    Recorded(std::string call, Uuid sessionId, bool manual = false, std::vector<std::int64_t> steps = {},
             double timeout = 0, UploadDecision::Kind decision = UploadDecision::Kind::automatic)
        : call(std::move(call)), sessionId(sessionId), manual(manual), steps(std::move(steps)), timeout(timeout),
          decision(decision) {}

    std::string call; // "logcat", "enqueue", "retry"
    Uuid sessionId;
    bool manual;
    std::vector<std::int64_t> steps; // the brick trace's step indexes
    double timeout;
    UploadDecision::Kind decision;

    friend bool operator==(const Recorded&, const Recorded&) = default;
};

std::vector<BrickTraceEntry> trace(std::vector<std::int64_t> steps) {
    std::vector<BrickTraceEntry> out;
    for (const auto s : steps) {
        BrickTraceEntry e;
        e.stepIndex = s;
        e.brickType = "tap";
        e.success = true;
        out.push_back(e);
    }
    return out;
}

class SessionUploadPlannerTest : public ::testing::Test {
protected:
    SessionUploadPlannerTest() {
        registry.setOnControlEnded([this](const Uuid& id) { planner->handleSessionControlEnded(id); });
    }

    SessionUploadPlanner::Dependencies deps(bool withRetry = false) {
        SessionUploadPlanner::Dependencies d{sessions, registry};
        d.awaitLogcat = [this](const Uuid& id, double timeout, std::stop_token) {
            record({"logcat", id, false, {}, timeout});
        };
        d.enqueue = [this](const Uuid& id, bool manual, std::vector<BrickTraceEntry> t, const UploadDecision& decision) {
            std::vector<std::int64_t> steps;
            for (const auto& e : t) steps.push_back(e.stepIndex);
            record({"enqueue", id, manual, steps, 0, decision.kind});
        };
        if (withRetry) d.retrySession = [this](const Uuid& id) { record({"retry", id}); };
        return d;
    }
    void record(Recorded r) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(r));
    }
    std::vector<Recorded> recorded() {
        planner->waitUntilIdle();
        std::lock_guard lock(mutex);
        return calls;
    }
    Uuid storedSession() {
        const auto id = Uuid::generate();
        sessions.insert(TestSession(id, Platform::android, "Shop", "Shop.apk", Uuid::generate(), Uuid::generate(),
                                    TestSessionStatus::completed, clock.now()));
        return id;
    }
    // A run whose emulator (or simulator) is still held.
    std::shared_ptr<SessionControlBridge> liveBridge(const Uuid& id, bool simulator = false) {
        auto bridge = std::make_shared<SessionControlBridge>(clock);
        if (simulator) {
            bridge->simulatorUDID.set("5A1B2C3D-0000-4000-8000-000000000001");
        } else {
            bridge->serial.set("emulator-5554");
        }
        registry.registerBridge(id, bridge);
        return bridge;
    }
    std::vector<Recorded> plannedUpload(const Uuid& id, std::vector<std::int64_t> steps) {
        return {{"logcat", id, false, {}, 5.0}, {"enqueue", id, false, std::move(steps)}};
    }

    ManualClock clock;
    TempDir dir{"kelvora-upload-planner"};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    SessionControlRegistry registry;
    std::mutex mutex;
    std::vector<Recorded> calls;
    std::unique_ptr<SessionUploadPlanner> planner = std::make_unique<SessionUploadPlanner>(deps());
};

TEST_F(SessionUploadPlannerTest, AKeptAliveDeviceDefersTheUploadToTheControlEndWithTheTrace) {
    for (const bool simulator : {false, true}) {
        const auto id = storedSession();
        liveBridge(id, simulator);
        std::vector<Uuid> told;
        auto c = planner->uploadsChanged.connect([&](const Uuid& s) { told.push_back(s); });

        EXPECT_TRUE(planner->hasLiveDevice(id));
        planner->handleSessionCompleted(id, trace({0, 1}));
        planner->handleSessionCompleted(id, trace({0, 1, 2})); // a later trace replaces it
        EXPECT_TRUE(recorded().empty());
        EXPECT_EQ(planner->pendingBrickTraces().at(id).size(), 3u);
        EXPECT_FALSE(planner->autoUploadTriggered().contains(id));

        registry.unregister(id); // the control ends
        EXPECT_EQ(recorded(), plannedUpload(id, {0, 1, 2}));
        EXPECT_TRUE(planner->pendingBrickTraces().empty());
        EXPECT_TRUE(planner->autoUploadTriggered().contains(id));
        EXPECT_EQ(told, (std::vector<Uuid>{id, id, id}));

        // Once planned, nothing plans it again.
        planner->handleSessionControlEnded(id);
        planner->handleSessionCompleted(id, trace({9}));
        EXPECT_EQ(recorded(), plannedUpload(id, {0, 1, 2}));
        calls.clear();
    }
}

TEST_F(SessionUploadPlannerTest, ADeviceReleasedBeforeTheScriptEndsUploadsAtOnce) {
    const auto id = storedSession();
    auto bridge = liveBridge(id);
    bridge->serial.set(std::nullopt); // released, bridge still registered
    EXPECT_FALSE(planner->hasLiveDevice(id));
    planner->handleSessionCompleted(id, trace({4}));
    EXPECT_EQ(recorded(), plannedUpload(id, {4}));

    registry.unregister(id);
    EXPECT_EQ(recorded(), plannedUpload(id, {4}));
}

TEST_F(SessionUploadPlannerTest, AControlEndThatComesFirstUploadsWithAnEmptyTrace) {
    const auto id = storedSession();
    liveBridge(id);
    registry.unregister(id);
    EXPECT_EQ(recorded(), plannedUpload(id, {}));

    planner->handleSessionCompleted(id, trace({0, 1}));
    EXPECT_EQ(recorded(), plannedUpload(id, {}));
    EXPECT_TRUE(planner->pendingBrickTraces().empty());
}

TEST_F(SessionUploadPlannerTest, ASessionDeletedBeforeItsControlEndsIsNotUploaded) {
    const auto id = Uuid::generate();
    liveBridge(id);
    planner->handleSessionCompleted(id, trace({0}));
    testing::LogCapture log;
    registry.unregister(id);
    EXPECT_TRUE(recorded().empty());
    EXPECT_TRUE(planner->pendingBrickTraces().empty());
    EXPECT_FALSE(planner->autoUploadTriggered().contains(id));
    EXPECT_TRUE(log.contains("DEBUG", "TestSessionsViewModel",
                             "handleSessionControlEnded — session " + id.toString() +
                                 " is gone locally; no upload planned"))
        << log.dump();
}

TEST_F(SessionUploadPlannerTest, TwoEndEventsOnTwoThreadsPlanOnce) {
    std::vector<Uuid> ids;
    for (int i = 0; i < 16; ++i) ids.push_back(storedSession());
    for (const auto& id : ids) {
        std::latch go(2);
        std::jthread script([&] {
            go.arrive_and_wait();
            planner->handleSessionCompleted(id, trace({1}));
        });
        std::jthread control([&] {
            go.arrive_and_wait();
            planner->handleSessionControlEnded(id);
        });
    }
    const auto all = recorded();
    for (const auto& id : ids) {
        const auto enqueues = std::count_if(all.begin(), all.end(), [&](const Recorded& r) {
            return r.call == "enqueue" && r.sessionId == id;
        });
        EXPECT_EQ(enqueues, 1) << id.toString();
    }
    EXPECT_EQ(planner->autoUploadTriggered().size(), ids.size());
}

TEST_F(SessionUploadPlannerTest, AManualUploadRetriesWhenItCanElseEnqueuesManually) {
    const auto id = storedSession();
    int told = 0;
    auto c = planner->uploadsChanged.connect([&](const Uuid&) { ++told; });
    planner->uploadSessionManually(id);
    EXPECT_EQ(recorded(), (std::vector<Recorded>{{"enqueue", id, true, {}}}));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(planner->autoUploadTriggered().empty());

    calls.clear();
    planner = std::make_unique<SessionUploadPlanner>(deps(true));
    planner->uploadSessionManually(id);
    EXPECT_EQ(recorded(), (std::vector<Recorded>{{"retry", id}}));
}

} // namespace
} // namespace kelvora
