/*
 * Puts jobs on a SerialWorkQueue and checks their effects after sync or after the queue's
 * destruction, the two points by which earlier jobs must have run. Order, a throwing job and a
 * sync from within a job are covered.
 */
#include <atomic>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "support/SerialWorkQueue.h"

namespace kelvora {
namespace {

TEST(SerialWorkQueueTest, RunsJobsInOrderAndSyncWaitsForThem) {
    SerialWorkQueue queue("test.queue");
    std::vector<int> seen; // touched only by the worker until sync() returns
    for (int i = 0; i < 500; ++i) queue.async([&seen, i] { seen.push_back(i); });
    queue.sync();
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(seen[i], i);
}

TEST(SerialWorkQueueTest, AThrowingJobDoesNotStopTheQueue) {
    SerialWorkQueue queue("test.queue");
    std::atomic<int> ran{0};
    queue.async([] { throw std::runtime_error("boom"); });
    queue.async([&ran] { ++ran; });
    queue.sync();
    EXPECT_EQ(ran.load(), 1);
}

TEST(SerialWorkQueueTest, SyncInsideAJobReturnsAndDestructionDrainsTheQueue) {
    // Outlives the queue, whose destructor still runs jobs that use it.
    std::atomic<int> ran{0};
    {
        SerialWorkQueue queue("test.queue");
        queue.async([&] {
            queue.sync(); // would wait for itself
            ++ran;
        });
        for (int i = 0; i < 100; ++i) queue.async([&ran] { ++ran; });
    }
    // The job that calls sync plus the 100 after it.
    EXPECT_EQ(ran.load(), 101);
}

} // namespace
} // namespace kelvora
