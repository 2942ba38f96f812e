// The team pull through the real client from the in-process local backend into an empty
// temporary store: 10,000 records over the seven kinds (sessions with two artifact summaries
// each) and change records, then the same pull again after every record changed.
//   FullPull     first pull into the empty store (wall time per pull)
//   ChangedPull  the pull after all 10,000 records changed
// Counters: records per second, the share of the pull spent applying pages, resident memory
// growth in MiB over the pull.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <unistd.h>

#include "BackendServer.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "platform/http/HttpClient.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "team/TeamApiClient.h"
#include "team/sync/TeamSyncPageApplier.h"

namespace {

using namespace kelvora;
using backend::BackendOptions;
using backend::BackendServer;
using nlohmann::json;

// The index modulo 8 picks the kind, so each of the seven kinds and the change records gets 1,250
// entries. The two artifact summaries of a session come on top and are not part of this number.
constexpr int kRecords = 10'000;

// Records over the seven kinds; ids are fixed so a second fixture with a new version changes them all.
std::string fixture(int version) {
    json f = {{"applications", json::array()}, {"testCases", json::array()}, {"testFileInfos", json::array()},
              {"presets", json::array()},      {"testSessions", json::array()}, {"testSuites", json::array()},
              {"testPlans", json::array()},    {"changeRecords", json::array()}};
    // The kind fills the first group and the index the last, so id(1, 9) gives
    // 00000001-0000-4000-8000-000000000009. That is 36 characters plus the terminator, which fits
    // the buffer.
    auto id = [](int kind, int i) {
        char text[40];
        std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", kind, i);
        return std::string(text);
    };
    // The version goes into every display name. File infos, sessions, suites and plans carry no
    // version field here, so the name is what differs between two fixtures.
    const std::string v = std::to_string(version);
    for (int i = 0; i < kRecords; ++i) {
        const int kind = i % 8;
        const std::string name = "Record " + std::to_string(i) + " v" + v;
        switch (kind) {
        case 0: f["applications"].push_back({{"id", id(kind, i)}, {"appName", name}, {"version", version}}); break;
        case 1:
            f["testCases"].push_back({{"id", id(kind, i)}, {"title", name}, {"testScript", "[]"}, {"version", version}});
            break;
        case 2: f["testFileInfos"].push_back({{"id", id(kind, i)}, {"fileName", name + ".apk"}}); break;
        case 3: f["presets"].push_back({{"id", id(kind, i)}, {"name", name}, {"steps", "[]"}, {"version", version}}); break;
        case 4: {
            json artifacts = json::array();
            // Artifact ids use the kinds 8 and 9, clear of the records' 0 to 7 and of the change
            // records, which start at 17 for version 1.
            for (int a = 0; a < 2; ++a)
                artifacts.push_back({{"id", id(8 + a, i)}, {"sessionId", id(kind, i)}, {"kind", "SCREENSHOT"},
                                     {"originalContentType", "image/png"}, {"isCompressed", false},
                                     {"sizeBytes", 1000}, {"sha256", "ab"}, {"createdAt", "2025-01-01T00:00:00Z"}});
            f["testSessions"].push_back({{"id", id(kind, i)}, {"applicationName", name}, {"platform", "android"},
                                         {"status", "completed"}, {"artifacts", artifacts}});
            break;
        }
        case 5: f["testSuites"].push_back({{"id", id(kind, i)}, {"name", name}}); break;
        case 6: f["testPlans"].push_back({{"id", id(kind, i)}, {"name", name}}); break;
        default:
            // One history entry per version, so a changed record brings a new one.
            f["changeRecords"].push_back({{"id", id(16 + version, i)}, {"entityType", "TEST_CASE"},
                                          {"entityId", id(1, i - 6)}, {"changeType", "updated"},
                                          {"createdAt", "2025-01-01T00:00:00Z"}});
            break;
        }
    }
    return f.dump();
}

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of statm is the resident size in pages, hence the page size below. It
    // covers the whole process, the in-process backend included.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Members are built in this order and destroyed in reverse: the server's options need the folder,
// and the client objects at the end go before the HTTP client, session store and server they were
// given.
struct Bed {
    TempDir dir{"kelvora-teamsync-bench"};
    BackendServer server{[this] {
        BackendOptions options;
        options.dataFolder = dir / "backend";
        options.quiet = true;
        return options;
    }()};
    HttpClient http;
    InMemorySessionStore sessions;
    std::unique_ptr<BackendAuthApiClient> auth;
    std::unique_ptr<AuthenticatedRequestInterceptor> interceptor;
    std::unique_ptr<TeamApiClient> api;
    std::string orgId, userId;

    Bed() {
        // Each step feeds the next: the running server is seeded, the seed names the organization
        // and its users, and the first user signs in for the tokens that the client reads from the
        // session store.
        server.start();
        const auto seeded = server.seed(fixture(1));
        orgId = seeded.orgId;
        userId = seeded.userIds.front();
        const json s = json::parse(server.signIn(userId));
        AuthSession session;
        session.accessToken = s["accessToken"];
        session.refreshToken = s["refreshToken"];
        // The lifetime is set here, a day from now, and not taken from the sign-in reply.
        session.expiresIn = 24 * 3600;
        session.issuedAt = Clock::system().now();
        session.user.id = userId;
        sessions.save(session);
        auth = std::make_unique<BackendAuthApiClient>(server.url(), http, AppEnvironment{}, Clock::system());
        interceptor = std::make_unique<AuthenticatedRequestInterceptor>(*auth, sessions, Clock::system());
        api = std::make_unique<TeamApiClient>(server.url(), http, *interceptor, sessions, AppEnvironment{},
                                              [](const BackendHealthEvent&) {});
    }
    void changeAll(int version) {
        json f = json::parse(fixture(version));
        // The document names the organization of the first seed, so the new version is seeded into
        // the one the signed-in user already pulls from.
        f["organization"] = {{"id", orgId}};
        server.seed(f.dump());
    }
};

// One pull as the sync cycle runs it: pages of 200, each applied and stored with its cursor.
struct PullTimes {
    // Both times are in seconds, summed over the pages of a pull; processed is the applier's own
    // count, not the number of records seeded.
    double fetch = 0;
    double apply = 0;
    int processed = 0;
};
PullTimes pull(TeamApiClient& api, ModelStore& store) {
    PullTimes t;
    TeamSyncPageApplier applier(store, Clock::system(), AppLogger("TeamSyncBench"));
    // No cursor on the first request means a pull from the beginning, even when the store already
    // holds records.
    std::optional<std::string> since;
    for (;;) {
        const auto a = std::chrono::steady_clock::now();
        const auto page = api.fetchSyncPage(since, 200);
        const auto b = std::chrono::steady_clock::now();
        // Going on takes both the flag and a cursor. Without the second check, a page that
        // promises more but has no cursor would reset since to empty and start the pull over.
        const bool more = page.hasMore.value_or(false) && page.nextSince;
        // Between pages the stored cursor is the next page's start; the last page stores the sync
        // timestamp instead.
        const auto counts = applier.apply(page, more ? page.nextSince : page.syncTimestamp);
        const auto c = std::chrono::steady_clock::now();
        t.fetch += std::chrono::duration<double>(b - a).count();
        t.apply += std::chrono::duration<double>(c - b).count();
        t.processed += counts.totalProcessed();
        if (!more) return t;
        since = page.nextSince;
    }
}

void report(benchmark::State& state, const PullTimes& total, double rssGrowth) {
    // The figures come from sums over all iterations, not from averaged rates. With 3 s of
    // fetching and 1 s of applying, apply_share is 0.25.
    const double seconds = total.fetch + total.apply;
    state.counters["records_per_s"] = seconds > 0 ? total.processed / seconds : 0;
    state.counters["apply_share"] = seconds > 0 ? total.apply / seconds : 0;
    state.counters["rss_growth_MiB"] = rssGrowth;
}

// Times one pull per iteration into a fresh store that `prepare` readies first (untimed).
template <class Prepare>
void measurePulls(benchmark::State& state, Bed& bed, Prepare&& prepare) {
    PullTimes total;
    double growth = 0;
    for (auto _ : state) {
        // Creating the store, preparing it and the first memory reading stay out of the measured
        // time.
        state.PauseTiming();
        auto dir = std::make_unique<TempDir>("kelvora-teamsync-store");
        auto store = std::make_unique<ModelStore>(ModelStore::storeFile("local", dir->path()));
        prepare(*store);
        const double before = residentMiB();
        state.ResumeTiming();
        const auto t = pull(*bed.api, *store);
        state.PauseTiming();
        // The largest growth of any iteration is kept, since a later pull may reuse memory that an
        // earlier one left with the process. A pull that shrinks the process counts as 0.
        growth = std::max(growth, residentMiB() - before);
        total.fetch += t.fetch;
        total.apply += t.apply;
        total.processed += t.processed;
        // The store goes before the folder that holds its file. Left to the end of the scope, both
        // would be torn down after the timer resumes and count as pull time.
        store.reset();
        dir.reset();
        state.ResumeTiming();
    }
    report(state, total, growth);
}

void FullPull(benchmark::State& state) {
    Bed bed;
    // The backend is seeded once, before the loop; the store needs no preparation because it must
    // be empty.
    measurePulls(state, bed, [](ModelStore&) {});
}
BENCHMARK(FullPull)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void ChangedPull(benchmark::State& state) {
    Bed bed;
    // The bed seeds version 1, and the increment comes before use, so the two iterations seed
    // versions 2 and 3.
    int version = 1;
    measurePulls(state, bed, [&](ModelStore& store) {
        // This untimed pull fills the new store with the backend's current state. It must come
        // before the change, or the timed pull would find nothing to update.
        pull(*bed.api, store);
        bed.changeAll(++version);
    });
}
// Real time includes the waits for the backend's answers, which the CPU time of this thread would
// miss.
BENCHMARK(ChangedPull)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
