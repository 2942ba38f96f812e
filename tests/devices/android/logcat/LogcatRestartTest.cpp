// Restart, re-scoping and pause of a running capture, against the fake adb.
#include <gtest/gtest.h>

#include <csignal>
#include <future>

#include "devices/android/logcat/LogcatTestSupport.h"
#include "platform/process/ToolTestSupport.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::Args;
using testing::FakeToolBed;
using testing::eventually;

const std::string kLogcatRestartCategory = "LogcatManager";
const std::string kPackage = "com.example.app";

// In these tests each key comes back word for word in the expected session log lines, so a key
// passed here is also the text to look for.
RunText reason(const std::string& key) { return RunText(key, std::string(RunText::logStrings)); }

class LogcatRestartTest : public testing::LogcatFixture {
protected:
    // Runs the restart on its own thread while the test drives the clock.
    std::future<bool> restartAsync(const std::optional<std::string>& serial, const std::optional<std::string>& package,
                                   const std::string& why) {
        // The strings are captured by value because the thread may still read them after the
        // caller's temporaries are gone. The fixture is captured by pointer; the future returned
        // by std::async waits for the thread when it is destroyed, so the thread ends before the
        // fixture does.
        return std::async(std::launch::async, [this, serial, package, why] {
            return manager().restartCapture(session_, serial, package, reason(why), {});
        });
    }
    bool restart(const std::optional<std::string>& serial, const std::optional<std::string>& package,
                 const std::string& why) {
        // Blocks the test's own thread, so it fits restarts whose waits end on the manager's
        // hand-overs. A restart that has to run out of time needs restartAsync, because here
        // nobody would be left to move the clock.
        return manager().restartCapture(session_, serial, package, reason(why), {});
    }
    // Processes launched so far: each logs its start before it is registered.
    long startedLines() const {
        const auto lines = appLog_.category(kLogcatRestartCategory);
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("logcat started (pid=") != std::string::npos; });
    }
    // ASSERT_EQ needs a void function, and a failure in it leaves only this helper: the calling
    // test runs on.
    void runAdb(const FakeToolBed& bed, const Args& args) const { ASSERT_EQ(bed.run("adb", args).exitCode, 0); }
};

TEST_F(LogcatRestartTest, OpenDeviceWideCaptureIsLeftAloneWithoutAProcessLookup) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554"));
    const auto pid = manager().processId(session_);

    // A package alone does not narrow a device-wide capture, and a missing serial means no change
    // of device. Both calls therefore return true, and the unchanged process id shows that the
    // stream was kept rather than replaced by an equal one.
    EXPECT_TRUE(restart("emulator-5554", kPackage, "launching the app"));
    EXPECT_TRUE(restart(std::nullopt, std::nullopt, "launching the app"));
    EXPECT_EQ(manager().processId(session_), pid);
    EXPECT_EQ(pidofCalls(bed), 0u);
    EXPECT_EQ(logcatCalls(bed, 1).size(), 1u);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(appLog_.contains("DEBUG", kLogcatRestartCategory,
                                 "restartCapture -- device-wide capture for session " + session_.toString() +
                                     " is unaffected by a pid change, left running"));
}

TEST_F(LogcatRestartTest, AppScopedCaptureOnTheSameProcessIsLeftRunning) {
    FakeToolBed bed(testing::logcatScenario());
    // The simulated app runs as pid 4100, so the lookup during the restart returns the pid already
    // being followed. It is found on the first try, which means no pause on the stepped clock and
    // no need for restartAsync.
    ASSERT_TRUE(follow(bed, "emulator-5554", "4100"));
    EXPECT_TRUE(restart("emulator-5554", kPackage, "launching the app"));
    EXPECT_EQ(pidofCalls(bed), 1u);
    EXPECT_EQ(logcatCalls(bed, 1).size(), 1u);
    EXPECT_TRUE(manager().isStreaming(session_));
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(appLog_.contains("DEBUG", kLogcatRestartCategory,
                                 "restartCapture -- session " + session_.toString() + " still on pid 4100, capture left running"));
}

TEST_F(LogcatRestartTest, AppGoneIsLookedUpSixTimesThenALaterLaunchRestartsTheCapture) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554", "4100"));
    runAdb(bed, {"-s", "emulator-5554", "shell", "am", "force-stop", kPackage});

    auto gone = restartAsync("emulator-5554", kPackage, "launching the app");
    // Six lookups have five pauses between them, 5 x 500 ms = 2.5 s in all. Waiting for the pause
    // with this number before moving the time keeps the two threads in step.
    for (std::size_t pause = 1; pause <= 5; ++pause) {
        clock_.waitForSleeps(pause);
        clock_.advance(500ms);
    }
    EXPECT_FALSE(gone.get());
    EXPECT_EQ(pidofCalls(bed), 6u);
    const auto sleeps = clock_.sleeps();
    // Only the first five entries are compared, since stopping the old stream after the last
    // lookup may add a wait of its own.
    EXPECT_EQ(std::vector<Duration>(sleeps.begin(), sleeps.begin() + 5), std::vector<Duration>(5, 500ms));
    EXPECT_FALSE(manager().isStreaming(session_));
    EXPECT_FALSE(manager().hasProcess(session_));
    // The closing line is written by a hand-over, so the hand-overs are drained before the log is
    // read. The exact byte count can be compared here because no new stream is adding to the
    // capture file.
    manager().drainHandovers();
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{
                                closedLine(),
                                "{WARN} LOGCAT CAPTURE NOT RESTARTED — the app process was not found after launching "
                                "the app. Later assertLogcat steps will find nothing."}));
    EXPECT_TRUE(appLog_.contains("WARN", kLogcatRestartCategory, "restartCapture -- pidof found nothing for session " + session_.toString()));

    runAdb(bed, {"-s", "emulator-5554", "shell", "monkey", "-p", kPackage, "-c", "android.intent.category.LAUNCHER", "1"});
    // The failed restart kept the capture's parameters, so this call can start it again without a
    // new startLogcat. The relaunched app has pid 4101 instead of 4100, and both the filter and
    // the recorded pid must follow it.
    EXPECT_TRUE(restart("emulator-5554", kPackage, "launching the app"));
    EXPECT_EQ(logcatCalls(bed, 2).back(), (Args{"-s", "emulator-5554", "logcat", "--pid=4101"}));
    EXPECT_EQ(manager().captureParams(session_)->pid, "4101");
    EXPECT_EQ(log_.lines().back(), "LOGCAT CAPTURE RESTARTED — following process 4101 after launching the app");
    testing::appendLogcatFrom("emulator-5554", 4101, "after the relaunch");
    EXPECT_TRUE(captured("after the relaunch"));
}

TEST_F(LogcatRestartTest, NewSerialRestartsADeviceWideCaptureOnThatDevice) {
    FakeToolBed bed(testing::logcatScenario("[]", true));
    ASSERT_TRUE(follow(bed, "emulator-5554"));
    // The changed serial is enough to replace a stream that is still open. With the old serial the
    // same call would leave a device-wide capture alone.
    EXPECT_TRUE(restart("emulator-5556", std::nullopt, "the emulator restarted"));
    EXPECT_EQ(logcatCalls(bed, 2), (std::vector<Args>{{"-s", "emulator-5554", "logcat"}, {"-s", "emulator-5556", "logcat"}}));
    EXPECT_EQ(manager().captureParams(session_)->serial, "emulator-5556");
    EXPECT_EQ(pidofCalls(bed), 0u);

    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 2u);
    // This is a prefix test: rfind with position 0 can match only at the start. The byte count is
    // left out because the second stream writes to the same file, so its size may have grown since
    // the line was logged.
    EXPECT_EQ(lines[0].rfind("LOGCAT CAPTURE CLOSED — ", 0), 0u);
    EXPECT_EQ(lines[1], "LOGCAT CAPTURE RESTARTED — following the whole device after the emulator restarted");
    bed.appendLogcat("emulator-5556", "on the new device");
    EXPECT_TRUE(captured("on the new device"));
}

TEST_F(LogcatRestartTest, ClosedDeviceWideCaptureIsStartedAgainAndCountsOn) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554"));
    bed.appendLogcat("emulator-5554", "first stream");
    ASSERT_TRUE(captured("first stream"));
    // The stop is announced first, because adb root then ends the stream from the device's side.
    LogcatManager::expectStop(session_);
    runAdb(bed, {"-s", "emulator-5554", "root"});
    ASSERT_TRUE(eventually([&] { return !LogcatManager::isLiveStream(session_); }));
    // Read only after the stream has ended, so the first total can no longer grow.
    const auto firstTotal = *manager().capturedBytes(session_);

    // Serial and scope are the same as before, yet a new process starts, because the leave-alone
    // rule holds only while the stream is open.
    EXPECT_TRUE(restart("emulator-5554", std::nullopt, "adb root restarted adbd"));
    EXPECT_EQ(log_.lines().back(), "LOGCAT CAPTURE RESTARTED — following the whole device after adb root restarted adbd");
    manager().stopAndAwaitLogcat(session_, 5);
    // The stop above lets the last bytes arrive before the count is compared with the file. The
    // total runs on across streams: with 40 bytes from the first and 60 from the second, 100 is
    // expected, not 60.
    EXPECT_EQ(manager().capturedBytes(session_), capture().size());
    EXPECT_GE(*manager().capturedBytes(session_), firstTotal);
}

TEST_F(LogcatRestartTest, FilteredCaptureWithoutPackageIsParkedUntilTheNextLaunch) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554", "4100"));
    // Without a package there is no app to look up, so the filtered stream is stopped and false is
    // returned. The parameters stay recorded, and the later restart with a package depends on
    // them.
    EXPECT_FALSE(restart(std::nullopt, std::nullopt, "the emulator restarted"));
    EXPECT_EQ(pidofCalls(bed), 0u);
    EXPECT_FALSE(manager().isStreaming(session_));
    EXPECT_TRUE(manager().captureParams(session_));
    EXPECT_EQ(log_.lines().back(),
              "LOGCAT CAPTURE PAUSED — the emulator restarted; it resumes when the app is launched again");

    // The pid is 4100 again, but the parked stream is closed, so this time the same pid does not
    // mean there is nothing to do.
    EXPECT_TRUE(restart("emulator-5554", kPackage, "launching the app"));
    EXPECT_EQ(log_.lines().back(), "LOGCAT CAPTURE RESTARTED — following process 4100 after launching the app");
}

TEST_F(LogcatRestartTest, PauseStopsOnlyAnOpenAppScopedStream) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554"));
    manager().suspendFilteredCapture(session_, reason("installing the app"));
    EXPECT_TRUE(manager().isStreaming(session_));
    EXPECT_TRUE(log_.lines().empty());
    manager().stopAndAwaitLogcat(session_, 5);

    // A new session id keeps the first, device-wide capture out of the second half of the test.
    session_ = Uuid::generate();
    ASSERT_TRUE(follow(bed, "emulator-5554", "4100"));
    // The same pause is requested through the hand-over interface, and it must act on the manager
    // the fixture holds. Stream and process go, while the recorded pid remains.
    LogcatManager::registryHandover()->pauseAppScopedCapture(session_, reason("installing the app"));
    EXPECT_FALSE(manager().isStreaming(session_));
    EXPECT_FALSE(manager().hasProcess(session_));
    EXPECT_EQ(manager().captureParams(session_)->pid, "4100");
    EXPECT_EQ(log_.lines().back(), "LOGCAT CAPTURE PAUSED — installing the app; it resumes when the app is launched again");
}

TEST_F(LogcatRestartTest, NoRecordedCaptureIsNothingToDo) {
    // No capture was started and no fake adb is set up, so the restart has to give up before it
    // needs a device.
    EXPECT_FALSE(restart("emulator-5554", kPackage, "launching the app"));
    EXPECT_TRUE(appLog_.contains("DEBUG", kLogcatRestartCategory,
                                 "restartCapture -- no capture recorded for session " + session_.toString() +
                                     ", nothing to do"));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(LogcatRestartTest, RefusedStartIsReportedAsNotComingUp) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554"));
    std::filesystem::remove(captureFile_);  // the new stream cannot open it
    // The other serial rules out leaving the stream alone, so a new start is really attempted.
    EXPECT_FALSE(restart("emulator-5556", std::nullopt, "the emulator restarted"));
    EXPECT_EQ(log_.lines().back(), "{WARN} LOGCAT CAPTURE NOT RESTARTED — the capture process did not come up after "
                                   "the emulator restarted. Later assertLogcat steps will find nothing.");
    EXPECT_TRUE(appLog_.contains("WARN", kLogcatRestartCategory,
                                 "restartCapture -- capture for session " + session_.toString() + " did not come up"));
}

// A stand-in adb whose output outlives it: a process outside its group holds the pipe open, so
// the stream does not close when the capture is stopped.
class StuckStream {
public:
    // The single quotes leave $$ to the inner shell, and exec keeps its pid, so the file names the
    // long sleep itself. setsid puts that process in a new session, out of reach of a signal to
    // adb's process group, while it still holds the inherited output pipe.
    explicit StuckStream(const TempDir& dir)
        : pidFile_(dir / "holder.pid"),
          script_(testing::writeScript(dir / "adb", "echo started; setsid sh -c 'echo $$ > \"" + pidFile_.string() +
                                                        "\"; exec sleep 600' &\nexec sleep 600")) {}
    ~StuckStream() {
        // Without this the holder would sleep on for up to 600 seconds. The test's locals go
        // before the fixture, so the pipe is closed by the time the manager joins its copy
        // threads.
        if (const auto pid = holderPid()) ::kill(*pid, SIGKILL);
    }
    const std::string& adb() const { return script_; }
    std::optional<pid_t> holderPid() const {
        std::optional<pid_t> pid;
        eventually([&] {
            const auto text = readFile(pidFile_).value_or("");
            // The shell creates the file before it writes the pid, so an empty file or one without
            // the final newline is read again later. An absent pid is returned if the wait runs
            // out.
            if (text.empty() || text.back() != '\n') return false;
            pid = static_cast<pid_t>(std::stol(text));
            return true;
        });
        return pid;
    }

private:
    // Must stay above script_, whose initializer puts this path into the script text.
    std::filesystem::path pidFile_;
    std::string script_;
};

TEST_F(LogcatRestartTest, OldStreamNotClosingWithinFiveSecondsStartsNoSecondProcess) {
    TempDir tools("logcat-stuck");
    StuckStream stuck(tools);
    ASSERT_TRUE(manager().startLogcat(session_, stuck.adb(), captureFile_, "emulator-5554", std::nullopt, log_.path()));
    ASSERT_TRUE(streaming());
    // The holder has to be running before the restart; otherwise the stop could end the script
    // before setsid has detached it, and the stream would close after all.
    ASSERT_TRUE(stuck.holderPid());

    auto refused = restartAsync("emulator-5556", std::nullopt, "the emulator restarted");
    // The restart's first sleep is its wait for the old stream to close, and moving the time by 5
    // s reaches that limit at once.
    clock_.waitForSleeps(1);
    clock_.advance(5s);
    EXPECT_FALSE(refused.get());
    EXPECT_TRUE(manager().isStreaming(session_));
    EXPECT_EQ(manager().captureParams(session_)->serial, "emulator-5554");
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{
                                "{WARN} LOGCAT CAPTURE NOT RESTARTED — the previous capture did not finish closing "
                                "after the emulator restarted. Later assertLogcat steps will find nothing."}));
    EXPECT_TRUE(appLog_.contains("WARN", kLogcatRestartCategory,
                                 "stopAndAwaitLogcat — timed out (5s) waiting for logcat flush, session " +
                                     session_.toString()));
    EXPECT_TRUE(appLog_.contains("WARN", kLogcatRestartCategory,
                                 "restartCapture -- previous stream for session " + session_.toString() +
                                     " did not flush in time; not starting a second one"));
    // The one start is the original capture; the refused restart launched nothing.
    EXPECT_EQ(startedLines(), 1);
}

TEST_F(LogcatRestartTest, RacingRestartsOfOneSessionStartOneProcess) {
    FakeToolBed bed(testing::logcatScenario("[]", true));
    ASSERT_TRUE(follow(bed, "emulator-5554"));
    auto first = restartAsync("emulator-5556", std::nullopt, "the emulator restarted");
    auto second = restartAsync("emulator-5556", std::nullopt, "the emulator restarted");
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    // Two starts are the original one and a single restart. Whichever call comes second finds a
    // device-wide stream already open on emulator-5556, leaves it alone and still returns true.
    EXPECT_EQ(startedLines(), 2);
    EXPECT_EQ(logcatCalls(bed, 2), (std::vector<Args>{{"-s", "emulator-5554", "logcat"}, {"-s", "emulator-5556", "logcat"}}));
    EXPECT_TRUE(manager().isStreaming(session_));
}

} // namespace
} // namespace kelvora
