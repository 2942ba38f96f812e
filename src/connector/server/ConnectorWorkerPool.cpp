#include "connector/server/ConnectorWorkerPool.h"

namespace kelvora {

ConnectorWorkerPool::ConnectorWorkerPool(std::size_t threads) {
    if (threads == 0) threads = 1;
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this](std::stop_token stop) { run(stop); });
}

ConnectorWorkerPool::~ConnectorWorkerPool() {
    for (auto& t : threads_) t.request_stop();
    wake_.notify_all();
    threads_.clear(); // joins
}

void ConnectorWorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ConnectorWorkerPool::run(std::stop_token stop) {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !jobs_.empty(); })) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
        }
    }
}

} // namespace kelvora
