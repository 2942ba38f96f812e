#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace kelvora {

// The one thread that runs text recognition. The engine instances live on it: they are not
// thread-safe and slow to create, so every request of the process queues here, one at a time.
class OcrWorker {
public:
    OcrWorker();
    ~OcrWorker();  // drops the jobs that have not started, waits for the running one
    OcrWorker(const OcrWorker&) = delete;
    OcrWorker& operator=(const OcrWorker&) = delete;

    // Runs `work` on the worker thread and waits for it; rethrows what it throws. When `stop`
    // is requested first, the job's own token (handed to `work`) is requested too, the call
    // waits until the job has ended or been dropped, and throws CancellationError.
    void run(std::function<void(std::stop_token)> work, std::stop_token stop = {});

    // True on the worker thread.
    bool isWorkerThread() const;

private:
    struct Job;
    void loop(std::stop_token stop);

    std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::jthread thread_;
};

} // namespace kelvora
