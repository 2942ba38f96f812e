/*
 * Follows a ThreadBackgroundTasks object from posting to destruction: tasks run, a thrown
 * exception reaches the failure callback as its text, and destruction asks a waiting task to stop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "support/BackgroundTasks.h"
#include "testing/Eventually.h"

namespace kelvora {
namespace {

TEST(ThreadBackgroundTasksTest, RunsTasksReportsFailuresAndStopsThemWhenDestroyed) {
    std::atomic<int> done{0};
    std::atomic<bool> stoppedEarly{false};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    {
        ThreadBackgroundTasks tasks([&](const std::string& what) {
            std::lock_guard lock(failuresMutex);
            failures.push_back(what);
        });
        for (int i = 0; i < 3; ++i) tasks.post([&](std::stop_token) { ++done; });
        tasks.post([](std::stop_token) { throw std::runtime_error("boom"); });
        ASSERT_TRUE(testing::eventually([&] { return done == 3; }));
        // The predicate is always false, so only a stop request can end this wait. Leaving the
        // block sends it.
        tasks.post([&](std::stop_token stop) {
            std::mutex m;
            std::condition_variable_any cv;
            std::unique_lock lock(m);
            cv.wait(lock, stop, [] { return false; });
            stoppedEarly = stop.stop_requested();
        });
    }
    EXPECT_TRUE(stoppedEarly);
    // Read without the lock, which relies on the destructor having waited for the tasks.
    EXPECT_EQ(failures, std::vector<std::string>{"boom"});
}

} // namespace
} // namespace kelvora
