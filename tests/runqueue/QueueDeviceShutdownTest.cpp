// The queue device shutdown against the fake adb, emulator and xcrun of the test bed.
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/AndroidToolRunner.h"
#include "runqueue/QueueDeviceShutdown.h"
#include "support/DateTime.h"
#include "support/UserDefaults.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/RunQueueFakes.h"
#include "testing/SessionLogFile.h"
#include "testing/SimulatedEmulators.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Uniqueness matters because, without a serial, the shutdown falls back to killing the emulator
// process by AVD name.
const std::string mine = testing::SimulatedEmulators::uniqueAvd("Mine");

// Builds the JSON for the fake tools. devices is a comma-separated list of device() objects and
// may be empty; the booted simulator SIM-1 is part of each scenario.
std::string scenario(const std::string& devices, const std::string& rules = "[]") {
    return R"({"rules": )" + rules + R"(, "android": {"devices": [)" + devices + R"(]},
      "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted"}]}})";
}

// config is pasted in just before the closing brace, so it has to begin with a comma, as in ,
// "killLingerCalls": 1000.
std::string device(const std::string& serial, const std::string& avd, const std::string& config = "") {
    return R"({"serial": ")" + serial + R"(", "avd": ")" + avd + R"(", "running": true)" + config + "}";
}

class QueueDeviceShutdownTest : public ::testing::Test {
protected:
    // Has to run before shutdown(), emuKills() and screencapCalled(), which use bed without a
    // check.
    void start(const std::string& scenarioJson) { bed = std::make_unique<testing::FakeToolBed>(scenarioJson); }

    // Wires a new shutdown object to the fixture's clock, bridges and settings. Tests that need
    // another stop wait change the setting before they call this.
    QueueDeviceShutdown shutdown() {
        return QueueDeviceShutdown({EmulatorSerialDiscovery(AndroidToolRunner::shell(), clock),
                                    EmulatorController(bed->androidLocator(), AndroidToolRunner::shell(), clock, launched),
                                    bridges, settings, clock});
    }
    // A session with a log file in its folder and a registered control bridge.
    TestSession session() {
        TestSession s;
        s.id = Uuid::generate();
        s.logFolderPath = log.folder().string();
        s.logFilePath = log.path().string();
        // Registered so that a test can see the shutdown remove it again.
        bridges.registerBridge(s.id, std::make_shared<SessionControlBridge>(clock));
        return s;
    }
    std::vector<testing::FakeToolCall> emuKills() const {
        std::vector<testing::FakeToolCall> out;
        // The arguments are -s, the serial, emu and kill, so tests find the serial at index 1.
        for (const auto& c : bed->callsTo("adb"))
            if (c.args.size() == 4 && c.args[2] == "emu" && c.args[3] == "kill") out.push_back(c);
        return out;
    }
    bool screencapCalled() const {
        for (const auto& c : bed->callsTo("adb"))
            if (std::find(c.args.begin(), c.args.end(), "screencap") != c.args.end()) return true;
        return false;
    }
    std::string adb() const { return testing::FakeToolBed::toolPath("adb").string(); }

    // A fixed time makes the screenshot name predictable; the 400 ms do not appear in it.
    ManualClock clock{*parseIso8601("2026-12-16T01:37:27.400Z")};
    UserDefaults defaults;
    // Members are initialised in the order they are declared, so settings has to come after the
    // defaults it is built on.
    AppSettings settings{defaults};
    SessionControlRegistry bridges;
    LaunchedEmulators launched;
    testing::SessionLogFile log;
    testing::LogCapture appLog;
    // Created by start(), since the scenario differs from test to test and between table rows.
    std::unique_ptr<testing::FakeToolBed> bed;
};

TEST_F(QueueDeviceShutdownTest, AnEmulatorGetsItsScreenshotThenTheConsoleKill) {
    // The other emulator is listed first, so taking the first serial instead of matching the AVD
    // would stop the wrong one.
    start(scenario(device("emulator-5556", "Other") + "," + device("emulator-5554", mine)));
    const auto s = session();
    shutdown().shutdown(RunQueueDevice::android(testing::queueAvd(mine)), s, adb(), true);

    const std::string name = "pre-kill_2026-12-16T01-37-27Z.png";
    EXPECT_TRUE(fs::exists(log.folder() / name));
    ASSERT_EQ(emuKills().size(), 1u);
    EXPECT_EQ(emuKills()[0].args[1], "emulator-5554");
    // The order matters: once the emulator is stopped there is no screen left to capture.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{OK} PRE-KILL SCREENSHOT — " + name,
                                                     "{OK} EMULATOR STOPPED — serial=emulator-5554"}));
    EXPECT_EQ(appLog.category("QueueDeviceShutdown"),
              (std::vector<std::string>{"INFO shutdown() — device=" + mine + " (display), captureScreenshot=true, session=" +
                                            s.id.toString(),
                                        "INFO killAndroid — emu kill serial=emulator-5554"}));
    EXPECT_FALSE(bridges.bridge(s.id));
}

TEST_F(QueueDeviceShutdownTest, TheStopIsReportedOnlyOnceTheEmulatorIsGone) {
    const struct {
        const char* name;
        // Extra device JSON. With a linger of 1000 calls the emulator is still listed when the
        // wait of 2 is over, so the session log gets a warning instead of a stop.
        std::string linger;
        int stopWait;
        std::string line;
    } cases[] = {
        {"gone, no wait", "", 0, "{OK} EMULATOR STOPPED — serial=emulator-5554"},
        {"still listed", R"(, "killLingerCalls": 1000)", 2,
         "{WARN} EMULATOR STILL LISTED AFTER STOP — serial=emulator-5554"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a log of its own, so lines() holds the lines of this case alone.
        testing::SessionLogFile sessionLog;
        start(scenario(device("emulator-5554", mine, c.linger)));
        settings.emulatorStopWait.set(c.stopWait);
        auto s = session();
        s.logFilePath = sessionLog.path().string();
        shutdown().shutdown(RunQueueDevice::android(testing::queueAvd(mine)), s, adb(), false);
        EXPECT_EQ(emuKills().size(), 1u);
        EXPECT_EQ(sessionLog.lines(), std::vector<std::string>{c.line});
        // Destroys the old bed before start() makes the next one; the assignment there would
        // otherwise build the new bed while the old still exists.
        bed.reset();
    }
}

TEST_F(QueueDeviceShutdownTest, WithoutThisAvdsSerialNoOtherEmulatorIsTouched) {
    settings.emulatorStopWait.set(0);
    // In both rows the wanted AVD has no serial: once because another emulator is listed, once
    // because the list is empty.
    for (const std::string& listed : {device("emulator-5556", "Other"), std::string()}) {
        SCOPED_TRACE(listed.empty() ? "none listed" : "another listed");
        testing::SessionLogFile sessionLog;
        start(scenario(listed));
        auto s = session();
        s.logFolderPath = sessionLog.folder().string();
        s.logFilePath = sessionLog.path().string();
        // appLog lives for the whole test, so each row gets a capture of its own.
        testing::LogCapture lines;
        shutdown().shutdown(RunQueueDevice::android(testing::queueAvd(mine)), s, adb(), true);

        EXPECT_TRUE(emuKills().empty());
        EXPECT_FALSE(screencapCalled());
        if (!listed.empty()) {
            // The other emulator must still be online in adb's own list.
            EXPECT_NE(bed->run("adb", {"devices"}).out.find("emulator-5556\tdevice"), std::string::npos);
        }
        // Without a serial there is nothing to capture from, so the picture is skipped. The
        // process kill is logged as a warning, unlike a stop through the console.
        EXPECT_EQ(sessionLog.lines(),
                  (std::vector<std::string>{"{WARN} PRE-KILL SCREENSHOT SKIPPED — emulator already offline",
                                            "{WARN} EMULATOR PROCESS KILLED — avd=" + mine}));
        EXPECT_TRUE(lines.contains("WARN", "QueueDeviceShutdown", "takeScreenshot — no Android serial available, skipping"));
        EXPECT_TRUE(lines.contains("WARN", "QueueDeviceShutdown",
                                   "killAndroid — no serial, falling back to process kill avd=" + mine));
        EXPECT_TRUE(lines.mentions("EmulatorController", "[KillProcess] Killing emulator process for avd=" + mine));
        EXPECT_FALSE(bridges.bridge(s.id));
        bed.reset();
    }
}

TEST_F(QueueDeviceShutdownTest, AnEmptyAdbPathLeavesTheEmulatorRunning) {
    start(scenario(device("emulator-5554", mine)));
    const auto s = session();
    shutdown().shutdown(RunQueueDevice::android(testing::queueAvd(mine)), s, "", true);
    // An empty path means that no adb call is made at all, neither for the screenshot nor for the
    // kill.
    EXPECT_TRUE(bed->callsTo("adb").empty());
    EXPECT_TRUE(appLog.contains("WARN", "QueueDeviceShutdown", "killAndroid — adb path empty, skipping"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"{WARN} PRE-KILL SCREENSHOT SKIPPED — emulator already offline"});
    // The bridge is removed even though the device was left alone.
    EXPECT_FALSE(bridges.bridge(s.id));
}

TEST_F(QueueDeviceShutdownTest, ASimulatorIsShutDownAndItsOutcomeChecked) {
    const struct {
        const char* name;
        // The second row's rule makes xcrun simctl shutdown exit with 1. Other calls do not match
        // it, so the screenshot still succeeds.
        std::string rules;
        std::vector<std::string> lines;
    } cases[] = {
        {"stopped", "[]",
         {"{OK} PRE-KILL SCREENSHOT — pre-kill_2026-12-16T01-37-27Z.png", "{OK} SIMULATOR STOPPED — udid=SIM-1"}},
        {"failing shutdown",
         R"([{"tool": "xcrun", "argsGlob": ["simctl", "shutdown", "**"], "stderr": "boom", "exitCode": 1}])",
         {"{OK} PRE-KILL SCREENSHOT — pre-kill_2026-12-16T01-37-27Z.png",
          "{WARN} SIMULATOR SHUTDOWN FAILED — udid=SIM-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::SessionLogFile sessionLog;
        start(scenario("", c.rules));
        auto s = session();
        s.logFolderPath = sessionLog.folder().string();
        s.logFilePath = sessionLog.path().string();
        // The empty adb path has no effect here: the simulator is still captured and shut down.
        shutdown().shutdown(RunQueueDevice::ios(testing::queueSimulator("SIM-1")), s, "", true);
        EXPECT_EQ(sessionLog.lines(), c.lines);
        // Logged in both rows, so it records the attempt; the outcome is in the session log.
        EXPECT_TRUE(appLog.contains("INFO", "QueueDeviceShutdown", "killIOS — shutdown udid=SIM-1"));
        EXPECT_FALSE(bridges.bridge(s.id));
        bed.reset();
    }
}

TEST_F(QueueDeviceShutdownTest, WithoutASessionOnlyTheDeviceIsStopped) {
    start(scenario(device("emulator-5554", mine)));
    settings.emulatorStopWait.set(0);
    shutdown().shutdown(RunQueueDevice::android(testing::queueAvd(mine)), std::nullopt, adb(), true);
    // captureScreenshot is true, but without a session there is no folder to hold a picture, so no
    // screencap is sent.
    EXPECT_FALSE(screencapCalled());
    EXPECT_EQ(emuKills().size(), 1u);
    EXPECT_TRUE(appLog.contains("INFO", "QueueDeviceShutdown",
                                "shutdown() — device=" + mine + " (display), captureScreenshot=true, session=nil"));
    // The fixture's log belongs to no session here and stays empty.
    EXPECT_TRUE(log.lines().empty());
}

TEST(QueueDeviceShutdownNameTest, TheScreenshotNameHasTheUtcSecondWithoutColons) {
    // The fraction is cut, not rounded: 27.999 stays 27. The colons of the time become hyphens.
    EXPECT_EQ(QueueDeviceShutdown::screenshotFileName(*parseIso8601("2026-12-16T01:37:27.999Z")),
              "pre-kill_2026-12-16T01-37-27Z.png");
}

} // namespace
} // namespace kelvora
