/*
 * Holds the choices for one run plan and keeps them in line with lists loaded in the background. A
 * load raises its flag, passes the loader to backgroundCall and, unless dropped, ends in an apply
 * method that replaces the list, renews the selected value and reconciles. Reconciling drops a
 * selection that no longer fits and takes a lone candidate by itself. The setters signal only on a
 * change, so listeners can call back without an endless loop.
 */
#include "ui/runqueue/EnqueueRunViewModel.h"

#include <algorithm>
#include <string>
#include <utility>

namespace kelvora::ui {

namespace {

// Keys in generations_, one per list. dropLoadsInFlight has to use the same keys as the loads.
constexpr const char* deviceLoadKind = "enqueueRun.devices";
constexpr const char* testFileLoadKind = "enqueueRun.testFiles";

// Two empty values are the same, an empty and a set one differ, and two files are compared by id
// alone.
bool sameFile(const std::optional<TestFileInfo>& a, const std::optional<TestFileInfo>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->id == b->id;
}

// A two-way test: a device that isn't Android fits iOS, since false == false.
bool deviceFits(const RunQueueDevice& device, Platform platform) {
    return device.isAndroid() == (platform == Platform::android);
}

// The entry of `list` with the identity of `wanted`, if any.
template <class T, class IdOf>
std::optional<T> sameIdentity(const std::vector<T>& list, const T& wanted, IdOf idOf) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const T& t) { return idOf(t) == idOf(wanted); });
    return found == list.end() ? std::nullopt : std::optional<T>(*found);
}

std::string deviceIdentity(const RunQueueDevice& d) { return d.id(); }
Uuid fileIdentity(const TestFileInfo& f) { return f.id; }

// Stores `loaded`; true when it differs element by element.
template <class T>
bool replaceList(std::vector<T>& list, std::vector<T> loaded) {
    // An equal list stays untouched and the caller sends no signal. Order counts: the same
    // elements rearranged are a change.
    if (loaded == list) return false;
    list = std::move(loaded);
    return true;
}

} // namespace

EnqueueRunViewModel::EnqueueRunViewModel(RunPlan plan, DeviceLoader deviceLoader, TestFileLoader testFileLoader,
                                         Submit onSubmit, WorkExecutor& executor, QObject* parent)
    : QObject(parent),
      plan_(std::move(plan)),
      deviceLoader_(std::move(deviceLoader)),
      testFileLoader_(std::move(testFileLoader)),
      onSubmit_(std::move(onSubmit)),
      executor_(executor) {}

// Signals before reconciling, so listeners know the new platform when signals for device and file
// follow.
void EnqueueRunViewModel::setSelectedPlatform(std::optional<Platform> platform) {
    if (platform == selectedPlatform_) return;
    selectedPlatform_ = platform;
    Q_EMIT selectedPlatformChanged();
    reconcileDeviceSelection();
    reconcileTestFileSelection();
}

void EnqueueRunViewModel::setSelectedDevice(std::optional<RunQueueDevice> device) {
    const bool changed = device != selectedDevice_;
    selectedDevice_ = std::move(device);
    if (changed) Q_EMIT selectedDeviceChanged();
}

// The new value is stored even when the id is the same, but then without a signal.
void EnqueueRunViewModel::setSelectedTestFile(std::optional<TestFileInfo> file) {
    const bool changed = !sameFile(file, selectedTestFile_);
    selectedTestFile_ = std::move(file);
    if (changed) Q_EMIT selectedTestFileChanged();
}

std::vector<Platform> EnqueueRunViewModel::platformOptions() const {
    std::vector<Platform> options;
    for (const auto platform : {Platform::android, Platform::iOS})
        if (plan_.availablePlatforms.count(platform)) options.push_back(platform);
    return options;
}

std::vector<RunQueueDevice> EnqueueRunViewModel::filteredDevices() const {
    std::vector<RunQueueDevice> devices;
    if (!selectedPlatform_) return devices;
    for (const auto& device : availableDevices_)
        if (deviceFits(device, *selectedPlatform_)) devices.push_back(device);
    return devices;
}

// Keeps the order of the loaded list, which the sheet relies on to turn a picker index into a
// file.
std::vector<TestFileInfo> EnqueueRunViewModel::filteredTestFiles() const {
    std::vector<TestFileInfo> files;
    if (!selectedPlatform_) return files;
    const std::string platformRaw(toRaw(*selectedPlatform_));
    for (const auto& file : availableTestFiles_)
        if (!file.isArchived && file.platformRaw == platformRaw) files.push_back(file);
    return files;
}

bool EnqueueRunViewModel::canSubmit() const { return selectedPlatform_ && selectedDevice_ && selectedTestFile_; }

// The order of the two steps matters. If an Android device is selected and the platform becomes
// iOS, the first step clears it and the second takes the iOS device if there is exactly one; with
// none or several the selection stays empty.
void EnqueueRunViewModel::reconcileDeviceSelection() {
    const auto candidates = filteredDevices();
    if (selectedDevice_ && !sameIdentity(candidates, *selectedDevice_, deviceIdentity)) setSelectedDevice(std::nullopt);
    if (!selectedDevice_ && candidates.size() == 1) setSelectedDevice(candidates.front());
}

void EnqueueRunViewModel::reconcileTestFileSelection() {
    const auto candidates = filteredTestFiles();
    if (selectedTestFile_ && !sameIdentity(candidates, *selectedTestFile_, fileIdentity)) setSelectedTestFile(std::nullopt);
    if (!selectedTestFile_ && candidates.size() == 1) setSelectedTestFile(candidates.front());
}

// Without a loader the flag must stay down, as no applyDevices would follow to lower it.
void EnqueueRunViewModel::loadDevices() {
    if (!deviceLoader_) return;
    setLoadingDevices(true);
    backgroundCall(executor_, poster_, generations_, deviceLoadKind, [loader = deviceLoader_] { return loader(); },
                   [this](std::vector<RunQueueDevice> loaded) { applyDevices(std::move(loaded)); });
}

void EnqueueRunViewModel::loadTestFiles() {
    if (!testFileLoader_) return;
    setLoadingTestFiles(true);
    backgroundCall(executor_, poster_, generations_, testFileLoadKind, [loader = testFileLoader_] { return loader(); },
                   [this](std::vector<TestFileInfo> loaded) { applyTestFiles(std::move(loaded)); });
}

// The flag falls last. If the first load brings no devices, the list is unchanged and sends no
// signal, so only the flag's signal takes the row from loading to empty.
void EnqueueRunViewModel::applyDevices(std::vector<RunQueueDevice> loaded) {
    if (replaceList(availableDevices_, std::move(loaded))) Q_EMIT availableDevicesChanged();
    // The newly loaded value of the selected device, so its running state is current.
    if (selectedDevice_) setSelectedDevice(sameIdentity(availableDevices_, *selectedDevice_, deviceIdentity));
    reconcileDeviceSelection();
    setLoadingDevices(false);
}

void EnqueueRunViewModel::applyTestFiles(std::vector<TestFileInfo> loaded) {
    if (replaceList(availableTestFiles_, std::move(loaded))) Q_EMIT availableTestFilesChanged();
    // Takes the loaded file with the same id, or clears the selection if it is gone. Reconciling
    // then also checks platform and isArchived.
    if (selectedTestFile_) setSelectedTestFile(sameIdentity(availableTestFiles_, *selectedTestFile_, fileIdentity));
    reconcileTestFileSelection();
    setLoadingTestFiles(false);
}

// Dropped loads don't reach the apply methods, so the flags have to be lowered here.
void EnqueueRunViewModel::dropLoadsInFlight() {
    generations_.invalidate(deviceLoadKind);
    generations_.invalidate(testFileLoadKind);
    setLoadingDevices(false);
    setLoadingTestFiles(false);
}

// The check also ensures that the three optionals dereferenced below hold a value.
void EnqueueRunViewModel::submit() {
    if (!canSubmit() || !onSubmit_) return;
    onSubmit_(plan_, *selectedPlatform_, *selectedDevice_, *selectedTestFile_);
}

void EnqueueRunViewModel::setLoadingDevices(bool loading) {
    if (loading == isLoadingDevices_) return;
    isLoadingDevices_ = loading;
    Q_EMIT isLoadingDevicesChanged();
}

void EnqueueRunViewModel::setLoadingTestFiles(bool loading) {
    if (loading == isLoadingTestFiles_) return;
    isLoadingTestFiles_ = loading;
    Q_EMIT isLoadingTestFilesChanged();
}

} // namespace kelvora::ui
