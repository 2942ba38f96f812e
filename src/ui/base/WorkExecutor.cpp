/*
 * Runs submitted work on a fixed set of threads and turns escaping exceptions into log lines, so a
 * failing job does not end its worker. Submitting queues a job and wakes one worker, which runs it
 * outside the lock.
 */
#include "ui/base/WorkExecutor.h"

#include "support/AppLogger.h"

namespace kelvora::ui {

namespace {

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "The operation couldn’t be completed.";
    }
}

} // namespace

void WorkExecutor::runLogged(const std::string& kind, const Work& work) noexcept {
    try {
        work();
    } catch (...) {
        AppLogger("WorkExecutor").error("Background work \"" + kind + "\" failed: " + describe(std::current_exception()));
    }
}

ThreadPoolExecutor::ThreadPoolExecutor(std::size_t threads) {
    // Without at least one worker, queued jobs would never run.
    if (threads == 0) threads = 1;
    for (std::size_t i = 0; i < threads; ++i)
        workers_.emplace_back([this](std::stop_token stop) { loop(stop); });
}

ThreadPoolExecutor::~ThreadPoolExecutor() {
    for (auto& w : workers_) w.request_stop();
    ready_.notify_all();
    workers_.clear(); // joins
}

void ThreadPoolExecutor::submit(std::string kind, Work work) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(kind), std::move(work));
    }
    ready_.notify_one();
}

void ThreadPoolExecutor::loop(std::stop_token stop) {
    for (;;) {
        std::pair<std::string, Work> job;
        {
            std::unique_lock lock(mutex_);
            // A stop request ends the wait even with jobs queued, but the worker returns only once
            // the queue is empty, so shutdown drains it first.
            ready_.wait(lock, stop, [this] { return !queue_.empty(); });
            if (queue_.empty()) return; // stop requested and nothing left
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        runLogged(job.first, job.second);
    }
}

// The text is read from error_, which is declared first and so already holds the moved exception.
WorkError::WorkError(std::exception_ptr error) : error_(std::move(error)), text_(describe(error_)) {}

} // namespace kelvora::ui
