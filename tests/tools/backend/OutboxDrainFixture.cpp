/*
 * Sets up an outbox drain against the local backend and gives tests the means to fill its store,
 * script the backend's answers and look at the result. The constructor signs the member in and
 * builds the API client; `service()` then builds the drain on that client, and has to be called
 * again after `useBaseURL()`, which discards it. A typical test stores a local entity, queues a
 * row for it, runs the drain, and compares the remaining rows with the backend's journal or a full
 * pull. The manual clock gives the queued rows their times.
 */
#include "OutboxDrainFixture.h"

#include "domain/TestSuiteEntity.h"
#include "support/DateTime.h"

namespace kelvora::backend::testing {

using nlohmann::json;

namespace {

// A named value stored through a repository that starts it "synced", then marked pending.
template <class Value, class Repository>
Value storedPending(Repository& repository, const Uuid& id, const std::string& name, TimePoint now) {
    Value value;
    value.id = id;
    value.name = name;
    value.createdAt = now;
    repository.insert(value);
    // The insert would leave the entity "synced", so the mark has to come second. It is set by id
    // on the stored entity; the returned value does not carry it.
    repository.updateSyncState(id, EntitySyncState::pending);
    return value;
}

} // namespace

// The session is saved before the client is built, so a drain started by a test finds a signed-in
// member.
OutboxDrainTest::OutboxDrainTest() {
    AuthSession s;
    s.accessToken = member.accessToken;
    s.refreshToken = member.refreshToken;
    s.expiresIn = 10.0 * 365 * 24 * 3600; // outlives every clock move of a test
    s.issuedAt = clock.now();
    s.user.id = member.userId;
    sessionStore.save(s);
    // Passes the members' initial values, so the first client is built the same way as any later
    // one. There is no drain until a test asks for it.
    useBaseURL(baseURL_, requestTimeout_);
}

// Ends the drain while the client, store, clock and signals it was built on still exist.
OutboxDrainTest::~OutboxDrainTest() { drain.reset(); }

void OutboxDrainTest::useBaseURL(const std::string& url, Duration requestTimeout) {
    // The drain must go before the client is replaced, since it was built on `*api` and would be
    // left with a destroyed one.
    drain.reset();
    // `url` can be `baseURL_` itself, as in the call from the constructor; assigning a string to
    // itself leaves it unchanged.
    baseURL_ = url;
    requestTimeout_ = requestTimeout;
    // The client reads its sign-in through `keyring`, while the interceptor uses `sessionStore`
    // directly. Failing reads set on the keyring therefore hit the client alone.
    api = std::make_unique<TeamApiClient>(url, http, interceptor, keyring, AppEnvironment{},
                                          [](const BackendHealthEvent&) {}, AppLogger("TeamApiClient"),
                                          [this] {
                                              // Calling an empty std::function throws, hence the
                                              // check. The hook can change the scene between two
                                              // requests but cannot stop one, as the answer is
                                              // true in every case.
                                              if (beforeEachRequest) beforeEachRequest();
                                              return true;
                                          },
                                          clock, requestTimeout);
}

// The old drain is ended first, so two never work on the same outbox. The returned reference holds
// until the next call of `service()` or `useBaseURL()`.
TeamOutboxDrainService& OutboxDrainTest::service(Options options) {
    drain.reset();
    drain = std::make_unique<TeamOutboxDrainService>(TeamOutboxDrainService::Dependencies{
        .apiClient = *api,
        .store = store,
        .outboxRepository = outbox,
        .applicationRepository = applications,
        .clock = clock,
        .testFileInfoRepository = &testFiles,
        .testCaseRepository = &testCases,
        .testSuiteRepository = &suites,
        .scriptPresetRepository = &presets,
        .testPlanRepository = &plans,
        .testSessionRepository = options.withSessions ? &sessions : nullptr,
        .availabilityMonitor = options.monitor,
        .signals = &signals,
    });
    return *drain;
}

TeamOutboxMutation OutboxDrainTest::queue(TeamOutboxEntityType type, const Uuid& id, TeamOutboxOperation operation,
                                          std::string payload) {
    return queueRaw(std::string(toRaw(type)), id, std::string(toRaw(operation)), std::move(payload));
}

// Takes the type and operation as plain strings, so a test can also store values that the enums do
// not have.
TeamOutboxMutation OutboxDrainTest::queueRaw(const std::string& typeRaw, const Uuid& id,
                                             const std::string& operationRaw, std::string payload) {
    TeamOutboxMutation row;
    row.id = Uuid::generate();
    row.entityTypeRaw = typeRaw;
    row.entityId = id;
    row.operationRaw = operationRaw;
    row.payloadJSON = std::move(payload);
    row.queuedAt = clock.now();
    outbox.enqueue(row);
    // Rows queued right after setup get 12:00:00.000, 12:00:00.001 and so on; with a standing
    // clock they would tie.
    clock.advance(std::chrono::milliseconds(1));
    return row;
}

// Searches parked rows too, so an empty result means that the row has left the store, not that it
// is waiting.
std::optional<TeamOutboxMutation> OutboxDrainTest::row(const Uuid& rowId) const {
    for (const auto& r : rows())
        if (r.id == rowId) return r;
    return std::nullopt;
}

// Stores the entity only; its outbox row has to be queued separately. The pending state is set
// before the insert here, without the second step that `storedPending` needs.
TestedApplication OutboxDrainTest::localApplication(const Uuid& id, const std::string& name) {
    TestedApplication app(id, name, "", "", clock.now());
    app.syncStateRaw = "pending";
    applications.insert(app);
    return app;
}

TestCase OutboxDrainTest::localTestCase(const Uuid& id, const std::string& title, std::optional<Uuid> appId) {
    TestCase testCase(id, title, "", std::nullopt, appId, "", clock.now());
    testCase.syncStateRaw = "pending";
    testCases.insert(testCase);
    return testCase;
}

TestFileInfo OutboxDrainTest::localTestFile(const Uuid& id, const std::string& name) {
    TestFileInfo info(TestFileInfo::Init{.id = id, .fileName = name, .createdAt = clock.now()});
    info.syncStateRaw = "pending";
    testFiles.insert(info);
    return info;
}

ScriptPreset OutboxDrainTest::localPreset(const Uuid& id, const std::string& name) {
    return storedPending<ScriptPreset>(presets, id, name, clock.now());
}

TestSuite OutboxDrainTest::localSuite(const Uuid& id, const std::string& name) {
    return storedPending<TestSuite>(suites, id, name, clock.now());
}

TestPlan OutboxDrainTest::localPlan(const Uuid& id, const std::string& name) {
    return storedPending<TestPlan>(plans, id, name, clock.now());
}

// A drain built with `withSessions` off is given no session repository and so cannot reach this
// entity through one.
TestSession OutboxDrainTest::localSession(const Uuid& id) {
    TestSession session(id, Platform::iOS, "Shop", "a.ipa", Uuid::generate(), Uuid::generate(),
                        TestSessionStatus::completed, clock.now());
    session.syncStateRaw = "pending";
    sessions.insert(session);
    return session;
}

HttpReply OutboxDrainTest::post(const std::string& path, const json& body) {
    return backend.send("POST", path, body, member.accessToken);
}

HttpReply OutboxDrainTest::put(const std::string& path, const json& body) {
    return backend.send("PUT", path, body, member.accessToken);
}

// The check is an EXPECT because gtest's ASSERT macros need a function that returns void. A
// refused creation is reported with its body, and the helper goes on.
json OutboxDrainTest::serverApplication(const Uuid& id, const std::string& name) {
    const auto reply = post("/api/v1/applications", {{"appName", name}, {"id", id.toString()}});
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.json();
}

json OutboxDrainTest::serverTestCase(const Uuid& id, const std::string& title, std::optional<Uuid> appId) {
    json body = {{"title", title}, {"id", id.toString()}};
    // Without an application the key is left out, not sent as null.
    if (appId) body["applicationId"] = appId->toString();
    const auto reply = post("/api/v1/test-cases", body);
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.json();
}

json OutboxDrainTest::serverSession(const Uuid& id) {
    const json body = {{"id", id.toString()},     {"platform", "iOS"},       {"applicationName", "Shop"},
                       {"fileName", "a.ipa"},       {"status", "completed"},   {"createdAt", "2026-03-01T09:15:02.500Z"},
                       {"sessionTimeout", 600},     {"wipeData", false},       {"keepAlive", false},
                       {"verboseLogcat", false}};
    const auto reply = post("/api/v1/test-sessions", body);
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.json();
}

json OutboxDrainTest::pullAll() {
    // The limit is set high enough to get a test's records in one page; no further page is asked
    // for.
    const auto reply = backend.get("/api/v1/sync?limit=100000", member.accessToken);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json();
}

json OutboxDrainTest::recordIn(const json& page, const std::string& key, const Uuid& id) {
    // Checked before the loop because reading an absent key of a const json object is undefined
    // behaviour. Ids are then compared in parsed form, not as text.
    if (!page.contains(key) || !page[key].is_array()) return nullptr;
    for (const auto& record : page[key])
        if (Uuid::parse(record.value("id", "")) == id) return record;
    return nullptr;
}

void OutboxDrainTest::respond(const std::string& method, const std::string& path, int status, std::string body,
                              int count) {
    backend.server().faults().add(
        Fault{method, path, status, std::move(body), std::chrono::milliseconds(0), count, 1.0});
}

std::vector<JournalEntry> OutboxDrainTest::teamCalls() const {
    std::vector<JournalEntry> out;
    // `rfind` from position 0 is a prefix test. "api/v1/applications" is kept and "api/v1/sync"
    // dropped; the query is a field of its own, so a pull with a limit is dropped too. The cast is
    // there because this method is const; the journal is only read.
    for (auto& e : const_cast<BackendHarness&>(backend).server().journal())
        if (e.path.rfind("api/v1/", 0) == 0 && e.path != "api/v1/sync") out.push_back(e);
    return out;
}

std::vector<int> OutboxDrainTest::completions() const {
    // The signal's handler appends under the same mutex. Returning a copy lets the caller look at
    // the list after the lock is released.
    std::lock_guard lock(mutex);
    return completed_;
}

} // namespace kelvora::backend::testing
