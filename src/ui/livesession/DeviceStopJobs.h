#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvora {
class Clock;
class SessionControlBridge;
} // namespace kelvora

namespace kelvora::ui {

// The process-wide owner of the Stop Emulator jobs: each holds its bridge on a thread of its
// own, so closing the window cancels nothing; the owner joins them at exit. One job per
// bridge (so per session) at a time.
class DeviceStopJobs {
public:
    static DeviceStopJobs& shared();

    DeviceStopJobs() = default;
    ~DeviceStopJobs(); // waits for every job
    DeviceStopJobs(const DeviceStopJobs&) = delete;
    DeviceStopJobs& operator=(const DeviceStopJobs&) = delete;

    // Waits (when `waitForRun`) until the run has yielded, then stops the device as the
    // operator. False when a job of this bridge is still going.
    bool start(std::shared_ptr<SessionControlBridge> bridge, bool waitForRun, Clock& clock);
    // Waits for every job started so far.
    void joinAll();

private:
    struct Job {
        std::shared_ptr<SessionControlBridge> bridge;
        std::shared_ptr<bool> done; // written under mutex_
        std::thread thread;
    };
    void reapFinished(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::vector<Job> jobs_;
};

} // namespace kelvora::ui
