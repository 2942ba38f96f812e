#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvora {

// A fixed number of threads running jobs in arrival order; extra jobs wait. The destructor
// drops the jobs still waiting and joins the threads, so the owner first asks the running
// jobs to stop. A job that throws is ended; the exception stays in the pool.
class ConnectorWorkerPool {
public:
    explicit ConnectorWorkerPool(std::size_t threads);
    ~ConnectorWorkerPool();
    ConnectorWorkerPool(const ConnectorWorkerPool&) = delete;
    ConnectorWorkerPool& operator=(const ConnectorWorkerPool&) = delete;

    void post(std::function<void()> job);

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::jthread> threads_;
};

} // namespace kelvora
