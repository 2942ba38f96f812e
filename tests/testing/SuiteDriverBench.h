/*
 * Builds a suite driver whose run, shutdown and sweep callbacks append short texts to one event
 * list, so a test can compare what happened and in what order. A test installs the runner,
 * enqueues cases by title, moves the manual clock with tick() and then reads statuses and events.
 * One mutex guards the event list and the maps, which both the callbacks and the test reach.
 */
#pragma once

// One suite driver with everything it talks to: fake closures, a store of sessions, a registry
// of bridges and a ManualClock; device shutdowns are held until the test lets them end.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/AppSettings.h"
#include "control/SessionControlRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "runqueue/SuiteDriverViewModel.h"
#include "support/BackgroundTasks.h"
#include "support/Scheduler.h"
#include "support/UserDefaults.h"
#include "testing/CoordinatorFakes.h"
#include "testing/RunQueueFakes.h"

namespace kelvora::testing {

struct SuiteDriverBench {
    // The driver is built from the clock, scheduler, settings and bridges, so those members must
    // stay declared above it; being last, it is also destroyed before them.
    explicit SuiteDriverBench(BackgroundTasks& shutdownTasks) : driver({clock, scheduler, shutdownTasks, settings, bridges}) {
        driver.setSessionResolver([this](const Uuid& id) { return sessions.get(id); });
        driver.setTrackerResolver([this](const Uuid& id) -> std::shared_ptr<StepProgressTracker> {
            std::lock_guard lock(mutex);
            const auto found = trackers.find(id);
            return found == trackers.end() ? nullptr : found->second;
        });
        driver.setOnShutdownDevice([this](const std::optional<TestSession>& s, const RunQueueDevice& d, bool shot,
                                          std::stop_token) {
            // name() takes the mutex and releases it before record() takes it again; holding it
            // across both calls would deadlock. Without a session the text reads "shutdown", the
            // device id, then "nil".
            record("shutdown " + d.id() + " " + (s ? name(s->id) : "nil") + (shot ? " with screenshot" : ""));
        });
        driver.setOnSweepEmulators([this] { record("sweep"); });
    }
    // Only a reference to held is passed on here; the member itself is constructed before the
    // driver that receives it.
    SuiteDriverBench() : SuiteDriverBench(held) {}

    // A case runner that starts a running session named after the case, or answers none.
    void installRunner() {
        driver.setOnRunCase([this](const TestCase& c, const RunPlanExecution&) -> std::optional<Uuid> {
            record("run " + c.title);
            // With answer false the attempt is still in the event list, but no session is created.
            if (!answer) return std::nullopt;
            TestSession s;
            s.id = Uuid::generate();
            s.statusRaw = "running";
            // Stored before its id is returned, so the session resolver can already find it.
            sessions.put(s);
            std::lock_guard lock(mutex);
            names[s.id] = c.title;
            return s.id;
        });
    }

    Uuid enqueue(const std::vector<std::string>& titles, std::optional<RunQueueDevice> device = {},
                 RunInitiator initiator = RunInitiator::user) {
        std::vector<TestCase> cases;
        for (const auto& t : titles) cases.push_back(queueCase(t));
        return driver.enqueue(queuePlan(cases), Platform::android, device.value_or(avd), queueTestFile("android"),
                              initiator, queueOptions());
    }

    void record(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    std::vector<std::string> takeEvents() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
    // Falls back to the id's own text for a session the runner did not start.
    std::string name(const Uuid& session) {
        std::lock_guard lock(mutex);
        const auto found = names.find(session);
        return found == names.end() ? session.toString() : found->second;
    }
    // The session of the current execution's item `i`.
    Uuid sessionOf(std::size_t i) const { return *driver.pipeline().current->queueItems.at(i).sessionId; }
    std::vector<RunPlanCaseStatus> statuses() const {
        std::vector<RunPlanCaseStatus> out;
        const auto p = driver.pipeline();
        // With nothing current the last history entry is read, so there must be at least one
        // execution in either place.
        const auto& e = p.current ? *p.current : p.history.back();
        for (const auto& item : e.queueItems) out.push_back(item.status);
        return out;
    }
    void tick() { clock.advance(SuiteDriverViewModel::completionWatcherInterval); }

    ManualClock clock;
    Scheduler scheduler{clock};
    HeldTasks held;
    UserDefaults defaults;
    AppSettings settings{defaults};
    SessionControlRegistry bridges;
    QueueSessions sessions;
    std::mutex mutex;
    std::map<Uuid, std::shared_ptr<StepProgressTracker>> trackers;
    std::map<Uuid, std::string> names;
    std::vector<std::string> events;
    bool answer = true;
    RunQueueDevice avd = RunQueueDevice::android(queueAvd("Pixel"));
    RunQueueDevice sim = RunQueueDevice::ios(queueSimulator("SIM-1"));
    SuiteDriverViewModel driver;
};

} // namespace kelvora::testing
