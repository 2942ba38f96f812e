/*
 * Launches simulator preparations on a SimPreparationService backed by faked tools and checks what
 * a run leaves in the stored session, its log and the service's own state. A launch returns while
 * its run is still going, so outcomes are read after blocking in CompletionLog until the expected
 * number of completions has arrived. Stops that must hit a given stage are timed by the step-label
 * signal. The fixture's bed holds the stores and registries that the service and the checks share.
 */
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "domain/script/StepProgressTracker.h"
#include "preparation/ios/SimPreparationTestBed.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

const std::string kPreparationFailed =
    "{ERR} SESSION COMPLETED — preparation failed before any script step (no steps run)";

// Members are destroyed in reverse order, so the service goes first, while the bed and the
// completion log its callbacks point into still exist. Keep service declared last.
class SimPreparationServiceRunTest : public ::testing::Test {
protected:
    SimPreparationServiceRunTest() {
        service.setOnSessionsChanged(completions.sessionsChangedCallback());
        service.setOnSessionCompleted(completions.callback());
    }

    // The session a test holds is a copy made before the launch, so its status never moves; each
    // check fetches the row again. The id must be in the store, as the result is dereferenced
    // unchecked.
    TestSession stored(const TestSession& session) { return *bed.sessions.fetch(session.id); }
    std::vector<std::string> lines(const TestSession& session) {
        return testing::SimPreparationTestBed::logLines(stored(session));
    }

    testing::SimPreparationTestBed bed;
    testing::CompletionLog completions;
    SimPreparationService service{bed.deps()};
};

TEST_F(SimPreparationServiceRunTest, ABootFailureSettlesTheSessionAsCompletedWithoutSteps) {
    const auto udid = Uuid::generate().toString();
    // The rule matches a boot of whichever simulator and makes it exit with 1, so the run passes
    // preflight and ends at the boot step.
    bed.useTools({{udid, "Shutdown"}}, "granted",
                 R"([{"tool": "xcrun", "argsGlob": ["simctl", "boot", "**"], "stderr": "no", "exitCode": 1}])");
    const auto session = bed.addSession(udid, testing::scriptJson({BrickType::tapButton}), TestSessionStatus::running);
    std::vector<bool> preparing;
    // Connected before the launch, or the first change to true would be missed.
    auto watch = service.isPreparingSimulatorChanged.connect([&](bool p) { preparing.push_back(p); });
    testing::LogCapture log;

    service.launchSimulatorPreparation(session.id, udid, "iPhone 15", false);
    // The log folder exists and is stored before the launch returns.
    ASSERT_TRUE(stored(session).logFolderPath);
    EXPECT_TRUE(std::filesystem::is_directory(*stored(session).logFolderPath));
    completions.waitFor(1);

    EXPECT_EQ(lines(session).back(), kPreparationFailed);
    EXPECT_EQ(stored(session).status(), TestSessionStatus::completed);
    EXPECT_EQ(stored(session).scriptSucceeded, false);
    const auto events = completions.events();
    // Guards the index size() - 2 below. Only the last two events are compared, because a run may
    // report sessionsChanged several times before it completes.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "sessionsChanged");
    EXPECT_EQ(events.back(), "completed");
    // The trace is empty because the run ended before the script's tapButton.
    EXPECT_TRUE(completions.completions()[0].second.empty());
    EXPECT_TRUE(log.contains("WARN", "SimPreparationService",
                             "Pipeline completed with error for session " + session.id.toString() +
                                 ": bootTimeout(udid: \"" + udid + "\", timeout: 120.0)"))
        << log.dump();

    // One true and one false: the flag is raised once and lowered once, also when the run fails.
    EXPECT_EQ(preparing, (std::vector<bool>{true, false}));
    EXPECT_FALSE(service.isPreparingSimulator());
    // A default-built slot is the empty one, so the failed run has given its place back.
    EXPECT_EQ(service.slot(), PreparationSlot{});
    EXPECT_FALSE(service.preparationStepLabel());
    EXPECT_FALSE(service.hasPreparationTask());
    EXPECT_FALSE(service.stepProgressTracker());
    EXPECT_FALSE(service.controlBridge());
    // The bridge stays registered for the session handlers; the tracker's steps are closed.
    const auto bridge = bed.bridges.bridge(session.id);
    // Asserted rather than expected, since the pointer is dereferenced below.
    ASSERT_TRUE(bridge);
    const auto tracker = bed.trackers.tracker(session.id);
    ASSERT_TRUE(tracker);
    // The tracker lists preflight ahead of the script's bricks, and tapButton is there although it
    // never ran.
    EXPECT_EQ(tracker->brickTypes(), (std::vector<std::string>{"preflight", "tapButton"}));

    // A stop request arms the forced-stop watcher: a run that does not yield is forced to end.
    bridge->isRunInFlight.set(true);
    bridge->requestStop(false, false, StopInitiator::operator_);
    EXPECT_TRUE(testing::eventually([&] { return bridge->forcedStopApplied.get(); }));
    // Lowering the flag plays the run finally ending; the watcher's task is then expected to clear
    // itself.
    bridge->isRunInFlight.set(false);
    EXPECT_TRUE(testing::eventually([&] { return !bridge->forceTask.get(); }));
}

// The session is stored as stopped before the launch, so the run has to end without settling it a
// second time.
TEST_F(SimPreparationServiceRunTest, ACancelledRunLeavesAnAlreadyStoppedSessionAlone) {
    const auto udid = Uuid::generate().toString();
    bed.useTools({{udid, "Shutdown"}});
    const auto session = bed.addSession(udid, std::nullopt, TestSessionStatus::stopped);
    // The operator's stop arrives before the preflight ends.
    auto stopAtPreflight = service.preparationStepLabelChanged.connect([&](const std::optional<std::string>& label) {
        // An empty optional never equals a text, so a cleared label does not trigger the cancel.
        if (label == "Preflight check…") service.cancelPreparation(session.id);
    });

    service.launchSimulatorPreparation(session.id, udid, "iPhone 15", false);
    completions.waitFor(1);

    EXPECT_EQ(stored(session).status(), TestSessionStatus::stopped);
    // The status was stopped from the start and cannot show whether the run wrote it again. The
    // absence of a SESSION STOPPED line in the log is what tells.
    for (const auto& line : lines(session)) EXPECT_EQ(line.find("SESSION STOPPED"), std::string::npos) << line;
    EXPECT_EQ(completions.completions()[0].first, session.id);
}

// Counterpart of the previous test: the session is still running when the stop arrives, so here
// the run itself must log the stop and store the new status.
TEST_F(SimPreparationServiceRunTest, ACancelledRunStopsARunningSessionBeforeItsFirstStep) {
    const auto udid = Uuid::generate().toString();
    bed.useTools({{udid, "Shutdown"}});
    const auto session = bed.addSession(udid, std::nullopt, TestSessionStatus::running);
    auto stopAtBoot = service.preparationStepLabelChanged.connect([&](const std::optional<std::string>& label) {
        // The stop goes through the bridge instead of cancelPreparation. The bridge is fetched
        // inside the handler because the service holds it during a run and has dropped it once the
        // run is over.
        if (label == "Booting simulator…") service.controlBridge()->requestStop(false, false, StopInitiator::operator_);
    });
    service.launchSimulatorPreparation(session.id, udid, "iPhone 15", false);
    completions.waitFor(1);

    EXPECT_EQ(lines(session).back(), "{WARN} SESSION STOPPED — stopped before the first step");
    EXPECT_EQ(stored(session).status(), TestSessionStatus::stopped);
    EXPECT_FALSE(stored(session).scriptSucceeded);
}

// Two runs overlap: the first is held in its boot while the second takes the slot and finishes.
// This shows that a cancel finds its run by session id and not through the slot.
TEST_F(SimPreparationServiceRunTest, ASecondLaunchTakesTheSlotAndTheFirstRunStaysCancellable) {
    const auto first = Uuid::generate().toString();
    const auto second = Uuid::generate().toString();
    // The first simulator's boot never answers on its own.
    bed.useTools({{first, "Shutdown"}, {second, "Shutdown"}}, "granted",
                 R"([{"tool": "xcrun", "args": ["simctl", "boot", ")" + first + R"("], "hang": true}])");
    const auto one = bed.addSession(first, std::nullopt, TestSessionStatus::running);
    const auto two = bed.addSession(second, std::nullopt, TestSessionStatus::running);
    // A promise can be fulfilled once only; a second set_value would throw. The handler therefore
    // also checks that the slot holds the first session, and it is disconnected before the second
    // launch.
    std::promise<void> firstBooting;
    auto watch = service.preparationStepLabelChanged.connect([&](const std::optional<std::string>& label) {
        if (label == "Booting simulator…" && service.slot().holds(one.id)) firstBooting.set_value();
    });

    service.launchSimulatorPreparation(one.id, first, "iPhone 15", false);
    // Without this wait the second launch could overtake the first run before it reached the
    // hanging boot.
    firstBooting.get_future().wait();
    watch.disconnect();
    service.cancelPreparation(two.id); // not running yet: nothing to stop
    EXPECT_TRUE(service.hasPreparationTask());
    service.launchSimulatorPreparation(two.id, second, "iPhone 15", false);
    // The slot already names the second session when the launch returns, so no wait is needed
    // here.
    EXPECT_EQ(service.slot(), (PreparationSlot{two.id, true}));
    completions.waitFor(1);
    // The first run is still hanging, so the first completion to arrive must be the second
    // session's.
    EXPECT_EQ(completions.completions()[0].first, two.id);
    EXPECT_EQ(stored(two).status(), TestSessionStatus::running); // ready, no script

    // The slot no longer names the first session; its stop still reaches its run.
    service.cancelPreparation(one.id);
    // The count is a running total: one completion from the second session plus the cancelled one.
    completions.waitFor(2);
    EXPECT_EQ(completions.completions()[1].first, one.id);
    EXPECT_EQ(lines(one).back(), "{WARN} SESSION STOPPED — stopped before the first step");
    EXPECT_EQ(stored(one).status(), TestSessionStatus::stopped);
}

// Covers both ways out of a run, success and a failed boot, because the unpacked build must be
// removed on either.
TEST_F(SimPreparationServiceRunTest, NoExtractionFolderOutlivesTheRun) {
    struct Case {
        std::string name;
        std::string rules;
        TestSessionStatus status;
    };
    const std::vector<Case> cases{
        {"ready", "[]", TestSessionStatus::running},
        {"boot fails", R"([{"tool": "xcrun", "argsGlob": ["simctl", "boot", "**"], "exitCode": 1}])",
         TestSessionStatus::completed},
    };
    // An .ipa has to be unpacked before it can be installed; the default .app bundle would create
    // no extraction folder and the test would prove nothing.
    bed.setBuildFile(bed.buildFile(true));
    // The completion log is shared by the cases and never reset, so the number to wait for grows:
    // 1 for the first case, 2 for the second.
    std::size_t runs = 0;
    int installs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto udid = Uuid::generate().toString();
        bed.useTools({{udid, "Shutdown"}}, "granted", c.rules);
        const auto session = bed.addSession(udid, std::nullopt, TestSessionStatus::running);
        service.launchSimulatorPreparation(session.id, udid, "iPhone 15", false);
        completions.waitFor(++runs);
        EXPECT_EQ(stored(session).status(), c.status);
        // An empty result alone could also mean that nothing was ever unpacked; the install path
        // checked below rules that out.
        EXPECT_TRUE(bed.extractionFolders().empty());
        for (const auto& call : bed.tools->callsTo("xcrun")) {
            // What was installed came out of such a folder.
            if (call.args.size() != 4 || call.args[1] != "install") continue;
            ++installs;
            EXPECT_NE(call.args[3].find("/ipa-extract-"), std::string::npos) << call.args[3];
        }
    }
    // The ready case installs once and the failed boot never gets that far: 1 + 0 = 1.
    EXPECT_EQ(installs, 1);
}

// The three cases end with the same last log line; the case's own line tells them apart. It must
// appear for the missing toolchain and must not appear for the two script cases.
TEST_F(SimPreparationServiceRunTest, UnreadableScriptsAndAMissingToolchainCompleteTheSessionAsFailed) {
    struct Case {
        std::string name;
        std::optional<std::string> script;
        bool storeTestCase;
        bool noXcrun;
        std::string line;
    };
    const std::vector<Case> cases{
        {"undecodable", std::string("[{\"brickType\": 12"), true, false, "SESSION READY"},
        {"missing test case", testing::scriptJson({BrickType::tapButton}), false, false, "SESSION READY"},
        {"no xcrun", std::nullopt, false, true, "{ERR} [1] PREFLIGHT FAILED — simctl unavailable"},
    };
    std::size_t runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto udid = Uuid::generate().toString();
        bed.useTools({{udid, "Shutdown"}});
        // Lives for one pass of the loop, so the changed PATH lasts until the run has completed
        // and is gone before the next case sets up its tools.
        std::optional<testing::ScopedEnv> path;
        if (c.noXcrun) path.emplace("PATH", bed.tmp.path().string());
        auto session = bed.addSession(udid, std::nullopt, TestSessionStatus::running);
        // False only for the case without xcrun, whose session keeps no test case at all.
        if (c.script || c.storeTestCase) {
            session.testCaseId = bed.addTestCase(c.script, c.storeTestCase);
            // addSession has already inserted the row, so the test case id set on the local copy
            // must be saved before the launch reads the session.
            bed.sessions.save(session);
        }
        service.launchSimulatorPreparation(session.id, udid, "iPhone 15", false);
        completions.waitFor(++runs);

        const auto all = lines(session);
        EXPECT_EQ(all.back(), kPreparationFailed);
        const bool mentioned = std::any_of(all.begin(), all.end(),
                                           [&](const auto& l) { return l.find(c.line) != std::string::npos; });
        // For the script cases noXcrun is false, so finding SESSION READY fails the check.
        EXPECT_EQ(mentioned, c.noXcrun) << ::testing::PrintToString(all);
        EXPECT_EQ(stored(session).status(), TestSessionStatus::completed);
        EXPECT_EQ(stored(session).scriptSucceeded, false);
        EXPECT_TRUE(bed.executor.executed().empty());
    }
}

TEST_F(SimPreparationServiceRunTest, ALaunchWithoutSimulatorNameDoesNothing) {
    const auto session = bed.addSession("SIM", std::nullopt);
    testing::LogCapture log;
    service.launchSimulatorPreparation(session.id, std::string("SIM"), std::nullopt, false);
    // The skip happens within the call and no completion follows, so waiting for one would block
    // forever. Comparing the whole list also proves that there was just one warning.
    EXPECT_EQ(log.messages("WARN", "SimPreparationService"),
              std::vector<std::string>{"launchSimulatorPreparation() — skipped, simulator info is nil for session " +
                                       session.id.toString()});
    EXPECT_FALSE(stored(session).logFolderPath);
    EXPECT_FALSE(service.hasPreparationTask());
    EXPECT_FALSE(service.isPreparingSimulator());
}

} // namespace
} // namespace kelvora
