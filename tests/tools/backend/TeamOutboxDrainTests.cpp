// The outbox drain loop against the local backend: order, back-off, parking, the id remap,
// the worker's requests and exactly-once delivery of a change whose answer was lost.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>

#include "OutboxDrainFixture.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "support/DateTime.h"
#include "support/UserDefaults.h"
#include "team/records/CatalogueRequestRecords.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::LogCapture;
using kelvora::testing::TcpFaultProxy;
using nlohmann::json;
using Type = TeamOutboxEntityType;
using Op = TeamOutboxOperation;

// The log category the expectations filter on, so lines logged elsewhere during a pass don't
// disturb exact comparisons.
constexpr const char* kCategory = "TeamOutboxDrain";

// The id travels in the payload too, so the backend can store the application under the id the
// local record already has.
std::string createApp(const Uuid& id, const std::string& name) {
    return CreateApplicationRequestDTO{name, std::nullopt, std::nullopt, id}.encode();
}

// The version is the base the change was made on. Tests pass 1 on purpose for several queued
// updates, to see whether the drain replaces it.
std::string updateApp(const std::string& name, std::int64_t version) {
    return UpdateApplicationRequestDTO{name, std::nullopt, std::nullopt, version}.encode();
}

// Sets the title and id and no application, which is enough for the drain tests.
std::string createCase(const Uuid& id, const std::string& title) {
    CreateTestCaseRequestDTO body;
    body.title = title;
    body.id = id;
    return body.encode();
}

std::string updateCase(const std::string& title, std::int64_t version) {
    UpdateTestCaseRequestDTO body;
    body.title = title;
    body.version = version;
    return body.encode();
}

// Adds shorthand to the shared drain fixture for the common starting point, a local application
// waiting for its create, and for looking at the results of a pass.
class TeamOutboxDrainTest : public OutboxDrainTest {
protected:
    // A pending local application with its queued create.
    TeamOutboxMutation queuedApplication(const std::string& name) {
        // One id goes into the local record, the queued row and the payload, which is how the
        // answer finds its way back to the local application.
        const Uuid id = Uuid::generate();
        localApplication(id, name);
        return queue(Type::testedApplication, id, Op::create, createApp(id, name));
    }
    std::vector<JournalEntry> callsSince(std::size_t mark) const {
        // Copied into a variable first: both iterators must come from the same vector, and two
        // calls to teamCalls() would not guarantee that. The mark must be a size taken earlier in
        // the same test.
        auto calls = teamCalls();
        return {calls.begin() + static_cast<std::ptrdiff_t>(mark), calls.end()};
    }
    // Expects the application to exist locally, since the result is unwrapped without a check.
    std::string syncState(const Uuid& appId) const { return applications.fetch(appId).value().syncStateRaw; }
};

TEST_F(TeamOutboxDrainTest, AnEmptyOutboxDoesNothing) {
    LogCapture log;
    auto& drain = service();
    EXPECT_EQ(drain.drain(), 0);
    EXPECT_FALSE(drain.isDraining());
    // An idle pass stays silent: no log line, no completion and no request.
    EXPECT_TRUE(log.category(kCategory).empty()) << log.dump();
    EXPECT_TRUE(completions().empty());
    EXPECT_TRUE(teamCalls().empty());
}

TEST_F(TeamOutboxDrainTest, PushesDueRowsInOrderUnderTheirIdsAsKeys) {
    const auto a = queuedApplication("Alpha");
    const auto b = queuedApplication("Beta");
    const auto c = queuedApplication("Gamma");
    LogCapture log;

    // The result is the number of rows dealt with in this pass, and the single completion reports
    // the same number.
    EXPECT_EQ(service().drain(), 3);

    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(completions(), std::vector<int>{3});
    // Compares the complete list of INFO lines, so the order of the pushes and the absence of
    // further lines are both checked.
    EXPECT_EQ(log.messages("INFO", kCategory),
              (std::vector<std::string>{"📤 drain — 3 eligible mutation(s)",
                                        "📤 drain — pushed create TESTED_APPLICATION " + a.entityId.toString(),
                                        "📤 drain — pushed create TESTED_APPLICATION " + b.entityId.toString(),
                                        "📤 drain — pushed create TESTED_APPLICATION " + c.entityId.toString()}));
    const auto calls = teamCalls();
    ASSERT_EQ(calls.size(), 3u);
    const std::vector<TeamOutboxMutation> queued{a, b, c};
    for (std::size_t i = 0; i < 3; ++i) {
        // The row's own id serves as the idempotency key. It is stored with the row, so a later
        // attempt can repeat it.
        EXPECT_EQ(calls[i].idempotencyKey, queued[i].id.toString());
        const auto app = applications.fetch(queued[i].entityId).value();
        EXPECT_EQ(app.syncStateRaw, "synced");
        // The answer to our own create is written whatever its version: owner and scope too.
        EXPECT_EQ(app.ownerID, member.userId);
        EXPECT_EQ(app.sharingScopeRaw, "team");
    }
}

TEST_F(TeamOutboxDrainTest, ANetworkFailureOfTheFirstRowStopsThePass) {
    TcpFaultProxy proxy("127.0.0.1", backend.server().port());
    useBaseURL(proxy.url(), 10s);
    const auto first = queuedApplication("Alpha");
    queuedApplication("Beta");
    queuedApplication("Gamma");
    // The connection is reset before the request gets through, so the change cannot have been
    // applied.
    proxy.setMode(TcpFaultProxy::Mode::resetBeforeRequest);
    LogCapture log;

    EXPECT_EQ(service().drain(), 0);

    const auto stored = row(first.id).value();
    EXPECT_EQ(stored.attempts, 1);
    // The first failure waits 5 seconds, measured on the manual clock, which stands still during
    // the pass and allows an exact comparison.
    EXPECT_EQ(stored.nextRetryAt, clock.now() + 5s);
    ASSERT_TRUE(stored.lastError);
    // rfind with position 0 tests for a prefix; the rest of the message is left open because it
    // depends on the failure underneath.
    EXPECT_EQ(stored.lastError->rfind("Network error: ", 0), 0u) << *stored.lastError;
    EXPECT_EQ(syncState(first.entityId), "pending");
    EXPECT_EQ(log.messages("WARN", kCategory),
              std::vector<std::string>{"📤 drain — retryable failure on create " + first.entityId.toString() +
                                       " (attempt 1, next in 5s): " + *stored.lastError});
    // A network failure would hit the other rows as well, so the pass ends and the two behind the
    // first stay queued.
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(teamCalls().empty()); // nothing reached the backend
    EXPECT_TRUE(completions().empty());
}

TEST_F(TeamOutboxDrainTest, AnUnreadableSignInStoreDefersThePassAndParksNothing) {
    const auto first = queuedApplication("Alpha");
    queuedApplication("Beta");
    // A single failing read is enough to end the pass: no request goes out, not even for the
    // second row. The failure counts as temporary, since parking would leave the rows stuck
    // although the sign-in may be readable a moment later.
    keyring.failingReads = 1;

    EXPECT_EQ(service().drain(), 0);

    ASSERT_EQ(rows().size(), 2u);
    for (const auto& stored : rows()) EXPECT_FALSE(stored.isParked()) << stored.entityId.toString();
    const auto stored = row(first.id).value();
    EXPECT_EQ(stored.attempts, 1);
    EXPECT_EQ(stored.nextRetryAt, clock.now() + 5s);
    EXPECT_EQ(syncState(first.entityId), "pending");
    EXPECT_TRUE(teamCalls().empty());

    // Moves the clock to exactly nextRetryAt; a row is due at that instant, not just after it.
    clock.advance(5s);
    EXPECT_EQ(service().drain(), 2);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(syncState(first.entityId), "synced");
}

TEST_F(TeamOutboxDrainTest, ARetryableFailureOfTheThirdRowCountsTheTwoBefore) {
    queuedApplication("Alpha");
    queuedApplication("Beta");
    const Uuid caseId = Uuid::generate();
    localTestCase(caseId, "Login");
    const auto third = queue(Type::testCase, caseId, Op::create, createCase(caseId, "Login"));
    // Answers the case create with a 503, while the two application creates before it reach the
    // real handler.
    respond("POST", "api/v1/test-cases", 503);

    // The failed row is not counted, but the two finished before it are, and they are still
    // reported as a completion.
    EXPECT_EQ(service().drain(), 2);

    EXPECT_EQ(completions(), std::vector<int>{2});
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].id, third.id);
    EXPECT_EQ(rows()[0].attempts, 1);
    EXPECT_EQ(testCases.fetch(caseId)->syncStateRaw, "pending");
}

TEST_F(TeamOutboxDrainTest, BackOffDoublesFromFiveSecondsUpToFiveMinutes) {
    const auto queued = queuedApplication("Alpha");
    auto& drain = service();
    // The delay is 5 * 2^(attempts - 1) seconds, capped at 300: the sixth attempt gives 5 * 32 =
    // 160, while the seventh would give 320 and is cut to 300.
    const std::vector<std::pair<int, int>> attemptsAndDelay{{1, 5}, {2, 10}, {3, 20}, {6, 160}, {7, 300}, {8, 300}};
    for (const auto& [attempts, delay] : attemptsAndDelay) {
        auto stored = row(queued.id).value();
        // Puts the row one attempt short of the wanted number and clears its retry time. It is
        // then due at once, and the test can jump from attempt 3 to 6 without running those
        // between.
        stored.attempts = attempts - 1;
        stored.nextRetryAt.reset();
        outbox.save(stored);
        respond("POST", "api/v1/applications", 502);
        LogCapture log;
        drain.drain();
        stored = row(queued.id).value();
        EXPECT_EQ(stored.attempts, attempts);
        EXPECT_EQ(stored.nextRetryAt, clock.now() + std::chrono::seconds(delay)) << attempts;
        EXPECT_TRUE(log.mentions(kCategory, "(attempt " + std::to_string(attempts) + ", next in " +
                                                std::to_string(delay) + "s)"))
            << log.dump();
    }
}

TEST_F(TeamOutboxDrainTest, AVersionConflictParksTheRowAndThePassGoesOn) {
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    localApplication(appId, "Shop");
    // The colleague's edit takes the backend to version 2, so the update queued next, based on
    // version 1, is out of date when it is sent.
    put("/api/v1/applications/" + appId.toString(), {{"appName", "Shop by a colleague"}, {"version", 1}});
    const auto stale = queue(Type::testedApplication, appId, Op::update, updateApp("Shop 2", 1));
    const auto other = queuedApplication("Beta");
    LogCapture log;

    // A parked row counts as dealt with, just like a pushed one: one conflict and one create make
    // 2.
    EXPECT_EQ(service().drain(), 2);

    const auto parked = row(stale.id).value();
    EXPECT_TRUE(parked.isParked());
    // Parking is expressed through the retry time: with a date in the distant future the row stays
    // stored but does not come due.
    EXPECT_EQ(parked.nextRetryAt, TeamOutboxMutation::distantFuture());
    // Attempts counts retryable failures, so a row parked at its first refusal keeps 0.
    EXPECT_EQ(parked.attempts, 0);
    EXPECT_EQ(parked.lastError, "Version conflict — another user has updated this entity.");
    EXPECT_EQ(syncState(appId), "failed");
    EXPECT_TRUE(log.contains("ERROR", kCategory,
                             "📤 drain — terminal failure on update " + appId.toString() +
                                 ": Version conflict — another user has updated this entity."))
        << log.dump();
    // "Beta" was pushed and its row deleted, so a conflict on one entity does not hold up another.
    EXPECT_FALSE(row(other.id));
    EXPECT_EQ(completions(), std::vector<int>{2});
}

TEST_F(TeamOutboxDrainTest, ClientErrorsThatWillRepeatAreParkedOthersRetried) {
    struct Case {
        int status;
        bool parked;
    };
    auto& drain = service();
    // 408 and 429 are client errors too, but waiting can cure them, so they are retried like the
    // 5xx answers. 400 and 404 would come back the same each time and are parked.
    for (const auto& c : {Case{400, true}, Case{404, true}, Case{408, false}, Case{429, false}, Case{500, false},
                          Case{503, false}}) {
        // Rows retried in earlier rounds stay in the queue, but the clock never moves here, so
        // they are not due and the new row meets the answer prepared for it.
        const auto queued = queuedApplication("App " + std::to_string(c.status));
        respond("POST", "api/v1/applications", c.status);
        drain.drain();
        const auto stored = row(queued.id).value();
        EXPECT_EQ(stored.isParked(), c.parked) << c.status;
        EXPECT_EQ(stored.attempts, c.parked ? 0 : 1) << c.status;
        EXPECT_EQ(syncState(queued.entityId), c.parked ? "failed" : "pending") << c.status;
    }
}

TEST_F(TeamOutboxDrainTest, RowsThatCanNeverBeSentAreParkedWithoutARequest) {
    struct Case {
        std::string type;
        std::string operation;
        std::string payload;
        // Left empty where the text comes from the record's decoder; the loop then checks the
        // parking but not the wording.
        std::string error; // empty: the record's own decoding error
        bool withSessions = true;
    };
    const std::string prefix = "Failed to decode response: ";
    // Covers four causes: a payload that can't be read, an unknown type (matching is
    // case-sensitive, so the lower-case spelling fails), a known type the service was set up
    // without, and an operation the type does not have.
    const std::vector<Case> cases{
        {"TESTED_APPLICATION", "create", R"({"tag":"x"})", ""},
        {"TESTED_APPLICATION", "create", "\xff\xfe", prefix + "Outbox payload is not UTF-8"},
        {"tested_application", "create", "{}", prefix + "Unknown outbox entityType tested_application"},
        {"WIDGET", "update", "{}", prefix + "Unknown outbox entityType WIDGET"},
        {"TEST_SESSION", "archive", "", prefix + "Unsupported outbox entityType TEST_SESSION", false},
        {"TEST_SESSION", "create", "", prefix + "testSession has no create operation"},
        {"TEST_SESSION", "archiveFor", "", prefix + "testSession has no archiveFor operation"},
        {"TEST_FILE_INFO", "update", "{}", prefix + "testFileInfo has no update operation"},
        {"TEST_CASE", "setLinks", "{}", prefix + "testCase has no setLinks operation"},
        {"TEST_SUITE", "publish", "", prefix + "testSuite has no publish operation"},
        {"SCRIPT_PRESET", "archiveForMe", "", prefix + "preset has no archiveForMe operation"},
        {"TESTED_APPLICATION", "publish", "", prefix + "application has no publish operation"},
    };
    for (const auto& c : cases) {
        // Asks for the service again in each round because withSessions is chosen when it is set
        // up.
        auto& drain = service({.withSessions = c.withSessions});
        const auto queued = queueRaw(c.type, Uuid::generate(), c.operation, c.payload);
        LogCapture log;
        EXPECT_EQ(drain.drain(), 1) << c.type << " " << c.operation;
        const auto stored = row(queued.id).value();
        EXPECT_TRUE(stored.isParked()) << c.type << " " << c.operation;
        EXPECT_EQ(stored.attempts, 0);
        if (!c.error.empty()) {
            EXPECT_EQ(stored.lastError, c.error);
        }
        // Two lines are expected per pass; a service without sessions adds a third, the
        // "unsupported entityType" error checked below.
        EXPECT_EQ(log.category(kCategory).size(), c.withSessions ? 2u : 3u) << log.dump();
        if (!c.withSessions) {
            EXPECT_TRUE(log.contains("ERROR", kCategory, "📤 push — unsupported entityType TEST_SESSION, parking row"));
        }
    }
    // Checked once after the loop: no row in the table led to a request, so the decision falls
    // before anything is sent.
    EXPECT_TRUE(teamCalls().empty());
}

TEST_F(TeamOutboxDrainTest, WaitingAndParkedRowsAreLeftOut) {
    const auto soon = queuedApplication("Soon");
    auto stored = row(soon.id).value();
    // One second ahead is enough to keep the row out of the first pass; the advance below makes it
    // due to the tick.
    stored.nextRetryAt = clock.now() + 1s;
    outbox.save(stored);
    const auto parked = queuedApplication("Parked");
    stored = row(parked.id).value();
    stored.nextRetryAt = TeamOutboxMutation::distantFuture();
    outbox.save(stored);

    EXPECT_EQ(service().drain(), 0);
    EXPECT_TRUE(teamCalls().empty());

    clock.advance(1s);
    // Uses the service that the first pass left in the fixture's drain member rather than asking
    // for a new one.
    EXPECT_EQ(drain->drain(), 1);
    EXPECT_FALSE(row(soon.id));
    EXPECT_TRUE(row(parked.id)->isParked());
}

TEST_F(TeamOutboxDrainTest, AnEntitysRowsWaitForItsEarlierRowAndAreParkedWithIt) {
    const Uuid waitingApp = Uuid::generate();
    serverApplication(waitingApp, "Waiting");
    localApplication(waitingApp, "Waiting");
    // Held back by hand with one failed attempt and a retry in 5 seconds, as if a pass had just
    // failed on it. The second update of the same application has no retry time of its own and
    // would be due.
    const auto first = queue(Type::testedApplication, waitingApp, Op::update, updateApp("Waiting 2", 1));
    auto stored = row(first.id).value();
    stored.attempts = 1;
    stored.nextRetryAt = clock.now() + 5s;
    outbox.save(stored);
    const auto second = queue(Type::testedApplication, waitingApp, Op::update, updateApp("Waiting 3", 1));

    const Uuid parkedApp = Uuid::generate();
    localApplication(parkedApp, "Refused");
    const auto refused = queue(Type::testedApplication, parkedApp, Op::create, createApp(parkedApp, "Refused"));
    stored = row(refused.id).value();
    // Parks the create by hand, with an error text that can be recognised when it is passed on to
    // the row behind it.
    stored.nextRetryAt = TeamOutboxMutation::distantFuture();
    stored.lastError = "An entity with this name already exists.";
    outbox.save(stored);
    const auto behindParked = queue(Type::testedApplication, parkedApp, Op::update, updateApp("Refused 2", 1));
    const auto unrelated = queuedApplication("Unrelated");
    // Taken after the setup, because putting the application on the backend may have left calls of
    // its own in the journal.
    const auto mark = teamCalls().size();

    EXPECT_EQ(service().drain(), 2); // the unrelated create and the row parked behind its create

    // Waiting behind an earlier row leaves no trace on the later one: it gets no retry time and
    // goes as soon as the first is through.
    EXPECT_EQ(row(second.id)->nextRetryAt, std::nullopt); // still waits for the first
    EXPECT_TRUE(row(behindParked.id)->isParked());
    // The row behind takes over the error of the parked one, so the original reason is visible on
    // both.
    EXPECT_EQ(row(behindParked.id)->lastError, "An entity with this name already exists.");
    EXPECT_EQ(syncState(parkedApp), "failed");
    EXPECT_FALSE(row(unrelated.id));
    const auto calls = callsSince(mark);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "api/v1/applications");

    // Once the first is due both go, in order, and the second builds on the first's version.
    clock.advance(5s);
    EXPECT_EQ(drain->drain(), 2);
    const auto page = pullAll();
    EXPECT_EQ(recordIn(page, "applications", waitingApp)["appName"], "Waiting 3");
    // Both updates were queued on version 1. The first makes it 2, the second is sent on that 2
    // and makes it 3; sent with its old base it would have been a conflict.
    EXPECT_EQ(recordIn(page, "applications", waitingApp)["version"], 3);
    EXPECT_EQ(syncState(waitingApp), "synced");
}

TEST_F(TeamOutboxDrainTest, LaterUpdatesOnTheSameBaseTakeTheAcceptedVersion) {
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    localApplication(appId, "Shop");
    const Uuid caseId = Uuid::generate();
    serverTestCase(caseId, "Login");
    localTestCase(caseId, "Login");
    // Three edits made offline, all on version 1. They must go out on bases 1, 2 and 3, which
    // leaves the application at version 4.
    for (const auto* name : {"Shop 2", "Shop 3", "Shop 4"})
        queue(Type::testedApplication, appId, Op::update, updateApp(name, 1));
    queue(Type::testCase, caseId, Op::update, updateCase("Login 2", 1));
    queue(Type::testCase, caseId, Op::update, updateCase("Login 3", 1));

    EXPECT_EQ(service().drain(), 5);

    EXPECT_TRUE(rows().empty());
    const auto page = pullAll();
    EXPECT_EQ(recordIn(page, "applications", appId)["appName"], "Shop 4");
    EXPECT_EQ(recordIn(page, "applications", appId)["version"], 4);
    EXPECT_EQ(recordIn(page, "testCases", caseId)["title"], "Login 3");
    // The case had two updates, so it ends at 1 + 2 = 3. The accepted version is carried forward
    // per entity; the application's 4 plays no part here.
    EXPECT_EQ(recordIn(page, "testCases", caseId)["version"], 3);
    EXPECT_EQ(applications.fetch(appId)->appName, "Shop 4");
    EXPECT_EQ(applications.fetch(appId)->version, 4);
    EXPECT_EQ(testCases.fetch(caseId)->syncStateRaw, "synced");
}

TEST_F(TeamOutboxDrainTest, ATestCaseCreateUnderANewIdRemapsTheLaterRowsOfThatCase) {
    const Uuid localId = Uuid::generate();
    const Uuid serverId = Uuid::generate();
    // Creates the case on the backend under another id and keeps the answer, which is then given
    // as the reply to the local create.
    const json answer = serverTestCase(serverId, "Login");
    localTestCase(localId, "Login");
    queue(Type::testCase, localId, Op::create, createCase(localId, "Login"));
    const auto update = queue(Type::testCase, localId, Op::update, updateCase("Login 2", 1));
    const auto archive = queue(Type::testCase, localId, Op::archive);
    // Carries the same id under another type, to show that the remap looks at the type as well as
    // the id.
    const auto otherType = queue(Type::testedApplication, localId, Op::archive);
    // The prepared answer stands in for the create, so the backend never learns of localId; the
    // later rows can succeed only under serverId.
    respond("POST", "api/v1/test-cases", 201, answer.dump());
    LogCapture log;

    // All four rows count: create, update and archive of the case are pushed, and the
    // application's archive is parked.
    EXPECT_EQ(service().drain(), 4);

    EXPECT_TRUE(log.contains("INFO", kCategory,
                             "📤 drain — remapped 2 queued mutation(s) from " + localId.toString() + " to " +
                                 serverId.toString()))
        << log.dump();
    EXPECT_TRUE(log.contains("INFO", kCategory, "📤 drain — pushed update TEST_CASE " + serverId.toString()));
    EXPECT_TRUE(log.contains("INFO", kCategory, "📤 drain — pushed archive TEST_CASE " + serverId.toString()));
    EXPECT_FALSE(row(update.id));
    EXPECT_FALSE(row(archive.id));
    // The application row kept its id, so the backend does not know it.
    EXPECT_EQ(row(otherType.id)->entityId, localId);
    EXPECT_TRUE(row(otherType.id)->isParked());
    // The local case has moved to the backend's id as well; a copy left under the old one would
    // show up as a second case.
    EXPECT_FALSE(testCases.fetch(localId));
    EXPECT_EQ(testCases.fetch(serverId)->syncStateRaw, "synced");
    EXPECT_EQ(recordIn(pullAll(), "testCases", serverId)["title"], "Login 2");
}

TEST_F(TeamOutboxDrainTest, AChangeWhoseAnswerWasLostIsAppliedOnce) {
    TcpFaultProxy proxy("127.0.0.1", backend.server().port());
    useBaseURL(proxy.url(), 10s);
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    localApplication(appId, "Shop");
    auto& drain = service();
    std::vector<TeamOutboxMutation> sent;
    // Functions rather than ready rows, so the second change is queued after the first has been
    // settled. Together they cover an update and a create.
    for (const auto& queueOne : std::vector<std::function<TeamOutboxMutation()>>{
             [&] { return queue(Type::testedApplication, appId, Op::update, updateApp("Shop 2", 1)); },
             [&] { return queuedApplication("Beta"); }}) {
        sent.push_back(queueOne());
        // The backend commits the change and the connection is then reset, so the drain sees a
        // failure although the write took effect.
        proxy.setMode(TcpFaultProxy::Mode::resetAfterCommit);
        EXPECT_EQ(drain.drain(), 0);
        EXPECT_EQ(row(sent.back().id)->attempts, 1);
        clock.advance(5s);
        // The retry repeats the row's key and gets the stored result. For the update, a fresh run
        // with base 1 would meet version 2 and be parked as a conflict.
        EXPECT_EQ(drain.drain(), 1);
        EXPECT_FALSE(row(sent.back().id));
        EXPECT_EQ(syncState(sent.back().entityId), "synced");
    }

    const auto page = pullAll();
    EXPECT_EQ(recordIn(page, "applications", appId)["version"], 2);
    EXPECT_EQ(applications.fetch(appId)->version, 2);
    // "Shop" and "Beta", one each: the repeated create did not add a third.
    EXPECT_EQ(page["applications"].size(), 2u);
    // Each change was sent twice under one key.
    std::map<std::string, int> sends;
    // Calls without a key, such as those from the setup, are passed over.
    for (const auto& call : teamCalls())
        if (!call.idempotencyKey.empty()) ++sends[call.idempotencyKey];
    EXPECT_EQ(sends, (std::map<std::string, int>{{sent[0].id.toString(), 2}, {sent[1].id.toString(), 2}}));
}

TEST_F(TeamOutboxDrainTest, DrainAndWaitReturnsAfterAPassThatSawTheRow) {
    auto& drain = service();
    const auto queued = queuedApplication("Alpha");
    // Nothing else is awaited: the row must be gone when the call returns.
    drain.drainAndWait();
    EXPECT_FALSE(row(queued.id));
    EXPECT_EQ(completions(), std::vector<int>{1});
}

TEST_F(TeamOutboxDrainTest, ARequestDuringAPassRunsOneMorePass) {
    auto& drain = service();
    const auto first = queuedApplication("Alpha");
    // Atomic because the hook may run on another thread than the test, which only asks for the
    // pass and then waits.
    std::atomic<bool> queuedSecond{false};
    beforeEachRequest = [&] {
        // The hook also fires for the request that pushes "Beta"; exchange lets just the first
        // call through, otherwise every pass would queue another row.
        if (queuedSecond.exchange(true)) return;
        queuedApplication("Beta"); // queued while the first is on its way, then a pass is asked for
        drain.requestDrain();
    };
    drain.requestDrain();

    ASSERT_TRUE(kelvora::testing::eventually([&] { return completions().size() == 2; }));
    // Two completions of one row each: the request made during the first pass was neither lost nor
    // merged into it, and it did not start a third.
    EXPECT_EQ(completions(), (std::vector<int>{1, 1}));
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(row(first.id));
}

TEST_F(TeamOutboxDrainTest, BackendRecoveryStartsAPass) {
    // Called for its effect alone: the service has to exist to hear the signal.
    service();
    const auto queued = queuedApplication("Alpha");
    LogCapture log;
    signals.backendDidRecover.emit();
    // Checked straight after emit, so the handler logs before it returns, while the pass itself
    // may finish later and is waited for below.
    EXPECT_TRUE(log.contains("INFO", kCategory, "📤 backendDidRecover — kicking outbox drain")) << log.dump();
    ASSERT_TRUE(kelvora::testing::eventually([&] { return !row(queued.id); }));

    // A service that is gone no longer listens.
    drain.reset();
    const auto later = queuedApplication("Beta");
    signals.backendDidRecover.emit();
    EXPECT_TRUE(row(later.id));
}

TEST_F(TeamOutboxDrainTest, NothingIsSentWhileTheBackendIsDownAndAllOnceItIsBack) {
    UserDefaults defaults{dir / "defaults.json"};
    BackendAvailabilityMonitor::Configuration config;
    config.apiBaseURL = backend.server().url();
    // Any probe the monitor makes fails, so it cannot discover on its own that the backend, which
    // is running all along, can be reached.
    config.fetchData = [](const HttpRequest&, std::stop_token) -> HttpResponse { throw std::runtime_error("off"); };
    config.userDefaults = &defaults;
    config.clock = &clock;
    BackendAvailabilityMonitor monitor(config, signals);
    monitor.noteBackendUnreachable("test");
    ASSERT_FALSE(monitor.isUsable());
    auto& drain = service({.monitor = &monitor});
    const auto queued = queuedApplication("Alpha");
    LogCapture log;

    EXPECT_EQ(drain.drain(), 0);
    // The skip is logged at DEBUG, and the row keeps its place without a failed attempt being
    // needed to hold it back.
    EXPECT_EQ(log.messages("DEBUG", kCategory), std::vector<std::string>{"📤 drain skipped — backend unavailable"});
    EXPECT_TRUE(teamCalls().empty());

    monitor.noteBackendReachable(); // announces the recovery
    ASSERT_TRUE(kelvora::testing::eventually([&] { return !row(queued.id); }));
    EXPECT_EQ(syncState(queued.entityId), "synced");
    // The service was given a pointer to monitor, a local of this test, while the fixture that
    // owns the service lives longer. It must go first. The this-> is needed because the local
    // reference drain hides the member.
    this->drain.reset();
}

} // namespace
} // namespace kelvora::backend::testing
