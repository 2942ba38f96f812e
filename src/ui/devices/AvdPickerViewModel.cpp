/*
 * Runs two blocking lookups one after the other on an executor, adb first and then the AVDs, and
 * publishes each result on the model's thread. startDiscovery() resets both statuses, and only a
 * found adb leads on to fetchAvds(). Fields change through assign(), which signals once for each
 * real change, so listeners also see the steps in between.
 */
#include "ui/devices/AvdPickerViewModel.h"

#include "devices/android/AndroidToolRunner.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "ui/base/WorkExecutor.h"
#include "ui/devices/DeviceStatusText.h"

namespace kelvora::ui {

// Both functions carry their own copy of the locator, but the runner is held by reference and must
// outlive them.
AvdPickerViewModel::Discovery AvdPickerViewModel::machineDiscovery(AndroidSDKLocator locator, AndroidToolRunner* runner) {
    AndroidToolRunner& tools = runner ? *runner : AndroidToolRunner::shell();
    return {
        [locator] { return AdbStatus::fromLocatedPath(locator.locateAdb().path); },
        [locator, &tools](const std::string& adbPath) { return AvdDiscovery(locator, tools).discoverAvds(adbPath); },
    };
}

AvdPickerViewModel::AvdPickerViewModel(DiscoverAdb discoverAdb, ListAvds listAvds, WorkExecutor& executor,
                                       QObject* parent)
    : QObject(parent), discoverAdb_(std::move(discoverAdb)), listAvds_(std::move(listAvds)), executor_(executor) {}

template <class T>
void AvdPickerViewModel::assign(T& field, T value) {
    // An equal value is dropped silently, so a repeated discovery that starts from unknown
    // statuses signals only the flag at first.
    if (field == value) return;
    field = std::move(value);
    Q_EMIT changed();
}

void AvdPickerViewModel::startDiscovery() {
    if (isCheckingAdb_ || isCheckingAvds_) return;
    logger_.info("▶️ startDiscovery() called");
    assign(isCheckingAdb_, true);
    assign(adbStatus_, AdbStatus::unknown());
    assign(avdStatus_, AvdStatus::unknown());
    executor_.submit("avdPickerAdb", [this, discover = discoverAdb_, target = poster_.handle()] {
        // An injected function may be empty; that counts as not found, where calling it would
        // throw.
        auto result = discover ? discover() : AdbStatus::notFound();
        target.post([this, result = std::move(result)]() mutable {
            logger_.info("✅ ADB discovery result: " + describe(result));
            const bool found = result.kind() == AdbStatus::Kind::found;
            assign(adbStatus_, std::move(result));
            assign(isCheckingAdb_, false);
            // In the same turn, so both flags are never false before the listing ends.
            if (found) fetchAvds();
        });
    });
}

void AvdPickerViewModel::fetchAvds() {
    logger_.info("▶️ fetchAvds() called");
    assign(isCheckingAvds_, true);
    // The path is copied on the model's thread, so the worker never reads adbStatus_ while it may
    // change.
    const auto path = adbStatus_.kind() == AdbStatus::Kind::found ? adbStatus_.path() : std::string();
    executor_.submit("avdPickerList", [this, list = listAvds_, path, target = poster_.handle()] {
        auto result = list ? list(path) : AvdStatus::notFound();
        target.post([this, result = std::move(result)]() mutable {
            logger_.info("✅ AVD discovery result: " + describe(result));
            // The status is set before the flag drops, so a listener that sees the listing end
            // already finds its result.
            assign(avdStatus_, std::move(result));
            assign(isCheckingAvds_, false);
        });
    });
}

} // namespace kelvora::ui
