#pragma once

#include <QWidget>

#include "support/AppLogger.h"
#include "ui/devices/DeviceSetupWidgets.h"

class QGroupBox;
class QLabel;

namespace kelvora::ui {

class AdbCheckViewModel;
class AvdTableView;
class DeviceCheckHeader;
class MissingHintView;
class UrlOpener;

// The AVD section: the Check AVDs button, the status dot and hint, the unverified and missing
// warnings, and the AVD table wired to the model's lifecycle manager. The table's sort order
// lives as long as the section.
class AvdSectionView : public QWidget {
public:
    explicit AvdSectionView(AdbCheckViewModel& model, QWidget* parent = nullptr);
    AvdTableView* table() const { return table_; }

private:
    void refresh();

    AdbCheckViewModel& model_;
    AppLogger logger_{"AvdSectionView"};
    DeviceCheckHeader* header_;
    MissingHintView* unverifiedHint_;
    QWidget* list_;
    AvdTableView* table_;
    MissingHintView* missingHint_;
};

// The Android page of the Devices window: the AVD section and the adb guide, or the
// unavailable banner while the toolchain report says the Android tools are missing. While it is
// shown the model's lifecycle subscription runs.
class AdbCheckView : public ToolingGatedPage {
public:
    AdbCheckView(AdbCheckViewModel& model, FeatureAvailability* availability, UrlOpener& opener,
                 QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AdbCheckViewModel& model_;
};

} // namespace kelvora::ui
