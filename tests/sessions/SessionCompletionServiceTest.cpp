/*
 * Checks how SessionCompletionService turns the end of a run into a status, reason and log level,
 * and how it judges whether a session's device is alive. Liveness rests on DeviceLivenessRegistry,
 * which folds lifecycle events into one last state per device. The remaining tests write execution
 * metadata to a temporary directory and read it back, and check the messages logged once
 * preparation is complete.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/DeviceLivenessRegistry.h"
#include "report/ExecutionMetadataBuilder.h"
#include "sessions/SessionCompletionService.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using Service = SessionCompletionService;
using Level = SessionLogService::LogLevel;
using Status = TestSessionStatus;
const Uuid kSession = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");

// Builds a reason from the log string table. The key doubles as the English text, which the
// outcome test checks.
RunText sessionCompletionServiceLogString(const char* key) { return RunText(key, std::string(RunText::logStrings)); }

// Device loss is decided first, then a stop, then plain success or failure. The second expected
// field is the success flag: it stays empty when a run was cut short without a failed step, and is
// false once a step has failed, stopped or not.
TEST(SessionCompletionServiceTest, OutcomeTable) {
    struct Case {
        bool stopped, succeeded;
        StopInitiator initiator;
        bool deviceLost;
        Service::RunOutcome expected;
    };
    const std::vector<Case> cases{
        // A lost device wins over a stop.
        {true, true, StopInitiator::operator_, true, {Status::interrupted, std::nullopt, sessionCompletionServiceLogString("device lost"), Level::error}},
        {false, false, StopInitiator::connector, true, {Status::interrupted, std::nullopt, sessionCompletionServiceLogString("device lost"), Level::error}},
        {true, true, StopInitiator::operator_, false, {Status::stopped, std::nullopt, sessionCompletionServiceLogString("stopped by operator"), Level::warn}},
        {true, true, StopInitiator::connector, false, {Status::stopped, std::nullopt, sessionCompletionServiceLogString("stopped from the connector"), Level::warn}},
        {true, true, StopInitiator::skip, false, {Status::stopped, std::nullopt, sessionCompletionServiceLogString("skipped to the next script by operator"), Level::warn}},
        {true, true, StopInitiator::signOut, false, {Status::stopped, std::nullopt, sessionCompletionServiceLogString("stopped — signing out"), Level::warn}},
        // A failed step names the operator whoever stopped the run.
        {true, false, StopInitiator::connector, false, {Status::stopped, false, sessionCompletionServiceLogString("script failed, then stopped by operator"), Level::error}},
        {false, true, StopInitiator::signOut, false, {Status::completed, true, sessionCompletionServiceLogString("script completed"), Level::ok}},
        {false, false, StopInitiator::operator_, false, {Status::completed, false, sessionCompletionServiceLogString("script finished with errors"), Level::error}},
    };
    for (const auto& c : cases) {
        const auto outcome = Service::makeOutcome(c.stopped, c.succeeded, c.initiator, c.deviceLost);
        // Prints the expected reason on a mismatch, because the cases carry no names.
        EXPECT_EQ(outcome, c.expected) << c.expected.reason.en();
        EXPECT_EQ(outcome.reason.table(), "LogStrings");
        EXPECT_EQ(outcome.reason.key(), outcome.reason.en());
    }
}

// Only one identifier is looked up: the AVD name if there is one, otherwise the simulator's UDID.
// A device the registry has never heard of counts as alive, so a session is not called lost for
// want of events.
TEST(SessionCompletionServiceTest, DeviceAliveAsksTheRegistryForTheAvdThenTheSimulator) {
    DeviceLivenessRegistry registry;
    registry.record(DeviceLifecycleEvent::running("Pixel_7", "emulator-5554", Platform::android));
    // Pixel_8 is lost while SIM-1 is alive, so the case that names both shows which identifier is
    // used.
    registry.record(DeviceLifecycleEvent::lost("Pixel_8", "emulator-5556", Platform::android));
    // Appeared means booting, and a booting device already counts as alive.
    registry.record(DeviceLifecycleEvent::appeared("SIM-1", "SIM-1", Platform::iOS));
    registry.record(DeviceLifecycleEvent::stopped("SIM-2", Platform::iOS));

    struct Case {
        std::optional<std::string> avd, udid;
        bool alive;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, true},       // nothing to ask about
        {std::string(), std::string("SIM-2"), true}, // an empty AVD name is chosen and counts as alive
        {"Pixel_7", std::nullopt, true},
        {"Pixel_8", std::string("SIM-1"), false}, // the AVD name wins
        {std::nullopt, std::string("SIM-1"), true}, // booting
        {std::nullopt, std::string("SIM-2"), false},
        {"Unknown_AVD", std::nullopt, true}, // never heard of
    };
    for (const auto& c : cases) {
        TestSession session;
        session.avdName = c.avd;
        session.simulatorUdid = c.udid;
        EXPECT_EQ(Service::isSessionDeviceAlive(session, registry), c.alive)
            << c.avd.value_or("-") << " " << c.udid.value_or("-");
    }
}

TEST(SessionCompletionServiceTest, RegistryKeepsTheLastStateOfEachDevice) {
    DeviceLivenessRegistry registry;
    // Tests that the optional is empty, meaning nothing was recorded. The later comparisons with
    // false need a recorded state that is not alive.
    EXPECT_FALSE(registry.isAlive("Pixel_7"));
    registry.record(DeviceLifecycleEvent::appeared("Pixel_7", "emulator-5554", Platform::android));
    EXPECT_EQ(registry.state("Pixel_7"), DeviceRuntimeState::booting("emulator-5554"));
    registry.record(DeviceLifecycleEvent::bootCompleted("Pixel_7", "emulator-5554", Platform::android));
    EXPECT_EQ(registry.isAlive("Pixel_7"), true);
    registry.record(DeviceLifecycleEvent::stopping("Pixel_7", "emulator-5554", Platform::android));
    EXPECT_EQ(registry.isAlive("Pixel_7"), false);
    registry.record(DeviceLifecycleEvent::failed("Pixel_7", "boot timed out", Platform::android));
    // A failed state keeps the event's message, so the cause can still be read from the registry.
    EXPECT_EQ(registry.state("Pixel_7"), DeviceRuntimeState::failed("boot timed out"));
    EXPECT_EQ(registry.isAlive("Pixel_7"), false);
}

// Writes the metadata and reads it back, then repeats the write where it cannot succeed.
TEST(SessionCompletionServiceTest, MetadataIsWrittenFromTheAnalysesAndTraceAndAFailureIsOnlyLogged) {
    TempDir dir{"kelvora-completion"};
    // The clock stands still, so completedAt can be compared exactly.
    ManualClock clock(*parseIso8601("2025-03-14T09:26:53Z"));
    AnalysisSnapshot analysis{"shot_1.png", "Login button visible", true, *parseIso8601("2025-03-14T09:20:00Z"),
                              *parseIso8601("2025-03-14T09:20:02Z"), std::nullopt, "Is the login button shown?"};
    BrickTraceEntry entry;
    entry.stepIndex = 0;
    entry.brickType = "tap";
    entry.deviceLost = true;

    Service::writeExecutionMetadata(kSession, dir.path(), {analysis}, {entry}, clock);
    const auto read = ExecutionMetadataBuilder::read(dir.path());
    // Must stop the test on failure, as the lines below dereference the result.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sessionId, kSession);
    EXPECT_EQ(read->completedAt, clock.now());
    EXPECT_EQ(read->brickTrace, std::vector<BrickTraceEntry>{entry});
    ASSERT_EQ(read->analyses.size(), 1u);
    EXPECT_EQ(read->analyses[0].imageName, "shot_1.png");
    EXPECT_EQ(read->analyses[0].comment, analysis.comment);
    EXPECT_EQ(read->analyses[0].analysisDoneAt, analysis.analysisDoneAt);
    // The test puts no shot_1.png in the directory, and the entry that is read back has no hash.
    EXPECT_FALSE(read->analyses[0].sha256);

    testing::LogCapture log;
    // The directory does not exist. The write must not create it and must not throw, but leave a
    // single warning.
    const auto missing = dir.path() / "missing";
    Service::writeExecutionMetadata(kSession, missing, {}, {}, clock);
    EXPECT_FALSE(std::filesystem::exists(missing));
    const auto warnings = log.messages("WARN", "SessionCompletionService");
    ASSERT_EQ(warnings.size(), 1u) << log.dump();
    // A result of 0 from rfind with start position 0 means the text begins with this prefix. What
    // follows it is the error's own text and is not compared.
    EXPECT_EQ(warnings[0].rfind("execution_metadata.json not written: ", 0), 0u);
}

// The path is cut down to its file name in the first message, and the second names the session;
// their order is checked too.
TEST(SessionCompletionServiceTest, PreparationCompletedLogsTheLogcatFileNameAndTheSession) {
    testing::LogCapture log;
    Service::logPreparationCompleted(kSession, "/tmp/sessions/x/avd_logcat.log");
    EXPECT_EQ(log.messages("INFO", "SessionCompletionService"),
              (std::vector<std::string>{"Session preparation completed -- logcat capturing to avd_logcat.log",
                                        "[Task] preparation sequence completed for session " + kSession.toString()}))
        << log.dump();
}

} // namespace
} // namespace kelvora
