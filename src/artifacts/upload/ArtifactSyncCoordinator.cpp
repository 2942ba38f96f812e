#include "artifacts/upload/ArtifactSyncCoordinator.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "artifacts/upload/ArtifactRetrying.h"
#include "auth/AuthCoordinator.h"
#include "backend/NetworkMonitorService.h"
#include "config/AppSignals.h"
#include "support/BackgroundTasks.h"
#include "support/Scheduler.h"

namespace kelvora {

namespace {

std::optional<std::string> signedInUser(const AuthState& state) {
    if (state.kind == AuthState::Kind::authenticated && state.session) return state.session->user.id;
    return std::nullopt;
}

} // namespace

// Handlers and delayed work hold this weakly, so none of them keeps the coordinator alive.
struct ArtifactSyncCoordinator::Core : std::enable_shared_from_this<Core> {
    Core(AuthCoordinator& a, NetworkMonitorService& n, ArtifactRetrying& r, AppSignals& s, Scheduler& sc,
         BackgroundTasks& p)
        : authCoordinator(a), networkMonitor(n), retry(r), signals(s), scheduler(sc), workerPool(p),
          lastAuthedUserId(signedInUser(a.state())), wasConnected(n.isConnected()) {}

    void retryDueItems() {
        workerPool.post([&retry = retry](std::stop_token stop) { retry.retryDueItems(stop); });
    }
    void retryLockedSessions() {
        workerPool.post([&retry = retry](std::stop_token stop) { retry.retryLockedSessions(stop); });
    }

    void authStateChanged() {
        const auto userId = signedInUser(authCoordinator.state());
        bool signedIn = false;
        {
            std::lock_guard lock(mutex);
            signedIn = userId && !lastAuthedUserId;
            lastAuthedUserId = userId;
        }
        if (signedIn) retryLockedSessions();
    }

    void connectivityChanged() {
        const bool connected = networkMonitor.isConnected();
        bool back = false;
        {
            std::lock_guard lock(mutex);
            back = connected && !wasConnected;
            wasConnected = connected;
        }
        if (back) retryDueItems();
    }

    void teamSyncCompleted(int entitiesProcessed) {
        if (entitiesProcessed <= 0) return;
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(mutex);
            generation = ++debounceGeneration;
        }
        std::weak_ptr<Core> weak = weak_from_this();
        auto work = scheduler.after(outboxDeliveryDebounceDelay, [weak, generation] {
            const auto core = weak.lock();
            if (!core) return;
            {
                std::lock_guard lock(core->mutex);
                if (generation != core->debounceGeneration) return;
                core->outboxDeliveryDebounce = ScheduledWork();
            }
            core->retryDueItems();
        });
        ScheduledWork replaced;
        {
            std::lock_guard lock(mutex);
            if (generation == debounceGeneration) {
                replaced = std::exchange(outboxDeliveryDebounce, work);
            } else {
                replaced = work; // a later notice has scheduled its own
            }
        }
        replaced.cancel();
    }

    AuthCoordinator& authCoordinator;
    NetworkMonitorService& networkMonitor;
    ArtifactRetrying& retry;
    AppSignals& signals;
    Scheduler& scheduler;
    BackgroundTasks& workerPool;

    std::mutex mutex;
    std::optional<std::string> lastAuthedUserId;
    bool wasConnected;
    bool started = false;
    ScheduledWork startupWork;
    ScheduledWork outboxDeliveryDebounce;
    std::uint64_t debounceGeneration = 0;
    Connection authObserver;
    Connection connectivityObserver;
    Connection recoveryObserver;
    Connection outboxDeliveryObserver;
};

ArtifactSyncCoordinator::ArtifactSyncCoordinator(AuthCoordinator& authCoordinator,
                                                 NetworkMonitorService& networkMonitor, ArtifactRetrying& retry,
                                                 AppSignals& signals, Scheduler& scheduler,
                                                 BackgroundTasks& workerPool)
    : core_(std::make_shared<Core>(authCoordinator, networkMonitor, retry, signals, scheduler, workerPool)) {}

ArtifactSyncCoordinator::~ArtifactSyncCoordinator() {
    ScheduledWork startup;
    ScheduledWork debounce;
    Connection observers[4];
    {
        std::lock_guard lock(core_->mutex);
        startup = std::exchange(core_->startupWork, ScheduledWork());
        debounce = std::exchange(core_->outboxDeliveryDebounce, ScheduledWork());
        ++core_->debounceGeneration;
        observers[0] = std::move(core_->authObserver);
        observers[1] = std::move(core_->connectivityObserver);
        observers[2] = std::move(core_->recoveryObserver);
        observers[3] = std::move(core_->outboxDeliveryObserver);
    }
    for (auto& observer : observers) observer.disconnect();
    startup.cancel();
    debounce.cancel();
}

void ArtifactSyncCoordinator::start() {
    auto& core = *core_;
    {
        std::lock_guard lock(core.mutex);
        if (core.started) return;
        core.started = true;
    }
    std::weak_ptr<Core> weak = core_;
    auto startup = core.scheduler.after(startupDelay, [weak] {
        if (const auto c = weak.lock()) c->retryDueItems();
    });
    auto auth = core.authCoordinator.stateChanged().connect([weak](const AuthState&) {
        if (const auto c = weak.lock()) c->authStateChanged();
    });
    auto connectivity = core.networkMonitor.isConnectedChanged().connect([weak](const bool&) {
        if (const auto c = weak.lock()) c->connectivityChanged();
    });
    auto recovery = core.signals.backendDidRecover.connect([weak] {
        if (const auto c = weak.lock()) c->retryDueItems();
    });
    auto outbox = core.signals.teamSyncDidComplete.connect([weak](int entitiesProcessed) {
        if (const auto c = weak.lock()) c->teamSyncCompleted(entitiesProcessed);
    });
    std::lock_guard lock(core.mutex);
    core.startupWork = std::move(startup);
    core.authObserver = std::move(auth);
    core.connectivityObserver = std::move(connectivity);
    core.recoveryObserver = std::move(recovery);
    core.outboxDeliveryObserver = std::move(outbox);
}

} // namespace kelvora
