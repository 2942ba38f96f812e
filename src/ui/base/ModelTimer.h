#pragma once

#include <functional>
#include <vector>

#include "support/Clock.h"
#include "support/Scheduler.h"
#include "ui/base/UiPoster.h"

class QObject;

namespace kelvora::ui {

// The delays of a view model (flags, debounces, rechecks): run on the core Scheduler with its
// injected Clock and fired on the model's thread, so tests advance a ManualClock instead of
// waiting. Everything still pending is cancelled when the timer goes away.
class ModelTimer {
public:
    ModelTimer(QObject* owner, Scheduler& scheduler);
    ~ModelTimer();
    ModelTimer(const ModelTimer&) = delete;
    ModelTimer& operator=(const ModelTimer&) = delete;

    ScheduledWork after(Duration delay, std::function<void()> work);
    ScheduledWork every(Duration interval, std::function<void()> work);
    void cancelAll();

    Clock& clock() const { return scheduler_.clock(); }

private:
    Scheduler& scheduler_;
    UiPoster poster_;
    std::vector<ScheduledWork> works_;
};

} // namespace kelvora::ui
