#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace kelvora {

// Where a component runs work that may block for a while (tool runs, waits), off the
// caller's thread.
class BackgroundTasks {
public:
    using Task = std::function<void(std::stop_token)>;
    virtual ~BackgroundTasks() = default;
    virtual void post(Task task) = 0;
};

// Each task on a thread of its own. The destructor asks the running tasks to stop and joins
// them; a task must not outlive what it uses, so its owner destroys this first. An exception
// that ends a task goes to `onFailure` (its what()), never out of the thread.
class ThreadBackgroundTasks final : public BackgroundTasks {
public:
    using FailureHandler = std::function<void(const std::string&)>;
    explicit ThreadBackgroundTasks(FailureHandler onFailure = {}) : onFailure_(std::move(onFailure)) {}
    ~ThreadBackgroundTasks() override;
    ThreadBackgroundTasks(const ThreadBackgroundTasks&) = delete;
    ThreadBackgroundTasks& operator=(const ThreadBackgroundTasks&) = delete;

    void post(Task task) override;

private:
    struct Running {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reapFinished();  // mutex held

    FailureHandler onFailure_;
    std::mutex mutex_;
    std::list<Running> running_;
};

} // namespace kelvora
