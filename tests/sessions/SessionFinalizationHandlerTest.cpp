/*
 * Drives the finalization handler through idle time-outs, the countdown alert and the user's
 * answers to it. A manual clock makes timers due, their work runs on the lifecycle queue, and the
 * age of a session's log file decides whether the session counts as idle. The callback that would
 * end a session merely records its id here, so stored sessions stay running unless a test changes
 * them. Handler operations are run on the queue, and the queue is drained before results are read.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "domain/TestSession.h"
#include "logs/SessionLogService.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionFinalizationHandler.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

class FinalizationTest : public ::testing::Test {
protected:
    FinalizationTest() {
        handler.onStopAvdAndTerminate = [this](const Uuid& id) { ended.push_back(id); };
    }
    // The handler is destroyed before the queue, being declared after it, so queued work that uses
    // the handler must be finished first.
    ~FinalizationTest() override { queue.sync(); }

    Uuid addSession(std::int64_t timeout = 120) {
        TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(),
                            Uuid::generate(), TestSessionStatus::running, clock.now());
        session.sessionTimeout = timeout;
        const auto folder = dir.path() / session.id.toString();
        std::filesystem::create_directories(folder);
        session.logFilePath = (folder / "session.log").string();
        testing::writeTextFile(folder / "session.log", "");
        sessions.insert(session);
        // Creating the file gave it the real time, which has no relation to the manual clock's
        // fixed start. It is reset so that the session counts as active right now.
        touch(session.id, clock.now());
        return session.id;
    }

    std::filesystem::path logFile(const Uuid& id) const { return dir.path() / id.toString() / "session.log"; }
    // Waits for the log writer first, since a write arriving later would overwrite the time set
    // here.
    void touch(const Uuid& id, TimePoint at) {
        SessionLogService::writeQueue().sync();
        std::filesystem::last_write_time(
            logFile(id), std::chrono::time_point_cast<std::filesystem::file_time_type::duration>(
                             std::chrono::file_clock::from_sys(at)));
    }
    std::string logText(const Uuid& id) const {
        SessionLogService::writeQueue().sync();
        return readFile(logFile(id)).value_or("");
    }

    // Runs an operation on the lifecycle queue, as the owner does.
    template <class F>
    void onQueue(F f) {
        queue.async(f);
        queue.sync();
    }
    void advance(Duration d) {
        clock.advance(d);
        queue.sync();
    }
    // False as well when the alert is up for a different session, which matters in tests with two
    // of them.
    bool alertFor(const Uuid& id) const {
        return handler.showFinalizationAlert.get() && handler.finalizationSessionId.get() == std::optional(id);
    }

    TempDir dir{"kelvora-finalization"};
    ManualClock clock{*parseIso8601("2026-12-16T05:00:00Z")};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    SerialWorkQueue queue{"lifecycle"};
    Scheduler scheduler{clock};
    SessionControlRegistry bridges;
    SessionFinalizationHandler handler{{sessions, queue, scheduler, clock, settings, bridges}};
    std::vector<Uuid> ended;
    testing::LogCapture log;
};

TEST_F(FinalizationTest, ALogWrittenDuringTheTimeOutArmsItAgainForTheRest) {
    struct Case {
        Duration writtenAfter;  // after arming
        Duration rearmed;
    };
    // Written 20 s after arming, the log is 100 s old at the 120 s check, which leaves 20 s.
    // Written after 400 ms, it is 119.6 s old, and the remaining 0.4 s is raised to 1 s.
    for (const auto& c : std::vector<Case>{{20s, 20s}, {400ms, 1s}}) {
        SCOPED_TRACE(std::to_string(c.rearmed.count()));
        const auto id = addSession(120);
        onQueue([&] { handler.scheduleFinalizationTimeout(id); });
        touch(id, clock.now() + c.writtenAfter);
        advance(120s);
        EXPECT_FALSE(handler.showFinalizationAlert.get());
        EXPECT_TRUE(handler.isTimeoutArmed(id));
        // Stops 100 ms short of the new deadline to show that the alert does not come early.
        advance(c.rearmed - 100ms);
        EXPECT_FALSE(handler.showFinalizationAlert.get());
        advance(100ms);
        EXPECT_TRUE(alertFor(id));
        EXPECT_EQ(handler.finalizationCountdown.get(), 5);
        // The extra time on offer equals the session's own time-out, here 120 s.
        EXPECT_EQ(handler.extraTimeSeconds.get(), 120);
        // Takes the alert down so that the next case starts without one.
        onQueue([&] { handler.cancelFinalizationTimers(id); });
        EXPECT_FALSE(handler.showFinalizationAlert.get());
    }
}

TEST_F(FinalizationTest, TheCountdownEndsTheSessionOnItsFifthTick) {
    const auto id = addSession(60);
    std::filesystem::remove(logFile(id));  // no log: idle at once
    onQueue([&] { handler.scheduleFinalizationTimeout(id); });
    advance(60s);
    ASSERT_TRUE(alertFor(id));
    // Four ticks bring the countdown from 5 to 1, and the session must not be ended yet.
    advance(4s);
    EXPECT_EQ(handler.finalizationCountdown.get(), 1);
    EXPECT_TRUE(ended.empty());
    advance(1s);
    EXPECT_EQ(ended, std::vector<Uuid>{id});
    EXPECT_FALSE(handler.showFinalizationAlert.get());
    EXPECT_FALSE(handler.finalizationSessionId.get());
    EXPECT_TRUE(log.contains("INFO", "SessionFinalizationHandler",
                             "⏱️ Finalization countdown reached 0 — stopping AVD and terminating session " +
                                 id.toString()));
    // Further time must not tick the finished countdown again and report the session twice.
    advance(10s);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(FinalizationTest, EverySessionKeepsItsOwnTimeOut) {
    const auto a = addSession(120);
    const auto b = addSession(200);
    onQueue([&] {
        handler.scheduleFinalizationTimeout(a);
        handler.scheduleFinalizationTimeout(b);
        handler.scheduleFinalizationTimeout(a);  // armed already: unchanged
    });
    EXPECT_TRUE(handler.isTimeoutArmed(a));
    EXPECT_TRUE(handler.isTimeoutArmed(b));
    onQueue([&] { handler.cancelFinalizationTimers(a); });
    EXPECT_FALSE(handler.isTimeoutArmed(a));
    EXPECT_TRUE(handler.isTimeoutArmed(b));
    // This passes the 120 s at which A would have been due, and B's alert still comes up, so
    // cancelling one timer left the other untouched.
    advance(200s);
    EXPECT_TRUE(alertFor(b));
}

TEST_F(FinalizationTest, ASessionDueWhileAnotherAlertShowsWaitsForIt) {
    // With 30 s, A's countdown begun at 100 s is still running when B falls due at 110 s. The
    // default of 5 would have ended A by then.
    settings.finalizationCountdown.set(30);
    const auto a = addSession(100);
    const auto b = addSession(110);
    onQueue([&] {
        handler.scheduleFinalizationTimeout(a);
        handler.scheduleFinalizationTimeout(b);
    });
    advance(100s);
    ASSERT_TRUE(alertFor(a));
    advance(10s);
    EXPECT_TRUE(alertFor(a));
    // There is room for one alert, so B is not dropped but armed again, and it tries once more a
    // second later.
    EXPECT_TRUE(handler.isTimeoutArmed(b));
    // Taken at 110 s, so A is due again at 210 s. Closing A's alert also clears the way for B at
    // 111 s.
    onQueue([&] { handler.finalizationTakeExtraTime(); });
    EXPECT_TRUE(logText(a).find("FINALIZATION — user selected 'Take extra 100 seconds'") != std::string::npos);
    advance(1s);
    EXPECT_TRUE(alertFor(b));
    // Confirming ends the session at once, without waiting for the countdown.
    onQueue([&] { handler.finalizationConfirm(); });
    EXPECT_EQ(ended, std::vector<Uuid>{b});
    EXPECT_NE(logText(b).find("FINALIZATION — user confirmed session termination"), std::string::npos);
    // A's extra time comes due 100 s after it was taken.
    advance(98s);
    EXPECT_FALSE(handler.showFinalizationAlert.get());
    // 111 s plus 98 s gave 209 s, and this last second reaches 210 s.
    advance(1s);
    EXPECT_TRUE(alertFor(a));
}

TEST_F(FinalizationTest, ARunningScriptIsNeverIdle) {
    const auto id = addSession(30);
    auto bridge = std::make_shared<SessionControlBridge>(clock);
    // The handler finds this flag through the registry, so a long silent step is not mistaken for
    // an idle session.
    bridge->isExecuting.set(true);
    bridges.registerBridge(id, bridge);
    onQueue([&] { handler.scheduleFinalizationTimeout(id); });
    for (int i = 0; i < 3; ++i) advance(30s);  // silent, but running: armed again each time
    EXPECT_FALSE(handler.showFinalizationAlert.get());
    EXPECT_TRUE(handler.isTimeoutArmed(id));
    bridge->isExecuting.set(false);
    advance(30s);
    EXPECT_TRUE(alertFor(id));
}

TEST_F(FinalizationTest, ExtraTimeIsDroppedForASessionThatEndedMeanwhile) {
    const auto id = addSession(300);
    onQueue([&] { handler.presentFinalizationPopup(id); });
    onQueue([&] { handler.finalizationTakeExtraTime(); });
    EXPECT_FALSE(handler.showFinalizationAlert.get());
    // The status changes in the store without the handler being told, so its timer still comes due
    // and has to look at the status before showing an alert.
    sessions.updateStatus(id, TestSessionStatus::interrupted);
    advance(300s);
    EXPECT_FALSE(handler.showFinalizationAlert.get());
    EXPECT_TRUE(ended.empty());

    // Confirming with no alert shown does nothing.
    onQueue([&] { handler.finalizationConfirm(); });
    EXPECT_TRUE(ended.empty());
}

TEST_F(FinalizationTest, AConnectorDrivenSessionIsSkippedOnceOnAHandlerWithThePredicate) {
    const auto id = addSession(10);
    // Marks this session as driven from outside. When its time-out comes due, it is dropped with
    // one log line instead of an alert.
    handler.isExternallyDrivenSession = [&](const Uuid& s) { return s == id; };
    onQueue([&] { handler.scheduleFinalizationTimeout(id); });
    advance(10s);
    // Ten more time-out lengths pass to show that the timer was not armed again; otherwise the
    // skip line would appear more than once.
    advance(100s);
    EXPECT_FALSE(handler.showFinalizationAlert.get());
    EXPECT_FALSE(handler.isTimeoutArmed(id));
    const auto text = logText(id);
    const std::string line = "FINALIZATION — skipped (MCP-driven run; lifecycle owned by connector/queue)";
    EXPECT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line), text.rfind(line));
    EXPECT_EQ(sessions.fetch(id)->status(), TestSessionStatus::running);
}

} // namespace
} // namespace kelvora
