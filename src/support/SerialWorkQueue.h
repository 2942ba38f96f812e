#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kelvora {

// Runs jobs one at a time, in submission order, on one worker thread that it owns. The
// destructor runs the jobs still queued and then joins the worker.
class SerialWorkQueue {
public:
    explicit SerialWorkQueue(std::string label);
    ~SerialWorkQueue();
    SerialWorkQueue(const SerialWorkQueue&) = delete;
    SerialWorkQueue& operator=(const SerialWorkQueue&) = delete;

    // Queues the job and returns at once. A job that throws is dropped; later jobs still run.
    void async(std::function<void()> job);
    // Waits until every job submitted before this call has run. Returns at once when called
    // from a job of this queue (waiting there could never end).
    void sync();

    const std::string& label() const { return label_; }

private:
    void run(std::stop_token stop);

    std::string label_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> jobs_;
    std::uint64_t submitted_ = 0;
    std::uint64_t completed_ = 0;
    std::jthread worker_; // last: started once the rest is in place
};

} // namespace kelvora
