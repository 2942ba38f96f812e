/*
 * Checks that the pool caps how many jobs of one key run at once, so that with more than one
 * thread another key still gets a turn. The jobs block on a shared future, which lets the running
 * count reach its peak before the first one ends. That peak is compared once the pool's scope has
 * closed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

#include "connector/server/ConnectorWorkerPool.h"

namespace kelvora {
namespace {

TEST(ConnectorWorkerPoolTest, OneKeyNeverHoldsEveryThread) {
    struct Case {
        std::size_t threads;
        std::size_t perKey;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{4, 3}}) {
        SCOPED_TRACE(c.threads);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<std::size_t> running{0};
        std::atomic<std::size_t> started{0};
        std::size_t most = 0;
        std::mutex mutex;
        std::promise<void> otherRan;
        {
            ConnectorWorkerPool pool(c.threads);
            EXPECT_EQ(pool.perKeyLimit(), c.perKey);
            std::latch busy(static_cast<std::ptrdiff_t>(c.perKey));
            for (int i = 0; i < 10; ++i)
                pool.post(1, [&] {
                    {
                        std::lock_guard lock(mutex);
                        most = std::max(most, ++running);
                    }
                    // Just the first perKey starts count down: with 4 threads and a limit of 3,
                    // starts 1 to 3 bring the latch to 0. Later jobs must leave it alone, as it
                    // may not go below zero and is destroyed before the pool.
                    if (++started <= c.perKey) busy.count_down();
                    released.wait();
                    --running;
                });
            busy.wait();
            if (c.threads > 1) {
                // Another key's job starts while key 1 waits at its limit.
                pool.post(2, [&] { otherRan.set_value(); });
                otherRan.get_future().wait();
            }
            // Must happen inside the scope, or joining would wait on blocked jobs.
            release.set_value();
        } // the waiting jobs of key 1 run or are dropped; the threads are joined
        EXPECT_LE(most, c.perKey);
    }
}

} // namespace
} // namespace kelvora
