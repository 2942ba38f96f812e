/*
 * Checks the early end of a session that has no test script: the emulator is told to stop, adb is
 * asked whether it is gone, and the session is stored as completed with a report. A scripted
 * runner plays adb and a manual clock counts the pauses, so nothing real is started or waited for.
 * Data goes from the stored session through finalizeEarly into the store, the session log, the app
 * log and the control registry, and the tests read all of these back. A session that is absent or
 * no longer running must leave them untouched, apart from a warning in the app log.
 */
#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/AndroidTestSupport.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestSessionRepository.h"
#include "platform/process/ShellTimeoutError.h"
#include "preparation/SessionEarlyFinalization.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/LogCapture.h"
#include "testing/SessionLogFile.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

class SessionEarlyFinalizationTest : public ::testing::Test {
protected:
    // Stores a session whose log folder and file are those of the fixture's log, the same ones
    // finalize() passes on. The returned id is the key for later reads from the store.
    Uuid addSession(TestSessionStatus status) {
        TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(),
                            Uuid::generate(), status, clock.now());
        session.avdName = "Pixel_7";
        session.startedAt = clock.now();
        session.logFolderPath = log.folder().string();
        session.logFilePath = log.path().string();
        sessions.insert(session);
        return session.id;
    }
    // Hands out pointers to fixture members, which outlive the call to finalizeEarly.
    EarlyFinalizationTools tools() {
        EarlyFinalizationTools t;
        t.device.runner = &runner;
        t.device.clock = &clock;
        t.device.settings = &settings;
        t.device.launched = &launched;
        t.controls = &controls;
        return t;
    }
    // Session and id are separate because the session may be absent while its id is still needed
    // for the warning.
    void finalize(const Uuid& id, std::optional<TestSession> session) {
        finalizeEarly(session, id, "/sdk/adb", "emulator-5554", log.folder(), log.path(), sessions, analyses,
                      RunText::verbatim("no test script"), {}, tools());
    }

    // The order of the members matters: the files below lie in this folder, settings refers to
    // defaults, and both repositories refer to store.
    TempDir dir{"kelvora-early-finish"};
    ManualClock clock;
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    LaunchedEmulators launched{dir.path() / "launched.json"};
    ModelStore store{dir.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    ScreenshotAnalysisRepository analyses{store};
    SessionControlRegistry controls;
    // Read by the runner at the time of each call, so a test can change it between two rounds.
    bool killTimesOut = false;
    // Whether adb still lists the emulator after the kill.
    bool stillListed = false;
    // The device listing is answered before the time-out is considered, so only the other calls,
    // here the kill, can time out.
    testing::ScriptedToolRunner runner{[this](const testing::ScriptedToolRunner::Call& call) {
        AndroidToolRunner::ProcessResult result;
        if (call.arguments == Args{"devices"}) {
            result.stdout = std::string("List of devices attached\n") + (stillListed ? "emulator-5554\tdevice\n" : "");
            return result;
        }
        if (killTimesOut) throw ShellTimeoutError(call.executable, call.timeout);
        return result;
    }};
    // Holds the calls of all rounds so far, in order; a test that runs several rounds must
    // remember where its own begin.
    std::vector<Args> calls() const {
        std::vector<Args> out;
        for (const auto& c : runner.calls()) out.push_back(c.arguments);
        return out;
    }
    testing::SessionLogFile log;
    testing::LogCapture appLog;
};

// All rounds share one fixture, so lines, calls and slept time are compared with their values from
// before the round.
TEST_F(SessionEarlyFinalizationTest, ARunningSessionIsStoppedCompletedAndReported) {
    struct Case {
        const char* name;
        bool killTimesOut;
        bool stillListed;
        int stopWait;
        Duration slept;
        std::string stopLine;
    };
    const std::string stopped = "{OK} EMULATOR STOPPED — serial=emulator-5554";
    const std::string listed = "{WARN} EMULATOR STILL LISTED AFTER STOP — serial=emulator-5554";
    // What counts is the listing and not the answer to the kill: a kill that timed out still ends
    // as stopped once the emulator is gone. An emulator gone at the first listing costs no pause,
    // even with a wait of 5. One that stays sleeps 4 s for a wait of 3, so the pauses may run past
    // the setting, and a wait of 0 allows none.
    for (const auto& c : {Case{"kill answered", false, false, 5, 0s, stopped},
                          Case{"kill timed out, emulator gone", true, false, 3, 0s, stopped},
                          Case{"kill timed out, emulator still listed", true, true, 3, 4s, listed},
                          Case{"no pause, still listed", false, true, 0, 0s, listed}}) {
        SCOPED_TRACE(c.name);
        killTimesOut = c.killTimesOut;
        stillListed = c.stillListed;
        const auto linesBefore = static_cast<std::ptrdiff_t>(log.lines().size());
        const auto callsBefore = runner.calls().size();
        settings.emulatorStopWait.set(c.stopWait);
        // Each round needs its own running session, because a completed one would be skipped.
        const auto id = addSession(TestSessionStatus::running);
        controls.registerBridge(id, std::make_shared<SessionControlBridge>(clock));
        std::vector<Uuid> ended;
        // Set again in each round, since the callback writes to this round's list by reference.
        controls.setOnControlEnded([&](const Uuid& ended_) { ended.push_back(ended_); });
        const auto before = clock.slept();

        finalize(id, sessions.fetch(id));

        // At least two new calls, a kill and a listing, must exist before they are read by index.
        ASSERT_GT(calls().size(), callsBefore + 1);
        EXPECT_EQ(calls()[callsBefore], (Args{"-s", "emulator-5554", "emu", "kill"}));
        EXPECT_EQ(calls().back(), (Args{"devices"}));
        EXPECT_EQ(clock.slept() - before, c.slept);
        const auto lines = log.lines();
        // Guards the range below, which would otherwise run past the end of the lines.
        ASSERT_GE(static_cast<std::ptrdiff_t>(lines.size()), linesBefore + 3);
        // The three lines must follow each other in this order; later lines are not looked at.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + linesBefore, lines.begin() + linesBefore + 3),
                  (std::vector<std::string>{"{WARN} EARLY COMPLETION — no test script", c.stopLine,
                                            "{ERR} SESSION COMPLETED — no test script"}));
        EXPECT_EQ(controls.bridge(id), nullptr);
        // One entry shows that the end was announced once and for this session.
        EXPECT_EQ(ended, std::vector<Uuid>{id});
        const auto stored = sessions.fetch(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status(), TestSessionStatus::completed);
        // Completed says that the session has ended, not that its run went well.
        EXPECT_EQ(stored->scriptSucceeded, false);
        EXPECT_TRUE(stored->finishedAt);
        EXPECT_EQ(stored->reportPath, (log.folder() / "report.html").string());
        EXPECT_TRUE(std::filesystem::exists(log.folder() / "report.html"));
        // Removed so that the next round's check finds a newly written report and not this one.
        std::filesystem::remove(log.folder() / "report.html");
    }
    EXPECT_TRUE(appLog.contains("INFO", "SessionCompletionService",
                                "[Finalize] no test script -- stopping AVD and finishing session"));
    EXPECT_TRUE(appLog.contains("DEBUG", "SessionCompletionService", "[Finalize] emulator stopped"));
}

// The status is checked before anything else happens, so these sessions cause no adb call, no
// pause and no report.
TEST_F(SessionEarlyFinalizationTest, AnAbsentOrNoLongerRunningSessionIsLeftAsItIs) {
    const auto missing = Uuid::generate();
    finalize(missing, std::nullopt);
    const auto stopped = addSession(TestSessionStatus::stopped);
    controls.registerBridge(stopped, std::make_shared<SessionControlBridge>(clock));
    finalize(stopped, sessions.fetch(stopped));

    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(clock.slept(), 0s);
    // A session that is skipped keeps its bridge, so its controls are not ended by this path.
    EXPECT_NE(controls.bridge(stopped), nullptr);
    EXPECT_EQ(sessions.fetch(stopped)->status(), TestSessionStatus::stopped);
    EXPECT_FALSE(sessions.fetch(stopped)->reportPath);
    // The skip is told in the app log alone; the session's own log stays empty.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(log.folder() / "report.html"));
    EXPECT_EQ(appLog.messages("WARN", "SessionCompletionService"),
              (std::vector<std::string>{
                  "[Finalize] finalizeEarly() -- skipped, session " + missing.toString() + " status nil (expected running)",
                  "[Finalize] finalizeEarly() -- skipped, session " + stopped.toString() +
                      " status stopped (expected running)"}));
}

} // namespace
} // namespace kelvora
