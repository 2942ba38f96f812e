// The step runner against the test bed's fake adb, emulator and aapt2, on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "devices/android/AndroidTestSupport.h"
#include "platform/process/ShellTimeoutError.h"
#include "preparation/android/AvdPipelineStepRunner.h"
#include "testing/Eventually.h"
#include "testing/FakeToolBed.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/SessionLogFile.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::FakeToolBed;
using Args = std::vector<std::string>;

// Must match the category the runner logs under. With a wrong name the lookups of lines fail, but
// the check that no INFO line exists would pass without proving anything.
const std::string kCategory = "AvdPipelineStepRunner";

// One emulator, emulator-5554 running Pixel_7, with the given extra device keys and rules.
std::string scenario(const std::string& device = "", const std::string& rules = "[]") {
    // Both arguments are pasted in as JSON text: device as further members of the emulator object,
    // with the comma added here, and rules as a whole array. The package map knows app-debug.apk,
    // so another file name has no package.
    return R"({"rules": )" + rules + R"(, "packages": {"app-debug.apk": "com.example.app"},
              "android": {"devices": [{"serial": "emulator-5554", "avd": "Pixel_7", "running": true)" +
           (device.empty() ? "" : ", " + device) + "}]}}";
}

// Arguments of the adb calls in the order they were recorded, without calls to other tools.
std::vector<Args> adbCalls(const FakeToolBed& bed) {
    std::vector<Args> out;
    for (const auto& c : bed.callsTo("adb")) out.push_back(c.args);
    return out;
}

// Counts the calls that end in "devices", whatever options stand before it. The check for an empty
// list comes first because back() needs at least one element.
std::size_t listings(const FakeToolBed& bed) {
    const auto calls = adbCalls(bed);
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const Args& a) { return !a.empty() && a.back() == "devices"; }));
}

class AvdPipelineStepRunnerTest : public ::testing::Test {
protected:
    AvdPipelineStepRunner runner(const FakeToolBed& bed) { return runnerOver(bed.androidLocator()); }
    // The default runner starts real processes, which here are the fake tools of the bed. A
    // scripted runner passed in is kept by pointer and must live as long as the step runner.
    AvdPipelineStepRunner runnerOver(AndroidSDKLocator locator, AndroidToolRunner& tools = AndroidToolRunner::shell()) {
        AvdPipelineTools t;
        t.locator = std::move(locator);
        t.runner = &tools;
        t.clock = &clock_;
        t.settings = &settings_;
        t.launched = &launched_;
        return AvdPipelineStepRunner(std::move(t));
    }
    std::string adb() const { return FakeToolBed::toolPath("adb").string(); }
    std::string marker(int step, const std::string& rest) const { return " [" + std::to_string(step) + "] " + rest; }

    UserDefaults defaults_;
    // Refers to defaults_, which must therefore be declared before it.
    AppSettings settings_{defaults_};
    ManualClock clock_;
    LaunchedEmulators launched_;
    testing::LogCapture appLog_;
};

// After the emulator has left the list there is one more pause of max(setting, 2) seconds:
// settings 0 and 1 give 2 s, and 10 gives 10 s.
TEST_F(AvdPipelineStepRunnerTest, StopSeenGoneAtTheFirstListingSettlesForTheLongerOfTheSettingAndTwoSeconds) {
    const std::vector<std::pair<int, int>> rows = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {10, 10}};
    for (const auto& [wait, settle] : rows) {
        SCOPED_TRACE("emulatorStopWait " + std::to_string(wait));
        // A new bed per row, because the emulator of the last one has been killed and its calls
        // are already counted.
        FakeToolBed bed(scenario());
        testing::SessionLogFile log;
        settings_.emulatorStopWait.set(wait);
        // The clock is shared by all rows and keeps adding up, so only the difference belongs to
        // this row.
        const auto before = clock_.slept();
        EXPECT_TRUE(runner(bed).stopEmulator(adb(), "emulator-5554", log.path(), 2));

        EXPECT_EQ(clock_.slept() - before, std::chrono::seconds(settle));
        EXPECT_EQ(adbCalls(bed).front(), (Args{"-s", "emulator-5554", "emu", "kill"}));
        // A single listing means that no polling pause is part of the slept time above.
        EXPECT_EQ(listings(bed), 1u);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"{WARN} [2] STOP SIGNAL — serial=emulator-5554",
                                                         "{OK} [2] EMULATOR STOPPED — serial=emulator-5554"}));
    }
    EXPECT_TRUE(appLog_.contains("INFO", kCategory, " [2] Stopping emulator serial=emulator-5554"));
    EXPECT_TRUE(appLog_.contains("INFO", kCategory, " [2] emulator emulator-5554 fully stopped"));
}

TEST_F(AvdPipelineStepRunnerTest, StopKeepsPollingWhileTheEmulatorLingersOffline) {
    // The emulator stays in the list for two more listings after the kill, so the third is the
    // first without it.
    FakeToolBed bed(scenario(R"("killLingerCalls": 2)"));
    testing::SessionLogFile log;
    runner(bed).stopEmulator(adb(), "emulator-5554", log.path(), 2);
    EXPECT_EQ(listings(bed), 3u);
    // Two pauses of 2 s between the three listings, then 3 s to settle from the setting, which
    // this test leaves at its default.
    EXPECT_EQ(clock_.slept(), 2s + 2s + 3s);
    EXPECT_EQ(log.lines().back(), "{OK} [2] EMULATOR STOPPED — serial=emulator-5554");
}

TEST_F(AvdPipelineStepRunnerTest, StopStillListedAfterThirtySecondsIsNotReportedDone) {
    // The rule fixes the answer to each listing, so the kill cannot take the emulator off the
    // list.
    FakeToolBed bed(scenario("", R"([{"tool": "adb", "argsGlob": ["**", "devices"],
                                     "stdout": "List of devices attached\nemulator-5554\tdevice\n\n"}])"));
    testing::SessionLogFile log;
    EXPECT_FALSE(runner(bed).stopEmulator(adb(), "emulator-5554", log.path(), 2));

    EXPECT_EQ(listings(bed), 15u);  // at 0, 2, …, 28 s
    // Fifteen listings, each followed by a 2 s pause, make 30 s. The 3 s to settle are spent even
    // though the stop was not confirmed.
    EXPECT_EQ(clock_.slept(), 30s + 3s);
    EXPECT_TRUE(appLog_.contains("WARN", kCategory,
                                 " [2] emulator emulator-5554 still visible after timeout — proceeding anyway"))
       ;
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{WARN} [2] STOP SIGNAL — serial=emulator-5554",
                                                     "{WARN} [2] EMULATOR STOP NOT CONFIRMED — serial=emulator-5554"}));
}

// The stop is requested before the call, so the runner neither polls nor settles. With no listing
// to go by, it must return false and log the stop as not confirmed.
TEST_F(AvdPipelineStepRunnerTest, CancelledStopEndsWithoutWaitingOrClaimingTheEmulatorStopped) {
    FakeToolBed bed(scenario());
    testing::SessionLogFile log;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(runner(bed).stopEmulator(adb(), "emulator-5554", log.path(), 2, stop.get_token()));

    EXPECT_EQ(clock_.slept(), 0s);
    EXPECT_EQ(listings(bed), 0u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{WARN} [2] STOP SIGNAL — serial=emulator-5554",
                                                     "{WARN} [2] EMULATOR STOP NOT CONFIRMED — serial=emulator-5554"}));
}

TEST_F(AvdPipelineStepRunnerTest, WipeReportsDoneOnlyWhenTheAvdFolderWasWiped) {
    FakeToolBed bed(scenario());
    const auto locator = bed.androidLocator();
    // The wipe finds the AVD home in the process environment.
    testing::ScopedEnv avdHome("ANDROID_AVD_HOME", bed.avdHome().string());
    const auto folder = bed.avdHome() / "Pixel_7.avd";
    std::filesystem::create_directories(folder);
    // Together with Pixel_7.ini, which points to this folder, this gives the wipe an AVD it can
    // recognise.
    std::ofstream(folder / "config.ini") << "image.sysdir.1=system-images/android-34/google_apis/x86_64/\n";
    std::ofstream(bed.avdHome() / "Pixel_7.ini") << "path=" << folder.string() << "\n";
    // Stands for the user data; whether this file is still there tells if a wipe took place.
    std::ofstream(folder / "userdata-qemu.img") << "data";
    testing::SessionLogFile log;

    runnerOver(locator).wipeAvdData(folder.string(), "Pixel_7", log.path(), 3);
    EXPECT_FALSE(std::filesystem::exists(folder / "userdata-qemu.img"));
    EXPECT_TRUE(appLog_.contains("INFO", kCategory, " [3] Wiping data at " + folder.string()));

    // A folder outside the AVD home is refused and not reported wiped.
    TempDir elsewhere;
    // Has the same files as the AVD folder above, so what sets it apart is its place outside the
    // AVD home.
    std::ofstream(elsewhere.path() / "config.ini") << "image.sysdir.1=x/\n";
    std::ofstream(elsewhere.path() / "userdata-qemu.img") << "data";
    runnerOver(locator).wipeAvdData(elsewhere.path().string(), "Pixel_7", log.path(), 3);
    EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "userdata-qemu.img"));
    // One line per call: the refused wipe is an error line and must not be followed by a line
    // saying the data was wiped.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{OK} [3] DATA WIPED — avd=Pixel_7",
                                                     "{ERR} [3] WIPE REFUSED — avd=Pixel_7"}));
}

// The session log names the flag, while the AVD path, or nil when there is none, goes to the app
// log's debug lines.
TEST_F(AvdPipelineStepRunnerTest, SkipLinesNameTheFlagAndThePathOrNil) {
    testing::SessionLogFile log;
    // Writing skip lines runs no tool, so a default locator is enough.
    const auto r = runnerOver(AndroidSDKLocator());
    r.logStopSkipped(log.path(), 1);
    r.logWipeSkipped(true, std::nullopt, log.path(), 2);
    r.logWipeSkipped(false, "/avd/Pixel_7.avd", log.path(), 3);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{WARN} [1] STOP SKIPPED — not running",
                                                     "{WARN} [2] WIPE SKIPPED — wipe=true",
                                                     "{WARN} [3] WIPE SKIPPED — wipe=false"}));
    EXPECT_EQ(appLog_.messages("DEBUG", kCategory),
              (std::vector<std::string>{" [1] skipped — emulator not running", " [2] skipped — wipe=true, avdPath=nil",
                                        " [3] skipped — wipe=false, avdPath=/avd/Pixel_7.avd"}));
    const auto events = log.events();
    ASSERT_EQ(events.size(), 3u);
    // The event keeps the format and its argument apart instead of the finished sentence, and
    // holds the step as a number of its own.
    EXPECT_EQ(events[1].text, RunText("WIPE SKIPPED — wipe=%@", std::string(RunText::logStrings), {"true"}));
    EXPECT_EQ(events[1].step, 2);
}

// Runs three steps in the order they depend on each other: the AVD is not running until it is
// launched, discovery then finds its serial, and the boot wait uses that serial.
TEST_F(AvdPipelineStepRunnerTest, LaunchDiscoverAndBootANewEmulator) {
    FakeToolBed bed(R"({"android": {"devices": [
        {"serial": "emulator-5556", "avd": "New_AVD", "running": false, "bootPolls": 3}]}})");
    testing::SessionLogFile log;
    const auto r = runner(bed);
    r.launchEmulator("New_AVD", log.path(), 4);
    const auto serial = r.discoverSerial(adb(), "New_AVD", log.path(), 4);
    // The rest of the test makes no sense without the serial, so a miss ends it here.
    ASSERT_EQ(serial, "emulator-5556");
    // Discovery may have slept too, so the boot wait is measured from here.
    const auto before = clock_.slept();
    r.waitForDeviceAndBoot(adb(), serial, log.path(), 4);

    EXPECT_EQ(clock_.slept() - before, 3 * 2s);  // three unanswered polls
    const auto calls = adbCalls(bed);
    EXPECT_NE(std::find(calls.begin(), calls.end(), Args{"-s", "emulator-5556", "wait-for-device"}), calls.end());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{OK} [4] EMULATOR LAUNCHED — avd=New_AVD",
                                                     "{OK} [4] SERIAL DISCOVERED — emulator-5556",
                                                     "{OK} [4] DEVICE READY — boot completed (serial=emulator-5556)"}));
    for (const auto* line : {" [4] Launching emulator New_AVD", " [4] Discovering serial for avd=New_AVD…",
                             " [4] serial=emulator-5556", " [4] Waiting for device…"})
        EXPECT_TRUE(appLog_.contains("INFO", kCategory, line)) << line;
    // Stops the emulator that the launch step started in the bed.
    r.stopEmulator(adb(), "emulator-5556", log.path(), 5);
}

// Covers two ways to fail: the tool runner reports that the launch gave nothing, and the locator
// has no emulator to offer.
TEST_F(AvdPipelineStepRunnerTest, AnEmulatorThatDoesNotStartWritesNoLaunchLine) {
    FakeToolBed bed(scenario());
    testing::SessionLogFile log;
    testing::ScriptedToolRunner tools;
    // No value stands for an emulator that could not be started.
    tools.setLaunchResult(std::nullopt);
    runnerOver(bed.androidLocator(), tools).launchEmulator("Pixel_7", log.path(), 4);
    // Without an emulator executable nothing is started at all.
    runnerOver(AndroidSDKLocator(AndroidSDKLocator::Sources{nullptr, ShellProcessRunner::Environment{}, "/nonexistent",
                                                            std::vector<std::string>{}}))
        .launchEmulator("Pixel_7", log.path(), 4);
    EXPECT_TRUE(log.lines().empty());
    // The app log line is written before the attempt, so it appears for both failures. The
    // launched line in the session log needs a success.
    EXPECT_EQ(appLog_.messages("INFO", kCategory),
              (std::vector<std::string>{" [4] Launching emulator Pixel_7", " [4] Launching emulator Pixel_7"}));
}

// The bed has no device at all, so discovery polls until its limit. The manual clock makes the 90
// s pass without real waiting.
TEST_F(AvdPipelineStepRunnerTest, DiscoveryGivesUpAfterNinetySeconds) {
    FakeToolBed bed(R"({"android": {"devices": []}})");
    testing::SessionLogFile log;
    EXPECT_EQ(runner(bed).discoverSerial(adb(), "Pixel_7", log.path(), 4), std::nullopt);
    EXPECT_GE(clock_.slept(), 90s);
    // The upper bound leaves room for one last pause of 2 s that begins just before the limit.
    EXPECT_LE(clock_.slept(), 92s);
    EXPECT_TRUE(appLog_.contains("WARN", kCategory, " [4] could not discover serial for avd=Pixel_7"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"{ERR} [4] SERIAL NOT FOUND — avd=Pixel_7"});
}

// Without a serial the first command goes out with no -s option, and the AVD name is what leads to
// the right emulator for the boot check.
TEST_F(AvdPipelineStepRunnerTest, BootWaitWithoutSerialFindsTheEmulatorByItsAvdAndSaysAny) {
    FakeToolBed bed(scenario(R"("bootPolls": 1)"));
    testing::SessionLogFile log;
    runner(bed).waitForDeviceAndBoot(adb(), std::nullopt, log.path(), 6, {}, "Pixel_7");
    const auto calls = adbCalls(bed);
    EXPECT_NE(std::find(calls.begin(), calls.end(), Args{"wait-for-device"}), calls.end());
    // The line says "any" because it shows the serial the caller gave, even though the emulator
    // was found by name.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"{OK} [6] DEVICE READY — boot completed (serial=any)"});
}

TEST_F(AvdPipelineStepRunnerTest, BootNotCompletedWithinTheSettingWritesNoReadyLine) {
    // Far more unanswered polls than fit into 6 s, so the time limit is what ends the wait.
    FakeToolBed bed(scenario(R"("bootPolls": 100)"));
    testing::SessionLogFile log;
    settings_.bootTimeout.set(6);
    runner(bed).waitForDeviceAndBoot(adb(), "emulator-5554", log.path(), 6);
    EXPECT_EQ(clock_.slept(), 6s);
    // The step returns no result that this test could check; the missing ready line is the sign
    // that the boot was not seen.
    EXPECT_TRUE(log.lines().empty());
}

// The output is split at white space and a piece counts only if all of it is digits. So "1234
// 5678" gives 1234 and a leading tab does no harm, while "12a4" gives nothing instead of 12.
TEST_F(AvdPipelineStepRunnerTest, PidOfTakesTheFirstAllDigitPiece) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"1234 5678\n", "1234"}, {"\t987\t654", "987"}, {"", std::nullopt}, {"  \n", std::nullopt},
        {"12a4\n", std::nullopt}, {"-1\n", std::nullopt}};
    for (const auto& [output, expected] : rows) {
        SCOPED_TRACE(output);
        testing::ScriptedToolRunner tools([&](const auto&) { return testing::ok(output); });
        EXPECT_EQ(runnerOver(AndroidSDKLocator(), tools).pidOf("/adb", "emulator-5554", "com.example.app"), expected);
        // One question per call: an empty answer is not asked again here, as repeating is left to
        // pidOfWithRetries.
        ASSERT_EQ(tools.calls().size(), 1u);
        EXPECT_EQ(tools.calls()[0].arguments, (Args{"-s", "emulator-5554", "shell", "pidof", "com.example.app"}));
        EXPECT_EQ(tools.calls()[0].timeout, 10s);
    }
}

TEST_F(AvdPipelineStepRunnerTest, PidOfRunsNothingForANameThatIsNotAPackageAndNoneOnATimeOut) {
    // Any call throws, so a missing pid alone does not show that a name was turned away; the empty
    // call list below does.
    testing::ScriptedToolRunner tools([](const auto& call) -> ShellProcessRunner::ProcessResult {
        throw ShellTimeoutError(call.executable, call.timeout);
    });
    const auto r = runnerOver(AndroidSDKLocator(), tools);
    // The name ends up in a shell on the device, where ";" or "$(" would have a meaning of its
    // own. An empty name and one without a dot are turned away as well.
    for (const auto* name : {"com.x;reboot", "com.example.app $(id)", "", "single"})
        EXPECT_EQ(r.pidOf("/adb", std::nullopt, name), std::nullopt) << name;
    EXPECT_TRUE(tools.calls().empty());
    // A proper name does reach the runner, and its time-out comes back as no pid instead of an
    // exception.
    EXPECT_EQ(r.pidOf("/adb", std::nullopt, "com.example.app"), std::nullopt);
    ASSERT_EQ(tools.calls().size(), 1u);
    EXPECT_EQ(tools.calls()[0].arguments, (Args{"shell", "pidof", "com.example.app"}));
}

TEST_F(AvdPipelineStepRunnerTest, AHangingPidofEndsAtOnceOnAStop) {
    FakeToolBed bed(scenario("", R"([{"tool": "adb", "argsGlob": ["**", "pidof", "**"], "hang": true}])"));
    const auto r = runner(bed);
    std::stop_source stop;
    // Starts with a value that pidOf would not give, so that an empty result at the end must have
    // been written by the worker.
    std::optional<std::string> pid = "unset";
    // Runs on its own thread because the call blocks until the stop is requested.
    std::jthread worker([&] { pid = r.pidOf(adb(), "emulator-5554", "com.example.app", stop.get_token()); });
    // The stop must arrive while pidof is hanging. Requested earlier, it could end the call before
    // the tool was started.
    ASSERT_TRUE(testing::eventually([&] { return !bed.callsTo("adb").empty(); }));
    stop.request_stop();
    // Joined before pid is read, since the worker writes it without a lock.
    worker.join();
    EXPECT_EQ(pid, std::nullopt);
}

TEST_F(AvdPipelineStepRunnerTest, PidOfWithRetriesMakesAtLeastOneAttemptAndPausesBetweenMisses) {
    int calls = 0;
    // Zero means that no call finds a pid, because the counter is raised to 1 before the first
    // comparison.
    int answerAt = 0;
    testing::ScriptedToolRunner tools([&](const auto&) { return testing::ok(++calls == answerAt ? "42\n" : ""); });
    const auto r = runnerOver(AndroidSDKLocator(), tools);

    // Zero attempts are treated as one, and with nothing to follow it there is no pause.
    EXPECT_EQ(r.pidOfWithRetries("/adb", std::nullopt, "com.example.app", 0, 0.5), std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clock_.slept(), 0s);

    calls = 0;
    EXPECT_EQ(r.pidOfWithRetries("/adb", std::nullopt, "com.example.app", 6, 0.5), std::nullopt);
    EXPECT_EQ(calls, 6);
    // Six attempts have five gaps of 0.5 s, so 2.5 s; there is no pause after the last miss.
    EXPECT_EQ(clock_.slept(), 2500ms);

    calls = 0;
    answerAt = 3;
    EXPECT_EQ(r.pidOfWithRetries("/adb", std::nullopt, "com.example.app", 6, 0.5), "42");
    // The third call answers, and the remaining three attempts are not made.
    EXPECT_EQ(calls, 3);
}

// Goes through the outcomes in the order the step meets them: no APK, an APK whose package name is
// not found, and a launch that works. Each adds one line to the session log.
TEST_F(AvdPipelineStepRunnerTest, LaunchInstalledAppReportsEachOutcome) {
    FakeToolBed bed(scenario(R"("installed": ["com.example.app"])"));
    testing::SessionLogFile log;
    const auto r = runner(bed);
    // The content hardly matters to the bed, which takes the package from the file name in the
    // scenario. other.apk is not listed there, so it has none.
    const auto apk = bed.writeFile("app-debug.apk", "PK").string();
    const auto unknown = bed.writeFile("other.apk", "PK").string();

    EXPECT_FALSE(r.launchInstalledApp(std::nullopt, adb(), "emulator-5554", log.path(), 7));
    // Checked before the next calls are made: without an APK no tool at all is run.
    EXPECT_TRUE(bed.calls().empty());
    EXPECT_FALSE(r.launchInstalledApp(unknown, adb(), "emulator-5554", log.path(), 7));
    EXPECT_TRUE(r.launchInstalledApp(apk, adb(), "emulator-5554", log.path(), 7));
    const auto calls = adbCalls(bed);
    // monkey needs the package but no activity name: it sends one event to the activity in the
    // launcher category.
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        Args{"-s", "emulator-5554", "shell", "monkey", "-p", "com.example.app", "-c",
                             "android.intent.category.LAUNCHER", "1"}),
              calls.end());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"{WARN} [7] LAUNCH SKIPPED — app not installed",
                                                     "{WARN} [7] LAUNCH SKIPPED — could not determine package name",
                                                     "{OK} [7] APP LAUNCHED — package=com.example.app"}));
    EXPECT_TRUE(appLog_.messages("INFO", kCategory).empty());
}

// The package name is found and monkey does run, so this is reported as a failed launch and not as
// a skipped one.
TEST_F(AvdPipelineStepRunnerTest, AMonkeyThatInjectsNothingIsALaunchFailure) {
    FakeToolBed bed(scenario("", R"([{"tool": "adb", "argsGlob": ["**", "monkey", "**"],
                                     "stdout": "** No activities found to run, monkey aborted.\n", "exitCode": 251}])"));
    testing::SessionLogFile log;
    EXPECT_FALSE(runner(bed).launchInstalledApp(bed.writeFile("app-debug.apk", "PK").string(), adb(), "emulator-5554",
                                                log.path(), 7));
    // The whole log is one error line, so a failed monkey must not be followed by a launched line.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"{ERR} [7] LAUNCH FAILED — package=com.example.app"});
}

} // namespace
} // namespace kelvora
