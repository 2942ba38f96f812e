/*
 * Builds a sessions model over real repositories and a fake coordinator, so a test can drive the
 * model and then read what it asked for. A test usually stores its sessions, calls make,
 * overriding single dependencies if it needs to, and then loads. The model takes ownership of the
 * fake, and the bed keeps a plain pointer for inspection. The bed must outlive the models it
 * makes, because the list function it gives them captures the bed.
 */
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/AppSignals.h"
#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "ui/TestUiContext.h"
#include "ui/sessions/Settle.h"
#include "ui/sessions/SessionsCoordinatorPort.h"
#include "ui/sessions/TestSessionsViewModel.h"

namespace kelvora::testing {

// The session handler coordinator as the sessions model drives it, recording each call.
class FakeSessionsCoordinator final : public ui::SessionsCoordinatorPort {
public:
    // The callbacks are kept so that a test can fire them by hand. Wiring again replaces the
    // earlier set and shows in the count.
    void wireCallbacks(std::function<void()> onSessionsChanged, std::function<void(const std::string&)> onError,
                       SessionCompleted onSessionCompleted) override {
        sessionsChanged = std::move(onSessionsChanged);
        error = std::move(onError);
        completed = std::move(onSessionCompleted);
        ++wirings;
    }
    void startDeviceMonitoring() override { ++monitoringStarts; }
    void terminateAllActivity() override { ++terminations; }
    int reconcileStaleRunningSessions() override {
        ++reconciles;
        return reconciled;
    }
    bool showHidden() const override { return hidden; }
    void hide(const Uuid& id) override { hides.push_back(id); }
    void unhide(const Uuid& id) override { unhides.push_back(id); }
    void toggleShowHidden() override {
        // The flag flips before either notification, so a listener that reads showHidden from
        // inside one sees the new value. The callback is tested first because a toggle may come
        // before wiring, and calling an empty function throws.
        hidden = !hidden;
        hiddenChanged.emit(hidden);
        if (sessionsChanged) sessionsChanged();
    }
    Signal<bool>* showHiddenChanged() override { return &hiddenChanged; }
    void presentRerunSheet(const TestSession& session) override { reruns.push_back(session.id); }

    std::function<void()> sessionsChanged;
    std::function<void(const std::string&)> error;
    SessionCompleted completed;
    int wirings = 0;
    int monitoringStarts = 0;
    int terminations = 0;
    std::atomic<int> reconciles{0};
    int reconciled = 0;
    bool hidden = false;
    Signal<bool> hiddenChanged;
    std::vector<Uuid> hides, unhides, reruns;
};

// The sessions model over a fresh store, a fake coordinator and signals of its own; work runs
// on `executor` (inline unless a test swaps in a held one), delays on the context's clock.
struct SessionsModelBed {
    // Order matters from here: the store needs the context's folder and the repositories need the
    // store, and members are built top to bottom and destroyed in reverse.
    TestUiContext desk;
    ManualClock& clock = desk.clock;
    AppSignals signals;
    ModelStore store{desk.home.path() / "default.store"};
    TestSessionRepository sessions{store, clock};
    TestFileInfoRepository files{store};
    TestCaseRepository cases{store};
    TestedApplicationRepository applications{store};
    // Null until dependencies runs, then the fake from its latest call; valid only while the owner
    // of that fake lives.
    FakeSessionsCoordinator* coordinator = nullptr;
    // Read when dependencies runs, so another executor must be set before make; a later change
    // does not reach a model already built.
    ui::WorkExecutor* executor = &desk.executor;
    // Atomic, like the failure flag, because the list function runs wherever the executor puts it.
    std::atomic<int> listCalls{0};
    std::atomic<bool> failList{false};

    // A stored session of that status, created `age` before now.
    TestSession addSession(TestSessionStatus status, std::chrono::seconds age = std::chrono::seconds(60),
                           std::optional<std::string> caseName = std::nullopt) {
        TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                            status, clock.now() - age);
        session.testCaseName = std::move(caseName);
        // Inserted after the case name is set, so the stored session and the returned one agree.
        sessions.insert(session);
        return session;
    }

    ui::TestSessionsViewModel::Dependencies dependencies() {
        auto fake = std::make_unique<FakeSessionsCoordinator>();
        // Taken before the move below empties the owning pointer.
        coordinator = fake.get();
        return ui::TestSessionsViewModel::Dependencies{
            [this](bool includeHidden) {
                // Counted before the failure check, so a load that throws still counts.
                ++listCalls;
                if (failList) throw std::runtime_error("The store is locked.");
                return sessions.fetchAll(includeHidden);
            },
            sessions,
            files,
            cases,
            applications,
            std::move(fake),
            signals,
            *executor,
            desk.scheduler};
    }

    std::unique_ptr<ui::TestSessionsViewModel> make(
        const std::function<void(ui::TestSessionsViewModel::Dependencies&)>& customize = {}) {
        auto deps = dependencies();
        // Runs on the filled-in defaults before the model exists, so a test can replace one member
        // and keep the others.
        if (customize) customize(deps);
        return std::make_unique<ui::TestSessionsViewModel>(std::move(deps));
    }
};

} // namespace kelvora::testing
