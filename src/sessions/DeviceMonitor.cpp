/*
 * Turns device lifecycle events into calls that end sessions. Each public constructor builds a
 * Core and a subscribe function; start() runs that function, and its connections pass events to
 * Core::post, which moves them onto the lifecycle queue. There handleEvent clears the preparing
 * count, goes straight to handleDeviceGone, or, for a lost device, takes the detour through
 * scheduleLossCheck and confirmLoss. handleDeviceGone selects the running sessions on the device
 * and passes those not exempted to terminateSession, which invokes the installed callback. Core's
 * fields have no lock, so later code must stay on that queue too.
 */
#include "sessions/DeviceMonitor.h"

#include <exception>
#include <map>
#include <string>
#include <unordered_set>

#include "control/DeviceLivenessRegistry.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceSupervisorProtocol.h"
#include "domain/TestSession.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/AppLogger.h"
#include "support/Scheduler.h"
#include "support/SerialWorkQueue.h"

namespace kelvora {

namespace {

using Kind = DeviceLifecycleEvent::Kind;

std::string platformText(Platform platform) { return platform == Platform::iOS ? "iOS" : "Android"; }

// The device name is compared with the simulator UDID for iOS and with the AVD name for Android. A
// session whose field is unset matches no device.
bool isOnDevice(const TestSession& session, const std::string& deviceName, Platform platform) {
    const auto& field = platform == Platform::iOS ? session.simulatorUdid : session.avdName;
    return field && *field == deviceName;
}

// Lets emulator events run through the same handleEvent as device events. The AVD name becomes the
// device name, the key that isOnDevice compares, and the platform is always Android.
DeviceLifecycleEvent asDeviceEvent(const EmulatorLifecycleEvent& e) {
    const auto& name = e.identity().avdName;
    switch (e.kind()) {
    case EmulatorLifecycleEvent::Kind::appeared: return DeviceLifecycleEvent::appeared(name, e.serial(), Platform::android);
    case EmulatorLifecycleEvent::Kind::bootCompleted:
        return DeviceLifecycleEvent::bootCompleted(name, e.serial(), Platform::android);
    case EmulatorLifecycleEvent::Kind::running: return DeviceLifecycleEvent::running(name, e.serial(), Platform::android);
    case EmulatorLifecycleEvent::Kind::stopping: return DeviceLifecycleEvent::stopping(name, e.serial(), Platform::android);
    case EmulatorLifecycleEvent::Kind::stopped: return DeviceLifecycleEvent::stopped(name, Platform::android);
    case EmulatorLifecycleEvent::Kind::lost:
        return DeviceLifecycleEvent::lost(name, e.lastKnownSerial(), Platform::android);
    // Leaves the switch for the return below, so the function returns a value on each path.
    case EmulatorLifecycleEvent::Kind::failed: break;
    }
    return DeviceLifecycleEvent::failed(name, e.reason(), Platform::android);
}

} // namespace

// The monitor's state; touched only on the lifecycle queue (start-up aside). Queued jobs and
// loss checks hold it weakly, so a monitor that has gone ends nothing.
struct DeviceMonitor::Core : std::enable_shared_from_this<Core> {
    // Selects the wording of log lines only; the rules for ending sessions are the same for both.
    enum class Flavor { devices, avd };
    using PresenceCheck = std::function<bool(const std::string& deviceName)>;

    Core(Dependencies d, Flavor f, PresenceCheck present, DeviceLivenessRegistry* registry)
        : deps(d), flavor(f), isDevicePresent(std::move(present)), liveness(registry),
          log(f == Flavor::avd ? "SessionAvdMonitor" : "DeviceMonitor") {}

    // A pending check holds the core weakly and would do nothing anyway; cancelling keeps it from
    // lingering in the scheduler.
    ~Core() {
        for (auto& [name, check] : lossChecks) check.cancel();
    }

    Dependencies deps;
    Flavor flavor;
    PresenceCheck isDevicePresent;
    // Null for the AVD flavor, which keeps no liveness record.
    DeviceLivenessRegistry* liveness;
    AppLogger log;

    PreparingSessionIdProvider preparingSessionIdProvider;
    SessionCallback onTerminateSession;
    SessionCallback onCancelPreparation;

    // Holds an id only while its onTerminateSession call is in progress, so a nested pass over the
    // same device skips that session.
    std::unordered_set<Uuid> terminatingSessionIds;
    // Terminal events seen for the session being prepared. Goes back to 0 when its device shows up
    // again and after each terminateSession call.
    int preparingMissCount = 0;
    // Pending loss checks by device name, at most one per name.
    std::map<std::string, ScheduledWork> lossChecks;

    bool avd() const { return flavor == Flavor::avd; }
    std::string deviceWord(const std::string& name) const {
        return (avd() ? "💀 AVD '" : "Device '") + name + "'";
    }

    // Runs on the thread that delivers the event, so it touches no state and only queues. The
    // description travels separately because an AVD event is logged with its own text, not that of
    // the converted event.
    void post(DeviceLifecycleEvent event, std::string description) {
        deps.queue.async([weak = weak_from_this(), event = std::move(event), description = std::move(description)] {
            if (const auto core = weak.lock()) core->handleEvent(event, description);
        });
    }

    std::optional<Uuid> preparingId() const {
        return preparingSessionIdProvider ? preparingSessionIdProvider() : std::nullopt;
    }

    void handleEvent(const DeviceLifecycleEvent& event, const std::string& description) {
        const auto& name = event.deviceName();
        const auto platform = event.platform();
        // Recorded before any session is looked up, so liveness follows devices that no session
        // uses as well. An event without a name has no device to record.
        if (liveness && !name.empty()) liveness->record(event);
        switch (event.kind()) {
        case Kind::appeared:
        case Kind::bootCompleted:
        case Kind::running: resetPreparingMissCount(name, platform); return;
        // A device that is shutting down still counts as present; the stopped event that may
        // follow does the work.
        case Kind::stopping: return;
        case Kind::stopped:
        case Kind::failed:
            log.debug(terminalLine(name, platform) + description);
            handleDeviceGone(name, platform, false);
            return;
        case Kind::lost:
            log.debug(terminalLine(name, platform) + description);
            // Unlike stopped and failed, a lost event may be a passing dropout, so nothing is
            // ended until the check has run.
            scheduleLossCheck(name, platform);
            return;
        }
    }

    std::string terminalLine(const std::string& name, Platform platform) const {
        if (avd()) return "🔔 Received terminal event for AVD '" + name + "': ";
        return "Received terminal event for " + platformText(platform) + " device '" + name + "': ";
    }

    // Only a sign of life from the device of the session being prepared clears the count; events
    // from other devices leave it alone. If the session cannot be read, the count stays as it was.
    void resetPreparingMissCount(const std::string& name, Platform platform) {
        const auto id = preparingId();
        if (!id) return;
        try {
            const auto session = deps.repository.fetch(*id);
            if (session && isOnDevice(*session, name, platform)) preparingMissCount = 0;
        } catch (const std::exception&) {
        }
    }

    // Returns nullopt when the store cannot be read and an empty list when nothing runs on the
    // device. Both callers treat the two alike and end nothing, so a failed read never costs a
    // session.
    std::optional<std::vector<TestSession>> fetchRunningSessions(const std::string& name, Platform platform) {
        try {
            std::vector<TestSession> running;
            for (auto& session : deps.repository.fetchAll(true)) {
                if (session.statusRaw == "running" && isOnDevice(session, name, platform))
                    running.push_back(std::move(session));
            }
            return running;
        } catch (const std::exception& e) {
            log.error(std::string("Failed to fetch sessions: ") + e.what());
            return std::nullopt;
        }
    }

    // Applies the exemptions in order: already being terminated, cycling its own emulator, still
    // within the preparing grace. afterLoss is true when called from confirmLoss, where the wait
    // has already served as the grace, so misses are not counted.
    void handleDeviceGone(const std::string& name, Platform platform, bool afterLoss) {
        const auto sessions = fetchRunningSessions(name, platform);
        if (!sessions || sessions->empty()) return;
        const auto preparing = preparingId();
        for (const auto& session : *sessions) {
            const auto id = session.id.toString();
            if (terminatingSessionIds.contains(session.id)) {
                log.debug("Session " + id + " already being terminated, skipping");
                continue;
            }
            // Tested before the preparing branch, so a deliberate emulator restart does not use up
            // the grace either. A session without a bridge gets no exemption.
            if (const auto bridge = deps.bridges.bridge(session.id); bridge && bridge->selfManagedEmulatorCycle.get()) {
                log.debug("Session " + id + " is self-cycling its " + (avd() ? "emulator" : "device") +
                          " (clean-launch) — skipping auto-terminate");
                continue;
            }
            if (preparing && *preparing == session.id) {
                if (afterLoss) {
                    log.warning(deviceWord(name) + " lost while preparing and not back — cancelling preparation & "
                                                   "terminating session " + id);
                } else if (preparingMissCount < preparingGracePolls) {
                    ++preparingMissCount;
                    log.debug("Session " + id + " preparing -- " + (avd() ? "AVD" : "device") + " miss " +
                              std::to_string(preparingMissCount) + "/" + std::to_string(preparingGracePolls) +
                              ", waiting...");
                    continue;
                } else {
                    log.warning(deviceWord(name) + " not found after " + std::to_string(preparingGracePolls) +
                                " events — cancelling preparation & terminating session " + id);
                }
                // Preparation is cancelled before the session is terminated, so the callbacks
                // arrive in that order.
                if (onCancelPreparation) onCancelPreparation(session.id);
            } else if (avd()) {
                log.warning(deviceWord(name) + " is no longer running — auto-terminating session " + id);
            } else {
                log.warning(deviceWord(name) + " (" + platformText(platform) +
                            ") is no longer running — auto-terminating session " + id);
            }
            terminateSession(session.id);
        }
    }

    // Marks the session for the length of the callback. The mark and the miss count are cleared on
    // both ways out; if the mark stayed after an exception, later events would skip this session
    // for good.
    void terminateSession(const Uuid& id) {
        terminatingSessionIds.insert(id);
        try {
            if (onTerminateSession) onTerminateSession(id);
        } catch (...) {
            terminatingSessionIds.erase(id);
            preparingMissCount = 0;
            throw;
        }
        terminatingSessionIds.erase(id);
        preparingMissCount = 0;
    }

    void scheduleLossCheck(const std::string& name, Platform platform) {
        // A repeated lost event neither adds a check nor extends the first one's deadline.
        if (lossChecks.contains(name)) return;
        const auto sessions = fetchRunningSessions(name, platform);
        if (!sessions || sessions->empty()) return;
        const auto preparing = preparingId();
        bool anyPreparing = false;
        for (const auto& s : *sessions) anyPreparing = anyPreparing || (preparing && *preparing == s.id);
        // One preparing session lengthens the wait for the whole device: with two running
        // sessions, one of them preparing, both are decided after 30 s instead of 4 s.
        const auto wait = anyPreparing ? preparingLossGrace : lossConfirmationDelay;
        auto& queue = deps.queue;
        // The scheduled work only hops back to the lifecycle queue, where the core's state may be
        // touched. As this method runs on that queue itself, confirmLoss cannot start before the
        // map entry is stored.
        lossChecks[name] = deps.scheduler.after(wait, [weak = weak_from_this(), &queue, name, platform] {
            queue.async([weak, name, platform] {
                if (const auto core = weak.lock()) core->confirmLoss(name, platform);
            });
        });
    }

    void confirmLoss(const std::string& name, Platform platform) {
        // Erased first, so that a later lost event for this device can schedule a new check
        // whatever the outcome here.
        lossChecks.erase(name);
        if (isDevicePresent(name)) {
            log.info((avd() ? "AVD '" : "Device '") + name + "' came back after a lost event — not terminating");
            return;
        }
        // Sessions are fetched again here, so those that finished during the wait are left out.
        handleDeviceGone(name, platform, true);
    }
};

DeviceMonitor::DeviceMonitor(Dependencies deps, std::vector<std::shared_ptr<DeviceSupervisorProtocol>> supervisors,
                             DeviceLivenessRegistry& liveness)
    : DeviceMonitor(std::make_shared<Core>(
                        deps, Core::Flavor::devices,
                        [supervisors](const std::string& name) {
                            // The name is put to each supervisor in turn, and one that knows the
                            // device in an active state is enough; any other state counts as
                            // absent.
                            for (const auto& s : supervisors) {
                                switch (s->runtimeState(name).kind()) {
                                case DeviceRuntimeState::Kind::booting:
                                case DeviceRuntimeState::Kind::running:
                                case DeviceRuntimeState::Kind::stopping:
                                case DeviceRuntimeState::Kind::starting: return true;
                                default: break;
                                }
                            }
                            return false;
                        },
                        &liveness),
                    [supervisors](const std::weak_ptr<Core>& weak) {
                        std::vector<Connection> connections;
                        if (const auto core = weak.lock())
                            core->log.info("DeviceMonitor started (event-driven, " +
                                           std::to_string(supervisors.size()) + " supervisor(s))");
                        for (const auto& s : supervisors) {
                            // The handler captures the core weakly, so a subscription does not
                            // keep a destroyed monitor's state alive.
                            connections.push_back(s->deviceLifecycleEvents([weak](const DeviceLifecycleEvent& event) {
                                if (const auto c = weak.lock()) c->post(event, event.description());
                            }));
                        }
                        return connections;
                    }) {}

SessionAvdMonitor::SessionAvdMonitor(Dependencies deps, std::shared_ptr<AvdRuntimeSupervisor> supervisor)
    : DeviceMonitor(std::make_shared<Core>(
                        deps, Core::Flavor::avd,
                        [supervisor](const std::string& name) {
                            switch (supervisor->runtimeState(EmulatorIdentity{name}).kind()) {
                            case EmulatorRuntimeState::Kind::visibleInAdb:
                            case EmulatorRuntimeState::Kind::booting:
                            case EmulatorRuntimeState::Kind::running:
                            case EmulatorRuntimeState::Kind::stopping:
                            case EmulatorRuntimeState::Kind::starting: return true;
                            default: return false;
                            }
                        },
                        nullptr),
                    [supervisor](const std::weak_ptr<Core>& weak) {
                        std::vector<Connection> connections;
                        if (const auto core = weak.lock()) core->log.info("SessionAvdMonitor started (event-driven)");
                        connections.push_back(supervisor->lifecycleEvents([weak](const EmulatorLifecycleEvent& event) {
                            if (const auto c = weak.lock()) c->post(asDeviceEvent(event), event.toString());
                        }));
                        return connections;
                    }) {}

DeviceMonitor::DeviceMonitor(std::shared_ptr<Core> core, Subscribe subscribe)
    : core_(std::move(core)), subscribe_(std::move(subscribe)) {}

// The order matters: disconnect first so no new events arrive, then drop the core so queued jobs
// find it gone, then wait for the queue.
DeviceMonitor::~DeviceMonitor() {
    std::vector<Connection> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    // Cleared outside the lock, so disconnecting never runs while mutex_ is held.
    connections.clear();
    // Refers to the queue itself, not to a member of the core, so it stays valid after the reset
    // below.
    auto& queue = core_->deps.queue;
    core_.reset();
    // Jobs already queued hold the state only weakly; wait for one that runs right now.
    queue.sync();
}

// Like the two setters below, writes the core without a lock; once events flow, the lifecycle
// queue reads these fields.
void DeviceMonitor::setPreparingSessionIdProvider(PreparingSessionIdProvider provider) {
    core_->preparingSessionIdProvider = std::move(provider);
}
void DeviceMonitor::setOnTerminateSession(SessionCallback callback) { core_->onTerminateSession = std::move(callback); }
void DeviceMonitor::setOnCancelPreparation(SessionCallback callback) {
    core_->onCancelPreparation = std::move(callback);
}

void DeviceMonitor::start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    // Subscribes with the mutex held, so a concurrent start() waits and then finds started_ set.
    connections_ = subscribe_(core_);
}

bool DeviceMonitor::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

} // namespace kelvora
