/*
 * Pins down the rules behind the run buttons without a window: which request each press leaves on
 * the session's bridge, which toast it shows, and which buttons are visible for a given status,
 * device and routing. The rules are mostly written as tables, with a model built for each row over
 * inputs that read the fixture's fields. Device stops are recorded rather than carried out, except
 * in the last two tests, which run the job class that performs them. Time comes from a manual
 * clock, so toast expiry is exact.
 */
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/SessionControlBridge.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/DeviceStopJobs.h"
#include "ui/livesession/SessionRunControls.h"

namespace kelvora::ui {
namespace {

// Filled by position in the tables: executing, in flight, paused, device. Reordering the fields
// would silently change the meaning of each row.
struct BridgeFlags {
    bool executing = false;
    bool inFlight = false;
    bool paused = false;
    bool device = false;
};

class SessionRunControlsTest : public ::testing::Test {
protected:
    // The serial is left empty unless a device is asked for, and an empty serial is how the
    // controls recognise that no emulator is running.
    std::shared_ptr<SessionControlBridge> makeBridge(const BridgeFlags& flags) {
        auto bridge = std::make_shared<SessionControlBridge>(clock);
        bridge->isExecuting.set(flags.executing);
        bridge->isRunInFlight.set(flags.inFlight);
        bridge->isPaused.set(flags.paused);
        if (flags.device) bridge->serial.set(std::string("emulator-5554"));
        return bridge;
    }

    // Fills in only the inputs a test left empty. The defaults capture the fixture and are read
    // when called, so changing a field such as the bridge or status after construction still
    // affects the model.
    std::unique_ptr<SessionRunControls> controls(SessionRunControls::Inputs inputs = {}) {
        if (!inputs.bridge) inputs.bridge = [this] { return bridge; };
        if (!inputs.status) inputs.status = [this] { return status; };
        if (!inputs.currentStepIndex) inputs.currentStepIndex = [this] { return currentStep; };
        if (!inputs.stepCount) inputs.stepCount = [this] { return stepCount; };
        return std::make_unique<SessionRunControls>(
            std::move(inputs), scheduler,
            [this](std::shared_ptr<SessionControlBridge> b, bool waitForRun) {
                // Records the request without stopping anything. The raw pointer is for identity
                // checks only and doesn't keep the bridge alive.
                deviceStops.push_back({b.get(), waitForRun});
            });
    }

    // Maps the absence of a toast to "(none)", so table rows can expect silence with a plain
    // string.
    std::string toast(const SessionRunControls& c) {
        return c.toastMessage() ? c.toastMessage()->toStdString() : std::string("(none)");
    }

    // The scheduler is built on the clock, so the clock must be declared first.
    ManualClock clock;
    Scheduler scheduler{clock};
    std::shared_ptr<SessionControlBridge> bridge;
    TestSessionStatus status = TestSessionStatus::running;
    std::optional<std::int64_t> currentStep;
    std::size_t stepCount = 5;
    std::vector<std::pair<SessionControlBridge*, bool>> deviceStops;
};

TEST_F(SessionRunControlsTest, PauseResumeSkipAndStopRules) {
    enum class Press { pause, resume, skip, stop };
    struct Case {
        const char* name;
        Press press;
        std::optional<BridgeFlags> flags;
        std::optional<std::int64_t> currentStep;
        std::size_t steps;
        const char* toast;
    };
    // Step indexes count from zero and messages from one: index 2 of 5 reads "step 3 of 5". With
    // no current step the first is assumed, giving "step 1 of 4", and with zero steps the position
    // is left out. An idle bridge means the run stopped before its first step.
    const Case cases[] = {
        {"pause, no bridge", Press::pause, std::nullopt, {}, 5, "Session has not started yet"},
        {"pause while preparing", Press::pause, BridgeFlags{}, {}, 5, "Script is not executing"},
        {"pause when paused", Press::pause, BridgeFlags{true, true, true}, {}, 5, "Already paused"},
        {"pause requests", Press::pause, BridgeFlags{true, true}, {}, 5, "(none)"},
        {"resume, no bridge", Press::resume, std::nullopt, {}, 5, "Session has not started yet"},
        {"resume when not paused", Press::resume, BridgeFlags{true, true}, {}, 5, "Script is not paused"},
        {"resume", Press::resume, BridgeFlags{true, true, true}, {}, 5, "(none)"},
        {"skip, no bridge", Press::skip, std::nullopt, {}, 5, "Session has not started yet"},
        {"skip before the first step", Press::skip, BridgeFlags{}, {}, 5,
         "Run stopped before the first step — moving to the next script"},
        {"skip during the run", Press::skip, BridgeFlags{true, true}, 2, 5, "Skipping the remaining steps…"},
        {"stop, no bridge", Press::stop, std::nullopt, {}, 5, "Session has not started yet"},
        {"stop before the first step", Press::stop, BridgeFlags{}, {}, 5,
         "Run stopped before the first step — the device is still running"},
        {"stop at the third of five", Press::stop, BridgeFlags{true, true}, 2, 5,
         "Run stopped at step 3 of 5 — the device is still running"},
        {"stop with no current step", Press::stop, BridgeFlags{false, true}, {}, 4,
         "Run stopped at step 1 of 4 — the device is still running"},
        {"stop with no steps", Press::stop, BridgeFlags{true, true}, 0, 0, "Run stopped — the device is still running"},
    };
    for (const auto& c : cases) {
        // A new bridge for each row keeps request flags raised by an earlier press from satisfying
        // a later check.
        bridge = c.flags ? makeBridge(*c.flags) : nullptr;
        currentStep = c.currentStep;
        stepCount = c.steps;
        auto model = controls();
        switch (c.press) {
        case Press::pause: model->pause(); break;
        case Press::resume: model->resume(); break;
        case Press::skip: model->skip(); break;
        case Press::stop: model->stop(); break;
        }
        EXPECT_EQ(toast(*model), c.toast) << c.name;
        // Without a bridge there is nowhere to leave a request, so the toast is the whole outcome.
        if (!bridge) continue;
        if (c.press == Press::pause) {
            // For pause and resume a toast means refusal: the request is set exactly when nothing
            // is shown. Skip and stop differ, as their toasts confirm an accepted request.
            EXPECT_EQ(bridge->pauseRequested.get(), std::string(c.toast) == "(none)") << c.name;
        } else if (c.press == Press::resume) {
            EXPECT_EQ(bridge->resumeRequested.get(), std::string(c.toast) == "(none)") << c.name;
        } else {
            EXPECT_TRUE(bridge->stopRequested.get()) << c.name;
            // Skip and stop both request a stop; this flag and the initiator are what tell them
            // apart, so that only a skip moves on to the next queued script.
            EXPECT_EQ(bridge->advanceQueueOnStop.get(), c.press == Press::skip) << c.name;
            // Neither press may take the device down with the run; that is reserved for
            // stopEmulator().
            EXPECT_FALSE(bridge->deviceStopsAfterStop.get()) << c.name;
            EXPECT_EQ(bridge->stopInitiator.get(), c.press == Press::skip ? StopInitiator::skip : StopInitiator::operator_)
                << c.name;
        }
    }
}

// Stopping the emulator needs a serial on the bridge. During a run, the run is asked to stop first
// and the device stop is told to wait for it; after the run has ended, the device stop goes ahead
// without waiting and without a toast.
TEST_F(SessionRunControlsTest, StopEmulatorRules) {
    struct Case {
        const char* name;
        std::optional<BridgeFlags> flags;
        TestSessionStatus status;
        const char* toast;
        bool deviceStop;
        bool stopsRunFirst;
    };
    const Case cases[] = {
        {"no bridge", std::nullopt, TestSessionStatus::running, "Emulator is not running", false, false},
        {"no device", BridgeFlags{true, true}, TestSessionStatus::running, "Emulator is not running", false, false},
        {"running", BridgeFlags{true, true, false, true}, TestSessionStatus::running,
         "Stopping the run, then the device…", true, true},
        {"ended", BridgeFlags{false, false, false, true}, TestSessionStatus::completed, "(none)", true, false},
    };
    for (const auto& c : cases) {
        bridge = c.flags ? makeBridge(*c.flags) : nullptr;
        status = c.status;
        deviceStops.clear();
        auto model = controls();
        model->stopEmulator();
        EXPECT_EQ(toast(*model), c.toast) << c.name;
        // Fatal on a mismatch, because the lines below index the first recorded stop.
        ASSERT_EQ(deviceStops.size(), c.deviceStop ? 1U : 0U) << c.name;
        if (c.deviceStop) {
            EXPECT_EQ(deviceStops[0].first, bridge.get()) << c.name;
            EXPECT_EQ(deviceStops[0].second, c.stopsRunFirst) << c.name;
        }
        if (bridge) {
            EXPECT_EQ(bridge->stopRequested.get(), c.stopsRunFirst) << c.name;
            if (c.stopsRunFirst) {
                EXPECT_TRUE(bridge->deviceStopsAfterStop.get()) << c.name;
            }
        }
    }
}

TEST_F(SessionRunControlsTest, VisibilityFollowsStatusDeviceAndRouting) {
    struct Case {
        const char* name;
        TestSessionStatus status;
        bool owns;
        bool device;
        bool queued;
        bool external;
        bool runSession, controls, pauseResume, skip, stop, stopEmulator;
    };
    // In these rows Run Session follows the created status and Stop the running one, while Skip
    // needs both a running session and a queued case. The controls group shows for a running
    // session, an owned live device or an external driver. External driving removes Pause, Resume
    // and Stop Emulator whatever the status.
    const Case cases[] = {
        {"created", TestSessionStatus::created, false, false, false, false, true, false, false, false, false, true},
        {"created, owned device", TestSessionStatus::created, true, true, false, false, true, true, false, false, false,
         true},
        {"running", TestSessionStatus::running, false, false, false, false, false, true, true, false, true, true},
        {"running, queued", TestSessionStatus::running, false, false, true, false, false, true, true, true, true, true},
        {"ended, device not owned", TestSessionStatus::completed, false, true, false, false, false, false, false, false,
         false, true},
        {"ended, owned device", TestSessionStatus::stopped, true, true, false, false, false, true, false, false, false,
         true},
        {"external, created", TestSessionStatus::created, false, false, false, true, true, true, false, false, false,
         false},
        {"external, running", TestSessionStatus::running, false, false, true, true, false, true, false, true, true,
         false},
    };
    for (const auto& c : cases) {
        status = c.status;
        // The run flags stay false even in the running rows, which shows that visibility goes by
        // the session's status and not by the bridge's execution state.
        bridge = makeBridge({false, false, false, c.device});
        SessionRunControls::Inputs inputs;
        inputs.ownsLiveEmulator = c.owns;
        inputs.hasQueuedNext = c.queued;
        inputs.isExternallyDriven = c.external;
        auto model = controls(std::move(inputs));
        EXPECT_EQ(model->showsRunSession(), c.runSession) << c.name;
        EXPECT_EQ(model->showsControls(), c.controls) << c.name;
        EXPECT_EQ(model->showsPauseResume(), c.pauseResume) << c.name;
        EXPECT_EQ(model->showsSkip(), c.skip) << c.name;
        EXPECT_EQ(model->showsStop(), c.stop) << c.name;
        EXPECT_EQ(model->showsStopEmulator(), c.stopEmulator) << c.name;
    }
}

TEST_F(SessionRunControlsTest, RoutingChangedWhileShownMovesTheButtons) {
    bridge = makeBridge({});
    auto model = controls();
    int changes = 0;
    QObject::connect(model.get(), &SessionRunControls::routingChanged, [&changes] { ++changes; });
    EXPECT_FALSE(model->showsSkip());
    model->setRouting(false, true, false); // a case was queued behind the running one
    EXPECT_TRUE(model->showsSkip());
    // Repeating the same values must not signal again: the count remains 1 after two calls and
    // reaches 2 only when the third argument changes.
    model->setRouting(false, true, false);
    EXPECT_EQ(changes, 1);
    model->setRouting(false, true, true);
    // The third argument has the same effect as external driving in the table above: Stop Emulator
    // disappears.
    EXPECT_FALSE(model->showsStopEmulator());
    EXPECT_EQ(changes, 2);
}

TEST_F(SessionRunControlsTest, ExternalRoutingOnlyWhenExternallyDrivenAndGiven) {
    bridge = makeBridge({true, true});
    // The callbacks are supplied both times, so only the driven flag differs. When it is false
    // they are ignored and the local rules apply; the toast is then that of the stop, which
    // replaced the one from the skip.
    for (const bool external : {true, false}) {
        int skips = 0;
        int stops = 0;
        SessionRunControls::Inputs inputs;
        inputs.isExternallyDriven = external;
        inputs.onExternalSkip = [&] { ++skips; };
        inputs.onExternalStop = [&] { ++stops; };
        auto model = controls(std::move(inputs));
        model->skip();
        model->stop();
        EXPECT_EQ(skips, external ? 1 : 0);
        EXPECT_EQ(stops, external ? 1 : 0);
        EXPECT_EQ(toast(*model), external ? "(none)" : "Run stopped at step 1 of 5 — the device is still running");
    }
    // Externally driven without the owner's actions: the local rules.
    bridge = nullptr;
    SessionRunControls::Inputs inputs;
    inputs.isExternallyDriven = true;
    auto model = controls(std::move(inputs));
    // With no external stop action, the press falls back to the local path, and the null bridge
    // there gives the usual refusal.
    model->stop();
    EXPECT_EQ(toast(*model), "Session has not started yet");
}

TEST_F(SessionRunControlsTest, ReplacedToastLastsTheFullDurationFromTheLatest) {
    auto model = controls();
    int runs = 0;
    SessionRunControls::Inputs inputs;
    inputs.onRun = [&] { ++runs; };
    // A separate, short-lived model, used only to show that run() calls the supplied action once;
    // the toast checks below use the first one.
    controls(std::move(inputs))->run();
    EXPECT_EQ(runs, 1);

    model->showToast(QStringLiteral("first"));
    clock.advance(std::chrono::milliseconds(2000));
    testing::processEvents();
    // Shown at 2000 ms, this toast must last until 4500. If the timer of the first were still in
    // force, it would be cleared at 2500, before the check at 4000. The last two steps test both
    // sides of the limit, 4499 and 4500.
    model->showToast(QStringLiteral("second"));
    clock.advance(std::chrono::milliseconds(2000));
    testing::processEvents();
    EXPECT_EQ(toast(*model), "second");
    clock.advance(std::chrono::milliseconds(499));
    testing::processEvents();
    EXPECT_EQ(toast(*model), "second");
    clock.advance(std::chrono::milliseconds(1));
    testing::processEvents();
    EXPECT_EQ(toast(*model), "(none)");
}

TEST_F(SessionRunControlsTest, OneDeviceStopPerSessionAtATimeOutlivingItsCaller) {
    DeviceStopJobs jobs;
    std::promise<void> release;
    // A gate that holds the first kill open, so the job is certain to be still in progress when
    // the second start is tried.
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::string> killed;
    std::mutex killedMutex;
    auto first = makeBridge({false, false, false, true});
    first->adbPath.set(std::string("/fake/adb"));
    first->killEmulator = [&](const std::string&, const std::string& serial) {
        released.wait();
        // The kill runs as part of the job rather than in the test's own flow, so the list is
        // guarded while it is written; it is read only after joinAll().
        const std::lock_guard lock(killedMutex);
        killed.push_back(serial);
    };
    ASSERT_TRUE(jobs.start(first, false, clock));
    EXPECT_FALSE(jobs.start(first, false, clock)) << "a second stop of the same session waits its turn";
    auto other = makeBridge({false, false, false, true});
    // Jobs for different bridges don't block one another: this one is accepted while the first is
    // still held at the gate.
    EXPECT_TRUE(jobs.start(other, false, clock));
    std::weak_ptr<SessionControlBridge> held = first;
    first.reset(); // the window's reference is gone; the job still holds the bridge
    EXPECT_FALSE(held.expired());
    // The gate must open before the join, or joinAll() would wait forever for the held kill.
    release.set_value();
    jobs.joinAll();
    EXPECT_EQ(killed, std::vector<std::string>{"emulator-5554"});
    // The weak reference observes ownership without adding to it: it is alive while the job runs
    // and expired once the job is done, so finished jobs must not keep their bridge.
    EXPECT_TRUE(held.expired());
    // This bridge was given no adb path or kill function, yet its serial is cleared by the time
    // its job has ended.
    EXPECT_FALSE(other->serial.get().has_value());
}

TEST_F(SessionRunControlsTest, AFailingDeviceStopIsLoggedAndEndsItsJob) {
    DeviceStopJobs jobs;
    kelvora::testing::LogCapture log;
    auto failing = makeBridge({false, false, false, true});
    failing->adbPath.set(std::string("/fake/adb"));
    // The exception must be caught inside the job and turned into a log entry; it may reach
    // neither joinAll() nor the test.
    failing->killEmulator = [](const std::string&, const std::string&) { throw std::runtime_error("adb vanished"); };
    ASSERT_TRUE(jobs.start(failing, false, clock));
    jobs.joinAll();
    EXPECT_TRUE(log.contains("ERROR", "SessionInfoColumn", "Stop Emulator failed: adb vanished")) << log.dump();
    // Acceptance here shows that the entry for this session is released on failure too; otherwise
    // one failed stop would block later attempts.
    EXPECT_TRUE(jobs.start(failing, false, clock)) << "the failed job no longer holds the session";
    // The second job fails in the same way and has to finish before the log capture goes out of
    // scope.
    jobs.joinAll();
}

} // namespace
} // namespace kelvora::ui
