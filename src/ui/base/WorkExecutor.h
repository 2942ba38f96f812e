#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/base/UiPoster.h"

namespace kelvora::ui {

// Where view models run blocking core calls. Production hands them to worker threads; tests
// run them inline so a result is there when the call returns.
class WorkExecutor {
public:
    virtual ~WorkExecutor() = default;
    virtual void submit(std::function<void()> work) = 0;
};

class InlineExecutor final : public WorkExecutor {
public:
    void submit(std::function<void()> work) override { work(); }
};

// A fixed set of worker threads draining one queue. The destructor runs what is queued and
// joins the workers. Work must not throw (an exception is caught and dropped).
class ThreadPoolExecutor final : public WorkExecutor {
public:
    explicit ThreadPoolExecutor(std::size_t threads = 2);
    ~ThreadPoolExecutor() override;
    void submit(std::function<void()> work) override;

    // The process-wide executor of the view models.
    static ThreadPoolExecutor& shared();

private:
    void loop(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::jthread> workers_;
};

// One counter per kind of operation: a result is applied only when no newer request of the
// same kind started meanwhile. UI thread only.
class RequestGenerations {
public:
    // Starts a request of `kind`; returns its generation.
    unsigned long long begin(const std::string& kind) { return ++counters_[kind]; }
    bool isCurrent(const std::string& kind, unsigned long long generation) const {
        const auto it = counters_.find(kind);
        return it != counters_.end() && it->second == generation;
    }
    // Makes every pending result of `kind` stale.
    void invalidate(const std::string& kind) { ++counters_[kind]; }

private:
    std::map<std::string, unsigned long long> counters_;
};

// Runs `work` on the executor and hands its result to `apply` on the poster's thread, unless
// a newer request of `kind` began meanwhile (or the poster is gone). Returns the generation.
template <class Work, class Apply>
unsigned long long backgroundCall(WorkExecutor& executor, const UiPoster& poster, RequestGenerations& generations,
                                  const std::string& kind, Work work, Apply apply) {
    const auto generation = generations.begin(kind);
    executor.submit([target = poster.handle(), &generations, kind, generation, work = std::move(work),
                     apply = std::move(apply)]() mutable {
        auto result = work();
        target.post([&generations, kind, generation, apply = std::move(apply), result = std::move(result)]() mutable {
            if (generations.isCurrent(kind, generation)) apply(std::move(result));
        });
    });
    return generation;
}

} // namespace kelvora::ui
