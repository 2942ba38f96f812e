/*
 * Checks what ending a running session leaves behind: the stored status, the closing log line, the
 * execution metadata, the report and the callbacks. The fixture gives each session its own folder
 * under a temporary directory, and the handler finds a session's stop request and step progress
 * through two registries. A termination acts on a session that is still running; a repeated or
 * unknown one returns false and leaves a warning. Which files are written depends on the paths
 * stored with the session. Log lines go through a write queue, so it has to be drained before the
 * file is read.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "logs/SessionLogService.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestSessionRepository.h"
#include "report/ExecutionMetadataBuilder.h"
#include "sessions/SessionTerminationHandler.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/SerialWorkQueue.h"
#include "testing/LogCapture.h"
#include "testing/SessionEndFakes.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

class TerminationTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-termination"};
    // A fixed moment, so that start and end times do not depend on when the test runs.
    ManualClock clock{*parseIso8601("2025-03-14T09:26:53Z")};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    ScreenshotAnalysisRepository analyses{store};
    testing::FakeLogcat logcat;
    // Shared with the handler: tests register bridges and trackers here under the session id, and
    // the handler looks them up when it terminates that session.
    SessionControlRegistry bridges;
    StepProgressRegistry steps;
    SessionTerminationHandler handler{{sessions, analyses, logcat, clock, bridges, steps}};

    // A running session; with a folder, the folder and its empty log file exist.
    Uuid addSession(bool withFolder, bool withLogFile) {
        TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(),
                            Uuid::generate(), TestSessionStatus::running, clock.now());
        session.startedAt = clock.now();
        const auto folder = dir.path() / session.id.toString();
        if (withFolder) {
            std::filesystem::create_directories(folder);
            session.logFolderPath = folder.string();
        }
        // The tests request a log file only together with a folder. Either path stays unset
        // otherwise, which is what the handler goes by when it decides what to write.
        if (withLogFile) {
            testing::writeTextFile(folder / "session.log", "");
            session.logFilePath = (folder / "session.log").string();
        }
        // Inserted last, because the handler works from the stored session and would not see paths
        // set afterwards.
        sessions.insert(session);
        return session.id;
    }

    void addTracker(const Uuid& id) {
        auto tracker = std::make_shared<StepProgressTracker>();
        tracker->setBrickTypes({"launch", "tap", "wait"});
        // Four states stand against three brick types. The pending fourth step never ran, so the
        // trace should end with the running "wait" step as its third entry.
        tracker->setStepStates({StepExecutionState::succeeded(), StepExecutionState::failed("not found"),
                                StepExecutionState::running(), StepExecutionState::pending()});
        steps.registerTracker(tracker, id);
    }

    std::string logText(const Uuid& id) {
        // Waits until queued log lines are on disk; without this the read could miss the closing
        // line. A file that cannot be read yields an empty text.
        SessionLogService::writeQueue().sync();
        return readFile(dir.path() / id.toString() / "session.log").value_or("");
    }
};

TEST_F(TerminationTest, StatusAndClosingLineFollowTheStopRequestAndTheCause) {
    struct Case {
        TerminationCause cause;
        bool stopRequested;
        TestSessionStatus status;
        std::string line;
    };
    // The stop request alone decides the status: stopped if the user asked for it, otherwise
    // interrupted. The cause only changes the wording, so deviceLost appears with both outcomes.
    const std::vector<Case> cases{
        {TerminationCause::deviceLost, true, TestSessionStatus::stopped, "SESSION STOPPED — device lost while stopping"},
        {TerminationCause::deviceLost, false, TestSessionStatus::interrupted,
         "SESSION TERMINATED — device lost, session marked interrupted"},
        {TerminationCause::finalized, false, TestSessionStatus::interrupted,
         "SESSION TERMINATED — session finalized, session marked interrupted"},
        {TerminationCause::finalized, true, TestSessionStatus::stopped,
         "SESSION STOPPED — session finalized while stopping"},
        {TerminationCause::driverWindowClosed, false, TestSessionStatus::interrupted,
         "SESSION TERMINATED — driver window closed, session marked interrupted"},
    };
    for (const auto& c : cases) {
        const auto id = addSession(true, true);
        addTracker(id);
        // Without a registered bridge the handler has no stop request to find, which counts as
        // none having been made.
        if (c.stopRequested) {
            auto bridge = std::make_shared<SessionControlBridge>(clock);
            bridge->stopRequested.set(true);
            bridges.registerBridge(id, bridge);
        }
        // New for each round, and the callbacks are assigned again to record into them, so nothing
        // carries over from the previous case.
        std::vector<std::string> events;
        std::vector<BrickTraceEntry> handedOn;
        handler.onCancelFinalizationTimers = [&](const Uuid&) { events.push_back("timers"); };
        handler.onSessionsChanged = [&] { events.push_back("changed"); };
        handler.onSessionCompleted = [&](const Uuid&, const std::vector<BrickTraceEntry>& trace) {
            events.push_back("completed");
            handedOn = trace;
        };

        ASSERT_TRUE(handler.terminate(id, c.cause)) << c.line;
        const auto stored = sessions.fetch(id);
        EXPECT_EQ(stored->status(), c.status) << c.line;
        EXPECT_TRUE(stored->finishedAt) << c.line;
        // The order is part of the contract: pending timers are cancelled first, and completion is
        // announced after the session list has been told to reload.
        EXPECT_EQ(events, (std::vector<std::string>{"timers", "changed", "completed"})) << c.line;
        EXPECT_EQ(logcat.stopped.back(), id);
        // The bridge is gone from the registry afterwards, so a finished session can no longer be
        // controlled through it.
        EXPECT_FALSE(bridges.bridge(id));
        const auto log = logText(id);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // Compares both ways: the words must appear for a lost device and must be absent for any
        // other cause.
        EXPECT_EQ(log.find("device lost") != std::string::npos, c.cause == TerminationCause::deviceLost) << log;

        // Pending steps are left out; only a lost device marks the last executed one.
        ASSERT_EQ(handedOn.size(), 3u);
        EXPECT_TRUE(handedOn[0].success);
        EXPECT_EQ(handedOn[1].resultMessage, "not found");
        EXPECT_EQ(handedOn[2].brickType, "wait");
        // The mark belongs to the step that was running when the device went away, and not to the
        // earlier step that failed for its own reason.
        EXPECT_EQ(handedOn[2].deviceLost, c.cause == TerminationCause::deviceLost);
        EXPECT_FALSE(handedOn[1].deviceLost);

        const auto metadata = ExecutionMetadataBuilder::read(dir.path() / id.toString());
        ASSERT_TRUE(metadata);
        // The file and the completion callback must carry the same trace, including the device
        // lost mark.
        EXPECT_EQ(metadata->brickTrace, handedOn);
        EXPECT_EQ(stored->reportPath, (dir.path() / id.toString() / "report.html").string());
        EXPECT_TRUE(std::filesystem::exists(dir.path() / id.toString() / "report.html"));
    }
}

TEST_F(TerminationTest, ASecondTerminationAndAnUnknownSessionOnlyLogTheSkip) {
    const auto id = addSession(true, true);
    ASSERT_TRUE(handler.terminate(id, TerminationCause::deviceLost));
    // Reading drains the write queue, so this text already holds the closing line of the first
    // termination.
    const auto before = logText(id);
    int changes = 0;
    // Installed after the successful termination, so the counter covers just the two skipped
    // calls.
    handler.onSessionsChanged = [&] { ++changes; };

    testing::LogCapture log;
    EXPECT_FALSE(handler.terminate(id, TerminationCause::finalized));
    const auto unknown = Uuid::generate();
    EXPECT_FALSE(handler.terminate(unknown, TerminationCause::deviceLost));
    EXPECT_EQ(changes, 0);
    // An unchanged log shows that the second cause adds no closing line of its own, and the status
    // below remains the one set first.
    EXPECT_EQ(logText(id), before);
    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::interrupted);
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "terminate() -- skipped, session " + id.toString() +
                                 " status is interrupted (expected running)"))
        << log.dump();
    EXPECT_TRUE(log.contains("WARN", "SessionTerminationHandler",
                             "terminate() -- skipped, session " + unknown.toString() + " status is nil (expected running)"))
        << log.dump();
}

// Covers the sessions that lack paths. Termination still succeeds for them; it must not create a
// folder, and reportPath stays empty when no report is written.
TEST_F(TerminationTest, FilesAreWrittenOnlyWhereTheSessionHasPaths) {
    const auto bare = addSession(false, false);
    ASSERT_TRUE(handler.terminate(bare, TerminationCause::finalized));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / bare.toString()));
    EXPECT_FALSE(sessions.fetch(bare)->reportPath);

    // A folder without a log file gets the metadata (with an empty trace) but no report.
    const auto folderOnly = addSession(true, false);
    ASSERT_TRUE(handler.terminate(folderOnly, TerminationCause::deviceLost));
    const auto metadata = ExecutionMetadataBuilder::read(dir.path() / folderOnly.toString());
    ASSERT_TRUE(metadata);
    // No tracker was registered for this session, so there is no last step to mark even though the
    // device was lost.
    EXPECT_TRUE(metadata->brickTrace.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / folderOnly.toString() / "report.html"));
    EXPECT_FALSE(sessions.fetch(folderOnly)->reportPath);
}

} // namespace
} // namespace kelvora
