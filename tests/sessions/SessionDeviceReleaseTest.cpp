/*
 * Checks how the device behind a session is released, first on the release object alone and then
 * through the termination handler. A JSON scenario describes two Android emulators and one iOS
 * simulator. The release runs tool commands against that bed, and the tests read the recorded
 * commands, the captured log and the run log. The second fixture adds a stored session and a
 * termination handler, whose posted device work has finished by the time the call returns. The
 * release must be handed to that handler before a session is ended.
 */
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/AndroidToolRunner.h"
#include "devices/android/emulator/EmulatorProcessTable.h"
#include "domain/TestSession.h"
#include "domain/script/StepProgressRegistry.h"
#include "engine/RunLogCapture.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionDeviceRelease.h"
#include "sessions/SessionTerminationHandler.h"
#include "support/BackgroundTasks.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/SessionEndFakes.h"

namespace kelvora {
namespace {

using Args = std::vector<std::string>;

// AVD names of this test process only: a process kill by AVD name must never reach another's.
std::string avd(const std::string& base) { return base + "_" + std::to_string(::getpid()); }

// The text in extra lands inside the first emulator's JSON object, right after its last field, so
// it has to begin with a comma. The second emulator and the simulator stay the same in every
// scenario.
std::string scenario(const std::string& extra = {}) {
    return R"({"android": {"devices": [
        {"serial": "emulator-5554", "avd": ")" + avd("A") + R"(", "running": true)" + extra + R"(},
        {"serial": "emulator-5556", "avd": ")" + avd("B") + R"(", "running": true}]},
      "ios": {"simulators": [{"udid": "SIM-1", "name": "iPhone 15", "state": "Booted"}]}})";
}

// Holds what a release object is built from. The bed is left to each test because its scenario
// differs, so it must be created before release() is called.
class DeviceReleaseTest : public ::testing::Test {
protected:
    std::shared_ptr<SessionDeviceRelease> release(const testing::FakeToolBed& bed) {
        return std::make_shared<SessionDeviceRelease>(SessionDeviceRelease::Tools{
            bed.androidLocator(), AndroidToolRunner::shell(), clock, launched, settings});
    }
    // Picks out calls of the form "-s SERIAL emu kill" and drops other adb calls, such as lookups.
    // The full argument list is kept so that a test can check which serial was addressed.
    static std::vector<Args> emuKills(const testing::FakeToolBed& bed) {
        std::vector<Args> out;
        for (const auto& c : bed.callsTo("adb"))
            if (c.args.size() == 4 && c.args[2] == "emu" && c.args[3] == "kill") out.push_back(c.args);
        return out;
    }

    // The simulators `simctl shutdown` was asked to stop, in order.
    static std::vector<std::string> shutdowns(const testing::FakeToolBed& bed) {
        std::vector<std::string> out;
        for (const auto& c : bed.callsTo("xcrun"))
            if (c.args.size() == 3 && c.args[0] == "simctl" && c.args[1] == "shutdown") out.push_back(c.args[2]);
        return out;
    }

    // Must stay above the members below that build their file paths from it, since members are
    // initialised in declaration order. For the same reason defaults comes before settings.
    TempDir dir{"kelvora-release"};
    ManualClock clock;
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    LaunchedEmulators launched{dir.path() / "launched.json"};
    testing::LogCapture log;
};

TEST_F(DeviceReleaseTest, OnlyTheSessionsOwnEmulatorIsStopped) {
    testing::FakeToolBed bed(scenario());
    const auto r = release(bed);
    // The caller gives an AVD name, not a serial. B is the second emulator in the scenario, so the
    // kill must go to emulator-5556, which shows that the serial is looked up by name and not
    // taken from the first entry.
    r->stopEmulator(r->adbPath(), avd("B"));
    EXPECT_EQ(emuKills(bed), (std::vector<Args>{{"-s", "emulator-5556", "emu", "kill"}}));
    EXPECT_TRUE(log.contains("INFO", "SessionTerminationHandler", "stopAvdAndTerminate() -- killing emulator serial=emulator-5556"));
    EXPECT_TRUE(log.contains("DEBUG", "SessionTerminationHandler", "stopAvdAndTerminate() -- emulator stopped"));

    // Without an AVD name, or for an AVD no emulator reports, no listed emulator is touched.
    r->stopEmulator(r->adbPath(), std::nullopt);
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "stopAvdAndTerminate() -- could not discover emulator serial or avdName, skipping stop"));
    // No emulator reports C, so there is no serial to send a console kill to, and the stop falls
    // back to killing a process by AVD name.
    r->stopEmulator(r->adbPath(), avd("C"));
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "stopAvdAndTerminate() -- no serial found, killing emulator process for avd=" + avd("C")));
    // The one kill is still the one sent for B; neither of the two later calls added another.
    EXPECT_EQ(emuKills(bed).size(), 1u);
    EXPECT_NE(bed.stateJson().find("emulator-5554"), std::string::npos);
}

TEST_F(DeviceReleaseTest, AnEmulatorStillListedAfterTheWaitIsAWarningNotAStop) {
    // The extra field belongs to emulator A and keeps it listed after the kill, beyond the 3 s
    // that the stop waits for it to go.
    testing::FakeToolBed bed(scenario(R"(, "killLingerCalls": 1000)"));
    const auto r = release(bed);
    r->stopEmulator(r->adbPath(), avd("A"));
    EXPECT_EQ(emuKills(bed), (std::vector<Args>{{"-s", "emulator-5554", "emu", "kill"}}));
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "stopAvdAndTerminate() -- emulator serial=emulator-5554 still listed after 3s"))
        << log.dump();
    // The success message is the DEBUG one, so its absence shows that a kill which was sent but
    // had no effect is not reported as a stop.
    EXPECT_TRUE(log.messages("DEBUG", "SessionTerminationHandler").empty());
}

TEST_F(DeviceReleaseTest, TheSimulatorIsShutDownUnlessKeptAlive) {
    testing::FakeToolBed bed(scenario());
    const auto r = release(bed);
    testing::RunLogCapture runLog;

    r->applySimCleanup("SIM-1", true, runLog.logFile);
    EXPECT_TRUE(shutdowns(bed).empty());
    r->applySimCleanup("SIM-1", false, runLog.logFile);
    // The shutdown is still attempted for an unknown simulator. Its failure is logged and ignored,
    // so the call returns normally and the id shows up among the shutdown requests below.
    r->applySimCleanup("NO-SUCH-SIM", false, runLog.logFile);
    EXPECT_EQ(shutdowns(bed), (std::vector<std::string>{"SIM-1", "NO-SUCH-SIM"}));

    // One line comes from the kept-alive call and two from each of the others, a start and a
    // result, which makes five in call order.
    EXPECT_EQ(runLog.lines(), (std::vector<std::string>{
                                  "CLEANUP — keepAlive=true, simulator left running",
                                  "CLEANUP — shutting down simulator",
                                  "CLEANUP — simulator shut down",
                                  "CLEANUP — shutting down simulator",
                                  "CLEANUP — simulator shutdown failed (ignored)",
                              }));
    EXPECT_TRUE(log.contains("INFO", "SimCleanupPolicy", "keepAlive=true — leaving simulator SIM-1 running"));
    EXPECT_TRUE(log.contains("INFO", "SimCleanupPolicy", "Simulator SIM-1 shut down successfully"));
    EXPECT_TRUE(log.contains("WARN", "SimCleanupPolicy", "Simulator NO-SUCH-SIM shutdown failed or was already shut down"));
}

// Puts a model store, repositories and a termination handler on top of the release fixture. The
// base part is built first, so dir and clock are ready for the members here.
class TerminationDeviceStopTest : public DeviceReleaseTest {
protected:
    // The session is stored as running, because the handler skips a session in another state. An
    // Android session passes an AVD name and an iOS one a simulator id, with the other left empty.
    Uuid addSession(Platform platform, std::optional<std::string> avdName, std::optional<std::string> udid,
                    bool keepAlive = false) {
        TestSession session(Uuid::generate(), platform, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                            TestSessionStatus::running, clock.now());
        session.avdName = std::move(avdName);
        session.simulatorUdid = std::move(udid);
        session.keepAlive = keepAlive;
        sessions.insert(session);
        return session.id;
    }

    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    ScreenshotAnalysisRepository analyses{store};
    testing::FakeLogcat logcat;
    SessionControlRegistry bridges;
    StepProgressRegistry steps;
    testing::InlineTasks tasks;
    // Stays below the repositories and registries it is constructed from.
    SessionTerminationHandler handler{{sessions, analyses, logcat, clock, bridges, steps}};
};

TEST_F(TerminationDeviceStopTest, EachPlatformReleasesItsOwnDeviceAfterTheSessionEnded) {
    testing::FakeToolBed bed(scenario());
    handler.setDeviceRelease(release(bed), tasks);
    const auto android = addSession(Platform::android, avd("A"), std::nullopt);
    // This session carries keepAlive, so it ends like the other but its simulator must stay up.
    const auto ios = addSession(Platform::iOS, std::nullopt, "SIM-1", true);

    handler.stopDeviceAndTerminate(android, TerminationCause::finalized);
    handler.stopDeviceAndTerminate(ios, TerminationCause::deviceLost);

    EXPECT_EQ(sessions.fetch(android)->status(), TestSessionStatus::interrupted);
    EXPECT_EQ(sessions.fetch(ios)->status(), TestSessionStatus::interrupted);
    EXPECT_EQ(emuKills(bed), (std::vector<Args>{{"-s", "emulator-5554", "emu", "kill"}}));
    EXPECT_TRUE(shutdowns(bed).empty());  // kept alive
    // Both endings posted a device task, the kept-alive one too: keeping the simulator is decided
    // inside the task, not by leaving it out.
    EXPECT_EQ(tasks.posted, 2);

    // Ended sessions are skipped and release nothing more.
    handler.stopDeviceAndTerminate(android, TerminationCause::finalized);
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "stopAvdAndTerminate() -- skipped, session " + android.toString() + " is not running"));
    // An id that was never stored is turned down with a message of its own, different from the one
    // for a session that has already ended.
    const auto unknown = Uuid::generate();
    handler.stopDeviceAndTerminate(unknown, TerminationCause::finalized);
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "stopDeviceAndTerminate() -- session " + unknown.toString() + " not found"));
    EXPECT_EQ(tasks.posted, 2);
}

TEST_F(TerminationDeviceStopTest, TheOverrideReplacesTheEmulatorStopAndAfterRunKeepsTheStatus) {
    testing::FakeToolBed bed(scenario());
    handler.setDeviceRelease(release(bed), tasks);
    std::vector<std::optional<std::string>> overridden;
    // Recording the name alone is enough to show that the override was called once and for the
    // right AVD.
    handler.stopEmulatorOverride = [&](const std::string&, const std::optional<std::string>& name, std::stop_token) {
        overridden.push_back(name);
    };
    const auto id = addSession(Platform::android, avd("B"), std::nullopt);
    int changes = 0;
    handler.onSessionsChanged = [&] { ++changes; };

    // Stopping after a run frees the device, stops the logcat and announces one change, yet leaves
    // the status at running. That is the difference from stopDeviceAndTerminate, which marks the
    // session interrupted.
    handler.stopDeviceAfterRun(id);
    EXPECT_EQ(overridden, (std::vector<std::optional<std::string>>{avd("B")}));
    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::running);
    EXPECT_EQ(logcat.stopped, std::vector<Uuid>{id});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(emuKills(bed).empty());

    handler.stopDeviceAfterRun(Uuid::generate());  // unknown: nothing
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace kelvora
