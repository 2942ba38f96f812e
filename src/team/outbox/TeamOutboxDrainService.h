#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/TeamOutboxMutation.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "team/sync/TeamOutboxDraining.h"

namespace kelvora {

class AppSignals;
class BackendAvailabilityMonitor;
class ModelStore;
class ScriptPresetRepositoryProtocol;
class TeamApiClientProtocol;
class TeamOutboxRepositoryProtocol;
class TestCaseRepositoryProtocol;
class TestFileInfoRepositoryProtocol;
class TestPlanRepositoryProtocol;
class TestSessionRepositoryProtocol;
class TestSuiteRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
struct ApplicationDTO;
struct TestPlanDTO;
struct TestSuiteDTO;

// Sends the queued team mutations to the backend, one row at a time in queue order, on a
// worker thread of its own. A pushed row is settled into its entity and deleted in one store
// transaction; a failure that may pass waits on an exponential back-off, one that cannot is
// parked with its entity "failed".
//
// Delivery is exactly once: every push carries its row's id as the idempotency key, so a
// change whose answer was lost is answered from the backend's record when it is sent again.
// One entity's rows go strictly in order: a row waits while an earlier row of the same entity
// waits, and is parked with it.
class TeamOutboxDrainService final : public TeamOutboxDraining {
public:
    struct Dependencies {
        TeamApiClientProtocol& apiClient;
        ModelStore& store; // the one store every repository below works on
        TeamOutboxRepositoryProtocol& outboxRepository;
        TestedApplicationRepositoryProtocol& applicationRepository;
        Clock& clock;
        TestFileInfoRepositoryProtocol* testFileInfoRepository = nullptr;
        TestCaseRepositoryProtocol* testCaseRepository = nullptr;
        TestSuiteRepositoryProtocol* testSuiteRepository = nullptr;
        ScriptPresetRepositoryProtocol* scriptPresetRepository = nullptr;
        TestPlanRepositoryProtocol* testPlanRepository = nullptr;
        TestSessionRepositoryProtocol* testSessionRepository = nullptr;
        BackendAvailabilityMonitor* availabilityMonitor = nullptr;
        AppSignals* signals = nullptr; // AppSignals::shared() when none
        AppLogger logger{"TeamOutboxDrain"};
    };

    static constexpr const char* entitiesProcessedKey = "entitiesProcessed";

    // Starts the worker (idle until asked) and follows backendDidRecover.
    explicit TeamOutboxDrainService(Dependencies dependencies);
    // Cancels the request in flight and joins the worker; waiting callers return.
    ~TeamOutboxDrainService() override;
    TeamOutboxDrainService(const TeamOutboxDrainService&) = delete;
    TeamOutboxDrainService& operator=(const TeamOutboxDrainService&) = delete;

    // Any thread; returns at once. A request made while a pass runs gives one more pass.
    void requestDrain() override;
    // Asks for a pass and returns once a pass that started after the call has ended.
    void drainAndWait() override;

    // One pass on the calling thread; none while another pass runs. Returns the number of rows
    // handled (pushed or parked). Never throws.
    int drain(std::stop_token stop = {});
    bool isDraining() const { return draining_.load(); }

    // Retryable: transport errors, 5xx, 408, 429, and errors that are no team API error (a
    // store failure). Everything else, a payload that does not decode included, is terminal.
    static bool isTerminalPushError(const std::exception& error);
    // min(5 * 2^(attempts-1), 300) seconds.
    static double retryDelaySeconds(std::int64_t attempts);

private:
    // The local steps of a push whose server call succeeded; run in the row's transaction.
    using Settle = std::function<void()>;
    struct IdRemap {
        Uuid old;
        Uuid replacement;
        std::string entityTypeRaw;
    };
    // An accepted update: later updates of the entity based on `sent` move to `returned`.
    struct VersionRebase {
        std::string entityTypeRaw;
        Uuid entityId;
        std::int64_t sent = 0;
        std::int64_t returned = 0;
    };

    void workerLoop(std::stop_token stop);

    // --- The pass ---
    void pushAndSettle(std::vector<TeamOutboxMutation>& snapshot, std::size_t index, std::stop_token stop);
    // Rewrites the later rows of the snapshot after an accepted push; returns the remap count.
    int rewriteLaterRows(std::vector<TeamOutboxMutation>& later);
    void recordRetry(TeamOutboxMutation& row, const std::string& description);
    void markTerminalFailure(TeamOutboxMutation& row, const std::string& description);
    void setEntitySyncState(EntitySyncState state, const TeamOutboxMutation& row);

    // --- Push handlers: one server call, then the settle of its answer ---
    Settle push(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushApplication(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushTestFileInfo(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushTestCase(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushTestSuite(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushTestPlan(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushPreset(const TeamOutboxMutation& row, std::stop_token stop);
    Settle pushTestSession(const TeamOutboxMutation& row, std::stop_token stop);

    void settleCreatedApplication(const Uuid& entityId, const ApplicationDTO& dto);
    void applyApplicationRecord(const ApplicationDTO& dto, const Uuid& entityId);
    void settleSuiteRecord(const TestSuiteDTO& dto);
    void settlePlanRecord(const TestPlanDTO& dto);
    void settleSessionLocally(bool hidden, const TeamOutboxMutation& row);
    void noteRebase(const TeamOutboxMutation& row, std::int64_t sent, std::int64_t returned);

    Dependencies deps_;
    AppSignals& signals_;
    AppLogger logger_;

    std::atomic<bool> draining_{false};
    // Written by a handler's settle, consumed by the pass; only the pass's thread touches them.
    std::optional<IdRemap> pendingIdRemap_;
    std::optional<VersionRebase> pendingRebase_;

    std::mutex mutex_;
    std::condition_variable_any wake_;
    bool requested_ = false;
    bool stopping_ = false;
    std::uint64_t started_ = 0;  // passes the worker began
    std::uint64_t finished_ = 0; // passes the worker ended
    std::thread::id workerId_;

    Connection recoverObserver_;
    std::jthread worker_; // last: stops before the state above goes away
};

} // namespace kelvora
