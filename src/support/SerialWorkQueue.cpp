#include "support/SerialWorkQueue.h"

#include <pthread.h>
#include <string_view>

namespace kelvora {

SerialWorkQueue::SerialWorkQueue(std::string label)
    : label_(std::move(label)), worker_([this](std::stop_token stop) { run(std::move(stop)); }) {
    // Thread names are limited to 15 bytes; drop the reverse-domain head of the label.
    std::string_view name = label_;
    if (name.starts_with("com.kelvora.")) name.remove_prefix(12);
    const std::string threadName(name.substr(0, 15));
    ::pthread_setname_np(worker_.native_handle(), threadName.c_str());
}

SerialWorkQueue::~SerialWorkQueue() {
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SerialWorkQueue::async(std::function<void()> job) {
    {
        std::lock_guard guard(mutex_);
        jobs_.push_back(std::move(job));
        ++submitted_;
    }
    wake_.notify_one();
}

void SerialWorkQueue::sync() {
    if (std::this_thread::get_id() == worker_.get_id()) return;
    std::unique_lock lock(mutex_);
    const std::uint64_t target = submitted_;
    done_.wait(lock, [&] { return completed_ >= target; });
}

void SerialWorkQueue::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes for new jobs or for the stop request; on stop the queue is drained first.
        wake_.wait(lock, stop, [&] { return !jobs_.empty(); });
        if (jobs_.empty()) return; // stop requested and nothing left
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // No exception leaves the worker; the job's own code reports what it must.
        }
        job = nullptr; // release what the job captured before taking the lock again
        lock.lock();
        ++completed_;
        done_.notify_all();
    }
}

} // namespace kelvora
