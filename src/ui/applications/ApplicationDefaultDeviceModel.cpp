/*
 * Supplies the default-device pickers from two sources: the device lists that discovery fills in,
 * and the choice kept in the store. load() starts the discoveries on the executor, and each result
 * updates its list and emits changed(), after which listeners ask for entries() again. The stored
 * choice is not cached here, so entries() merges the current lists with a fresh store read.
 */
#include "ui/applications/ApplicationDefaultDeviceModel.h"

#include <algorithm>
#include <utility>

#include "sessions/AppDefaultDeviceStore.h"
#include "support/UserDefaults.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

// avdPicker_ copies its steps out of discovery_, because the parameter has already been moved
// from. discovery_ must therefore stay declared before avdPicker_ in the class.
ApplicationDefaultDeviceModel::ApplicationDefaultDeviceModel(const Uuid& appId, UserDefaults& defaults,
                                                             DefaultDeviceDiscovery discovery, WorkExecutor& executor,
                                                             QObject* parent)
    : QObject(parent), appId_(appId), defaults_(defaults), discovery_(std::move(discovery)), executor_(executor),
      avdPicker_(new AvdPickerViewModel(discovery_.avds.discoverAdb, discovery_.avds.listAvds, executor, this)) {
    connect(avdPicker_, &AvdPickerViewModel::changed, this, [this] {
        // Without adb, or without AVDs, the list is empty; the stored default then shows unavailable.
        const auto& status = avdPicker_->avdStatus();
        avds_ = status.isFound() ? status.avds() : std::vector<AvdInfo>{};
        // The AVD search has two steps, and either one still running counts as checking.
        checkingAvds_ = avdPicker_->isCheckingAdb() || avdPicker_->isCheckingAvds();
        Q_EMIT changed();
    });
}

void ApplicationDefaultDeviceModel::load() {
    if (didLoad_) return;
    // Set before any work starts, so a repeated load() does nothing, even after a discovery that
    // failed.
    didLoad_ = true;
    checkingSimulators_ = true;
    Q_EMIT changed();
    avdPicker_->startDiscovery();
    // A failed discovery lists nothing; the stored default then shows unavailable.
    backgroundCall(
        executor_, poster_, generations_, "simulators",
        [discover = discovery_.discoverSimulators](std::stop_token stop) {
            return discover ? discover(stop) : std::vector<SimulatorInfo>{};
        },
        [this](std::vector<SimulatorInfo> found) {
            simulators_ = std::move(found);
            checkingSimulators_ = false;
            Q_EMIT changed();
        },
        [this](const WorkError&) {
            checkingSimulators_ = false;
            Q_EMIT changed();
        });
}

bool ApplicationDefaultDeviceModel::isDiscovering(Platform platform) const {
    // A list that already has devices no longer counts as discovering, even if a check is still
    // running.
    return platform == Platform::android ? checkingAvds_ && avds_.empty() : checkingSimulators_ && simulators_.empty();
}

std::optional<std::string> ApplicationDefaultDeviceModel::storedDefault(Platform platform) const {
    const auto stored = AppDefaultDeviceStore::storedDefaults(defaults_);
    const auto it = stored.find(AppDefaultDeviceStore::key(platform, appId_));
    if (it == stored.end()) return std::nullopt;
    return it->second;
}

std::vector<DefaultDeviceEntry> ApplicationDefaultDeviceModel::entries(Platform platform) const {
    // The entry without a value comes first, so index 0 exists even when both lists are empty.
    std::vector<DefaultDeviceEntry> out{{localized("— None —"), std::nullopt}};
    if (platform == Platform::android)
        for (const auto& avd : avds_) out.push_back({QString::fromStdString(avd.displayName), avd.name});
    else
        for (const auto& simulator : simulators_) out.push_back({QString::fromStdString(simulator.name), simulator.udid});
    if (const auto stored = storedDefault(platform)) {
        // Compares values, not texts. With "A" stored and just "B" listed, the result is None, B
        // and "A — (unavailable)", so the stored choice can still be shown as selected.
        const bool listed = std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.value == stored; });
        if (!listed)
            out.push_back({QString::fromStdString(*stored) + QStringLiteral(" — ") + localized("(unavailable)"), stored});
    }
    return out;
}

void ApplicationDefaultDeviceModel::choose(Platform platform, const std::optional<std::string>& device) {
    AppDefaultDeviceStore::setDefault(defaults_, device, platform, appId_);
    // Counts every call, also one that picks the same device again.
    ++revision_;
    Q_EMIT changed();
}

} // namespace kelvora::ui
