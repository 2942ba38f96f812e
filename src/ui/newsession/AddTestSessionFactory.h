#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "devices/android/avd/AvdInfo.h"
#include "ui/newsession/AddTestSessionViewModel.h"

namespace kelvora::ui {

class RunTestFilePickerViewModel;
struct SuiteDriverServices;
class UiContext;

// The hand-over of a wizard's run to the suite driver: the platform's toolchain check (a blocked
// outcome queues nothing and opens no window), the Test Driver window in front, one user run
// queued with the wizard's options, and its INFO line.
AddTestSessionViewModel::EnqueueSuiteRun enqueueThroughSuiteDriver(const SuiteDriverServices& suiteDriver);

// A wizard model over the context's store, settings and usage events, starting with the AVDs
// the window already knows.
std::shared_ptr<AddTestSessionViewModel> makeAddTestSessionViewModel(
    UiContext& context, const SuiteDriverServices& suiteDriver, std::vector<AvdInfo> availableAvds,
    AddTestSessionViewModel::PresentFilePicker presentFilePicker = {});

// The wizard's window and model, known once both are made (after the picker closure is).
struct RunFilePickerHost {
    QPointer<QWidget> window;
    std::weak_ptr<AddTestSessionViewModel> wizard;
};

using MakeRunTestFilePicker = std::function<std::shared_ptr<RunTestFilePickerViewModel>(
    const Uuid& applicationId, const std::string& applicationName, std::optional<Platform>,
    std::function<void(const TestFileInfo&)> onSelected, QWidget* pickerParent)>;

// Opens the run file picker sheet over the host's window; the chosen record closes it, and a
// cancel (or no picker to make) clears the wizard's open flag.
AddTestSessionViewModel::PresentFilePicker presentRunTestFilePicker(MakeRunTestFilePicker make,
                                                                    std::shared_ptr<RunFilePickerHost> host);

} // namespace kelvora::ui
