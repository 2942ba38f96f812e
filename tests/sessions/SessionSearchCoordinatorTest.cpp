/*
 * Drives a session search that merges local matches with pages from the backend, and checks which
 * hits survive new starts, cancellation, lost connections and late answers. A start shows local
 * matches at once; unless the sync is complete, a page loop then waits, asks the scripted backend,
 * stores each page and merges it into the state. The stepped clock holds that loop at its wait
 * until a test advances it, and the scripted pages can hold a request after it was sent. Because
 * the loop runs alongside the test, shared data is locked or atomic and results are polled for.
 */
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sessions/SessionSearchCoordinator.h"
#include "support/DateTime.h"
#include "testing/Eventually.h"
#include "testing/SteppedClock.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using UIState = SessionSearchState::UIState;

// Fills in just the two fields these tests depend on. The creation time stays raw text, so a test
// can also pass one that cannot be parsed.
TestSessionDTO item(const Uuid& id, std::string createdAt) {
    TestSessionDTO dto;
    dto.id = id;
    dto.createdAt = std::move(createdAt);
    return dto;
}

// By default a page carries no cursor and a fixed search start time. A test that follows the
// paging passes both explicitly.
SearchTestSessionResponseDTO page(std::vector<TestSessionDTO> items, bool hasMore,
                                  std::optional<SessionSearchCursorDTO> next = std::nullopt,
                                  std::optional<std::string> startedAt = "2025-04-01T10:00:00.000Z") {
    return {std::move(items), std::move(next), hasMore, std::move(startedAt)};
}

// The backend's search as the coordinator sees it: each call takes the next scripted answer
// and records what it was asked. A held call waits for release(), whatever its stop token says,
// as an answer already on its way would.
class ScriptedPages {
public:
    // Keeps copies of the arguments, so they can be checked after the call has returned.
    struct Call {
        SessionSearchRequest request;
        std::optional<SessionSearchCursorDTO> cursor;
        std::optional<std::string> startedAt;
        std::int64_t limit = 0;
    };

    // Answers are functions, so that one can throw in place of returning a page. They are used up
    // in the order they were added.
    void answer(std::function<SearchTestSessionResponseDTO()> next) {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(next));
    }
    void answer(SearchTestSessionResponseDTO next) {
        answer([next] { return next; });
    }
    // Set this before the search can reach its request. The hold stays on until release(), so
    // further calls arriving in the meantime wait as well.
    void holdNextCall() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    // Returns once n calls have been recorded in total, not n further ones. A recorded call may
    // still be held and unanswered at that point.
    void waitForCalls(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return calls_.size() >= n; });
    }
    // Returns a copy made under the lock, since the page loop may append while the test reads.
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::vector<Uuid>> upserted() const {
        std::lock_guard lock(mutex_);
        return upserted_;
    }

    SessionSearchCoordinator::ServerPage serverPage() {
        return [this](const SessionSearchRequest& request, const std::optional<SessionSearchCursorDTO>& cursor,
                      const std::optional<std::string>& startedAt, std::int64_t limit, std::stop_token) {
            std::function<SearchTestSessionResponseDTO()> next;
            {
                std::unique_lock lock(mutex_);
                // Recorded before the hold, otherwise waitForCalls() would never see a held call
                // and the test would hang.
                calls_.push_back({request, cursor, startedAt, limit});
                // The same condition variable serves tests waiting for calls and calls waiting for
                // release. Each side checks its own predicate, so waking both is harmless.
                changed_.notify_all();
                // Waiting gives up the mutex, so the test can add answers or read calls while a
                // request is held.
                changed_.wait(lock, [&] { return !hold_; });
                // A request nobody scripted shows up as a backend failure instead of blocking the
                // test.
                if (answers_.empty()) throw std::runtime_error("no scripted page");
                next = std::move(answers_.front());
                answers_.pop_front();
            }
            // Runs outside the lock, so an answer that throws or takes time does not keep other
            // callers out.
            return next();
        };
    }
    SessionSearchCoordinator::Upsert upsert() {
        // Records one list of ids per stored page, in page order. This shows what was stored
        // separately from what was merged into the results.
        return [this](const std::vector<TestSessionDTO>& items) {
            std::vector<Uuid> ids;
            for (const auto& i : items) ids.push_back(i.id);
            std::lock_guard lock(mutex_);
            upserted_.push_back(ids);
        };
    }

private:
    // Mutable because the const accessors have to lock it too.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<SearchTestSessionResponseDTO()>> answers_;
    std::vector<Call> calls_;
    std::vector<std::vector<Uuid>> upserted_;
    bool hold_ = false;
};

const Uuid kLocal = Uuid::fromString("00000000-0000-4000-8000-00000000000A");
const Uuid kOne = Uuid::fromString("00000000-0000-4000-8000-000000000001");
const Uuid kTwo = Uuid::fromString("00000000-0000-4000-8000-000000000002");
const Uuid kThree = Uuid::fromString("00000000-0000-4000-8000-000000000003");

SessionSearchRequest query(const std::string& text) {
    SessionSearchRequest r;
    r.query = text;
    return r;
}

class SessionSearchCoordinatorTest : public ::testing::Test {
protected:
    SessionSearchCoordinatorTest() {
        // Just the text "local" finds something; any other query leaves the results to the
        // backend. The lock covers localHits, which one test replaces during a search.
        search.setLocalMatches([this](const SessionSearchRequest& r) {
            std::lock_guard lock(mutex);
            return r.query == "local" ? localHits : std::vector<SessionSearchHit>{};
        });
    }

    // Lets the page loop of the n-th search run go past its first wait.
    void passFirstWait(std::size_t nthWait) {
        // The count covers all sleeps on this clock, including those of superseded runs: after two
        // starts the second run is waiting at sleep 2. Waiting for the sleep to be registered
        // first makes sure that the advance reaches it.
        clock.waitForSleeps(nthWait);
        clock.advance(SessionSearchCoordinator::firstPageDelay);
    }
    // Both values are tested in one predicate because the page loop changes them in the
    // background; a matching state with the wrong ids does not count as settled.
    bool settlesAt(UIState ui, std::set<Uuid> ids) {
        return testing::eventually([&] { return search.uiState.get() == ui && search.matchedIds.get() == ids; });
    }

    testing::SteppedClock clock;
    ScriptedPages pages;
    // Atomic because the coordinator reads these flags through callbacks while a test may be
    // changing them.
    std::atomic<bool> syncComplete{false};
    std::atomic<bool> usable{true};
    std::mutex mutex;
    std::vector<SessionSearchHit> localHits{{kLocal, *parseIso8601("2025-03-01T09:00:00Z")}};
    // Declared last, so it is created after the clock, pages and flags its callbacks use and
    // destroyed before them.
    SessionSearchCoordinator search{{pages.serverPage(), pages.upsert(), [this] { return usable.load(); },
                                     [this] { return syncComplete.load(); }, clock}};
};

TEST_F(SessionSearchCoordinatorTest, WithTheSyncCompleteOnlyTheLocalMatchesCountAndNothingIsSent) {
    syncComplete = true;
    search.start(query("local"));
    EXPECT_TRUE(search.isActive.get());
    // With the sync complete, start() settles the result before it returns, so no polling is
    // needed here.
    EXPECT_EQ(search.uiState.get(), UIState::results);
    EXPECT_EQ(search.matchedIds.get(), std::set<Uuid>{kLocal});
    EXPECT_EQ(search.state().mode, SessionSearchState::Mode::localComplete);

    search.start(query("nothing"));
    EXPECT_EQ(search.uiState.get(), UIState::emptyComplete);
    EXPECT_TRUE(search.matchedIds.get().empty());
    EXPECT_EQ(search.epochCounter(), 2);
    // No sleep was recorded either, so the page loop did not even reach its first wait.
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_TRUE(pages.calls().empty());

    search.cancel();
    EXPECT_FALSE(search.isActive.get());
    EXPECT_TRUE(search.matchedIds.get().empty());
    EXPECT_EQ(search.lastRequest(), std::nullopt);
}

// Uses the query that the fixture would match, but on a coordinator without setLocalMatches(). The
// empty result therefore comes from the missing matcher and not from the text.
TEST_F(SessionSearchCoordinatorTest, UntilSetThereAreNoLocalMatches) {
    testing::SteppedClock otherClock;
    SessionSearchCoordinator bare{{pages.serverPage(), pages.upsert(), [] { return true; }, [] { return true; },
                                   otherClock}};
    bare.start(query("local"));
    EXPECT_EQ(bare.uiState.get(), UIState::emptyComplete);
}

TEST_F(SessionSearchCoordinatorTest, TwoStartsWithinTheFirstWaitSendOnlyTheSecondRequest) {
    pages.answer(page({item(kOne, "2025-04-01T09:00:00.250Z")}, false));
    search.start(query("first"));
    // Makes sure the first run is really waiting, so that the second start interrupts it in the
    // middle of the wait.
    clock.waitForSleeps(1);
    EXPECT_EQ(search.uiState.get(), UIState::loading);
    search.start(query("second"));
    passFirstWait(2);
    ASSERT_TRUE(settlesAt(UIState::results, {kOne}));

    const auto calls = pages.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.query, "second");
    EXPECT_EQ(calls[0].cursor, std::nullopt);
    EXPECT_EQ(calls[0].startedAt, std::nullopt);
    EXPECT_EQ(calls[0].limit, 50);
    // Both waits are listed, the abandoned one included, and each lasts the first page delay of
    // 300 ms.
    EXPECT_EQ(clock.sleeps(), (std::vector<Duration>{300ms, 300ms}));
    EXPECT_EQ(pages.upserted(), (std::vector<std::vector<Uuid>>{{kOne}}));
}

TEST_F(SessionSearchCoordinatorTest, APageThatArrivesAfterANewStartIsNeitherStoredNorMerged) {
    pages.answer(page({item(kOne, "2025-04-01T09:00:00Z")}, false));
    pages.answer(page({item(kTwo, "2025-04-01T09:30:00Z")}, false));
    pages.holdNextCall();
    search.start(query("old"));
    passFirstWait(1);
    // From here the old request is already sent and held. cancel() can no longer prevent it, so
    // its answer has to be dropped on arrival.
    pages.waitForCalls(1);

    search.cancel();
    EXPECT_FALSE(search.isActive.get());
    search.start(query("local"));
    EXPECT_EQ(search.matchedIds.get(), std::set<Uuid>{kLocal});
    pages.release(); // the old page arrives now
    passFirstWait(2);
    ASSERT_TRUE(settlesAt(UIState::results, {kLocal, kTwo}));

    EXPECT_EQ(pages.upserted(), (std::vector<std::vector<Uuid>>{{kTwo}}));
    // Hits are ordered newest first: kTwo is from 1 April, kLocal from 1 March.
    EXPECT_EQ(search.state().orderedIds, (std::vector<Uuid>{kTwo, kLocal}));
}

TEST_F(SessionSearchCoordinatorTest, APageSupersededWhileBeingStoredStaysStoredButIsNotMerged) {
    std::atomic<bool> once{false};
    // The store callback needs the coordinator it is being passed to, so it goes through a pointer
    // that is set once construction is done and before any search starts.
    SessionSearchCoordinator* self = nullptr;
    SessionSearchCoordinator racing{{pages.serverPage(),
                                     [&](const std::vector<TestSessionDTO>&) {
                                         // A new search starts while the page is being stored.
                                         if (!once.exchange(true)) self->start(query("newer"));
                                     },
                                     [] { return true; }, [] { return false; }, clock}};
    self = &racing;
    pages.answer(page({item(kOne, "2025-04-01T09:00:00Z")}, false));
    racing.start(query("older"));
    passFirstWait(1);
    // A second sleep shows that the search started inside the callback is under way. The clock is
    // not advanced again, so it stays at its wait and the state remains loading.
    clock.waitForSleeps(2); // the newer search waits
    EXPECT_EQ(racing.state().epoch, 2);
    // kOne was handed to the store callback but is missing here, so the epoch is checked again
    // after storing and before merging.
    EXPECT_TRUE(racing.state().orderedIds.empty());
    EXPECT_EQ(racing.uiState.get(), UIState::loading);
}

TEST_F(SessionSearchCoordinatorTest, OfflineAtTheStartThenResumingContinuesFromTheCursor) {
    // The connection is checked after the first wait, which is why the clock must advance before
    // the state turns to partialOffline.
    usable = false;
    search.start(query("nothing"));
    passFirstWait(1);
    ASSERT_TRUE(settlesAt(UIState::partialOffline, {}));
    EXPECT_TRUE(pages.calls().empty());

    // Back online: a first page, then the backend fails.
    usable = true;
    const SessionSearchCursorDTO cursor{"2025-04-01T09:00:00.000Z", kOne};
    // hasMore is true, so the loop asks for a second page by itself and runs into the scripted
    // failure. The hit and cursor of the first page must survive that.
    pages.answer(page({item(kOne, "2025-04-01T09:00:00.000Z")}, true, cursor, "2025-04-01T10:00:00.000Z"));
    pages.answer([]() -> SearchTestSessionResponseDTO { throw std::runtime_error("connection reset"); });
    search.resumeAfterReconnect();
    passFirstWait(2);
    ASSERT_TRUE(settlesAt(UIState::partialOffline, {kOne}));
    EXPECT_EQ(search.state().serverCursor, cursor);

    // The last page comes after reconnecting, asked with the stored cursor and start time.
    pages.answer(page({item(kTwo, "2025-03-31T09:00:00Z")}, false, std::nullopt, "2025-04-01T11:11:11.000Z"));
    search.resumeAfterReconnect();
    passFirstWait(3);
    ASSERT_TRUE(settlesAt(UIState::results, {kOne, kTwo}));

    const auto calls = pages.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].cursor, cursor);
    EXPECT_EQ(calls[1].startedAt, "2025-04-01T10:00:00.000Z");
    // The failed request is repeated with the same cursor and start time. The 11:11:11 sent with
    // the last page is ignored, so all pages belong to one search begun at 10:00.
    EXPECT_EQ(calls[2].cursor, cursor);
    EXPECT_EQ(calls[2].startedAt, "2025-04-01T10:00:00.000Z");
    const auto state = search.state();
    // Resuming continues the same search and does not raise the epoch, unlike a new start.
    EXPECT_EQ(state.epoch, 1);
    EXPECT_EQ(state.searchStartedAt, "2025-04-01T10:00:00.000Z");
    EXPECT_EQ(state.serverCursor, cursor); // a last page without a cursor keeps the previous one
    EXPECT_TRUE(state.serverExhausted);
    EXPECT_FALSE(state.serverOffline);

    // Nothing left to resume.
    search.resumeAfterReconnect();
    // Three waits for one start and two resumes: following pages are requested without another
    // wait, and resuming an exhausted search adds none.
    EXPECT_EQ(clock.sleeps().size(), 3u);
}

TEST_F(SessionSearchCoordinatorTest, OnlyItemsWithAReadableCreationTimeBecomeHits) {
    // An empty and an unparsable time stand between two readable ones. All four items are stored,
    // but kTwo and kThree cannot be placed in time and do not become hits.
    pages.answer(page({item(kOne, "2025-04-01T09:00:00Z"), item(kTwo, ""), item(kThree, "yesterday"),
                       item(kLocal, "2025-04-01T09:00:00.123456Z")},
                      false));
    search.start(query("nothing"));
    passFirstWait(1);
    ASSERT_TRUE(settlesAt(UIState::results, {kOne, kLocal}));
    EXPECT_EQ(pages.upserted(), (std::vector<std::vector<Uuid>>{{kOne, kTwo, kThree, kLocal}}));
    // The fraction of a second counts: kLocal at 09:00:00.123456 is newer than kOne at 09:00:00
    // and comes first.
    EXPECT_EQ(search.state().orderedIds, (std::vector<Uuid>{kLocal, kOne}));
}

TEST_F(SessionSearchCoordinatorTest, AnEmptyLastPageWithoutLocalHitsIsEmptyComplete) {
    pages.answer(page({}, false));
    search.start(query("nothing"));
    // No local match is not yet an empty result while the backend may still answer; emptyComplete
    // has to wait for the last page.
    EXPECT_EQ(search.uiState.get(), UIState::loading);
    passFirstWait(1);
    ASSERT_TRUE(settlesAt(UIState::emptyComplete, {}));
}

TEST_F(SessionSearchCoordinatorTest, RefreshingLocalMatchesOnlyAddsHits) {
    syncComplete = true;
    search.refreshLocalMatches(); // no search: nothing
    EXPECT_TRUE(search.matchedIds.get().empty());

    search.start(query("local"));
    // Copied before the list is replaced, to compare with the hit the coordinator kept.
    const auto first = localHits.front();
    {
        std::lock_guard lock(mutex);
        localHits = {{kOne, *parseIso8601("2025-03-02T09:00:00Z")}, {kLocal, *parseIso8601("2025-03-05T09:00:00Z")}};
    }
    search.refreshLocalMatches();
    EXPECT_EQ(search.matchedIds.get(), (std::set<Uuid>{kLocal, kOne}));
    EXPECT_EQ(search.state().hitsById.at(kLocal), first); // the first hit of a session stays
    // kLocal keeps its time of 1 March and so follows kOne from 2 March. Had the refresh replaced
    // it with 5 March, the order would be reversed.
    EXPECT_EQ(search.state().orderedIds, (std::vector<Uuid>{kOne, kLocal}));
}

} // namespace
} // namespace kelvora
