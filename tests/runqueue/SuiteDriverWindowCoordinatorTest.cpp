// The Test Driver window's logic behind a fake window host: the toolchain check before a
// run, opening, and the close flows with their confirmation.
#include <algorithm>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "preflight/ToolchainAvailability.h"
#include "runqueue/SuiteDriverWindowCoordinator.h"
#include "runqueue/HeadlessSuiteDriverWindowHost.h"
#include "runqueue/SuiteDriverWindowHost.h"
#include "testing/LogCapture.h"
#include "testing/SuiteDriverBench.h"

namespace kelvora {
namespace {

using S = RunPlanCaseStatus;
using K = ToolchainCheckKind;

// Answers from a snapshot that the test sets and counts refresh requests. Nothing changes by
// itself: a refresh produces no new snapshot, and the observers are dropped without being called.
class FakeAvailability final : public ToolchainAvailability {
public:
    std::optional<ToolchainSnapshot> snapshot() const override { return current; }
    bool isRefreshing() const override { return false; }
    // Shares its counter with refresh, so the tests see that a refresh was asked for but not which
    // of the two was used.
    void refreshIfStale() override { ++refreshes; }
    void refresh() override { ++refreshes; }
    std::optional<ToolchainOverrideRejection> applyOverride(ToolchainCheckKind, const std::string&) override {
        return std::nullopt;
    }
    void clearOverride(ToolchainCheckKind) override {}
    Connection observeSnapshot(std::function<void()>) override { return {}; }
    Connection observeRefreshing(std::function<void(bool)>) override { return {}; }

    // Every kind passes except the given ones.
    void failing(const std::vector<K>& kinds) {
        ToolchainSnapshot s;
        // Walks the full list of kinds instead of the argument, so the rows come in the fixed
        // order whatever order the test names them in: {avds, adb} still gives adb before avds.
        for (const auto kind : allToolchainCheckKinds) {
            ToolchainRow row;
            row.kind = kind;
            row.isOk = std::find(kinds.begin(), kinds.end(), kind) == kinds.end();
            s.rows.push_back(row);
        }
        current = s;
    }

    // Empty until failing is called, which is the state before the first toolchain check has
    // ended.
    std::optional<ToolchainSnapshot> current;
    int refreshes = 0;
};

// Writes the calls down as text in one list, so their order can be compared too. It does not call
// back into the coordinator, so a test that plays the user closing the window has to call
// handleWindowClosedByUser itself.
class SuiteDriverWindowCoordinatorFakeHost final : public SuiteDriverWindowHost {
public:
    void openWindow(bool activate) override { events.push_back(std::string("open activate=") + (activate ? "1" : "0")); }
    void bringForward(bool activate) override {
        events.push_back(std::string("front activate=") + (activate ? "1" : "0"));
    }
    void closeWindow() override { events.push_back("close"); }
    // Hands the list over and leaves an empty one, so each check covers just the calls since the
    // last take.
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// Adds a coordinator with scripted answers to the driver bench. The closures read the choice
// fields when they are called, not when they are built, so a test can change an answer between two
// questions.
struct CoordinatorBench : testing::SuiteDriverBench {
    explicit CoordinatorBench(bool withAvailability = true) {
        installRunner();
        // Stop all would otherwise wait for sessions to end, and the fake ones do not end by
        // themselves.
        driver.setWaitUntilStopped([](const std::shared_ptr<SessionControlBridge>&, double) {});
        // Built in the constructor body, when the members it refers to already exist, although
        // they are declared further down.
        coordinator = std::make_unique<SuiteDriverWindowCoordinator>(SuiteDriverWindowCoordinator::Dependencies{
            driver, host, tasks, withAvailability ? &availability : nullptr, [this] { ++panels; },
            [this](Platform platform, const std::vector<ToolchainRow>& rows) {
                prompted.emplace_back(platform, rows);
                return blockedChoice;
            },
            [this](SuiteDriverWindowCoordinator::CloseSummary summary) {
                summaries.push_back(summary);
                // Runs after the summary was made and before the answer is given, which is where
                // the queue can move on while the user is still reading the question.
                if (whileAsked) whileAsked();
                return closeChoice;
            }});
    }

    // Holds the coordinator's own background work until runAll, apart from the device shutdowns
    // that the base bench holds.
    testing::HeldTasks tasks;
    FakeAvailability availability;
    SuiteDriverWindowCoordinatorFakeHost host;
    int panels = 0;
    std::vector<std::pair<Platform, std::vector<ToolchainRow>>> prompted;
    RunBlockedChoice blockedChoice = RunBlockedChoice::cancel;
    std::vector<SuiteDriverWindowCoordinator::CloseSummary> summaries;
    CloseConfirmChoice closeChoice = CloseConfirmChoice::cancel;
    std::function<void()> whileAsked;
    // Declared last and so destroyed first, while the host, the tasks and the availability it
    // refers to are still alive.
    std::unique_ptr<SuiteDriverWindowCoordinator> coordinator;
};

std::vector<K> kindsOf(const std::vector<ToolchainRow>& rows) {
    std::vector<K> kinds;
    for (const auto& row : rows) kinds.push_back(row.kind);
    return kinds;
}

// A failing row stops a run just when it matters to the run's platform. In the fourth row avds,
// adb and buildTools fail for Android, yet the prompt lists adb and avds: buildTools does not
// block. Failing command line tools do not block iOS either. Without a snapshot the state is
// unknown, and the run goes ahead.
TEST(SuiteDriverWindowCoordinatorTest, OnlyThePlatformsBlockingRowsStopARun) {
    struct Row {
        const char* name;
        bool snapshot;
        std::vector<K> failing;
        Platform platform;
        RunBlockedChoice choice;
        // None means that the run may go on; a value is the reason it was turned down.
        std::optional<RunEnqueueOutcome> outcome;
    };
    const Row rows[] = {
        {"no snapshot yet", false, {}, Platform::iOS, RunBlockedChoice::cancel, std::nullopt},
        {"only command line tools", true, {K::commandLineTools}, Platform::iOS, RunBlockedChoice::cancel, std::nullopt},
        {"android rows never block iOS", true, {K::adb, K::androidSdk}, Platform::iOS, RunBlockedChoice::cancel,
         std::nullopt},
        {"adb and avds, cancelled", true, {K::avds, K::adb, K::buildTools}, Platform::android,
         RunBlockedChoice::cancel, RunEnqueueOutcome::blockedCancelled},
        {"adb and avds, fix", true, {K::adb, K::avds}, Platform::android, RunBlockedChoice::fix,
         RunEnqueueOutcome::blockedFixRequested},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CoordinatorBench b;
        if (row.snapshot) b.availability.failing(row.failing);
        b.blockedChoice = row.choice;
        testing::LogCapture log;
        EXPECT_EQ(b.coordinator->preflightToolchain(row.platform), row.outcome);
        // The refresh is started, never awaited.
        EXPECT_EQ(b.availability.refreshes, 0);
        // One refresh is queued per check, whether the run is blocked or not. The decision rests
        // on the snapshot at hand, and the refresh serves the next one.
        EXPECT_EQ(b.tasks.size(), 1u);
        b.tasks.runAll();
        EXPECT_EQ(b.availability.refreshes, 1);
        const auto lines = log.category("SuiteDriverWindowCoordinator");
        if (!row.outcome) {
            EXPECT_TRUE(b.prompted.empty());
            EXPECT_TRUE(lines.empty()) << log.dump();
            continue;
        }
        ASSERT_EQ(b.prompted.size(), 1u);
        // Holds for the whole table because both blocked rows are Android rows.
        EXPECT_EQ(b.prompted[0].first, Platform::android);
        EXPECT_EQ(kindsOf(b.prompted[0].second), (std::vector<K>{K::adb, K::avds}));  // row order
        const bool fix = row.choice == RunBlockedChoice::fix;
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "WARN ⛔️ Run blocked — Android tooling unavailable: adb, avds",
                             fix ? "INFO ⛔️ Run blocked — user chose Fix, opening the environment panel"
                                 : "INFO ⛔️ Run blocked — user cancelled"}));
        EXPECT_EQ(b.panels, fix ? 1 : 0);
        EXPECT_EQ(SuiteDriverWindowCoordinator::blockedPromptMessage(Platform::android),
                  "Android is not ready on this machine");
        // The same two rows appear under longer names for the user, while the log line above uses
        // the short ones.
        EXPECT_EQ(SuiteDriverWindowCoordinator::blockedPromptDetail(b.prompted[0].second),
                  "This run cannot start. Not working: adb, Android Virtual Devices (AVD).");
    }

    // Without an availability every run goes through and nothing happens.
    CoordinatorBench none(false);
    testing::LogCapture log;
    EXPECT_FALSE(none.coordinator->preflightToolchain(Platform::android));
    EXPECT_EQ(none.tasks.size(), 0u);
    EXPECT_TRUE(log.category("SuiteDriverWindowCoordinator").empty());

    // Fix without an environment panel still reports it.
    testing::SuiteDriverBench bare;
    SuiteDriverWindowCoordinatorFakeHost host;
    FakeAvailability availability;
    // Xcode blocks iOS, which the table above does not cover. The empty function after the
    // availability is the missing panel: the choice still decides the outcome, and the empty
    // function must not be called.
    availability.failing({K::xcode});
    SuiteDriverWindowCoordinator fixOnly({bare.driver, host, bare.held, &availability, {},
                                          [](Platform, const std::vector<ToolchainRow>&) { return RunBlockedChoice::fix; },
                                          {}});
    EXPECT_EQ(fixOnly.preflightToolchain(Platform::iOS), RunEnqueueOutcome::blockedFixRequested);
}

// The coordinator itself remembers that a window is open and turns later calls into bringForward.
// The activate flag is passed on as given, and just the opening leaves a log line.
TEST(SuiteDriverWindowCoordinatorTest, ShowingOpensOnceThenBringsTheWindowForward) {
    CoordinatorBench b;
    testing::LogCapture log;
    b.coordinator->showWindow(false);
    b.coordinator->showWindow(false);
    b.coordinator->showWindow(true);
    EXPECT_EQ(b.host.take(), (std::vector<std::string>{"open activate=0", "front activate=0", "front activate=1"}));
    EXPECT_EQ(log.category("SuiteDriverWindowCoordinator"),
              std::vector<std::string>{"INFO 🪟 SuiteDriver window opened (activate=false)"});
    EXPECT_TRUE(b.coordinator->isWindowOpen());
}

// A finished execution in the history does not count as work, so the close is granted without a
// question. The close then empties the history and stops the watcher.
TEST(SuiteDriverWindowCoordinatorTest, ClosingAnIdleDriverAsksNothingAndResetsIt) {
    CoordinatorBench b;
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        s.changePipeline([&](SuiteDriverPipeline& p) { p.appendToHistory(testing::queueExecution({S::done})); });
    });
    b.driver.startCompletionWatcher();
    b.coordinator->showWindow(true);
    // Starts after the window was shown, so the line about opening is not part of the comparison.
    testing::LogCapture log;
    EXPECT_TRUE(b.coordinator->confirmClose());
    EXPECT_TRUE(b.summaries.empty());
    b.coordinator->handleWindowClosedByUser();
    EXPECT_EQ(log.category("SuiteDriverWindowCoordinator"),
              std::vector<std::string>{"INFO 🪟 SuiteDriver window closed by user (hasActiveWork=false)"});
    const auto state = b.driver.snapshot();
    EXPECT_TRUE(state.pipeline.history.empty());
    EXPECT_FALSE(state.completionWatcherRunning);
    EXPECT_FALSE(b.coordinator->isWindowOpen());
    EXPECT_EQ(b.tasks.size(), 0u);  // no leftover to stop
}

// A true answer lets the window close now. Stop all answers false all the same, because the stop
// takes time: a background task stops the queue, then closes the window through the host and
// resets the driver.
TEST(SuiteDriverWindowCoordinatorTest, ClosingWithWorkAsksThenStopsAllBeforeClosing) {
    CoordinatorBench b;
    b.enqueue({"A"});
    b.enqueue({"B"});
    b.enqueue({"C"});
    b.coordinator->showWindow(true);
    b.host.take();
    testing::LogCapture log;

    // Cancel keeps the window and changes nothing.
    EXPECT_FALSE(b.coordinator->confirmClose());
    // One running case and two waiting executions: A was started by its enqueue, B and C stand
    // behind it.
    EXPECT_EQ(b.summaries, (std::vector<SuiteDriverWindowCoordinator::CloseSummary>{{1, 2}}));
    EXPECT_EQ(log.messages("DEBUG", "SuiteDriverWindowCoordinator"),
              std::vector<std::string>{"🪟 SuiteDriver close-confirm — user cancelled"});
    EXPECT_FALSE(b.coordinator->closeApproved());
    EXPECT_EQ(b.tasks.size(), 0u);
    EXPECT_EQ(b.driver.pipeline().pending.size(), 2u);

    // Stop all: the window stays open until stop all has returned.
    b.closeChoice = CloseConfirmChoice::stopAll;
    // False as with Cancel, so a caller needs closeApproved to tell "not yet" from "no".
    EXPECT_FALSE(b.coordinator->confirmClose());
    EXPECT_TRUE(b.coordinator->closeApproved());
    EXPECT_TRUE(b.coordinator->isWindowOpen());
    EXPECT_TRUE(b.host.take().empty());
    // The user has already agreed. A second question could be cancelled while the stop is under
    // way, so none is asked and the summary count stays at 2.
    EXPECT_TRUE(b.coordinator->confirmClose());  // granted at once while stopping
    EXPECT_EQ(b.summaries.size(), 2u);
    b.tasks.runAll();
    // The window is closed by the task after the stop, not by the earlier calls, which is why the
    // host's list was still empty above.
    EXPECT_EQ(b.host.take(), std::vector<std::string>{"close"});
    EXPECT_TRUE(b.driver.pipeline().isEmpty());
    // Stopped executions land in the history first, as the test with the replaced window shows;
    // the reset empties it.
    EXPECT_TRUE(b.driver.pipeline().history.empty());  // reset after the stop
    EXPECT_FALSE(b.coordinator->isWindowOpen());
    EXPECT_FALSE(b.coordinator->closeApproved());
    // The second line says false because the stop had already emptied the pipeline when the close
    // was handled.
    EXPECT_EQ(log.messages("INFO", "SuiteDriverWindowCoordinator"),
              (std::vector<std::string>{"🪟 SuiteDriver close-confirm — user chose Stop all",
                                        "🪟 SuiteDriver window closed by user (hasActiveWork=false)"}));
}

// What to stop is decided when the stop runs, not from the summary the user saw. With an older
// picture of the queue, the case that started during the question would keep running behind a
// closed window.
TEST(SuiteDriverWindowCoordinatorTest, ACaseStartedWhileTheQuestionIsUpIsStoppedToo) {
    CoordinatorBench b;
    // Makes the runner decline, so that A is still pending when the question comes up and can
    // start in the middle of it.
    b.answer = false;
    b.enqueue({"A"});  // the case runner declined: the case waits, pending
    b.coordinator->showWindow(true);
    std::shared_ptr<SessionControlBridge> bridge;
    b.whileAsked = [&] {
        b.answer = true;
        b.driver.startCurrentCaseIfReady();
        bridge = std::make_shared<SessionControlBridge>(b.clock);
        // The bridge has to be registered under the session that the start has just created, since
        // stop all reaches a running case through it.
        b.bridges.registerBridge(b.sessionOf(0), bridge);
    };
    b.closeChoice = CloseConfirmChoice::stopAll;
    EXPECT_FALSE(b.coordinator->confirmClose());
    b.tasks.runAll();
    ASSERT_TRUE(bridge);
    EXPECT_TRUE(bridge->stopRequested.get());
    // The stop counts as the user's, although it is carried out by a background task.
    EXPECT_EQ(bridge->stopInitiator.get(), StopInitiator::operator_);
}

// Between the approval and the task, the window or the coordinator itself may go away. The task
// has to notice both: with another window it stops the work but closes and resets nothing, and
// without a coordinator it does nothing.
TEST(SuiteDriverWindowCoordinatorTest, TheStopAllTaskClosesNothingItNoLongerOwns) {
    // The window was replaced while stop all ran.
    CoordinatorBench b;
    b.enqueue({"A"});
    b.coordinator->showWindow(true);
    b.closeChoice = CloseConfirmChoice::stopAll;
    EXPECT_FALSE(b.coordinator->confirmClose());
    // Close and show make a second window while the task is still held. The coordinator is open
    // before and after, so being open is not enough for the task to recognise its own window.
    b.coordinator->closeWindowProgrammatically();
    b.coordinator->showWindow(false);
    b.host.take();
    b.tasks.runAll();
    EXPECT_TRUE(b.host.take().empty());
    EXPECT_TRUE(b.coordinator->isWindowOpen());
    EXPECT_TRUE(b.driver.pipeline().isEmpty());
    // The stopped execution is still listed, because the new window shows this driver and a reset
    // would empty it under the user's eyes.
    EXPECT_EQ(b.driver.pipeline().history.size(), 1u);  // stopped, not reset

    // The coordinator went away first: not even the stop happens.
    CoordinatorBench c;
    c.enqueue({"A"});
    c.coordinator->showWindow(true);
    c.closeChoice = CloseConfirmChoice::stopAll;
    EXPECT_FALSE(c.coordinator->confirmClose());
    // Destroyed with its task still queued. Running the task afterwards must not reach the
    // coordinator, and the current execution staying in place shows that it gave up before the
    // stop.
    c.coordinator.reset();
    c.tasks.runAll();
    EXPECT_TRUE(c.driver.pipeline().current);
}

// The leftover has to survive the reset that comes with the close. The state is already empty when
// the task runs, yet the shutdown names the right device.
TEST(SuiteDriverWindowCoordinatorTest, AClosedWindowStopsTheLeftoverWithTheSettingOn) {
    CoordinatorBench b;
    b.settings.stopEmulatorOnDriverWindowClose.set(true);
    b.driver.withState([&](SuiteDriverViewModel::State& s) {
        // A leftover without a session, which appears as "nil" in the shutdown event: a missing
        // session must not prevent the shutdown.
        s.liveLeftoverFromLastExecution = SuiteDriverViewModel::Leftover{std::nullopt, b.sim};
    });
    b.coordinator->showWindow(true);
    b.takeEvents();
    EXPECT_TRUE(b.coordinator->confirmClose());
    b.coordinator->handleWindowClosedByUser();
    EXPECT_FALSE(b.driver.snapshot().liveLeftoverFromLastExecution);
    EXPECT_TRUE(b.takeEvents().empty());  // in the background
    b.tasks.runAll();
    EXPECT_EQ(b.takeEvents(), std::vector<std::string>{"shutdown sim:SIM-1 nil"});
}

// This close is meant for the program, not the user: it asks nothing and leaves the queue alone,
// but it does stop the watcher. The variant for an idle driver closes under two conditions, an
// open window and no work, and its result tells whether it closed.
TEST(SuiteDriverWindowCoordinatorTest, AProgrammaticCloseOnlyClosesTheWindow) {
    CoordinatorBench b;
    testing::LogCapture log;
    b.coordinator->closeWindowProgrammatically();  // no window: nothing, not even a line
    EXPECT_TRUE(b.host.take().empty());
    EXPECT_TRUE(log.category("SuiteDriverWindowCoordinator").empty());

    b.enqueue({"A"});
    b.driver.startCompletionWatcher();
    b.coordinator->showWindow(false);
    b.host.take();
    EXPECT_FALSE(b.coordinator->closeDriverWindowIfIdle());  // the driver has work
    b.coordinator->closeWindowProgrammatically();
    EXPECT_EQ(b.host.take(), std::vector<std::string>{"close"});
    EXPECT_TRUE(log.contains("INFO", "SuiteDriverWindowCoordinator", "🪟 SuiteDriver window closed programmatically"));
    // A is still current with its watcher stopped, so its end goes unnoticed until the watcher is
    // started again or checkCompletion is called.
    EXPECT_TRUE(b.driver.pipeline().current);  // not reset
    EXPECT_FALSE(b.driver.snapshot().completionWatcherRunning);
    EXPECT_FALSE(b.coordinator->closeDriverWindowIfIdle());  // no window

    // Takes the work away, which leaves the closed window as the one obstacle; showing it again
    // meets both conditions.
    b.driver.reset();
    b.coordinator->showWindow(false);
    b.host.take();
    EXPECT_TRUE(b.coordinator->closeDriverWindowIfIdle());
    EXPECT_EQ(b.host.take(), std::vector<std::string>{"close"});
}

// Without a target there is no window content to run the watcher, so the host starts it on open.
// With a target it just passes the calls on, and with the target gone it goes back to running the
// watcher itself.
TEST(SuiteDriverWindowCoordinatorTest, TheHeadlessHostRunsTheWatcherUntilAWindowSystemTakesOver) {
    testing::SuiteDriverBench b;
    HeadlessSuiteDriverWindowHost headless(b.driver);
    headless.openWindow(true);
    EXPECT_TRUE(b.driver.snapshot().completionWatcherRunning);
    // Stopped by hand so that the check after the forwarded calls can tell whether the host
    // started it again.
    b.driver.stopCompletionWatcher();

    SuiteDriverWindowCoordinatorFakeHost screen;
    headless.setTarget(&screen);
    headless.openWindow(false);
    headless.bringForward(true);
    headless.closeWindow();
    EXPECT_EQ(screen.take(), (std::vector<std::string>{"open activate=0", "front activate=1", "close"}));
    EXPECT_FALSE(b.driver.snapshot().completionWatcherRunning) << "the window's content runs it now";

    headless.setTarget(nullptr);
    headless.openWindow(true);
    EXPECT_TRUE(screen.take().empty());
    EXPECT_TRUE(b.driver.snapshot().completionWatcherRunning);
    b.driver.stopCompletionWatcher();
}

// The bench's own prompt would answer cancel, so the outcome below can come from nothing but the
// new function.
TEST(SuiteDriverWindowCoordinatorTest, AlertsInstalledLaterAreAskedFromThenOn) {
    CoordinatorBench b;
    b.availability.failing({K::adb});
    int asked = 0;
    b.coordinator->setPresentBlockedPrompt([&](Platform, const std::vector<ToolchainRow>&) {
        ++asked;
        return RunBlockedChoice::fix;
    });
    EXPECT_EQ(b.coordinator->preflightToolchain(Platform::android), RunEnqueueOutcome::blockedFixRequested);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(b.prompted.empty()) << "the function given at construction was replaced";

    // An empty function is not called; the run counts as cancelled. A blocked run therefore stays
    // blocked when nobody can be asked.
    b.coordinator->setPresentBlockedPrompt({});
    EXPECT_EQ(b.coordinator->preflightToolchain(Platform::android), RunEnqueueOutcome::blockedCancelled);

    b.coordinator->showWindow(true);
    // Gives the close something to ask about. An idle driver would be granted the close without
    // reaching the missing confirmation.
    b.enqueue({"A"});
    b.coordinator->setPresentCloseConfirmation({});
    EXPECT_FALSE(b.coordinator->confirmClose()) << "no confirmation answers Cancel";
    EXPECT_TRUE(b.summaries.empty());
    // Runs the two refreshes that the checks above have queued; the refused close added no task.
    b.tasks.runAll();
}

} // namespace
} // namespace kelvora
