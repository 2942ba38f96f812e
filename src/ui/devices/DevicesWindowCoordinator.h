#pragma once

#include <functional>
#include <memory>

#include "support/AppLogger.h"

class QWidget;

namespace kelvora {
class AvdRuntimeSupervisor;
class FeatureAvailability;
class SimulatorRuntimeSupervisor;
class UserDefaults;
} // namespace kelvora

namespace kelvora::ui {

class AdbCheckViewModel;
class SimCheckViewModel;
class UiContext;

// Opens the Devices window of the Utilities menu, one at a time through the window registry.
// The two check models are made, and checked, at the first opening only; a closed window is
// rebuilt around the same models. UI thread only.
class DevicesWindowCoordinator {
public:
    static constexpr const char* windowKind = "devices";

    struct Dependencies {
        AvdRuntimeSupervisor& avdRuntimeSupervisor;
        SimulatorRuntimeSupervisor* simulatorRuntimeSupervisor = nullptr;  // none: no simulator actions
        FeatureAvailability* featureAvailability = nullptr;
        UserDefaults* defaults = nullptr;  // the context's when null
    };
    // For tests: models over fakes instead of the machine's tools.
    struct ModelFactories {
        std::function<std::unique_ptr<AdbCheckViewModel>()> android;
        std::function<std::unique_ptr<SimCheckViewModel>()> ios;
    };

    DevicesWindowCoordinator(UiContext& context, Dependencies dependencies, ModelFactories factories = {});
    ~DevicesWindowCoordinator();
    DevicesWindowCoordinator(const DevicesWindowCoordinator&) = delete;
    DevicesWindowCoordinator& operator=(const DevicesWindowCoordinator&) = delete;

    // Shows the window, or brings the open one to the front.
    void open();

    QWidget* window() const;
    AdbCheckViewModel* androidViewModel() const { return androidViewModel_.get(); }
    SimCheckViewModel* iosViewModel() const { return iosViewModel_.get(); }

private:
    QWidget* buildWindow();

    UiContext& context_;
    Dependencies dependencies_;
    ModelFactories factories_;
    AppLogger logger_{"DevicesWindow"};
    std::unique_ptr<AdbCheckViewModel> androidViewModel_;
    std::unique_ptr<SimCheckViewModel> iosViewModel_;
};

} // namespace kelvora::ui
