/*
 * Runs RealSimulatorControl with fakes on both of its sides. Pipeline steps go to a recorder that
 * notes a call as one string and answers with values the test sets, while device operations go to
 * fake command line tools whose calls are read back afterwards. The tests check the answers handed
 * to the caller first and then the complete list of calls, so a dropped, repeated or reordered
 * call shows up. A control built without a pipeline is checked through the captured log instead.
 */
#include <gtest/gtest.h>

#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/RealSimulatorControl.h"
#include "support/FileUtil.h"
#include "testing/FakeToolBed.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using Args = std::vector<std::string>;

// Records what the adapter forwards to the pipeline and answers as told.
class RecordingSteps final : public SimPipelineStepRunning {
public:
    // Empty at first, so a preflight finds nothing until a test puts a SimulatorInfo here, while
    // the two flags below start out as success.
    std::optional<SimulatorInfo> found;
    bool toolchain = true;
    bool ready = true;
    std::vector<std::string> calls;

    std::optional<SimulatorInfo> preflightCheck(const std::string& udid, const std::optional<std::filesystem::path>& log,
                                                int stepIndex, std::stop_token) override {
        // The last word tells whether a log path came along, as in "preflight SIM-1 0 nolog".
        calls.push_back("preflight " + udid + " " + std::to_string(stepIndex) + (log ? " log" : " nolog"));
        return found;
    }
    bool checkToolchain(const std::optional<std::filesystem::path>& log, int stepIndex, std::stop_token) override {
        calls.push_back("toolchain " + std::to_string(stepIndex) + (log ? " log" : " nolog"));
        return toolchain;
    }
    bool waitUntilReady(const std::string& udid, const std::filesystem::path& log, int stepIndex, Duration timeout,
                        std::stop_token) override {
        // Only the file name of the log is kept and the time-out is cut to whole seconds: 90s at
        // step 3 becomes "ready SIM-1 session.log 3 90".
        calls.push_back("ready " + udid + " " + log.filename().string() + " " + std::to_string(stepIndex) + " " +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
        return ready;
    }
};

TEST(RealSimulatorControlTest, PipelineStepsAreForwarded) {
    // The test keeps its own share of the recorder, to change the answers and read the calls after
    // the control has been built.
    auto steps = std::make_shared<RecordingSteps>();
    RealSimulatorControl control(steps);
    EXPECT_FALSE(control.preflightCheck("SIM-1", 0));
    steps->found = SimulatorInfo{};
    EXPECT_TRUE(control.preflightCheck("SIM-1", 2));
    steps->toolchain = false;
    EXPECT_FALSE(control.checkToolchain(2));
    EXPECT_TRUE(control.waitUntilReady("SIM-1", "/sessions/S/session.log", 3, 90s));
    steps->ready = false;
    EXPECT_FALSE(control.waitUntilReady("SIM-1", "/sessions/S/session.log", 4, 30s));
    EXPECT_EQ(steps->calls, (std::vector<std::string>{"preflight SIM-1 0 nolog", "preflight SIM-1 2 nolog",
                                                      "toolchain 2 nolog", "ready SIM-1 session.log 3 90",
                                                      "ready SIM-1 session.log 4 30"}));
}

TEST(RealSimulatorControlTest, WithoutAPipelineItsStepsAnswerAsAMissingToolchain) {
    testing::LogCapture log;
    RealSimulatorControl control;
    EXPECT_FALSE(control.preflightCheck("SIM-1", 1));
    EXPECT_FALSE(control.checkToolchain(2));
    EXPECT_FALSE(control.waitUntilReady("SIM-1", "/sessions/S/session.log", 3, 30s));
    // Each refused step leaves one warning, whose bracketed number is the step index passed in.
    EXPECT_EQ(log.messages("WARN", "RealSimulatorControl"),
              (std::vector<std::string>{"[1] iOS toolchain unavailable: no simulator preparation pipeline",
                                        "[2] iOS toolchain unavailable: no simulator preparation pipeline",
                                        "[3] iOS toolchain unavailable: no simulator preparation pipeline"}));
}

TEST(RealSimulatorControlTest, DeviceOperationsRunSimctl) {
    FakeToolBed bed(R"({"packages": {"Demo.app": "com.example.demo"},
                        "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15"}]}})");
    TempDir dir;
    std::filesystem::create_directories(dir / "Demo.app");
    RealSimulatorControl control(std::make_shared<RecordingSteps>());
    EXPECT_TRUE(control.boot("SIM-1"));
    EXPECT_TRUE(control.openSimulatorApp());
    EXPECT_TRUE(control.install("SIM-1", (dir / "Demo.app").string()));
    EXPECT_EQ(control.launch("SIM-1", "com.example.demo"), 52000);
    // The bed has no package with this bundle id: the command still runs, but no pid comes back.
    EXPECT_EQ(control.launch("SIM-1", "com.example.other"), std::nullopt);
    EXPECT_TRUE(control.shutdown("SIM-1"));
    EXPECT_TRUE(control.erase("SIM-1"));
    // SIM-2 is not in the scenario, so the erase fails, yet its command still appears last in the
    // list below.
    EXPECT_FALSE(control.erase("SIM-2"));
    std::vector<Args> args;
    for (const auto& c : bed.callsTo("xcrun")) args.push_back(c.args);
    EXPECT_EQ(args, (std::vector<Args>{{"simctl", "boot", "SIM-1"},
                                       {"simctl", "install", "SIM-1", (dir / "Demo.app").string()},
                                       {"simctl", "launch", "SIM-1", "com.example.demo"},
                                       {"simctl", "launch", "SIM-1", "com.example.other"},
                                       {"simctl", "shutdown", "SIM-1"},
                                       {"simctl", "erase", "SIM-1"},
                                       {"simctl", "erase", "SIM-2"}}));
    // Opening the Simulator app runs open and not xcrun, which is why it is missing from the
    // simctl list above.
    EXPECT_EQ(bed.callsTo("open").size(), 1u);
}

} // namespace
} // namespace kelvora
