/*
 * Exercises the loader that fetches a session's pending artifacts in the background, from load()
 * to its closing phase. FakeWorld is both the download source and the local state, so each
 * successful download shrinks what the next resolve() reports as pending. Availability, the
 * recovery signal, the clock and the callbacks are all supplied by the fixture, which lets a test
 * take the backend offline, announce its return and pass a pause without real waiting. The run
 * works alongside the test thread, so shared state sits behind mutexes or atomics, and tests wait
 * for a condition before they read results.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/download/DownloadArtifactUseCase.h"
#include "artifacts/review/SessionArtifactLoader.h"
#include "support/OutageError.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using Phase = SessionArtifactLoader::Phase;

// Carries the outage mark through a second base class. The loader answers it by pausing and trying
// again, where a plain KelvoraError counts the artifact as failed.
class OutageFailure : public KelvoraError, public OutageClassifiable {
public:
    OutageFailure() : KelvoraError("The network connection was lost.") {}
    bool isOutage() const noexcept override { return true; }
};

enum class Outcome { success, permanent, outage, cancelled };

// The cloud and the cache in one: a download moves an artifact from pending to downloaded,
// unless the script for it says otherwise.
class FakeWorld final : public ArtifactDownloading {
public:
    // Each call uses up one scripted outcome, and with none left the download succeeds. A script
    // of one outage therefore means that the first call fails and the second works. No path is
    // returned even on success; the effect shows in resolve().
    std::optional<std::filesystem::path> execute(const Uuid& id, const Uuid&, std::stop_token) override {
        Outcome outcome = Outcome::success;
        std::string message;
        {
            std::lock_guard lock(mutex);
            ++calls[id];
            // Looking up an id that has no script creates an empty queue, which leaves the default
            // of success in place.
            if (!script[id].empty()) {
                std::tie(outcome, message) = script[id].front();
                script[id].pop_front();
            }
            // Recorded under the same lock as the call count, so resolve() cannot run between the
            // two.
            if (outcome == Outcome::success) downloaded.insert(id);
        }
        switch (outcome) {
        case Outcome::success: return std::nullopt;
        case Outcome::permanent: throw KelvoraError(message);
        case Outcome::outage: throw OutageFailure();
        case Outcome::cancelled: throw CancellationError();
        }
        // Not reached, as each outcome above returns or throws; it gives the compiler a return
        // value after the switch.
        return std::nullopt;
    }

    // Pending ids keep the order of the plan, which is why tests can reason about batches by
    // index.
    SessionArtifactLoader::LocalResolution resolve() {
        std::lock_guard lock(mutex);
        SessionArtifactLoader::LocalResolution r;
        for (const auto& id : all)
            if (!downloaded.count(id)) r.pendingArtifactIds.push_back(id);
        r.pendingScreenshotCount = static_cast<std::int64_t>(r.pendingArtifactIds.size());
        return r;
    }

    // Asking about an id that was never downloaded adds a zero entry, so do not use this before
    // checking that calls is empty.
    int callsOf(const Uuid& id) {
        std::lock_guard lock(mutex);
        return calls[id];
    }

    std::mutex mutex;
    std::vector<Uuid> all;
    std::set<Uuid> downloaded;
    std::map<Uuid, std::deque<std::pair<Outcome, std::string>>> script;
    std::map<Uuid, int> calls;
};

class SessionArtifactLoaderTest : public ::testing::Test {
protected:
    // Call before makeLoader(), which hands the loader a first resolution taken from this list.
    void plan(int count) {
        for (int i = 0; i < count; ++i) world.all.push_back(Uuid::generate());
    }

    // Gives the session a new id, so expected log texts must be built after this call. The
    // callbacks capture the fixture, so the loader has to be destroyed before it. Phases are
    // recorded from here on, which means none from the constructor are seen.
    std::unique_ptr<SessionArtifactLoader> makeLoader() {
        session.id = Uuid::generate();
        auto loader = std::make_unique<SessionArtifactLoader>(
            SessionArtifactLoader::Dependencies{
                session,
                [this](const TestSession&) { return world.resolve(); },
                world,
                [this](const std::optional<Uuid>& keep) {
                    // Eviction has to be told to keep the session that was just loaded, or it
                    // could drop the files it made room for.
                    EXPECT_EQ(keep, session.id);
                    ++evictions;
                },
                [this] { return available.load(); },
                [this](const std::string& detail) {
                    std::lock_guard lock(mutex);
                    unreachable.push_back(detail);
                },
                recovered,
                clock,
                &pins},
            world.resolve());
        phaseConnection = loader->phaseChanged.connect([this](const Phase& p) {
            std::lock_guard lock(mutex);
            phases.push_back(p);
        });
        return loader;
    }

    static void waitUntilFinished(const SessionArtifactLoader& loader) {
        // On a timeout this leaves the helper only: the failure is recorded and the calling test
        // runs on.
        ASSERT_TRUE(testing::eventually([&] { return !loader.isLoading(); }));
    }

    // Returns a copy made under the lock, since the run may still be adding phases.
    std::vector<Phase> seen() {
        std::lock_guard lock(mutex);
        return phases;
    }

    TestSession session;
    FakeWorld world;
    ManualClock clock;
    ArtifactPinSet pins;
    Signal<> recovered;
    std::atomic<bool> available{true};
    std::atomic<int> evictions{0};
    std::mutex mutex;
    std::vector<Phase> phases;
    std::vector<std::string> unreachable;
    // Declared last, so it is destroyed before the mutex and the list that its handler uses.
    Connection phaseConnection;
};

TEST_F(SessionArtifactLoaderTest, DownloadsInBatchesOfThreeAndReportsProgressAtEachBatch) {
    plan(7);
    testing::LogCapture log;
    auto loader = makeLoader();
    const std::string id = session.id.toString();

    loader->load();
    loader->load(); // already running: no second task
    waitUntilFinished(*loader);

    // Progress is reported as a batch starts, not as it ends: 7 artifacts give 0, 3 and 6, and
    // after the last single download comes done rather than 7 of 7.
    EXPECT_EQ(seen(), (std::vector<Phase>{Phase::downloading(0, 7), Phase::downloading(3, 7), Phase::downloading(6, 7),
                                          Phase::done()}));
    EXPECT_EQ(world.downloaded.size(), 7u);
    EXPECT_TRUE(loader->pendingIds().empty());
    EXPECT_EQ(evictions, 1);
    // The pin lasts only as long as the run.
    EXPECT_FALSE(pins.isPinned(session.id));
    EXPECT_EQ(log.messages("INFO", "SessionArtifactLoader"),
              (std::vector<std::string>{"⬇️ loader START session=" + id + " — 7 artifact(s) to download",
                                        "⬇️ ✅ loader DONE session=" + id}));
}

TEST_F(SessionArtifactLoaderTest, NothingPendingStartsNothing) {
    auto loader = makeLoader();
    testing::LogCapture log;
    loader->load();
    // Needs no waiting: with nothing pending, load() returns without having started a run.
    EXPECT_FALSE(loader->isLoading());
    EXPECT_EQ(loader->phase(), Phase::idle());
    EXPECT_TRUE(log.category("SessionArtifactLoader").empty());
}

TEST_F(SessionArtifactLoaderTest, PermanentFailuresAreCountedAndRetryDownloadsThemAgain) {
    plan(5);
    world.script[world.all[1]] = {{Outcome::permanent, "first failure"}};
    world.script[world.all[4]] = {{Outcome::permanent, "second failure"}};
    // A cancellation of one download alone is neither a failure nor a success: tried again.
    world.script[world.all[2]] = {{Outcome::cancelled, ""}};
    testing::LogCapture log;
    auto loader = makeLoader();
    const std::string id = session.id.toString();

    loader->load();
    waitUntilFinished(*loader);

    // Items 1 and 4 of the five fail. The count covers both, but the message is that of the last
    // failure.
    EXPECT_EQ(loader->phase(), Phase::failed("2 artifact(s) could not be downloaded: second failure"));
    EXPECT_EQ(world.downloaded.size(), 3u);
    EXPECT_EQ(world.callsOf(world.all[2]), 2);
    EXPECT_TRUE(log.contains("ERROR", "SessionArtifactLoader",
                             "⬇️ artifact " + world.all[4].toString() + " failed permanently: second failure"));
    EXPECT_TRUE(log.contains("WARN", "SessionArtifactLoader", "⬇️ loader DONE WITH FAILURES session=" + id + " — 2 failed"));

    loader->retry();
    // Retry plans only what is still missing, 2 instead of 5, and the number is set before retry()
    // returns. The scripts are used up by now, so both downloads succeed.
    EXPECT_EQ(loader->totalPlanned(), 2);
    waitUntilFinished(*loader);
    EXPECT_EQ(loader->phase(), Phase::done());
    EXPECT_EQ(world.callsOf(world.all[1]), 2);
    EXPECT_EQ(world.callsOf(world.all[4]), 2);
    EXPECT_EQ(world.downloaded.size(), 5u);
    // One eviction for each run, including the first, which ended with failures.
    EXPECT_EQ(evictions, 2);
}

TEST_F(SessionArtifactLoaderTest, WaitsForTheBackendToRecoverBeforeDownloading) {
    plan(3);
    available = false;
    testing::LogCapture log;
    auto loader = makeLoader();
    const std::string waiting =
        "⬇️ ⏸️ loader WAITING session=" + session.id.toString() + " — backend unavailable, 3 artifact(s) left";

    loader->load();
    // One listener on the signal means the loader has subscribed. A notice sent earlier would
    // reach nobody and the run would wait on.
    ASSERT_TRUE(testing::eventually([&] { return recovered.size() == 1; }));
    EXPECT_EQ(loader->phase(), Phase::waitingForServer());
    // A recovery notice while the availability still reads offline: wait again.
    recovered.emit();
    // Three messages: the start and two waits, the second caused by the notice that came too
    // early.
    ASSERT_TRUE(testing::eventually([&] { return log.messages("INFO", "SessionArtifactLoader").size() == 3; }));
    // The loader must be listening again before the next notice is sent.
    ASSERT_TRUE(testing::eventually([&] { return recovered.size() == 1; }));
    EXPECT_TRUE(world.calls.empty());

    // Set before the signal, because the loader reads the availability again when notified and
    // would otherwise go back to waiting.
    available = true;
    recovered.emit();
    waitUntilFinished(*loader);
    EXPECT_EQ(loader->phase(), Phase::done());
    EXPECT_EQ(log.messages("INFO", "SessionArtifactLoader")[1], waiting);
    EXPECT_EQ(log.messages("INFO", "SessionArtifactLoader")[2], waiting);
    EXPECT_EQ(world.downloaded.size(), 3u);
}

TEST_F(SessionArtifactLoaderTest, AnOutageWhileOnlinePausesFiveSecondsOnTheClock) {
    plan(2);
    world.script[world.all[0]] = {{Outcome::outage, ""}};
    testing::LogCapture log;
    auto loader = makeLoader();

    loader->load();
    waitUntilFinished(*loader);

    EXPECT_EQ(loader->phase(), Phase::done());
    // The pause is taken on the manual clock, so the test sees five seconds without spending them.
    EXPECT_EQ(clock.slept(), std::chrono::seconds(5));
    EXPECT_EQ(unreachable, std::vector<std::string>{"download: The network connection was lost."});
    EXPECT_EQ(world.callsOf(world.all[0]), 2);
    // The other artifact of the batch still arrives, so the run resumes at 1 of 2. The interrupted
    // one is fetched again and not counted as failed.
    EXPECT_EQ(seen(), (std::vector<Phase>{Phase::downloading(0, 2), Phase::waitingForServer(), Phase::downloading(1, 2),
                                          Phase::done()}));
    EXPECT_TRUE(log.contains("WARN", "SessionArtifactLoader",
                             "⬇️ ⏸️ loader WAITING session=" + session.id.toString() +
                                 " — outage during download: The network connection was lost."));
}

TEST_F(SessionArtifactLoaderTest, CancellingWhileWaitingStopsTheRunAndLeavesItsState) {
    plan(2);
    available = false;
    testing::LogCapture log;
    {
        // The inner scope destroys the loader before the last checks, so no run can still change
        // what they read.
        auto loader = makeLoader();
        loader->load();
        ASSERT_TRUE(testing::eventually([&] { return recovered.size() == 1; }));
        loader->cancel();
        // Already false when cancel() returns, although the run may need a moment more to drop its
        // subscription, hence the wait below.
        EXPECT_FALSE(loader->isLoading());
        ASSERT_TRUE(testing::eventually([&] { return recovered.size() == 0; }));
        EXPECT_EQ(loader->phase(), Phase::waitingForServer());
    } // joins the run
    // A cancelled run skips eviction and the closing log line, but it still gives up its pin.
    EXPECT_EQ(evictions, 0);
    EXPECT_TRUE(world.calls.empty());
    EXPECT_FALSE(log.mentions("SessionArtifactLoader", "DONE"));
    EXPECT_FALSE(pins.isPinned(session.id));
}

} // namespace
} // namespace kelvora
