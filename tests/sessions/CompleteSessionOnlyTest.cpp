/*
 * Runs SessionCompletionService::completeSessionOnly against a session store, a temporary log
 * folder and a hand-moved clock, then reads back what it left: the closing line in session.log,
 * the stored record, the metadata and report.html. makeSession prepares the session and its files,
 * complete() fills in the many arguments, and logText() waits for queued log writes before
 * reading. The tests cover the wording of the closing line, a full successful run, sessions
 * skipped because they are absent or not running, and a run where the status update and the
 * analysis fetch fail.
 */
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "control/DeviceLivenessRegistry.h"
#include "domain/script/ScriptStep.h"
#include "engine/StepExecutionOutcome.h"
#include "logs/SessionLogService.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestSessionRepository.h"
#include "report/ExecutionMetadataBuilder.h"
#include "sessions/SessionCompletionService.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using Service = SessionCompletionService;
using Level = SessionLogService::LogLevel;
using Status = TestSessionStatus;

// Builds a text from a key in the RunText::logStrings table; the log lines expected below show
// each key as its own wording.
RunText logString(const char* key) { return RunText(key, std::string(RunText::logStrings)); }

// Plays an analysis store that can't be read: the fetch throws, while insert is there only to
// complete the interface.
class BrokenAnalyses final : public ScreenshotAnalysisRepositoryProtocol {
public:
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid&) const override {
        throw std::runtime_error("store closed");
    }
    void insert(const ScreenshotAnalysis&) override {}
};

class CompleteSessionOnlyTest : public ::testing::Test {
protected:
    // Declaration order matters: the store's file lies in dir and both repositories are built on
    // store, so they are destroyed before it, and dir outlives them all.
    TempDir dir{"kelvora-complete"};
    ManualClock clock{*parseIso8601("2025-03-14T09:26:53Z")};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    ScreenshotAnalysisRepository analyses{store};

    // A running simulator session with its folder and empty log; stored unless told otherwise.
    TestSession makeSession(bool stored = true, Status status = Status::running) {
        TestSession session(Uuid::generate(), Platform::iOS, "Shop", "Shop.app", Uuid::generate(), Uuid::generate(),
                            status, clock.now());
        session.startedAt = clock.now();
        // A new UDID per session keeps its entries in the shared DeviceLivenessRegistry apart from
        // those of other cases.
        session.simulatorUdid = Uuid::generate().toString();
        const auto folder = dir.path() / session.id.toString();
        std::filesystem::create_directories(folder);
        testing::writeTextFile(folder / "session.log", "");
        session.logFolderPath = folder.string();
        session.logFilePath = (folder / "session.log").string();
        // The caller gets the same object either way, so a test can complete a session the
        // repository has never seen.
        if (stored) sessions.insert(session);
        return session;
    }

    // Both log paths are dereferenced, so the session must carry them, as those from makeSession
    // do. A null analysisRepository selects the fixture's own.
    void complete(const TestSession& session, const RunText& reason, std::optional<bool> succeeded, Status status,
                  const std::vector<StepExecutionOutcome>& outcomes = {}, const std::vector<ScriptStep>& steps = {},
                  Level level = Level::ok, bool deviceStopsAfterStop = false,
                  const ScreenshotAnalysisRepositoryProtocol* analysisRepository = nullptr) {
        Service::completeSessionOnly(session, session.id, *session.logFolderPath, *session.logFilePath, sessions,
                                     analysisRepository ? *analysisRepository : analyses, reason, succeeded, status,
                                     outcomes, steps, level, deviceStopsAfterStop, clock);
    }

    static std::string logText(const TestSession& session) {
        // Log lines are written through a queue; without this sync the file could be read before
        // the closing line has reached it.
        SessionLogService::writeQueue().sync();
        return readFile(*session.logFilePath).value_or("");
    }
};

TEST_F(CompleteSessionOnlyTest, ClosingLineFollowsStatusDeviceStateAndStopFlag) {
    struct Case {
        Status status;
        std::optional<DeviceLifecycleEvent::Kind> device; // none: the registry never heard of it
        bool deviceStopsAfterStop;
        RunText reason;
        std::string line;
    };
    using Kind = DeviceLifecycleEvent::Kind;
    // The stop flag or a lost device turns a stopped session's suffix into "device stopping"; a
    // running device without the flag gives "device kept running". An interrupted session is still
    // worded COMPLETED and, with its device lost, gets no suffix. In the last case the flag is set
    // but changes nothing for a completed session.
    const std::vector<Case> cases{
        {Status::stopped, Kind::running, false, logString("stopped by operator"),
         "SESSION STOPPED — stopped by operator (device kept running)"},
        {Status::stopped, Kind::running, true, logString("stopped by operator"),
         "SESSION STOPPED — stopped by operator (device stopping)"},
        {Status::stopped, Kind::lost, false, logString("stopped by operator"),
         "SESSION STOPPED — stopped by operator (device stopping)"},
        {Status::stopped, Kind::lost, true, logString("stopped by operator"),
         "SESSION STOPPED — stopped by operator (device stopping)"},
        {Status::interrupted, Kind::lost, false, logString("device lost"), "SESSION COMPLETED — device lost"},
        {Status::completed, std::nullopt, false, logString("script completed"),
         "SESSION COMPLETED — script completed (emulator kept running)"},
        {Status::completed, Kind::appeared, true, logString("script finished with errors"),
         "SESSION COMPLETED — script finished with errors (emulator kept running)"},
    };
    for (const auto& c : cases) {
        const auto session = makeSession();
        auto& registry = DeviceLivenessRegistry::shared();
        const auto& udid = *session.simulatorUdid;
        // An empty device matches none of these comparisons, so nothing is recorded for that UDID.
        if (c.device == Kind::running) registry.record(DeviceLifecycleEvent::running(udid, udid, Platform::iOS));
        if (c.device == Kind::appeared) registry.record(DeviceLifecycleEvent::appeared(udid, udid, Platform::iOS));
        if (c.device == Kind::lost) registry.record(DeviceLifecycleEvent::lost(udid, udid, Platform::iOS));

        complete(session, c.reason, std::nullopt, c.status, {}, {}, Level::warn, c.deviceStopsAfterStop);
        // The newline in the searched text pins the end of the line: in the interrupted case,
        // "SESSION COMPLETED — device lost" followed by a device suffix would not match.
        EXPECT_NE(logText(session).find("{WARN} " + c.line + "\n"), std::string::npos)
            << c.line << "\n" << logText(session);
        EXPECT_EQ(sessions.fetch(session.id)->status(), c.status) << c.line;
    }
}

TEST_F(CompleteSessionOnlyTest, CompletedRunStoresOutcomeMetadataAndReport) {
    const auto session = makeSession();
    ScreenshotAnalysis shot;
    // The session id ties this analysis to the run; complete() gets no list of analyses, only the
    // repository to fetch them from.
    shot.sessionId = session.id;
    shot.imageName = "shot_1.png";
    shot.analysisSuccess = true;
    shot.analysisResultMessage = "Login visible";
    shot.screenshotTakenAt = clock.now();
    analyses.insert(shot);

    StepExecutionOutcome passed;
    passed.stepIndex = 0;
    passed.brickType = BrickType::preflight;
    passed.success = true;
    passed.message = logString("Preflight passed");
    passed.attempts = 1;
    // The success flag, start time and device-lost flag are left at their defaults here, and the
    // trace checks below rely on that.
    StepExecutionOutcome stopped;
    stopped.stepIndex = 1;
    stopped.brickType = BrickType::tapButton;
    stopped.message = RunText::verbatim("Stopped by the operator");
    stopped.attempts = 2;
    stopped.stopped = true;
    stopped.skipped = true;
    stopped.pausedSeconds = 4.5;
    stopped.stoppedBy = StopInitiator::connector;
    const std::vector<ScriptStep> steps{ScriptStep(BrickType::preflight, 0, clock),
                                        ScriptStep(BrickType::tapButton, 1, clock)};

    // Moved after makeSession set startedAt, so the run lasts 75 seconds, 60 + 15, which the
    // report must show as 00:01:15.
    clock.advance(std::chrono::seconds(75));
    testing::LogCapture log;
    complete(session, logString("script completed"), true, Status::completed, {passed, stopped}, steps);

    EXPECT_NE(logText(session).find("{OK} SESSION COMPLETED — script completed (emulator kept running)"),
              std::string::npos)
        << logText(session);

    // Fetched again because the local session is a constant copy that still holds the values from
    // before completion.
    const auto stored = sessions.fetch(session.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status(), Status::completed);
    EXPECT_EQ(stored->scriptSucceeded, true);
    EXPECT_EQ(stored->finishedAt, clock.now());
    const auto report = std::filesystem::path(*session.logFolderPath) / "report.html";
    EXPECT_EQ(stored->reportPath, report.string());
    const auto html = readFile(report);
    ASSERT_TRUE(html);
    EXPECT_NE(html->find("00:01:15"), std::string::npos);

    const auto metadata = ExecutionMetadataBuilder::read(*session.logFolderPath);
    ASSERT_TRUE(metadata);
    ASSERT_EQ(metadata->analyses.size(), 1u);
    EXPECT_EQ(metadata->analyses[0].imageName, "shot_1.png");
    ASSERT_EQ(metadata->brickTrace.size(), 2u);
    const auto& first = metadata->brickTrace[0];
    EXPECT_EQ(first.brickType, "preflight");
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.attempts, 1);
    EXPECT_EQ(first.resultMessage, "Preflight passed");
    // resultMessage carries the plain text, while result carries the whole RunText as JSON, so
    // parsing it must give back an equal object.
    EXPECT_EQ(nlohmann::json::parse(*first.result).get<RunText>(), passed.message);
    EXPECT_FALSE(first.stoppedBy);
    const auto& second = metadata->brickTrace[1];
    EXPECT_EQ(second.stepIndex, 1);
    EXPECT_EQ(second.brickType, "tapButton");
    EXPECT_FALSE(second.success);
    EXPECT_TRUE(second.stopped);
    EXPECT_TRUE(second.skipped);
    EXPECT_EQ(second.pausedSeconds, 4.5);
    EXPECT_EQ(second.stoppedBy, "connector");
    EXPECT_FALSE(second.deviceLost);
    EXPECT_FALSE(second.startedAt);
    EXPECT_FALSE(second.messageEN);

    EXPECT_TRUE(log.contains("INFO", "SessionCompletionService",
                             "Session " + session.id.toString() +
                                 " marked completed (script completed) — emulator still running"))
        << log.dump();
}

TEST_F(CompleteSessionOnlyTest, SessionAbsentOrNotRunningIsOnlyLogged) {
    const auto stoppedSession = makeSession(true, Status::stopped);
    testing::LogCapture log;
    complete(stoppedSession, logString("script completed"), true, Status::completed);
    // With no session object there is no status to print, so the id passed separately identifies
    // it and the warning says nil.
    Service::completeSessionOnly(std::nullopt, stoppedSession.id, *stoppedSession.logFolderPath,
                                 *stoppedSession.logFilePath, sessions, analyses, logString("script completed"), true,
                                 Status::completed, {}, {}, Level::ok, false, clock);

    const auto id = stoppedSession.id.toString();
    EXPECT_EQ(log.messages("WARN", "SessionCompletionService"),
              (std::vector<std::string>{
                  "completeSessionOnly() -- skipped, session " + id + " status stopped (expected running)",
                  "completeSessionOnly() -- skipped, session " + id + " status nil (expected running)"}));
    // Neither call may touch the session log: it still holds just what makeSession wrote.
    EXPECT_EQ(logText(stoppedSession), "");
    const auto stored = sessions.fetch(stoppedSession.id);
    EXPECT_EQ(stored->status(), Status::stopped);
    EXPECT_FALSE(stored->scriptSucceeded);
    EXPECT_FALSE(stored->reportPath);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(*stoppedSession.logFolderPath) / "report.html"));
}

TEST_F(CompleteSessionOnlyTest, FailedStatusUpdateAndUnreadableAnalysesStillLeaveMetadataAndReport) {
    const auto session = makeSession(false); // never stored: every update fails
    const BrokenAnalyses broken;
    testing::LogCapture log;
    // The session object itself says running, so the running check passes and the work goes on to
    // the status update, which then fails.
    complete(session, logString("script finished with errors"), false, Status::completed, {}, {}, Level::error,
             false, &broken);

    const auto errors = log.messages("ERROR", "SessionCompletionService");
    // Exactly one error: the throwing analysis fetch adds none in this category and shows as an
    // empty list in the metadata.
    ASSERT_EQ(errors.size(), 1u) << log.dump();
    // rfind with position 0 can match only at the very start, which makes this a prefix test and
    // leaves the rest of the message open.
    EXPECT_EQ(errors[0].rfind("Failed to update status: ", 0), 0u);
    EXPECT_NE(logText(session).find("{ERR} SESSION COMPLETED — script finished with errors"), std::string::npos);
    const auto metadata = ExecutionMetadataBuilder::read(*session.logFolderPath);
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(metadata->analyses.empty());
    EXPECT_TRUE(metadata->brickTrace.empty());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(*session.logFolderPath) / "report.html"));
}

} // namespace
} // namespace kelvora
