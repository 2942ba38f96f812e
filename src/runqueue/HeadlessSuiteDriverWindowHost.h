#pragma once

#include <mutex>

#include "runqueue/SuiteDriverWindowHost.h"

namespace kelvora {

class SuiteDriverViewModel;

// The Test Driver window until a window system is there: nothing shows, but an opened window
// runs the suite driver's completion watcher as the window's content does, or a run never
// leaves the pipeline. Once a target host is set every call goes to it instead.
//
// Threads: any; the target is swapped under the lock that each forwarded call holds, so a
// target is never called after it was taken away.
class HeadlessSuiteDriverWindowHost final : public SuiteDriverWindowHost {
public:
    explicit HeadlessSuiteDriverWindowHost(SuiteDriverViewModel& driver) : driver_(driver) {}

    // Null goes back to showing nothing.
    void setTarget(SuiteDriverWindowHost* target);

    void openWindow(bool activate) override;
    void bringForward(bool activate) override;
    void closeWindow() override;

private:
    SuiteDriverViewModel& driver_;
    std::recursive_mutex mutex_;
    SuiteDriverWindowHost* target_ = nullptr;
};

} // namespace kelvora
