// The hybrid session search paging through the local backend's session search.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "SignedInTeamClient.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/SessionSearchCoordinator.h"
#include "team/sync/TeamRecordMapping.h"
#include "testing/Eventually.h"
#include "testing/SteppedClock.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using UIState = SessionSearchState::UIState;

// The three sessions differ in how createdAt is written: whole seconds, a fraction of a second,
// and empty.
const Uuid kPlain = Uuid::fromString("0C0C0C0C-0000-4000-8000-000000000001");
const Uuid kFraction = Uuid::fromString("0C0C0C0C-0000-4000-8000-000000000002");
const Uuid kUndated = Uuid::fromString("0C0C0C0C-0000-4000-8000-000000000003");

// Members are built top to bottom and destroyed in reverse, so the coordinator, declared last,
// goes before the client, repository, flag and clock its callbacks use.
class SessionSearchBackendTest : public ::testing::Test {
protected:
    SessionSearchBackendTest() {
        const auto seeded = backend.server().seed(
            nlohmann::json{
                {"users", {{{"email", "me@kelvora.local"}}, {{"email", "mate@kelvora.local"}}}},
                {"testSessions",
                 {{{"id", kPlain.toString()}, {"platform", "android"}, {"applicationName", "Shop"},
                   {"createdAt", "2025-03-01T09:00:00Z"}},
                  {{"id", kFraction.toString()}, {"platform", "android"}, {"applicationName", "Shop"},
                   {"createdAt", "2025-03-02T09:00:00.250Z"}},
                  {{"id", kUndated.toString()}, {"platform", "android"}, {"applicationName", "Shop"},
                   {"createdAt", ""}}}}}
                .dump());
        // This waits for the constructor body because the member's tokens exist only once the seed
        // has returned the user and organization ids.
        signedIn.emplace(backend, backend.signIn(seeded.userIds[0], seeded.orgId), wall);
    }

    // Adds one for each journal entry whose path is exactly the search endpoint, so sign-in
    // traffic does not count.
    std::size_t searchRequests() {
        std::size_t n = 0;
        for (const auto& e : backend.server().journal()) n += e.path == "api/v1/test-sessions/search";
        return n;
    }
    // The others' sessions as the team sync stores a page of them.
    void store(const std::vector<TestSessionDTO>& items) {
        // Update or insert by id: a session that comes in a second page or search changes its row
        // and adds no duplicate.
        for (const auto& dto : items) {
            if (auto local = sessions.fetch(dto.id)) {
                updateTestSession(*local, dto);
                sessions.save(*local);
            } else {
                sessions.insert(makeTestSession(dto, wall));
            }
        }
    }

    BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    ManualClock wall;
    kelvora::testing::SteppedClock clock;
    std::optional<SignedInTeamClient> signedIn;
    TempDir dir{"kelvora-session-search"};
    ModelStore db{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{db, wall};
    std::atomic<bool> syncComplete{false};
    SessionSearchCoordinator search{
        {[this](const SessionSearchRequest& r, const std::optional<SessionSearchCursorDTO>& cursor,
                const std::optional<std::string>& startedAt, std::int64_t limit, std::stop_token stop) {
             return signedIn->client().searchTestSessions(r, cursor, startedAt, limit, stop);
         },
         [this](const std::vector<TestSessionDTO>& items) { store(items); }, [] { return true; },
         [this] { return syncComplete.load(); }, clock}};
};

TEST_F(SessionSearchBackendTest, TwoQuickStartsSendOneRequestAndEveryDatedSessionIsAHit) {
    SessionSearchRequest first;
    first.query = "Sh";
    SessionSearchRequest second;
    second.query = "Shop";
    search.start(first);
    // The first start must already be in its delay when the second arrives, and the second must be
    // in its own before the clock moves, or the advance could come too early to release it.
    clock.waitForSleeps(1);
    search.start(second);
    clock.waitForSleeps(2);
    clock.advance(SessionSearchCoordinator::firstPageDelay);
    // Polled because the page arrives after the advance. The set ignores order, which is checked
    // separately below.
    ASSERT_TRUE(kelvora::testing::eventually([&] {
        return search.uiState.get() == UIState::results && search.matchedIds.get() == std::set<Uuid>{kPlain, kFraction};
    }));
    // The search for "Sh" was replaced while still in its delay, so only "Shop" reached the
    // backend.
    EXPECT_EQ(searchRequests(), 1u);
    // Newest first: 2 March at 09:00:00.250 comes before 1 March at 09:00:00.
    EXPECT_EQ(search.state().orderedIds, (std::vector<Uuid>{kFraction, kPlain}));
    EXPECT_TRUE(search.state().serverExhausted);
    // Every session of the page is stored, the undated one too.
    EXPECT_TRUE(sessions.fetch(kUndated).has_value());
    // Three rows against two hits: a missing date keeps a session out of the matches but not out
    // of the store.
    EXPECT_EQ(sessions.fetchAll(true).size(), 3u);
}

TEST_F(SessionSearchBackendTest, WithTheSyncCompleteNothingIsSent) {
    syncComplete = true;
    SessionSearchRequest request;
    request.query = "Shop";
    search.start(request);
    // Read straight after start, without polling: with the sync complete the state is settled
    // before start returns.
    EXPECT_EQ(search.uiState.get(), UIState::emptyComplete);
    // No sleep was recorded, so not even the first page's delay was begun.
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(searchRequests(), 0u);
}

} // namespace
} // namespace kelvora::backend::testing
