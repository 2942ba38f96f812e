#include "ui/base/ModelTimer.h"

#include <algorithm>

namespace kelvora::ui {

ModelTimer::ModelTimer(QObject* owner, Scheduler& scheduler) : scheduler_(scheduler), poster_(owner) {}

ModelTimer::~ModelTimer() { cancelAll(); }

ScheduledWork ModelTimer::after(Duration delay, std::function<void()> work) {
    std::erase_if(works_, [](const ScheduledWork& w) { return !w.pending(); });
    // On a manual clock the scheduler fires on the thread that moves the clock; run() calls
    // straight through when that is the model's thread.
    auto scheduled = scheduler_.after(delay, [target = poster_.handle(), work = std::move(work)] { target.run(work); });
    works_.push_back(scheduled);
    return scheduled;
}

ScheduledWork ModelTimer::every(Duration interval, std::function<void()> work) {
    auto scheduled = scheduler_.every(interval, [target = poster_.handle(), work = std::move(work)] { target.run(work); });
    works_.push_back(scheduled);
    return scheduled;
}

void ModelTimer::cancelAll() {
    for (auto& w : works_) w.cancel();
    works_.clear();
}

} // namespace kelvora::ui
