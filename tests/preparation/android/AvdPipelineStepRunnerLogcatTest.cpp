// The step runner's logcat step: its lines, the capture file and the hand-over to the manager.
#include <gtest/gtest.h>

#include "devices/android/logcat/LogcatTestSupport.h"
#include "preparation/android/AvdPipelineStepRunner.h"

namespace kelvora {
namespace {

using testing::FakeToolBed;

class StartLogcatCaptureTest : public testing::LogcatFixture {
protected:
    // The clock is the one tool set here, because adb, the log file and the manager are passed to
    // the step as arguments.
    AvdPipelineStepRunner runner() {
        AvdPipelineTools tools;
        tools.clock = &clock_;
        return AvdPipelineStepRunner(std::move(tools));
    }
};

TEST_F(StartLogcatCaptureTest, WritesTheStartLineWithoutStepAndCreatesTheCaptureFile) {
    FakeToolBed bed(testing::logcatScenario());
    // Removed first, so that its existence afterwards shows that the step created it.
    std::filesystem::remove(captureFile_);
    runner().startLogcatCapture(session_, adb(), "emulator-5554", captureFile_, log_.path(), manager(), 6);

    EXPECT_TRUE(std::filesystem::exists(captureFile_));
    // The session line leaves out the step number 6, while the app log line below carries it.
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"LOGCAT STARTED — file=avd_logcat.log"}));
    EXPECT_TRUE(appLog_.contains("INFO", "AvdPipelineStepRunner", " [6] Starting logcat → avd_logcat.log"));
    EXPECT_EQ(manager().captureParams(session_),
              (LogcatManager::CaptureParams{adb(), captureFile_, "emulator-5554", false, std::nullopt}));
    EXPECT_EQ(manager().sessionLogURL(session_), log_.path());
    // Waits for the stream to run before the fake device logs a line, then checks that the line
    // reaches the capture file.
    ASSERT_TRUE(streaming());
    bed.appendLogcat("emulator-5554", "captured through the step");
    EXPECT_TRUE(captured("captured through the step"));
}

TEST_F(StartLogcatCaptureTest, ExistingCaptureIsKeptAndEventsGoToTheGivenSessionLog) {
    // This text must survive: the step creates a missing capture file but does not empty one that
    // is there.
    writeFileAtomically(captureFile_, "earlier stream\n");
    testing::SessionLogFile sessionLog;
    // No adb to run: the capture is recorded and its launch fails in the background.
    runner().startLogcatCapture(session_, "/nonexistent/adb", std::nullopt, captureFile_, log_.path(), manager(), 9,
                                "4242", sessionLog.path());

    EXPECT_EQ(capture(), "earlier stream\n");
    EXPECT_EQ(log_.lines(), (std::vector<std::string>{"LOGCAT STARTED — file=avd_logcat.log, pid=4242"}));
    EXPECT_TRUE(appLog_.contains("INFO", "AvdPipelineStepRunner", " [9] Starting logcat → avd_logcat.log, pid=4242"));
    // Two logs are in play: the start line went to log_, while the manager is given the other log
    // for this session's later events.
    EXPECT_EQ(manager().sessionLogURL(session_), sessionLog.path());
    EXPECT_EQ(manager().captureParams(session_)->pid, "4242");
}

} // namespace
} // namespace kelvora
