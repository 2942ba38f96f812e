/*
 * Runs SimulatorProbe against a FakeToolBed that plays xcrun from JSON and a scripted readiness
 * checker, then compares the snapshots, tool calls and log lines. One probe takes the requested
 * identities, runs a single simctl listing, and asks the readiness checker about the booted
 * simulators among them. Failures are covered too: a non-zero exit and an undecodable listing
 * surface as SimulatorProbeError, while a timeout or cancellation keeps its own type. Each test
 * creates its tool bed before it probes.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/SimulatorProbe.h"
#include "devices/ios/SimulatorProbeError.h"
#include "platform/process/ShellTimeoutError.h"
#include "support/KelvoraError.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;

const std::string kSimulatorProbeCategory = "SimulatorProbe";

// Answers the readiness checks per UDID and records which ran.
class ScriptedReadiness final : public SimulatorReadinessChecking {
public:
    // Lookups use at(), which throws std::out_of_range for a UDID with no entry, so a test scripts
    // just the simulators it expects to be checked.
    std::map<std::string, std::pair<bool, bool>> answers;  // udid → (reachable, SpringBoard)

    bool isReachable(const std::string& udid, std::stop_token) const override {
        record("reachable " + udid);
        return answers.at(udid).first;
    }
    bool isSpringBoardRunning(const std::string& udid, std::stop_token) const override {
        record("springboard " + udid);
        return answers.at(udid).second;
    }
    // Returns a sorted copy, so an expectation holds whatever order the checks ran in.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        auto out = calls_;
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    void record(std::string call) const {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Mutable because the interface's check methods are const yet have to record that they ran.
    mutable std::mutex mutex_;
    mutable std::vector<std::string> calls_;
};

class SimulatorProbeTest : public ::testing::Test {
protected:
    // Builds a fresh probe per call, so nothing carries over between calls except the shared
    // readiness script and the clock.
    SimulatorProbing::Result probe(const std::set<SimulatorIdentity>& ids) {
        SimulatorProbe p(readiness_, 10s, clock_);
        return p.probe(ids);
    }

    ManualClock clock_;
    // Shared with the probe, so a test can script answers before probing and read the recorded
    // calls afterwards.
    std::shared_ptr<ScriptedReadiness> readiness_ = std::make_shared<ScriptedReadiness>();
};

TEST_F(SimulatorProbeTest, NothingRequestedRunsNothing) {
    FakeToolBed bed(R"({})");
    testing::LogCapture log;
    EXPECT_TRUE(probe({}).empty());
    EXPECT_TRUE(bed.calls().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SimulatorProbeTest, SnapshotsOfListedSimulatorsWithChecksForBootedOnes) {
    // One simulator per case: three booted ones that differ in readiness, each other state once,
    // and a watchOS runtime that must still get a snapshot.
    FakeToolBed bed(R"({"ios": {"simulators": [
        {"udid": "READY", "state": "Booted"}, {"udid": "UNREACHABLE", "state": "Booted"},
        {"udid": "NO-SB", "state": "Booted"}, {"udid": "DOWN", "state": "Shutdown"},
        {"udid": "GOING", "state": "Shutting Down"}, {"udid": "NEW", "state": "Creating"},
        {"udid": "STARTING", "state": "Booting"},
        {"udid": "WATCH", "state": "Shutdown", "runtime": "com.apple.CoreSimulator.SimRuntime.watchOS-10-2"}]}})");
    // UNREACHABLE is scripted with SpringBoard running, so its missing springboard call below can
    // come only from the failed reachability check.
    readiness_->answers = {{"READY", {true, true}}, {"UNREACHABLE", {false, true}}, {"NO-SB", {true, false}}};
    testing::LogCapture log;
    const auto result = probe({{"READY"}, {"UNREACHABLE"}, {"NO-SB"}, {"DOWN"}, {"GOING"}, {"NEW"}, {"STARTING"},
                               {"WATCH"}, {"MISSING"}});

    EXPECT_EQ(result.size(), 8u);
    EXPECT_FALSE(result.contains({"MISSING"}));  // absent from the listing: no snapshot

    // Compared as a whole object, so the fields not set here must still hold their defaults in the
    // probe's result.
    SimulatorSnapshot ready;
    ready.udid = "READY";
    ready.observedAt = clock_.now();
    ready.isPresent = true;
    ready.bootState = "Booted";
    ready.isBooted = true;
    ready.isReachable = true;
    ready.readinessChecksPassed = true;
    EXPECT_EQ(result.at({"READY"}), ready);

    struct Expect {
        std::string udid, state;
        bool booted, transitioning, reachable, passed;
    };
    // Transitioning covers just "Shutting Down" and "Creating"; "Booting" sets neither that flag
    // nor booted. NO-SB shows that being reachable is not enough to pass the checks.
    for (const auto& e : std::vector<Expect>{{"UNREACHABLE", "Booted", true, false, false, false},
                                             {"NO-SB", "Booted", true, false, true, false},
                                             {"DOWN", "Shutdown", false, false, false, false},
                                             {"GOING", "Shutting Down", false, true, false, false},
                                             {"NEW", "Creating", false, true, false, false},
                                             {"STARTING", "Booting", false, false, false, false},
                                             {"WATCH", "Shutdown", false, false, false, false}}) {
        const auto& s = result.at({e.udid});
        EXPECT_TRUE(s.isPresent) << e.udid;
        EXPECT_EQ(s.bootState, e.state) << e.udid;
        EXPECT_EQ(s.isBooted, e.booted) << e.udid;
        EXPECT_EQ(s.isTransitioning, e.transitioning) << e.udid;
        EXPECT_EQ(s.isReachable, e.reachable) << e.udid;
        EXPECT_EQ(s.readinessChecksPassed, e.passed) << e.udid;
        EXPECT_EQ(s.observedAt, clock_.now());
    }
    // No SpringBoard check after a failed reachability check; none for simulators not booted.
    EXPECT_EQ(readiness_->calls(), (std::vector<std::string>{"reachable NO-SB", "reachable READY", "reachable UNREACHABLE",
                                                             "springboard NO-SB", "springboard READY"}));
    // Nine requested identities share one listing; the probe does not run simctl per simulator.
    const auto xcrun = bed.callsTo("xcrun");
    ASSERT_EQ(xcrun.size(), 1u);
    EXPECT_EQ(xcrun[0].args, (std::vector<std::string>{"simctl", "list", "devices", "-j"}));
    // Nine are tracked but eight parsed, because MISSING is requested and not listed. The watchOS
    // entry counts among the eight.
    EXPECT_EQ(log.messages("DEBUG", kSimulatorProbeCategory),
              (std::vector<std::string>{"Probe parsed 8 iOS device(s), tracking 9", "Collected 8 simulator snapshot(s)"}));
}

TEST_F(SimulatorProbeTest, AFailedListingFailsTheProbe) {
    FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "exitCode": 1, "stderr": "CoreSimulatorService unavailable"}]})");
    testing::LogCapture log;
    try {
        probe({{"U"}});
        // Reached when probe() returns normally. FAIL() records the failure and leaves the test;
        // an exception of another type is not caught here and fails the test through gtest.
        FAIL() << "no error";
    } catch (const SimulatorProbeError& e) {
        EXPECT_EQ(e.errorCase(), SimulatorProbeError::Case::simctlFailed);
        EXPECT_EQ(e.exitCode(), 1);
        EXPECT_STREQ(e.what(), "simctl list devices exited with code 1: CoreSimulatorService unavailable");
    }
    // The logged text says "exited with 1" where the exception says "exited with code 1", so the
    // two are matched separately.
    EXPECT_EQ(log.messages("ERROR", kSimulatorProbeCategory),
              std::vector<std::string>{"simctl list devices exited with 1: CoreSimulatorService unavailable"});
}

TEST_F(SimulatorProbeTest, AListingThatDoesNotDecodeFailsTheProbe) {
    // One entry lacks "isAvailable".
    FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "stdout":
        "{\"devices\": {\"com.apple.CoreSimulator.SimRuntime.iOS-17-2\": [{\"udid\": \"U\", \"name\": \"A\", \"state\": \"Booted\"}]}}"}]})");
    testing::LogCapture log;
    // The requested U is in the listing, yet one incomplete entry fails the whole probe instead of
    // being skipped.
    EXPECT_THROW(probe({{"U"}}), SimulatorProbeError);
    const auto errors = log.messages("ERROR", kSimulatorProbeCategory);
    ASSERT_EQ(errors.size(), 1u);
    // Only the prefix is fixed here; the rest of the message is printed if the check fails.
    EXPECT_TRUE(errors[0].starts_with("Failed to parse devices JSON: ")) << errors[0];
}

TEST_F(SimulatorProbeTest, RunnerErrorsPassThrough) {
    FakeToolBed bed(R"({"rules": [{"tool": "xcrun", "hang": true}]})");
    // Built directly rather than through the fixture's probe(), whose 10s limit would make this
    // hanging tool hold up the test that long.
    SimulatorProbe p(readiness_, 300ms, clock_);
    EXPECT_THROW(p.probe({{"U"}}), ShellTimeoutError);
    std::stop_source stop;
    stop.request_stop();
    // The token is already stopped when the call starts, so cancellation wins over the 300ms
    // timeout and the error type differs from the one above.
    EXPECT_THROW(p.probe({{"U"}}, stop.get_token()), CancellationError);
}

} // namespace
} // namespace kelvora
