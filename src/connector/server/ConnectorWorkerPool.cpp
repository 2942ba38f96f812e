/*
 * Shares a fixed set of threads among jobs grouped into one lane per key. post queues a job in its
 * lane and wakes a thread; run waits until takeNext finds a lane with a job and room under the
 * limit, runs the job without the lock, then gives the slot back.
 */
#include "connector/server/ConnectorWorkerPool.h"

namespace kelvora {

ConnectorWorkerPool::ConnectorWorkerPool(std::size_t threads) {
    if (threads == 0) threads = 1;
    // 4 threads give a limit of 3; 1 or 2 threads give 1. It is set before the threads start,
    // since takeNext reads it.
    perKeyLimit_ = threads > 1 ? threads - 1 : 1;
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this](std::stop_token stop) { run(stop); });
}

ConnectorWorkerPool::~ConnectorWorkerPool() {
    for (auto& t : threads_) t.request_stop();
    wake_.notify_all();
    threads_.clear(); // joins
}

void ConnectorWorkerPool::post(std::uint64_t key, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        lanes_[key].jobs.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool ConnectorWorkerPool::takeNext(std::uint64_t& key, std::function<void()>& job) {
    if (lanes_.empty()) return false;
    // Round robin: the first eligible key after the last one served, wrapping around.
    auto it = lanes_.upper_bound(lastKey_);
    // With keys 1, 2 and 5 and lastKey_ 2, the lanes are tried in the order 5, 1, 2.
    for (std::size_t seen = 0; seen < lanes_.size(); ++seen, ++it) {
        if (it == lanes_.end()) it = lanes_.begin();
        Lane& lane = it->second;
        if (lane.jobs.empty() || lane.running >= perKeyLimit_) continue;
        key = it->first;
        job = std::move(lane.jobs.front());
        lane.jobs.pop_front();
        ++lane.running;
        lastKey_ = key;
        return true;
    }
    return false;
}

void ConnectorWorkerPool::run(std::stop_token stop) {
    while (true) {
        std::uint64_t key = 0;
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // The predicate itself takes the job, under the lock; after a stop request it refuses,
            // so waiting jobs are not started.
            if (!wake_.wait(lock, stop, [&] { return !stop.stop_requested() && takeNext(key, job); })) return;
        }
        try {
            job();
        } catch (...) {
        }
        job = nullptr; // what it holds goes before the lane is released
        {
            std::lock_guard lock(mutex_);
            auto it = lanes_.find(key);
            // Erasing a lane that is idle and empty keeps the map from growing with every key ever
            // used.
            if (it != lanes_.end() && --it->second.running == 0 && it->second.jobs.empty()) lanes_.erase(it);
        }
        // A job of this key that waited for the limit may start now.
        wake_.notify_all();
    }
}

} // namespace kelvora
