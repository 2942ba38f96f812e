// Exactly-once delivery of the outbox under faults: some two hundred changes of every kind,
// drained pass after pass while the backend answers 500, 502 and 503 at random and the proxy
// resets connections before the request or after the commit, or holds the answer past the
// client's time-out. The backend must end in the state the changes describe.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "OutboxDrainFixture.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSuiteEntity.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::TcpFaultProxy;
using nlohmann::json;
using Type = TeamOutboxEntityType;
using Op = TeamOutboxOperation;

// One entity and the changes queued for it, in order, with what the backend should end with.
struct Planned {
    Type type = Type::testedApplication;
    Uuid id;
    std::string listKey; // of the pull
    // Each pair is an operation and its encoded request body; operations such as archive, restore
    // and publish carry no body. The vector's order is the order in which the entity's changes
    // enter the outbox.
    std::vector<std::pair<Op, std::string>> changes;
    std::string name;            // the last name or title
    // Read only for applications, test cases and presets. Archiving raises it for other kinds too,
    // where nothing compares it.
    std::int64_t versionSteps = 0; // changes after the create that move the server's version
    bool archived = false;
    bool archivedForMe = false;
    // Holds the list of the last setLinks change. Its order matters, since the final check
    // compares whole vectors.
    std::vector<Uuid> links;
};

Planned planned(Type type, std::string listKey, std::string name) {
    Planned e;
    e.type = type;
    // The id does not come from the seeded generator, so two runs with one seed share the same
    // choices but not the same ids.
    e.id = Uuid::generate();
    e.listKey = std::move(listKey);
    e.name = std::move(name);
    return e;
}

class TeamOutboxReliabilityTest : public OutboxDrainTest, public ::testing::WithParamInterface<std::uint64_t> {
protected:
    // One generator feeds the plan, the interleaving and the choice of proxy faults. An extra draw
    // anywhere shifts every choice after it, so a seed stops reproducing the run it gave before.
    std::mt19937_64 random{GetParam()};

    // Both ends are included and lo must not exceed hi, so callers that pass a size less one need
    // a container that is not empty.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }

    // Archive, and sometimes restore after it.
    void archiveOrNot(Planned& e) {
        // Of all calls, half queue nothing, 30 % leave the entity archived and 20 % (0.5 × 0.4)
        // archive and restore it. That adds 0.7 changes per entity on average.
        if (!chance(0.5)) return;
        e.changes.emplace_back(Op::archive, "");
        e.archived = true;
        ++e.versionSteps;
        if (chance(0.4)) {
            e.changes.emplace_back(Op::restore, "");
            e.archived = false;
            ++e.versionSteps;
        }
    }

    // Kinds are planned in the order of their references: cases and files name applications,
    // suites name cases, plans name suites. queueAll keeps this order for the creates, so a create
    // or a link list is queued after the creates of the entities it names.
    std::vector<Planned> plan() {
        std::vector<Planned> all;
        std::vector<Uuid> apps;
        std::map<Uuid, std::vector<Uuid>> casesOfApp;
        std::vector<Uuid> suiteIds;
        for (int a = 0; a < 8; ++a) {
            Planned e = planned(Type::testedApplication, "applications", "App " + std::to_string(a));
            localApplication(e.id, e.name);
            e.changes.emplace_back(Op::create, CreateApplicationRequestDTO{e.name, std::nullopt, std::nullopt, e.id}.encode());
            for (int u = pick(1, 3); u > 0; --u) {
                // The loop counts down, so with three edits the names run v3, v2, v1 and the last
                // one is v1. The create above already holds the first name, so a lost edit shows
                // in the final name.
                e.name = "App " + std::to_string(a) + " v" + std::to_string(u);
                // Every edit was queued on the same base version.
                e.changes.emplace_back(Op::update, UpdateApplicationRequestDTO{e.name, std::nullopt, std::nullopt, 1}.encode());
                // The server starts at version 1 and each applied change adds one: a create, two
                // updates and an archive must end at 1 + 3 = 4.
                ++e.versionSteps;
            }
            archiveOrNot(e);
            apps.push_back(e.id);
            all.push_back(std::move(e));
        }
        for (int c = 0; c < 20; ++c) {
            // Twenty cases over eight applications give applications 0 to 3 three cases each and 4
            // to 7 two each. The suites draw on these pools.
            const Uuid app = apps[static_cast<std::size_t>(c) % apps.size()];
            Planned e = planned(Type::testCase, "testCases", "Case " + std::to_string(c));
            localTestCase(e.id, e.name, app);
            CreateTestCaseRequestDTO create;
            create.title = e.name;
            create.applicationId = app;
            create.id = e.id;
            e.changes.emplace_back(Op::create, create.encode());
            for (int u = pick(0, 3); u > 0; --u) {
                UpdateTestCaseRequestDTO update;
                // The chained assignment keeps the expected name and the queued title the same
                // text.
                update.title = e.name = "Case " + std::to_string(c) + " v" + std::to_string(u);
                update.applicationId = app;
                update.version = 1;
                e.changes.emplace_back(Op::update, update.encode());
                ++e.versionSteps;
            }
            if (chance(0.4)) {
                e.changes.emplace_back(Op::publish, "");
                ++e.versionSteps;
            }
            archiveOrNot(e);
            // The id has to be noted before the entity is moved into the list on the next line.
            casesOfApp[app].push_back(e.id);
            all.push_back(std::move(e));
        }
        for (int f = 0; f < 6; ++f) {
            Planned e = planned(Type::testFileInfo, "testFileInfos", "file" + std::to_string(f) + ".ipa");
            localTestFile(e.id, e.name);
            CreateTestFileInfoRequestDTO create;
            create.id = e.id;
            // No modulo is needed while there are fewer files than applications; raising the file
            // count above eight would read past the end.
            create.applicationId = apps[static_cast<std::size_t>(f)];
            create.fileName = e.name;
            create.downloadUrl = "https://files.example/" + e.name;
            create.branchKind = "working";
            e.changes.emplace_back(Op::create, create.encode());
            archiveOrNot(e);
            all.push_back(std::move(e));
        }
        for (int s = 0; s < 6; ++s) {
            const Uuid app = apps[static_cast<std::size_t>(s) % apps.size()];
            Planned e = planned(Type::testSuite, "testSuites", "Suite " + std::to_string(s));
            localSuite(e.id, e.name);
            e.changes.emplace_back(Op::create, CreateTestSuiteRequestDTO{e.id, app, e.name, std::nullopt}.encode());
            // These edits carry no base version and do not raise versionSteps, because the final
            // check compares no version for suites or plans.
            for (int u = pick(0, 2); u > 0; --u) {
                e.name = "Suite " + std::to_string(s) + " v" + std::to_string(u);
                e.changes.emplace_back(Op::update, UpdateTestSuiteRequestDTO{e.name, "about " + e.name}.encode());
            }
            for (int l = pick(1, 2); l > 0; --l) {
                // This is a copy, so shuffling and cutting it leaves the application's pool whole
                // for the next list.
                auto cases = casesOfApp[app];
                std::shuffle(cases.begin(), cases.end(), random);
                // The size is drawn from 0 up to the whole pool, so it only ever shrinks the list.
                // An empty list is a valid change too: it must clear the links set before it.
                cases.resize(static_cast<std::size_t>(pick(0, static_cast<int>(cases.size()))));
                // A second setLinks replaces the first, so the expectation is overwritten and not
                // extended.
                e.links = cases;
                e.changes.emplace_back(Op::setLinks, SetSuiteCasesRequestDTO{cases}.encode());
            }
            archiveOrNot(e);
            suiteIds.push_back(e.id);
            all.push_back(std::move(e));
        }
        for (int p = 0; p < 4; ++p) {
            Planned e = planned(Type::testPlan, "testPlans", "Plan " + std::to_string(p));
            localPlan(e.id, e.name);
            e.changes.emplace_back(Op::create, CreateTestPlanRequestDTO{e.id, e.name, std::nullopt}.encode());
            for (int u = pick(0, 2); u > 0; --u) {
                e.name = "Plan " + std::to_string(p) + " v" + std::to_string(u);
                e.changes.emplace_back(Op::update, UpdateTestPlanRequestDTO{e.name, std::nullopt}.encode());
            }
            auto linked = suiteIds;
            std::shuffle(linked.begin(), linked.end(), random);
            // A plan links at least one suite, unlike a suite, which may end with no cases.
            linked.resize(static_cast<std::size_t>(pick(1, static_cast<int>(linked.size()))));
            e.links = linked;
            e.changes.emplace_back(Op::setLinks, SetPlanSuitesRequestDTO{linked}.encode());
            archiveOrNot(e);
            all.push_back(std::move(e));
        }
        for (int p = 0; p < 8; ++p) {
            Planned e = planned(Type::scriptPreset, "presets", "Preset " + std::to_string(p));
            localPreset(e.id, e.name);
            e.changes.emplace_back(Op::create, CreatePresetRequestDTO{e.id, e.name, std::nullopt, "[]", "LOCAL"}.encode());
            for (int u = pick(0, 3); u > 0; --u) {
                e.name = "Preset " + std::to_string(p) + " v" + std::to_string(u);
                e.changes.emplace_back(Op::update, UpdatePresetRequestDTO{e.name, std::nullopt, "[]", 1}.encode());
                ++e.versionSteps;
            }
            archiveOrNot(e);
            all.push_back(std::move(e));
        }
        for (int s = 0; s < 8; ++s) {
            Planned e = planned(Type::testSession, "testSessions", "");
            // The session is put on the server and in the local store directly, so its changes
            // hold no create and queueAll starts it at its first archive.
            serverSession(e.id);
            localSession(e.id);
            const Op order[] = {Op::archive, Op::archiveForMe, Op::restore, Op::restoreForMe};
            const int count = pick(1, 4);
            // A prefix of the fixed order is queued. One step leaves the session archived, two
            // archived in both ways, three archived for me only, and four not archived at all. The
            // two flags below follow from that count alone.
            for (int k = 0; k < count; ++k) e.changes.emplace_back(order[k], "");
            e.archived = count == 1 || count == 2;
            e.archivedForMe = count >= 2 && count <= 3;
            all.push_back(std::move(e));
        }
        return all;
    }

    // Every create first, then the other changes of all entities interleaved, each entity's
    // in its own order.
    void queueAll(std::vector<Planned>& all) {
        // next[i] is the index of entity i's first change not yet queued.
        std::vector<std::size_t> next(all.size(), 0);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // front() needs at least one change per entity, which plan() gives: a create, or for
            // sessions one to four steps.
            if (all[i].changes.front().first != Op::create) continue;
            queue(all[i].type, all[i].id, Op::create, all[i].changes.front().second);
            next[i] = 1;
        }
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (next[i] < all[i].changes.size()) open.push_back(i);
        while (!open.empty()) {
            // The draw is over entities with changes left, not over the changes, and it takes the
            // chosen entity's next one. So entities mix while none has its own changes reordered.
            const auto slot = static_cast<std::size_t>(pick(0, static_cast<int>(open.size()) - 1));
            const std::size_t i = open[slot];
            const auto& [op, payload] = all[i].changes[next[i]++];
            queue(all[i].type, all[i].id, op, payload);
            // A finished entity leaves the list at once; otherwise a later draw would read past
            // the end of its changes.
            if (next[i] == all[i].changes.size()) open.erase(open.begin() + static_cast<std::ptrdiff_t>(slot));
        }
    }

    std::string localSyncState(const Planned& e) {
        switch (e.type) {
        case Type::testedApplication: return applications.fetch(e.id).value().syncStateRaw;
        case Type::testCase: return testCases.fetch(e.id).value().syncStateRaw;
        case Type::testFileInfo: return testFiles.fetch(e.id).value().syncStateRaw;
        case Type::testSuite: return suites.fetchEntity(e.id).value().syncStateRaw;
        case Type::testPlan: return plans.fetchEntity(e.id).value().syncStateRaw;
        case Type::scriptPreset: return presets.fetchEntity(e.id).value().syncStateRaw;
        case Type::testSession: return sessions.fetch(e.id).value().syncStateRaw;
        }
        return {};
    }
};

TEST_P(TeamOutboxReliabilityTest, EveryChangeArrivesExactlyOnce) {
    TcpFaultProxy proxy("127.0.0.1", backend.server().port());
    // The client talks to the proxy and gives up after 1 s of real time, which bounds what one
    // held answer costs.
    useBaseURL(proxy.url(), 1s);
    auto all = plan();
    queueAll(all);
    const auto queued = rows().size();
    // The plan averages about 197 changes but could fall to 78, so this guards against a seed that
    // makes the test too small to mean much.
    ASSERT_GE(queued, 150u);

    backend.server().faults().seed(GetParam());
    for (const auto& [status, probability] : {std::pair{500, 0.05}, std::pair{502, 0.04}, std::pair{503, 0.04}})
        backend.server().faults().add(Fault{"", "api/v1/*", status, "", 0ms, -1, probability});

    auto& drain = service();
    int held = 0;
    int passes = 0;
    // The bound turns a change that never leaves the outbox into a failure below instead of an
    // endless loop.
    for (; passes < 2000 && !rows().empty(); ++passes) {
        const int roll = pick(0, 99);
        // Rolls 0 to 9 reset after the commit, 10 to 17 before the request and 18 to 20 hold the
        // answer. Any other roll sets no mode. Holding is capped at three passes because it costs
        // real waiting.
        if (roll < 10) proxy.setMode(TcpFaultProxy::Mode::resetAfterCommit);
        else if (roll < 18) proxy.setMode(TcpFaultProxy::Mode::resetBeforeRequest);
        else if (roll < 21 && held < 3) {
            proxy.setMode(TcpFaultProxy::Mode::replyAfterTimeout);
            ++held;
        }
        drain.drain();
        // The clock is moved by hand, so waits measured on it pass without the test sleeping.
        clock.advance(301s);
    }
    // The checks below must see the backend's real answers, so the injected statuses end here.
    backend.server().faults().clear();

    std::string parked;
    // The rows left over become the failure message, with the last error of each.
    for (const auto& r : rows()) parked += r.operationRaw + " " + r.entityTypeRaw + ": " + r.lastError.value_or("") + "\n";
    ASSERT_TRUE(rows().empty()) << parked;
    // Without this a proxy that disturbed nothing would let the test pass and prove little.
    EXPECT_GT(proxy.faulted(), 0);

    // The evidence that a committed write was sent again and answered from the stored reply:
    // one write under one key answered with success twice (without keys there is none).
    std::map<std::string, int> answeredByKey;
    for (const auto& entry : backend.server().journal())
        if (entry.method != "GET" && !entry.faulted && entry.status >= 200 && entry.status < 300 &&
            !entry.idempotencyKey.empty())
            ++answeredByKey[entry.method + " " + entry.path + " " + entry.idempotencyKey];
    int replays = 0;
    // This counts keys, not extra answers: a write answered three times under its key adds one.
    for (const auto& [key, answers] : answeredByKey) replays += answers > 1 ? 1 : 0;
    EXPECT_GT(replays, 0) << "no write was answered twice under its key";

    const json page = pullAll();
    // Every kind keeps one change record per write that changed it: a write applied twice
    // leaves one more.
    std::map<std::string, std::size_t> changeRecordsOf;
    for (const auto& change : page["changeRecords"]) ++changeRecordsOf[change.value("entityId", "")];
    std::map<std::string, std::size_t> expectedCounts;
    for (const auto& e : all) {
        ++expectedCounts[e.listKey];
        SCOPED_TRACE(e.listKey + " " + e.id.toString());
        EXPECT_EQ(localSyncState(e), "synced");
        const json record = recordIn(page, e.listKey, e.id);
        // A missing record ends the test here, because the checks below would only repeat the same
        // failure.
        ASSERT_FALSE(record.is_null());
        // Sessions are created on the server, not through the outbox; their create counts too.
        EXPECT_EQ(changeRecordsOf[e.id.toString()], e.changes.size() + (e.type == Type::testSession ? 1u : 0u));
        if (e.type == Type::testSession) {
            EXPECT_EQ(record.value("isArchived", false), e.archived);
            EXPECT_EQ(record.value("archivedByUserIds", json::array()).size(), e.archivedForMe ? 1u : 0u);
            // Sessions have no planned name, version or links to compare.
            continue;
        }
        EXPECT_EQ(record.value("isArchived", false), e.archived);
        const char* nameKey = e.type == Type::testCase ? "title" : e.type == Type::testedApplication ? "appName"
                              : e.type == Type::testFileInfo ? "fileName" : "name";
        EXPECT_EQ(record.value(nameKey, ""), e.name);
        if (e.type == Type::testedApplication || e.type == Type::testCase || e.type == Type::scriptPreset) {
            EXPECT_EQ(record.value("version", 0), 1 + e.versionSteps);
        }
        const char* linksKey = e.type == Type::testSuite ? "caseIds" : e.type == Type::testPlan ? "suiteIds" : nullptr;
        if (linksKey) {
            std::vector<Uuid> links;
            for (const auto& id : record.value(linksKey, json::array())) links.push_back(*Uuid::parse(id.get<std::string>()));
            EXPECT_EQ(links, e.links);
        }
    }
    // The totals, such as 8 applications and 20 test cases, catch a create stored a second time
    // under another id, which the lookups by id above would miss.
    for (const auto& [key, count] : expectedCounts) EXPECT_EQ(page[key].size(), count) << key;
}

// Each seed drives both the plan and the backend's injected statuses, so the three runs differ in
// changes and in faults.
INSTANTIATE_TEST_SUITE_P(Seeds, TeamOutboxReliabilityTest, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace kelvora::backend::testing
