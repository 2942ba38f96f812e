#pragma once

#include <deque>
#include <stop_token>
#include <utility>

#include "support/BackgroundTasks.h"

namespace kelvora::testing {

// Tasks wait until the test runs them, so the state between an action and its work shows.
class QueuedTasks final : public BackgroundTasks {
public:
    void post(Task task) override { queue_.push_back(std::move(task)); }
    // Runs what is queued, oldest first, and what those tasks queue in turn.
    void runAll() {
        while (!queue_.empty()) {
            auto task = std::move(queue_.front());
            queue_.pop_front();
            task(std::stop_token{});
        }
    }
    bool empty() const { return queue_.empty(); }

private:
    std::deque<Task> queue_;
};

} // namespace kelvora::testing
