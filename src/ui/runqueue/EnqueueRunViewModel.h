#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QObject>

#include "domain/Platform.h"
#include "domain/TestFileInfo.h"
#include "runqueue/RunPlan.h"
#include "runqueue/RunQueueDevice.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// The state behind the enqueue sheet of a run plan: the candidate devices and test files (two
// loaders, run on the executor), narrowed to the chosen platform, and the three selections kept
// consistent with them. Submitting hands the choice to the creator's operation.
//
// Overlapping loads of one kind: only the newest one's result is applied and only its end
// lowers the loading flag, so a slow earlier load never overwrites a fresher list. Loads still
// in flight when the sheet closes are dropped. UI thread only.
class EnqueueRunViewModel final : public QObject {
    Q_OBJECT

public:
    // Blocking; they cannot fail (a failure shows as a shorter list).
    using DeviceLoader = std::function<std::vector<RunQueueDevice>()>;
    using TestFileLoader = std::function<std::vector<TestFileInfo>()>;
    using Submit = std::function<void(const RunPlan&, Platform, const RunQueueDevice&, const TestFileInfo&)>;

    EnqueueRunViewModel(RunPlan plan, DeviceLoader deviceLoader, TestFileLoader testFileLoader, Submit onSubmit,
                        WorkExecutor& executor, QObject* parent = nullptr);

    const Uuid& id() const { return id_; }
    const RunPlan& plan() const { return plan_; }

    const std::optional<Platform>& selectedPlatform() const { return selectedPlatform_; }
    // A new platform clears what does not belong to it and picks the only candidate of each kind.
    void setSelectedPlatform(std::optional<Platform> platform);
    const std::optional<RunQueueDevice>& selectedDevice() const { return selectedDevice_; }
    void setSelectedDevice(std::optional<RunQueueDevice> device);
    const std::optional<TestFileInfo>& selectedTestFile() const { return selectedTestFile_; }
    void setSelectedTestFile(std::optional<TestFileInfo> file);

    const std::vector<RunQueueDevice>& availableDevices() const { return availableDevices_; }
    const std::vector<TestFileInfo>& availableTestFiles() const { return availableTestFiles_; }
    bool isLoadingDevices() const { return isLoadingDevices_; }
    bool isLoadingTestFiles() const { return isLoadingTestFiles_; }

    // Android then iOS, each when the plan allows it.
    std::vector<Platform> platformOptions() const;
    std::vector<RunQueueDevice> filteredDevices() const;
    // Unarchived files whose recorded platform is exactly the selected one.
    std::vector<TestFileInfo> filteredTestFiles() const;
    bool canSubmit() const;

    void loadDevices();
    void loadTestFiles();
    // Results of loads still running are never applied; the flags fall.
    void dropLoadsInFlight();
    // Calls the submit operation once when the selection is complete.
    void submit();

    void reconcileDeviceSelection();
    void reconcileTestFileSelection();

Q_SIGNALS:
    void selectedPlatformChanged();
    void selectedDeviceChanged();
    void selectedTestFileChanged();
    void availableDevicesChanged();
    void availableTestFilesChanged();
    void isLoadingDevicesChanged();
    void isLoadingTestFilesChanged();

private:
    void applyDevices(std::vector<RunQueueDevice> loaded);
    void applyTestFiles(std::vector<TestFileInfo> loaded);
    void setLoadingDevices(bool loading);
    void setLoadingTestFiles(bool loading);

    Uuid id_ = Uuid::generate();
    RunPlan plan_;
    DeviceLoader deviceLoader_;
    TestFileLoader testFileLoader_;
    Submit onSubmit_;
    WorkExecutor& executor_;
    std::optional<Platform> selectedPlatform_;
    std::optional<RunQueueDevice> selectedDevice_;
    std::optional<TestFileInfo> selectedTestFile_;
    std::vector<RunQueueDevice> availableDevices_;
    std::vector<TestFileInfo> availableTestFiles_;
    bool isLoadingDevices_ = false;
    bool isLoadingTestFiles_ = false;
    RequestGenerations generations_;
    UiPoster poster_{this}; // last: cut before the fields go
};

} // namespace kelvora::ui
