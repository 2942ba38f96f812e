// Local backend: seeding a large team and pulling it through the sync feed.
//   SeedTenThousand  10,000 catalogue records stored in one fixture
//   SyncPages        pulling those records in pages of 1,000 over HTTP on 127.0.0.1
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "BackendServer.h"
#include "support/FileUtil.h"

namespace {

using kelvora::TempDir;
using kelvora::backend::BackendOptions;
using kelvora::backend::BackendServer;
using nlohmann::json;

// One record in a hundred is an application and the rest are test cases, so the total equals
// records: 10,000 gives 100 and 9,900. Below 100 there are no applications.
std::string fixture(int records) {
    json f = {{"applications", json::array()}, {"testCases", json::array()}};
    for (int i = 0; i < records / 100; ++i) f["applications"].push_back({{"appName", "App " + std::to_string(i)}});
    for (int i = 0; i < records - records / 100; ++i)
        f["testCases"].push_back({{"title", "Case " + std::to_string(i)}, {"testScript", "[]"}});
    return f.dump();
}

// A started server over a fresh data folder.
struct Backend {
    TempDir dir{"kelvora-backend-bench"};
    // The lambda reads dir while the server is being constructed, so dir must be declared first.
    // That order also destroys the server before the folder.
    BackendServer server{[this] {
        BackendOptions options;
        options.dataFolder = dir / "data";
        options.quiet = true;
        return options;
    }()};
    Backend() { server.start(); }
};

void SeedTenThousand(benchmark::State& state) {
    const std::string text = fixture(10'000);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets its own server and data folder, so seeding never meets records from
        // an earlier round. Creating, starting and destroying them happens while the timer is
        // paused.
        auto backend = std::make_unique<Backend>();
        state.ResumeTiming();
        backend->server.seed(text);
        state.PauseTiming();
        backend.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(SeedTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void SyncPages(benchmark::State& state) {
    Backend backend;
    auto& server = backend.server;
    // Seeding and sign-in happen once, before the timed loop. The fixture names no user, so the id
    // to sign in with comes from the seeding result.
    const auto seeded = server.seed(fixture(10'000));
    const std::string token = json::parse(server.signIn(seeded.userIds.front()))["accessToken"];
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers headers = {{"Authorization", "Bearer " + token}};
    for (auto _ : state) {
        // An empty cursor leaves the since parameter out, so each iteration pulls the feed from
        // its beginning.
        std::string since;
        int pages = 0;
        while (true) {
            auto reply = client.Get("/api/v1/sync?limit=1000" + (since.empty() ? "" : "&since=" + since), headers);
            const json page = json::parse(reply->body);
            ++pages;
            // A reply without hasMore counts as the last page. nextSince is read only when more
            // pages follow, and must then be a string.
            if (!page.value("hasMore", false)) break;
            since = page["nextSince"];
        }
        benchmark::DoNotOptimize(pages);
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(SyncPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
