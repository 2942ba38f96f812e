#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "config/AppSignals.h"
#include "domain/TeamOutboxMutation.h"
#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestPlanRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestSuiteRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/http/HttpClient.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "team/TeamApiClient.h"
#include "team/outbox/TeamOutboxDrainService.h"

namespace kelvora::backend::testing {

// The outbox drain over a temporary store, the local backend (directly, or through a base URL
// such as a fault proxy's) and a manual clock.
class OutboxDrainTest : public ::testing::Test {
protected:
    OutboxDrainTest();
    ~OutboxDrainTest() override;

    struct Options {
        bool withSessions = true;
        BackendAvailabilityMonitor* monitor = nullptr;
    };
    // (Re)builds the service; the API client talks to `baseURL_` with `requestTimeout_`.
    TeamOutboxDrainService& service(Options options);
    TeamOutboxDrainService& service() { return service(Options{}); }
    void useBaseURL(const std::string& url, Duration requestTimeout);

    // Queues a row (queued at now, then the clock moves on by a millisecond so rows keep order).
    TeamOutboxMutation queue(TeamOutboxEntityType type, const Uuid& id, TeamOutboxOperation operation,
                             std::string payload = {});
    TeamOutboxMutation queueRaw(const std::string& typeRaw, const Uuid& id, const std::string& operationRaw,
                                std::string payload = {});
    // Every stored row, parked ones included, oldest first.
    std::vector<TeamOutboxMutation> rows() const { return outbox.fetchDue(TimePoint::max()); }
    std::optional<TeamOutboxMutation> row(const Uuid& rowId) const;

    // Pending local entities, as a use case leaves them.
    TestedApplication localApplication(const Uuid& id, const std::string& name);
    TestCase localTestCase(const Uuid& id, const std::string& title, std::optional<Uuid> appId = {});
    TestFileInfo localTestFile(const Uuid& id, const std::string& name);
    ScriptPreset localPreset(const Uuid& id, const std::string& name);
    TestSuite localSuite(const Uuid& id, const std::string& name);
    TestPlan localPlan(const Uuid& id, const std::string& name);
    TestSession localSession(const Uuid& id);

    // Straight calls to the backend as the member.
    HttpReply post(const std::string& path, const nlohmann::json& body = nullptr);
    HttpReply put(const std::string& path, const nlohmann::json& body);
    nlohmann::json serverApplication(const Uuid& id, const std::string& name);
    nlohmann::json serverTestCase(const Uuid& id, const std::string& title, std::optional<Uuid> appId = {});
    nlohmann::json serverSession(const Uuid& id);
    // Every record of the team, from one full pull.
    nlohmann::json pullAll();
    // The record of `id` in the pull's list `key`, null when absent.
    static nlohmann::json recordIn(const nlohmann::json& page, const std::string& key, const Uuid& id);

    // The next `count` requests of `method path` get this answer instead (the route does not run).
    void respond(const std::string& method, const std::string& path, int status, std::string body = {},
                 int count = 1);
    // Requests of the journal whose path starts with "api/v1/" and is no sync pull.
    std::vector<JournalEntry> teamCalls() const;
    std::vector<int> completions() const;

    BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    BackendHarness::Member member = backend.seedMember();
    ManualClock clock{*parseIso8601("2026-03-01T12:00:00Z")};
    HttpClient http;
    InMemorySessionStore sessionStore;
    // The API client's sign-in store: a read fails while `failingReads` is above zero, as a
    // locked keyring or a bus error does.
    struct KeyringStandIn final : SessionStore {
        explicit KeyringStandIn(SessionStore& inner) : inner(inner) {}
        std::optional<AuthSession> load() override {
            if (failingReads.load() > 0) {
                --failingReads;
                throw std::runtime_error("The keyring is locked.");
            }
            return inner.load();
        }
        void save(const AuthSession& session) override { inner.save(session); }
        void clear() override { inner.clear(); }
        bool saveIf(const AuthSession& session, const WriteCondition& condition) override {
            return inner.saveIf(session, condition);
        }
        SessionStore& inner;
        std::atomic<int> failingReads{0};
    } keyring{sessionStore};
    BackendAuthApiClient authClient{backend.server().url(), http, AppEnvironment{}, clock};
    AuthenticatedRequestInterceptor interceptor{authClient, sessionStore, clock};
    std::string baseURL_ = backend.server().url();
    Duration requestTimeout_ = std::chrono::seconds(10);
    // Asked by the API client before each request (on the drain's thread).
    std::function<void()> beforeEachRequest;
    std::unique_ptr<TeamApiClient> api;

    TempDir dir{"kelvora-outbox"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TeamOutboxRepository outbox{store};
    TestedApplicationRepository applications{store};
    TestCaseRepository testCases{store};
    TestFileInfoRepository testFiles{store};
    TestSuiteRepository suites{store, clock};
    TestPlanRepository plans{store, clock};
    ScriptPresetRepository presets{store, clock};
    TestSessionRepository sessions{store, clock};

    AppSignals signals;
    mutable std::mutex mutex;
    std::vector<int> completed_;
    Connection completedConnection = signals.teamSyncDidComplete.connect([this](int n) {
        std::lock_guard lock(mutex);
        completed_.push_back(n);
    });
    std::unique_ptr<TeamOutboxDrainService> drain;
};

} // namespace kelvora::backend::testing
