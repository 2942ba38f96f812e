/*
 * Runs each posted task on its own jthread and keeps the thread in a list until it is joined. A
 * task's thread ends by setting a shared flag; the next post joins and removes the threads whose
 * flag is set, and the destructor stops and joins the rest. The mutex guards the list.
 */
#include "support/BackgroundTasks.h"

namespace kelvora {

ThreadBackgroundTasks::~ThreadBackgroundTasks() {
    std::list<Running> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(running_);
    }
    // All are asked to stop before the first join, so they wind down side by side and not one
    // after another.
    for (auto& r : all) r.thread.request_stop();
    all.clear();  // joins
}

void ThreadBackgroundTasks::reapFinished() {
    for (auto it = running_.begin(); it != running_.end();) {
        // The flag is the last thing the thread sets, so this join hardly waits, although post
        // holds the mutex.
        if (it->done->load()) {
            it->thread.join();
            it = running_.erase(it);
        } else {
            ++it;
        }
    }
}

void ThreadBackgroundTasks::post(Task task) {
    std::lock_guard lock(mutex_);
    reapFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    running_.push_back({std::jthread([task = std::move(task), done, onFailure = onFailure_](std::stop_token stop) {
                            try {
                                task(stop);
                            } catch (const std::exception& e) {
                                if (onFailure) onFailure(e.what());
                            }
                            done->store(true);
                        }),
                        done});
}

} // namespace kelvora
