/*
 * Passes window calls on to the current target; without one, opening starts the driver's
 * completion watcher and the other calls do nothing.
 */
#include "runqueue/HeadlessSuiteDriverWindowHost.h"

#include "runqueue/SuiteDriverViewModel.h"

namespace kelvora {

void HeadlessSuiteDriverWindowHost::setTarget(SuiteDriverWindowHost* target) {
    std::lock_guard lock(mutex_);
    target_ = target;
}

void HeadlessSuiteDriverWindowHost::openWindow(bool activate) {
    // The mutex is recursive, so a target may call back into this host on the same thread during a
    // forwarded call.
    std::lock_guard lock(mutex_);
    if (target_) target_->openWindow(activate);
    else driver_.startCompletionWatcher();
}

void HeadlessSuiteDriverWindowHost::bringForward(bool activate) {
    std::lock_guard lock(mutex_);
    if (target_) target_->bringForward(activate);
}

void HeadlessSuiteDriverWindowHost::closeWindow() {
    std::lock_guard lock(mutex_);
    if (target_) target_->closeWindow();
}

} // namespace kelvora
