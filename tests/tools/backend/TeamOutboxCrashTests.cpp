// Exactly once across a crash: the application (a child process draining the outbox of its
// store) is killed with SIGKILL at a point its seed chooses (before a write is sent, after the
// backend committed it, after its answer arrived), then started again over the same store.
// The backend (a process of its own) must hold every change once, and the store no row left
// or doubled. The crash points are reached by handshakes with the child, never by timing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "BackendProcess.h"
#include "domain/script/ScriptPreset.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetRepository.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "team/records/CatalogueRequestRecords.h"
#include "testing/Eventually.h"

namespace kelvora::backend::testing {
namespace {

using nlohmann::json;
using kelvora::testing::TcpFaultProxy;
using Type = TeamOutboxEntityType;
using Op = TeamOutboxOperation;

enum class CrashPoint { beforeSend, afterCommit, afterResponse };

const char* crashPointName(CrashPoint point) {
    switch (point) {
    case CrashPoint::beforeSend: return "beforeSend";
    case CrashPoint::afterCommit: return "afterCommit";
    case CrashPoint::afterResponse: return "afterResponse";
    }
    return "";
}

// The drain child, with a pipe each way.
class OutboxDrainChild {
public:
    OutboxDrainChild(const std::vector<std::string>& arguments) {
        int toChild[2];
        int fromChild[2];
        EXPECT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
        std::vector<std::string> args{KELVORA_OUTBOX_DRAIN_CHILD_EXE};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    ~OutboxDrainChild() {
        if (pid_ > 0) kill();
        ::close(in_);
        ::close(out_);
    }
    // The child's next line; empty once it ended or after a long while without one.
    std::string nextLine() {
        std::string line;
        char c;
        while (true) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 60'000) <= 0 || ::read(out_, &c, 1) != 1) return line;
            if (c == '\n') return line;
            line += c;
        }
    }
    void say(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // SIGKILL; true when that is what ended it.
    bool kill() {
        ::kill(pid_, SIGKILL);
        const int status = wait();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// One entity, the changes queued for it and what the backend should end with.
struct CrashPlanned {
    Type type;
    Uuid id;
    std::string listKey;
    std::string nameKey;
    std::string name;
    int changes = 0;
};

class TeamOutboxCrashTest : public ::testing::TestWithParam<std::uint64_t> {
protected:
    TeamOutboxCrashTest() {
        HttpCall exchange;
        exchange.method = "POST";
        exchange.port = backend.port();
        exchange.path = "/api/v1/auth/google";
        exchange.body = json{{"idToken", devIdToken(client, {}, backend.port())}, {"deviceName", "box"}}.dump();
        const auto reply = client.call(exchange);
        EXPECT_EQ(reply.status, 200) << reply.body;
        const json session = reply.json();
        accessToken = session.value("accessToken", "");
        refreshToken = session.value("refreshToken", "");
        userId = session["user"].value("id", "");
    }

    std::vector<std::string> childArguments(const std::string& url) const {
        return {"--store", storeFolder.string(), "--url", url, "--access", accessToken, "--refresh", refreshToken,
                "--user", userId};
    }

    // A few entities of three kinds, each with one to three changes; the rows in queue order.
    std::vector<CrashPlanned> queueChanges() {
        ModelStore store(ModelStore::storeFile("local", storeFolder));
        TeamOutboxRepository outbox(store);
        TestedApplicationRepository applications(store);
        TestCaseRepository testCases(store);
        ScriptPresetRepository presets(store, clock);
        const auto enqueue = [&](CrashPlanned& e, Op op, std::string payload) {
            TeamOutboxMutation row;
            row.id = Uuid::generate();
            row.entityTypeRaw = std::string(toRaw(e.type));
            row.entityId = e.id;
            row.operationRaw = std::string(toRaw(op));
            row.payloadJSON = std::move(payload);
            row.queuedAt = clock.now();
            outbox.enqueue(row);
            clock.advance(std::chrono::milliseconds(1));
            ++e.changes;
        };
        std::vector<CrashPlanned> all;
        for (int a = 0; a < 2; ++a) {
            CrashPlanned e{Type::testedApplication, Uuid::generate(), "applications", "appName", "App " + std::to_string(a)};
            TestedApplication app(e.id, e.name, "", "", clock.now());
            app.syncStateRaw = "pending";
            applications.insert(app);
            enqueue(e, Op::create, CreateApplicationRequestDTO{e.name, std::nullopt, std::nullopt, e.id}.encode());
            all.push_back(e);
        }
        {
            CrashPlanned& app = all[0];
            app.name = "App 0 renamed";
            enqueue(app, Op::update, UpdateApplicationRequestDTO{app.name, std::nullopt, std::nullopt, 1}.encode());
        }
        CrashPlanned testCase{Type::testCase, Uuid::generate(), "testCases", "title", "Checkout"};
        TestCase local(testCase.id, testCase.name, "", std::nullopt, all[0].id, "", clock.now());
        local.syncStateRaw = "pending";
        testCases.insert(local);
        CreateTestCaseRequestDTO create;
        create.title = testCase.name;
        create.applicationId = all[0].id;
        create.id = testCase.id;
        enqueue(testCase, Op::create, create.encode());
        UpdateTestCaseRequestDTO update;
        update.title = testCase.name = "Checkout by card";
        update.applicationId = all[0].id;
        update.version = 1;
        enqueue(testCase, Op::update, update.encode());
        all.push_back(testCase);

        CrashPlanned preset{Type::scriptPreset, Uuid::generate(), "presets", "name", "Sign in"};
        ScriptPreset value;
        value.id = preset.id;
        value.name = preset.name;
        value.createdAt = clock.now();
        presets.insert(value);
        presets.updateSyncState(preset.id, EntitySyncState::pending);
        enqueue(preset, Op::create, CreatePresetRequestDTO{preset.id, preset.name, std::nullopt, "[]", "LOCAL"}.encode());
        all.push_back(preset);
        return all;
    }

    std::vector<TeamOutboxMutation> storedRows() const {
        ModelStore store(ModelStore::storeFile("local", storeFolder));
        return TeamOutboxRepository(store).fetchDue(TimePoint::max());
    }

    std::string localSyncState(const CrashPlanned& e) const {
        ModelStore store(ModelStore::storeFile("local", storeFolder));
        switch (e.type) {
        case Type::testedApplication: return TestedApplicationRepository(store).fetch(e.id).value().syncStateRaw;
        case Type::testCase: return TestCaseRepository(store).fetch(e.id).value().syncStateRaw;
        case Type::scriptPreset: {
            ManualClock c;
            return ScriptPresetRepository(store, c).fetchEntity(e.id).value().syncStateRaw;
        }
        default: return {};
        }
    }

    json pullAll() {
        HttpCall pull;
        pull.port = backend.port();
        pull.path = "/api/v1/sync?limit=100000";
        pull.headers["Authorization"] = "Bearer " + accessToken;
        const auto reply = client.call(pull);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }

    TempDir dir{"kelvora-outbox-crash"};
    std::filesystem::path storeFolder = dir / "store";
    BackendProcess backend{dir / "backend", dir / "backend.url"};
    BackendHarness client; // only its HTTP client is used
    ManualClock clock{*parseIso8601("2026-03-01T12:00:00Z")};
    std::string accessToken;
    std::string refreshToken;
    std::string userId;
};

TEST_P(TeamOutboxCrashTest, EveryChangeIsStoredOnceWhereverTheApplicationDies) {
    const std::uint64_t seed = GetParam();
    const auto point = static_cast<CrashPoint>(seed % 3);
    auto all = queueChanges();
    const auto queued = storedRows();
    const int writes = static_cast<int>(queued.size());
    ASSERT_EQ(writes, 6);
    const int at = 1 + static_cast<int>((seed / 3) % static_cast<std::uint64_t>(writes));
    SCOPED_TRACE(std::string(crashPointName(point)) + " of write " + std::to_string(at));

    TcpFaultProxy proxy("127.0.0.1", static_cast<std::uint16_t>(backend.port()));
    {
        auto arguments = childArguments(proxy.url());
        arguments.insert(arguments.end(), {"--crash", crashPointName(point), "--at", std::to_string(at)});
        OutboxDrainChild first(arguments);
        ASSERT_EQ(first.nextLine(), std::string(crashPointName(point)) + " " + std::to_string(at));
        if (point == CrashPoint::afterCommit) {
            // The backend answers once it has committed; the proxy keeps that answer from the child.
            proxy.setMode(TcpFaultProxy::Mode::replyAfterTimeout);
            first.say("go");
            ASSERT_TRUE(kelvora::testing::eventually([&] { return proxy.heldReplies() == 1; }));
        }
        EXPECT_TRUE(first.kill());
    }

    // The writes before the crash were settled and their rows deleted; none was doubled.
    const auto left = storedRows();
    std::set<Uuid> leftIds;
    for (const auto& r : left) leftIds.insert(r.id);
    EXPECT_EQ(leftIds.size(), left.size());
    ASSERT_EQ(left.size(), static_cast<std::size_t>(writes - at + 1));
    for (std::size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i].id, queued[static_cast<std::size_t>(at - 1) + i].id);

    // Started again over the same store: what is left goes, the interrupted write once more
    // under its key.
    {
        OutboxDrainChild again(childArguments(backend.url()));
        EXPECT_EQ(again.nextLine(), "drained 0");
        const int status = again.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(storedRows().empty());

    const json page = pullAll();
    std::map<std::string, std::size_t> changeRecordsOf;
    for (const auto& change : page["changeRecords"]) ++changeRecordsOf[change.value("entityId", "")];
    std::map<std::string, std::size_t> counts;
    for (const auto& e : all) {
        SCOPED_TRACE(e.listKey + " " + e.id.toString());
        ++counts[e.listKey];
        EXPECT_EQ(localSyncState(e), "synced");
        json record;
        for (const auto& r : page[e.listKey])
            if (Uuid::parse(r.value("id", "")) == e.id) record = r;
        ASSERT_FALSE(record.is_null());
        EXPECT_EQ(record.value(e.nameKey, ""), e.name);
        // One change record per write that reached the backend: a write applied twice leaves two.
        EXPECT_EQ(changeRecordsOf[e.id.toString()], static_cast<std::size_t>(e.changes));
        if (e.type != Type::scriptPreset) {
            EXPECT_EQ(record.value("version", 0), e.changes);
        }
    }
    for (const auto& [key, count] : counts) EXPECT_EQ(page[key].size(), count) << key;
}

// The seed picks the crash point (seed % 3) and the write it hits (seed / 3 % 6): these seeds
// give every point at every write.
INSTANTIATE_TEST_SUITE_P(Seeds, TeamOutboxCrashTest, ::testing::Range<std::uint64_t>(0, 18));

} // namespace
} // namespace kelvora::backend::testing
