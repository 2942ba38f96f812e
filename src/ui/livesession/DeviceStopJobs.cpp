#include "ui/livesession/DeviceStopJobs.h"

#include <algorithm>
#include <utility>

#include "control/ForcedStop.h"
#include "control/SessionControlBridge.h"
#include "support/AppLogger.h"
#include "ui/livesession/SessionRunControls.h"

namespace kelvora::ui {
namespace {

const AppLogger deviceStopLog("SessionInfoColumn");

} // namespace

DeviceStopJobs& DeviceStopJobs::shared() {
    static DeviceStopJobs jobs;
    return jobs;
}

DeviceStopJobs::~DeviceStopJobs() { joinAll(); }

void DeviceStopJobs::reapFinished(std::unique_lock<std::mutex>& lock) {
    std::vector<std::thread> finished;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (*it->done) {
            finished.push_back(std::move(it->thread));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    for (auto& thread : finished) thread.join();
    lock.lock();
}

bool DeviceStopJobs::start(std::shared_ptr<SessionControlBridge> bridge, bool waitForRun, Clock& clock) {
    std::unique_lock lock(mutex_);
    reapFinished(lock);
    if (std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.bridge == bridge; })) return false;
    auto done = std::make_shared<bool>(false);
    std::thread thread([this, bridge, waitForRun, &clock, done] {
        try {
            if (waitForRun) ForcedStop::waitUntilStopped(bridge, SessionRunControls::stopWaitSeconds, clock);
            bridge->requestDeviceStop(SessionLogService::LogOrigin::script);
        } catch (const std::exception& e) {
            // A failing tool must not end the process from this thread.
            deviceStopLog.error(std::string("Stop Emulator failed: ") + e.what());
        }
        const std::lock_guard finished(mutex_);
        *done = true;
    });
    jobs_.push_back({std::move(bridge), std::move(done), std::move(thread)});
    return true;
}

void DeviceStopJobs::joinAll() {
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(mutex_);
        for (auto& job : jobs_) threads.push_back(std::move(job.thread));
        jobs_.clear();
    }
    for (auto& thread : threads) thread.join();
}

} // namespace kelvora::ui
