#pragma once

#include <memory>
#include <vector>

#include "devices/android/avd/AvdInfo.h"
#include "ui/newsession/AddTestSessionViewModel.h"

namespace kelvora::ui {

struct SuiteDriverServices;
class UiContext;

// The hand-over of a wizard's run to the suite driver: the platform's toolchain check (a blocked
// outcome queues nothing and opens no window), the Test Driver window in front, one user run
// queued with the wizard's options, and its INFO line.
AddTestSessionViewModel::EnqueueSuiteRun enqueueThroughSuiteDriver(const SuiteDriverServices& suiteDriver);

// A wizard model over the context's store, settings and usage events, starting with the AVDs
// the window already knows.
std::shared_ptr<AddTestSessionViewModel> makeAddTestSessionViewModel(UiContext& context,
                                                                     const SuiteDriverServices& suiteDriver,
                                                                     std::vector<AvdInfo> availableAvds);

} // namespace kelvora::ui
