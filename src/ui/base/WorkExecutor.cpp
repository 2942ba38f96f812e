#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

ThreadPoolExecutor::ThreadPoolExecutor(std::size_t threads) {
    if (threads == 0) threads = 1;
    for (std::size_t i = 0; i < threads; ++i)
        workers_.emplace_back([this](std::stop_token stop) { loop(stop); });
}

ThreadPoolExecutor::~ThreadPoolExecutor() {
    for (auto& w : workers_) w.request_stop();
    ready_.notify_all();
    workers_.clear(); // joins
}

ThreadPoolExecutor& ThreadPoolExecutor::shared() {
    static ThreadPoolExecutor instance(2);
    return instance;
}

void ThreadPoolExecutor::submit(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    ready_.notify_one();
}

void ThreadPoolExecutor::loop(std::stop_token stop) {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, stop, [this] { return !queue_.empty(); });
            if (queue_.empty()) return; // stop requested and nothing left
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            work();
        } catch (...) {
        }
    }
}

} // namespace kelvora::ui
