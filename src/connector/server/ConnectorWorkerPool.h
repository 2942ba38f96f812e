#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvora {

// A fixed number of threads running jobs; extra jobs wait. Jobs carry the key of whoever
// posted them (a connection): keys take turns, and one key runs at most all threads but
// one at once, so that a single busy connection never holds every thread. Jobs of one key
// start in the order posted. The destructor drops the jobs still waiting and joins the
// threads, so the owner first asks the running jobs to stop. A job that throws is ended;
// the exception stays in the pool.
class ConnectorWorkerPool {
public:
    explicit ConnectorWorkerPool(std::size_t threads);
    ~ConnectorWorkerPool();
    ConnectorWorkerPool(const ConnectorWorkerPool&) = delete;
    ConnectorWorkerPool& operator=(const ConnectorWorkerPool&) = delete;

    void post(std::function<void()> job) { post(0, std::move(job)); }
    void post(std::uint64_t key, std::function<void()> job);
    // Jobs of one key running at once.
    std::size_t perKeyLimit() const { return perKeyLimit_; }

private:
    struct Lane {
        std::deque<std::function<void()>> jobs;
        std::size_t running = 0;
    };
    void run(std::stop_token stop);
    // The next job to start, taken under the lock; none when every waiting key is at its limit.
    bool takeNext(std::uint64_t& key, std::function<void()>& job);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::map<std::uint64_t, Lane> lanes_;
    std::uint64_t lastKey_ = 0; // where the turn goes on from
    std::size_t perKeyLimit_ = 1;
    std::vector<std::jthread> threads_;
};

} // namespace kelvora
