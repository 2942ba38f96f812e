#pragma once

#include <QWidget>

#include "support/AppLogger.h"
#include "ui/devices/DeviceSetupWidgets.h"


namespace kelvora::ui {

class DeviceCheckHeader;
class MissingHintView;
class SimCheckViewModel;
class SimulatorTableView;
class UrlOpener;

// The simulator section: the Check Simulators button, the status dot and hint, the table and
// the missing-simulators hint. The table's actions go to the model's lifecycle manager, and
// are absent without one.
class SimulatorSectionView : public QWidget {
public:
    explicit SimulatorSectionView(SimCheckViewModel& model, QWidget* parent = nullptr);
    SimulatorTableView* table() const { return table_; }

private:
    void refresh();

    SimCheckViewModel& model_;
    AppLogger logger_{"SimulatorSectionView"};
    DeviceCheckHeader* header_;
    QWidget* list_;
    SimulatorTableView* table_;
    MissingHintView* missingHint_;
};

// The iOS page of the Devices window: the simulator section and the Xcode guide, or the
// unavailable banner while the toolchain report says the iOS tools are missing.
class SimCheckView : public ToolingGatedPage {
public:
    SimCheckView(SimCheckViewModel& model, FeatureAvailability* availability, UrlOpener& opener,
                 QWidget* parent = nullptr);
};

} // namespace kelvora::ui
