// The capture's streams, their ends, the size cap, the footer and the process-wide registry.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include <sys/stat.h>

#include "devices/android/logcat/LogcatTestSupport.h"
#include "domain/TestSession.h"
#include "platform/process/ToolTestSupport.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::Args;
using testing::FakeToolBed;
using testing::eventually;

const std::string kCategory = "LogcatManager";

class LogcatManagerTest : public testing::LogcatFixture {};

TEST_F(LogcatManagerTest, DeviceLogLinesReachTheCaptureFileUntilStopped) {
    FakeToolBed bed(testing::logcatScenario());
    // These 17 bytes are the offset that the start message reports further down.
    writeFileAtomically(captureFile_, "kept from before\n");
    ASSERT_TRUE(follow(bed));
    EXPECT_TRUE(LogcatManager::isLiveStream(session_));
    EXPECT_EQ(LogcatManager::registeredManager(session_).get(), manager_.get());

    bed.appendLogcat("emulator-5554", "hello capture", "Probe");
    ASSERT_TRUE(captured("Probe   : hello capture\n")) << capture();
    EXPECT_EQ(capture().rfind("kept from before\n", 0), 0u);

    // Read while the process is still registered, because the log messages checked below name this
    // pid.
    const auto pid = manager().processId(session_);
    ASSERT_TRUE(pid);
    manager().stopLogcat(session_);
    // Both the closing line and capturedBytes count what the stream delivered, so the 17 bytes
    // that were already in the file are taken off.
    const auto streamBytes = capture().size() - std::string("kept from before\n").size();
    EXPECT_EQ(linesAfterStreamEnd(), (std::vector<std::string>{"LOGCAT CAPTURE CLOSED — " + std::to_string(streamBytes) +
                                                              " bytes captured"}));
    EXPECT_EQ(logcatCalls(bed, 1), (std::vector<Args>{{"logcat"}}));
    EXPECT_FALSE(LogcatManager::isLiveStream(session_));
    EXPECT_EQ(LogcatManager::registeredManager(session_), nullptr);
    // stopLogcat forgets the capture parameters but keeps the byte count, which stays readable
    // after the stream is gone. stopAndAwaitLogcat differs in keeping the parameters.
    EXPECT_EQ(manager().captureParams(session_), std::nullopt);
    EXPECT_EQ(manager().capturedBytes(session_), streamBytes);

    const auto id = session_.toString();
    EXPECT_TRUE(appLog_.contains("DEBUG", kCategory,
                                 "startLogcat() -- session=" + id + ", logFile=avd_logcat.log, serial=any, pid=all"));
    EXPECT_TRUE(appLog_.contains("DEBUG", kCategory, "startLogcat() -- file handle opened, offset=17"));
    EXPECT_TRUE(appLog_.contains("INFO", kCategory,
                                 "logcat started (pid=" + std::to_string(*pid) + ") -> avd_logcat.log"));
    EXPECT_TRUE(appLog_.contains("INFO", kCategory,
                                 "logcat process terminated (pid=" + std::to_string(*pid) + ") for session " + id));
    EXPECT_TRUE(appLog_.contains("INFO", kCategory,
                                 "logcat stream ended for session " + id + " -- " + std::to_string(streamBytes) +
                                     " bytes written (session total " + std::to_string(streamBytes) + ")"));
}

TEST_F(LogcatManagerTest, AppScopedStreamCarriesOnlyThatProcessesLines) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed, "emulator-5554", "4100"));
    // The unwanted line is sent first on purpose. Once the later line from the app has arrived,
    // the absence of this one means it was filtered out and not merely late.
    bed.appendLogcat("emulator-5554", "from the system");
    testing::appendLogcatFrom("emulator-5554", 4100, "from the app");
    ASSERT_TRUE(captured("from the app"));
    EXPECT_EQ(capture().find("from the system"), std::string::npos);
    EXPECT_EQ(logcatCalls(bed, 1), (std::vector<Args>{{"-s", "emulator-5554", "logcat", "--pid=4100"}}));
    EXPECT_EQ(manager().captureParams(session_),
              (LogcatManager::CaptureParams{adb(), captureFile_, "emulator-5554", true, "4100"}));
}

// When a stream ends by itself, the closing line depends on whether someone announced the end
// beforehand, not on the command that caused it. The two root cases run the same command and
// differ just in the announcement.
TEST_F(LogcatManagerTest, StreamEndIsClosedOnlyWhenItWasExpected) {
    struct Case {
        std::string name;
        bool expectFirst;
        Args endingCommand;
        std::string level;
    };
    const Case cases[] = {
        {"emulator killed", false, {"-s", "emulator-5554", "emu", "kill"}, "{WARN} LOGCAT CAPTURE STOPPED UNEXPECTEDLY — "},
        {"adb root announced", true, {"-s", "emulator-5554", "root"}, "LOGCAT CAPTURE CLOSED — "},
        {"adb root unannounced", false, {"-s", "emulator-5554", "root"}, "{WARN} LOGCAT CAPTURE STOPPED UNEXPECTEDLY — "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolBed bed(testing::logcatScenario());
        testing::SessionLogFile log;
        // A new session per case keeps the expectation flag, the process and the byte count of one
        // case out of the next.
        session_ = Uuid::generate();
        ASSERT_TRUE(manager().startLogcat(session_, adb(), captureFile_, "emulator-5554", std::nullopt, log.path()));
        ASSERT_TRUE(streaming());
        ASSERT_EQ(logcatCalls(bed, 1).size(), 1u);
        const auto pid = manager().processId(session_);
        // The announcement goes through the process-wide registry and names only the session, so
        // the caller needs no reference to the manager that owns the stream.
        if (c.expectFirst) LogcatManager::registryHandover()->expectStreamEnd(session_);
        EXPECT_EQ(manager().isStopExpected(session_), c.expectFirst);
        // The cases share one capture file, which keeps growing. The expected byte count is
        // therefore the growth past this size, not the size of the file.
        const auto before = capture().size();
        ASSERT_EQ(bed.run("adb", c.endingCommand).exitCode, 0);

        // The process disappearing does not mean the closing line is written yet. Draining the
        // handovers afterwards makes the session log complete before it is read.
        ASSERT_TRUE(eventually([&] { return !manager().hasProcess(session_); }));
        manager().drainHandovers();
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 is a starts-with test, so whatever follows the byte count is left
        // unchecked.
        EXPECT_EQ(lines[0].rfind(c.level + std::to_string(capture().size() - before) + " bytes captured", 0), 0u)
            << lines[0];
        // The announcement is used up by the end it was made for. If it stayed set, a later
        // unexpected end of the same session would be reported as a normal close.
        EXPECT_FALSE(manager().isStopExpected(session_));
        EXPECT_TRUE(appLog_.contains("INFO", kCategory,
                                     "logcat process auto-cleaned (pid=" + std::to_string(*pid) + ") for session " +
                                         session_.toString()));
        // The parameters stay for a restart.
        EXPECT_TRUE(manager().captureParams(session_));
    }
}

TEST_F(LogcatManagerTest, RawVolumeIsCopiedByteForByte) {
    std::string volume;
    // The bytes \xff and \xfe never occur in valid UTF-8, so a copy that decoded and re-encoded
    // text would alter the file. At about 3 MB the output also has to arrive in many pieces that
    // must join without gaps.
    for (int i = 0; volume.size() < 3'000'000; ++i) volume += "line " + std::to_string(i) + " \xff\xfe\x01 end\n";
    FakeToolBed bed(testing::logcatScenario(R"([{"tool": "adb", "argsGlob": ["logcat"], "stdoutFile": "volume.log",
                                                 "hang": true}])"));
    bed.writeFile("volume.log", volume);
    ASSERT_TRUE(start());
    ASSERT_TRUE(eventually([&] { return capture().size() == volume.size(); }));
    // Compared through EXPECT_TRUE so that a mismatch does not print two strings of 3 MB each.
    EXPECT_TRUE(capture() == volume);
    manager().stopLogcat(session_);
    EXPECT_EQ(linesAfterStreamEnd().back(), "LOGCAT CAPTURE CLOSED — " + std::to_string(volume.size()) + " bytes captured");
}

TEST_F(LogcatManagerTest, SecondStreamAppendsAndItsCapCountsFromTheFirst) {
    const std::string volume(400'000, 'v');
    FakeToolBed bed(testing::logcatScenario(R"([{"tool": "adb", "argsGlob": ["logcat"], "stdoutFile": "volume.log",
                                                 "hang": true}])"));
    bed.writeFile("volume.log", volume);
    // With a cap of 600,000, the first stream's 400,000 bytes fit. The second stream would fit too
    // if counted alone, so it can reach the cap only by continuing from the first one's total,
    // after 200,000 bytes of its own.
    manager_ = makeManager({.limits = {.cap = 600'000, .syncInterval = 262'144}});

    ASSERT_TRUE(start());
    ASSERT_TRUE(eventually([&] { return capture().size() == volume.size(); }));
    // Waits for the first stream to finish, so the second start begins from a settled total of
    // 400,000.
    manager().stopAndAwaitLogcat(session_, 5);
    EXPECT_EQ(manager().capturedBytes(session_), 400'000u);

    ASSERT_TRUE(start());
    ASSERT_TRUE(eventually([&] { return manager().capturedBytes(session_) > 400'000u; }));
    manager().drainHandovers();
    const auto total = capture().size();
    // The chunk that crossed the cap went in whole; nothing after it.
    EXPECT_GE(total, 600'000u);
    // 800,000 would mean that both streams were written in full and the cap had no effect.
    EXPECT_LT(total, 800'000u);
    EXPECT_EQ(manager().capturedBytes(session_), total);
    // The two lines count differently: the first gives the bytes of its own stream, which is also
    // the session total at that point, while the cap line gives the total over both streams.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{
                                "LOGCAT CAPTURE CLOSED — 400000 bytes captured",
                                "{WARN} LOGCAT CAPTURE STOPPED AT THE SIZE CAP — " + std::to_string(total) +
                                    " bytes captured. Nothing after this point is recorded, so later assertLogcat "
                                    "steps will find nothing."}));
    EXPECT_TRUE(appLog_.mentions(kCategory, " MB cap — stopping capture for session " + session_.toString()));
}

TEST_F(LogcatManagerTest, CapIsReportedAsSuchAfterAStopRequest) {
    // The stand-in adb writes only once the test opens the gate: the stop request comes first.
    TempDir tools("logcat-gate");
    const auto gate = tools / "gate";
    // Opening a FIFO for reading blocks until a writer opens it, so the script cannot get past its
    // cat before the test writes to the gate.
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // The script delivers 300,000 bytes, three times the cap set below, and then sleeps. Since it
    // does not exit after writing, the stream ends because of the cap and not because the output
    // ran out.
    const auto script = testing::writeScript(tools / "adb", "cat '" + gate.string() +
                                                                "' >/dev/null; head -c 300000 /dev/zero; exec sleep 600");
    manager_ = makeManager({.limits = {.cap = 100'000, .syncInterval = 262'144}});
    ASSERT_TRUE(manager().startLogcat(session_, script, captureFile_, std::nullopt, std::nullopt, log_.path()));
    ASSERT_TRUE(streaming());
    // Marks the stop as expected without ending the process. Reaching the cap must still win over
    // this mark, or the session log would claim an ordinary close although output was cut off.
    LogcatManager::expectStop(session_);
    ASSERT_TRUE(manager().isStopExpected(session_));
    // Opening the gate for writing releases the script's cat. The temporary stream closes at the
    // end of the statement, which gives cat its end of file and lets the output begin.
    std::ofstream(gate).put('\n');

    const auto lines = linesAfterStreamEnd();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("{WARN} LOGCAT CAPTURE STOPPED AT THE SIZE CAP — " + std::to_string(capture().size()), 0),
              0u);
    EXPECT_GE(capture().size(), 100'000u);
    manager().stopLogcat(session_);
}

TEST_F(LogcatManagerTest, StartRefusalsReturnFalseAndKeepTheSessionLog) {
    struct Case {
        std::string name;
        std::string adbPath;
        std::filesystem::path file;
        std::optional<std::string> pid;
        std::string level;
        std::string line;
    };
    // This path is deliberately never created. The capture file has to exist before the start, and
    // the check after the loop confirms that a refused start does not create it.
    const auto missing = log_.folder() / "missing.log";
    const Case cases[] = {
        {"empty adb path", "", captureFile_, std::nullopt, "WARN", "startLogcat() -- skipped, adb path is empty"},
        {"missing capture file", adb(), missing, std::nullopt, "ERROR",
         "startLogcat() -- cannot open log file for writing: " + missing.string()},
        {"pid that is not a number", adb(), captureFile_, "12; reboot", "ERROR",
         "startLogcat() -- refused, pid is not a number: 12; reboot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a reused session, the log path remembered from the previous case would satisfy the
        // check below without this start having stored anything.
        session_ = Uuid::generate();
        EXPECT_FALSE(manager().startLogcat(session_, c.adbPath, c.file, std::nullopt, c.pid, log_.path()));
        EXPECT_TRUE(appLog_.contains(c.level, kCategory, c.line));
        // The session log path is kept even when the start is refused, whereas the capture
        // parameters and the registry entry must not appear.
        EXPECT_EQ(manager().sessionLogURL(session_), log_.path());
        EXPECT_EQ(manager().captureParams(session_), std::nullopt);
        EXPECT_EQ(LogcatManager::registeredManager(session_), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(LogcatManagerTest, ArgumentsNameSerialAndPidOnlyWhenGiven) {
    struct Case {
        std::optional<std::string> serial, pid;
        Args args;
    };
    // The serial is an option of adb itself and has to come before the subcommand, while --pid
    // belongs to logcat and follows it.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"logcat"}},
        {"emulator-5554", std::nullopt, {"-s", "emulator-5554", "logcat"}},
        {std::nullopt, "4242", {"logcat", "--pid=4242"}},
        {"emulator-5554", "4242", {"-s", "emulator-5554", "logcat", "--pid=4242"}},
    };
    for (const auto& c : cases) EXPECT_EQ(LogcatManager::logcatArguments(c.serial, c.pid), c.args);
}

TEST_F(LogcatManagerTest, LaunchFailureLeavesTheParametersAndNoStream) {
    // True means that the up-front checks passed, not that a process is running. The launch
    // failure shows up later, as an error in the application log, which is why the next line has
    // to wait for it.
    EXPECT_TRUE(manager().startLogcat(session_, "/nonexistent/adb", captureFile_, std::nullopt, std::nullopt, log_.path()));
    ASSERT_TRUE(eventually([&] { return appLog_.contains("ERROR", kCategory, "Failed to start logcat: No such file or directory"); }));
    manager().drainHandovers();
    EXPECT_FALSE(manager().isStreaming(session_));
    EXPECT_TRUE(manager().captureParams(session_));
    // No stream was ever opened, so neither the failed launch nor the stop below may write a
    // closing line.
    EXPECT_TRUE(log_.lines().empty());

    manager().stopLogcat(session_);
    EXPECT_TRUE(appLog_.contains("DEBUG", kCategory, "stopLogcat() -- session=" + session_.toString() + ", hasLogFile=false"));
    EXPECT_TRUE(appLog_.contains("DEBUG", kCategory, "no logcat process found for session " + session_.toString()));
    // An explicit stop clears the parameters even when there is no process left to end.
    EXPECT_EQ(manager().captureParams(session_), std::nullopt);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(LogcatManagerTest, AnOldProcessesExitLeavesTheNewerOneInPlace) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed));
    const auto first = *manager().processId(session_);
    // A second start for the same session puts a new process in the table while the first one can
    // still exit later, which is the overlap this test is about.
    ASSERT_TRUE(start());
    ASSERT_TRUE(eventually([&] { return manager().processId(session_) != first; }));
    const auto second = *manager().processId(session_);

    ASSERT_EQ(::kill(first, SIGTERM), 0);
    // The /proc entry vanishes when the process has been reaped, not as soon as it dies. Waiting
    // for that and then draining gives a mistaken cleanup the chance to happen before the checks.
    ASSERT_TRUE(eventually([&] { return !std::filesystem::exists("/proc/" + std::to_string(first)); }));
    manager().drainHandovers();
    // Cleanup after an exit has to compare the pid as well as the session. Going by the session
    // alone, the first process's exit would remove the second one's entry.
    EXPECT_EQ(manager().processId(session_), second);
    EXPECT_FALSE(appLog_.mentions(kCategory, "auto-cleaned (pid=" + std::to_string(first) + ")"));
}

TEST_F(LogcatManagerTest, StopAndAwaitReturnsWhenTheStreamHasClosed) {
    FakeToolBed bed(testing::logcatScenario());
    manager().stopAndAwaitLogcat(session_, 5);  // nothing open: at once, silently
    EXPECT_TRUE(clock_.sleeps().empty());
    EXPECT_TRUE(appLog_.category(kCategory).empty());

    ASSERT_TRUE(follow(bed));
    // The clock never moves: only the stream's end can end the wait.
    manager().stopAndAwaitLogcat(session_, 5);
    EXPECT_FALSE(manager().isStreaming(session_));
    EXPECT_TRUE(appLog_.contains("INFO", kCategory,
                                 "stopAndAwaitLogcat — terminated logcat for session " + session_.toString() +
                                     ", awaiting flush"));
    // Read without draining anything first: by the time stopAndAwaitLogcat returns, the closing
    // line must already be in the session log.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{closedLine()}));
    EXPECT_TRUE(manager().captureParams(session_));  // kept for a restart
}

TEST_F(LogcatManagerTest, TerminateAllSparesOtherManagers) {
    auto other = makeManager();
    const auto otherSession = Uuid::generate();
    auto gone = makeManager();
    const auto goneSession = Uuid::generate();
    // A launch that cannot succeed still registers the session and stores its parameters, so the
    // three managers can be told apart without any real process. That is also why the message
    // below counts 0 processes.
    ASSERT_TRUE(manager().startLogcat(session_, "/nonexistent/adb", captureFile_, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(other->startLogcat(otherSession, "/nonexistent/adb", captureFile_, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(gone->startLogcat(goneSession, "/nonexistent/adb", captureFile_, std::nullopt, std::nullopt, std::nullopt));
    // Destroyed before terminateAll runs, so the shared registry has to cope with a session whose
    // manager no longer exists. Looking that session up must give null.
    gone.reset();

    manager().terminateAll();
    EXPECT_TRUE(appLog_.contains("DEBUG", kCategory, "LogcatManager.terminateAll() -- terminating 0 process(es)"));
    EXPECT_EQ(LogcatManager::registeredManager(session_), nullptr);
    EXPECT_EQ(LogcatManager::registeredManager(goneSession), nullptr);
    // The registry is shared by the whole process, so terminateAll has to remove its own sessions
    // and leave those of other living managers in place.
    EXPECT_EQ(LogcatManager::registeredManager(otherSession), other);
    EXPECT_EQ(manager().captureParams(session_), std::nullopt);
    EXPECT_TRUE(other->captureParams(otherSession));
}

TEST_F(LogcatManagerTest, TerminateAllEndsEveryStreamAsClosed) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed));
    manager().terminateAll();
    EXPECT_TRUE(appLog_.contains("INFO", kCategory, "terminateAll: logcat terminated for session " + session_.toString()));
    // terminateAll is a deliberate end, so the stream gets the normal closing line and not the
    // warning about an unexpected stop.
    EXPECT_EQ(linesAfterStreamEnd(), (std::vector<std::string>{closedLine()}));
    EXPECT_FALSE(manager().hasProcess(session_));
}

TEST_F(LogcatManagerTest, ManagerGoneEndsItsProcessesAndClearsTheLiveTable) {
    FakeToolBed bed(testing::logcatScenario());
    ASSERT_TRUE(follow(bed));
    const auto pid = *manager().processId(session_);
    // Drops the test's own reference. The registry must not keep the manager alive, or its process
    // would go on running and the lookups below would still find it.
    manager_.reset();
    EXPECT_FALSE(LogcatManager::isLiveStream(session_));
    EXPECT_EQ(LogcatManager::registeredManager(session_), nullptr);
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }));
    // Destruction ends the process without writing a closing line, unlike stopLogcat and
    // terminateAll.
    EXPECT_TRUE(log_.lines().empty());
}

// MARK: - Footer

TestSession footerSession() {
    // The id is fixed so that the full block can be compared literally. Test case, AVD and start
    // time are left unset, which is what yields the dashes and the N/A.
    TestSession s(Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), Platform::android, "Shop", "shop.apk",
                  Uuid::generate(), Uuid::generate(), TestSessionStatus::running, TimePoint{});
    return s;
}

TEST(LogcatFooterTest, BlockShowsTheSessionWithDashesAndElapsedTime) {
    // Used just for the elapsed time. The timestamp line is printed from the string passed
    // separately, so the two need not agree.
    const auto now = TimePoint{} + std::chrono::hours(500'000);
    auto bare = footerSession();
    const std::string rule(72, '=');
    EXPECT_EQ(LogcatManager::footerBlock(bare.id, bare, now, "2026-12-17 11:07:48.123"),
              "\n" + rule + "\nSESSION TERMINATED\n" + rule +
                  "\n"
                  "Timestamp   : 2026-12-17 11:07:48.123\n"
                  "Session ID  : E621E1F8-C36C-495A-93FC-0C247A3E6E5F\n"
                  "Application : Shop\n"
                  "File        : shop.apk\n"
                  "Test Case   : —\n"
                  "AVD         : —\n"
                  "Elapsed     : N/A\n" +
                  rule + "\n");

    struct Case {
        std::optional<std::string> avdName, avdDisplayName;
        Duration elapsed;
        std::string avdLine, elapsedLine;
    };
    // Fractions of a second are cut off, not rounded: 9,700 ms shows as 09. Hours are not folded
    // into days, so 100 hours print with three digits. A negative span is shown as zero, and the
    // display name takes precedence over the plain AVD name.
    const Case cases[] = {
        {"Pixel_7", std::nullopt, 3h + 5min + 9700ms, "AVD         : Pixel_7\n", "Elapsed     : 03:05:09\n"},
        {"Pixel_7", "Pixel 7 (API 34)", 100h + 59s, "AVD         : Pixel 7 (API 34)\n", "Elapsed     : 100:00:59\n"},
        {std::nullopt, std::nullopt, 999ms, "AVD         : —\n", "Elapsed     : 00:00:00\n"},
        {std::nullopt, std::nullopt, -5s, "AVD         : —\n", "Elapsed     : 00:00:00\n"},  // clock set back
    };
    for (const auto& c : cases) {
        auto s = footerSession();
        s.testCaseName = "Checkout";
        s.avdName = c.avdName;
        s.avdDisplayName = c.avdDisplayName;
        // Counts back from now, so the case of -5s gives a start five seconds in the future. The
        // cast brings the span to the precision of TimePoint.
        s.startedAt = now - std::chrono::duration_cast<TimePoint::duration>(c.elapsed);
        const auto block = LogcatManager::footerBlock(s.id, s, now, "t");
        SCOPED_TRACE(block);
        EXPECT_NE(block.find("Test Case   : Checkout\n"), std::string::npos);
        EXPECT_NE(block.find(c.avdLine), std::string::npos);
        EXPECT_NE(block.find(c.elapsedLine), std::string::npos);
    }
}

TEST_F(LogcatManagerTest, StopWithTheSessionAppendsTheFooterToItsLog) {
    writeFileAtomically(log_.path(), "last line\n");
    auto session = footerSession();
    session.logFilePath = log_.path().string();
    LogcatStopping& sessionEnd = manager();  // as the session end calls it
    sessionEnd.stopLogcatWithFooter(session_, session);
    const auto text = readLogText();
    // The block begins with its own newline, which is why an empty line separates it from the last
    // line of the log.
    EXPECT_EQ(text.rfind("last line\n\n" + std::string(72, '=') + "\nSESSION TERMINATED\n", 0), 0u) << text;
    // The timestamp comes from the manager's injected clock, so the expected text can be computed
    // exactly.
    EXPECT_NE(text.find("Timestamp   : " + LogcatManager::footerTimestamp(clock_.now()) + "\n"), std::string::npos);
    EXPECT_TRUE(appLog_.contains("INFO", kCategory, "Log finalized for session " + session_.toString()));
    // The flag reflects the session that was passed in. The launch failure test stops without one
    // and gets hasLogFile=false.
    EXPECT_TRUE(appLog_.contains("DEBUG", kCategory, "stopLogcat() -- session=" + session_.toString() + ", hasLogFile=true"));

    // A log file that is gone gets nothing, and no error.
    session.logFilePath = (log_.folder() / "gone.log").string();
    manager().stopLogcat(session_, &session);
    // Footer writes go through this queue. Without waiting for it, the check below could pass
    // simply because a write had not run yet.
    SessionLogService::writeQueue().sync();
    EXPECT_FALSE(std::filesystem::exists(log_.folder() / "gone.log"));
}

} // namespace
} // namespace kelvora
