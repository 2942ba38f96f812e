#include <gtest/gtest.h>

#include "devices/ios/IosTestSupport.h"
#include "devices/ios/SimulatorRuntimeSupervisor.h"
#include "devices/ios/setup/SimulatorLifecycleManager.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/QueuedTasks.h"

namespace kelvora {
namespace {

using testing::FakeToolBed;
using Args = std::vector<std::string>;

// Commands wait until the test runs them, so the row's state in between shows.
using HeldSimTasks = testing::QueuedTasks;

class RecordingSimSupervisor final : public SimulatorStateOverriding {
public:
    void overrideState(const DeviceRuntimeState& state, const SimulatorIdentity& identity) override {
        calls.push_back("override " + identity.udid + " " + (state == DeviceRuntimeState::stopping(identity.udid) ? "stopping" : "other"));
    }
    void markStartingIfUntracked(const SimulatorIdentity& identity) override {
        calls.push_back("markStarting " + identity.udid);
    }
    std::vector<std::string> calls;
};

SimulatorInfo simRow(const std::string& udid, const std::string& name, const std::string& state, bool available = true) {
    SimulatorInfo s;
    s.udid = udid;
    s.name = name;
    s.state = state;
    s.isAvailable = available;
    return s;
}

class SimulatorLifecycleManagerTest : public ::testing::Test {
protected:
    SimulatorLifecycleManagerTest()
        : bed_(R"({"rules": [], "ios": {"simulators": [
                 {"udid": "SIM-1", "name": "iPhone 15", "state": "Shutdown"},
                 {"udid": "SIM-2", "name": "iPad", "state": "Booted"}]}})") {
        manager_.setSimulatorsProvider([this] { return rows_; });
        manager_.setSimulatorsUpdater([this](const std::vector<SimulatorInfo>& rows) {
            rows_ = rows;
            ++writes_;
        });
    }

    void useRules(const std::string& rules) {
        bed_.writeFile("scenario.json", R"({"rules": )" + rules + R"(, "ios": {"simulators": [
                 {"udid": "SIM-1", "name": "iPhone 15", "state": "Shutdown"},
                 {"udid": "SIM-2", "name": "iPad", "state": "Booted"}]}})");
    }
    std::vector<Args> xcrunCalls() const {
        std::vector<Args> out;
        for (const auto& c : bed_.callsTo("xcrun")) out.push_back(c.args);
        return out;
    }
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        for (const auto& r : rows_) out.push_back(r.state);
        return out;
    }

    FakeToolBed bed_;
    testing::LogCapture log_;
    RecordingSimSupervisor supervisor_;
    std::shared_ptr<HeldSimTasks> tasks_ = std::make_shared<HeldSimTasks>();
    std::vector<SimulatorInfo> rows_{simRow("SIM-1", "iPhone 15", "Shutdown"), simRow("SIM-2", "iPad", "Booted")};
    int writes_ = 0;
    SimulatorLifecycleManager manager_{supervisor_, SimulatorLifecycleManager::simctlOperations(), tasks_};
};

TEST_F(SimulatorLifecycleManagerTest, RefusedPreconditionsRunNoCommandAndChangeNoRow) {
    const struct {
        std::function<void(SimulatorLifecycleManager&)> act;
        std::string warning;
    } cases[] = {
        {[](auto& m) { m.boot(simRow("SIM-2", "iPad", "Booted")); }, "boot called for iPad, which is already booted"},
        {[](auto& m) { m.boot(simRow("SIM-1", "iPhone 15", "Shutdown", false)); },
         "boot called for iPhone 15, which simctl reports as unavailable"},
        {[](auto& m) { m.shutdown(simRow("SIM-1", "iPhone 15", "Shutdown")); },
         "shutdown called for iPhone 15, which is not booted"},
        {[](auto& m) { m.erase(simRow("SIM-2", "iPad", "Booted")); },
         "erase called for iPad while it is booted — shut it down first"},
    };
    for (const auto& c : cases) {
        c.act(manager_);
        EXPECT_TRUE(log_.contains("WARN", "SimLifecycle", c.warning)) << c.warning << "\n" << log_.dump();
    }
    EXPECT_TRUE(tasks_->empty());
    EXPECT_EQ(writes_, 0);
    EXPECT_TRUE(supervisor_.calls.empty());
    EXPECT_TRUE(xcrunCalls().empty());
}

TEST_F(SimulatorLifecycleManagerTest, BootShowsBootingAtOnceThenBootedAndTellsTheSupervisor) {
    manager_.boot(rows_[0]);
    EXPECT_EQ(states(), (std::vector<std::string>{"Booting", "Booted"}));
    EXPECT_TRUE(log_.contains("INFO", "SimLifecycle", "Booting simulator iPhone 15 (SIM-1)"));
    tasks_->runAll();
    EXPECT_EQ(states(), (std::vector<std::string>{"Booted", "Booted"}));
    EXPECT_EQ(supervisor_.calls, std::vector<std::string>{"markStarting SIM-1"});
    EXPECT_EQ(xcrunCalls(), (std::vector<Args>{{"simctl", "boot", "SIM-1"}}));
}

TEST_F(SimulatorLifecycleManagerTest, ACommandInFlightCompletesWhenItsManagerGoes) {
    auto tasks = std::make_shared<HeldSimTasks>();
    int writes = 0;
    {
        SimulatorLifecycleManager manager(supervisor_, SimulatorLifecycleManager::simctlOperations(), tasks);
        manager.setSimulatorsProvider([this] { return rows_; });
        manager.setSimulatorsUpdater([&](const std::vector<SimulatorInfo>&) { ++writes; });
        manager.boot(rows_[0]);
    }
    EXPECT_EQ(writes, 1) << "Booting, shown at once";
    tasks->runAll(); // the manager is gone: the command still runs
    EXPECT_EQ(xcrunCalls(), (std::vector<Args>{{"simctl", "boot", "SIM-1"}}));
    EXPECT_EQ(writes, 1) << "its row update is dropped";
}

TEST_F(SimulatorLifecycleManagerTest, AFailedBootEndsAtShutdownWhateverTheStateBefore) {
    useRules(R"([{"tool": "xcrun", "argsGlob": ["simctl", "boot", "**"], "stderr": "boom", "exitCode": 1}])");
    rows_[0].state = "Creating";
    manager_.boot(rows_[0]);
    tasks_->runAll();
    EXPECT_EQ(states(), (std::vector<std::string>{"Shutdown", "Booted"}));
    EXPECT_TRUE(log_.contains("ERROR", "SimLifecycle", "Failed to boot iPhone 15"));
}

TEST_F(SimulatorLifecycleManagerTest, ShutdownOverridesTheSupervisorAndAFailureRestoresBooted) {
    manager_.shutdown(rows_[1]);
    EXPECT_EQ(states(), (std::vector<std::string>{"Shutdown", "Shutting Down"}));
    tasks_->runAll();
    EXPECT_EQ(states(), (std::vector<std::string>{"Shutdown", "Shutdown"}));
    EXPECT_EQ(supervisor_.calls, std::vector<std::string>{"override SIM-2 stopping"});

    useRules(R"([{"tool": "xcrun", "argsGlob": ["simctl", "shutdown", "**"], "exitCode": 1}])");
    rows_[1].state = "Booted";
    manager_.shutdown(rows_[1]);
    tasks_->runAll();
    EXPECT_EQ(states(), (std::vector<std::string>{"Shutdown", "Booted"}));
    EXPECT_TRUE(log_.contains("ERROR", "SimLifecycle", "Failed to shut down iPad"));
}

TEST_F(SimulatorLifecycleManagerTest, OnlyTheFirstRowOfAUdidChangesAndAMissingUdidStillRunsTheCommand) {
    rows_ = {simRow("SIM-1", "iPhone 15", "Shutdown"), simRow("SIM-1", "iPhone 15", "Shutdown")};
    manager_.boot(rows_[0]);
    tasks_->runAll();
    EXPECT_EQ(states(), (std::vector<std::string>{"Booted", "Shutdown"}));

    rows_ = {simRow("SIM-2", "iPad", "Booted")};
    writes_ = 0;
    manager_.boot(simRow("SIM-1", "iPhone 15", "Booted") /* refused */);
    manager_.shutdown(simRow("SIM-9", "Gone", "Booted"));
    tasks_->runAll();
    EXPECT_EQ(writes_, 0);
    EXPECT_EQ(xcrunCalls().back(), (Args{"simctl", "shutdown", "SIM-9"}));
}

TEST_F(SimulatorLifecycleManagerTest, EraseLeavesTheRowAndLogsAFailure) {
    manager_.erase(rows_[0]);
    tasks_->runAll();
    EXPECT_EQ(writes_, 0);
    EXPECT_TRUE(supervisor_.calls.empty());
    EXPECT_EQ(xcrunCalls(), (std::vector<Args>{{"simctl", "erase", "SIM-1"}}));
    EXPECT_TRUE(log_.contains("INFO", "SimLifecycle", "Erasing simulator iPhone 15 (SIM-1)"));

    useRules(R"([{"tool": "xcrun", "argsGlob": ["simctl", "erase", "**"], "exitCode": 1}])");
    manager_.erase(rows_[0]);
    tasks_->runAll();
    EXPECT_TRUE(log_.contains("ERROR", "SimLifecycle", "Failed to erase iPhone 15"));
    EXPECT_EQ(writes_, 0);
}

TEST(SimulatorRuntimeSupervisorMarkTest, MarksStartingOnlyAnUntrackedSimulatorWithoutAnEvent) {
    class NoSimProbe final : public SimulatorProbing {
    public:
        Result probe(const std::set<SimulatorIdentity>&, std::stop_token) override { return {}; }
    };
    ManualClock clock;
    SimulatorRuntimeSupervisor supervisor(std::make_shared<NoSimProbe>(), std::chrono::seconds(3), clock);
    int events = 0;
    auto connection = supervisor.deviceLifecycleEvents([&](const DeviceLifecycleEvent&) { ++events; });
    supervisor.markStartingIfUntracked(SimulatorIdentity{"SIM-1"});
    EXPECT_EQ(supervisor.runtimeState("SIM-1"), DeviceRuntimeState::starting());
    supervisor.overrideState(DeviceRuntimeState::running("SIM-2"), SimulatorIdentity{"SIM-2"});
    supervisor.markStartingIfUntracked(SimulatorIdentity{"SIM-2"});
    EXPECT_EQ(supervisor.runtimeState("SIM-2"), DeviceRuntimeState::running("SIM-2"));
    EXPECT_EQ(events, 1);
}

} // namespace
} // namespace kelvora
