#pragma once

#include <QWidget>

#include "domain/Platform.h"

class QComboBox;
class QProgressBar;

namespace kelvora::ui {

class ApplicationDefaultDeviceModel;

// The default emulator and simulator rows of the application detail window. Starts the
// model's discoveries the first time it is shown; redraws from the store after a choice.
class ApplicationDefaultDeviceSection : public QWidget {
public:
    static constexpr int pickerMaximumWidth = 240;

    // The model stays the caller's and must outlive the section.
    explicit ApplicationDefaultDeviceSection(ApplicationDefaultDeviceModel& model, QWidget* parent = nullptr);

    QComboBox* picker(Platform platform) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QProgressBar* busy;
        QComboBox* picker;
    };
    void render();
    void renderRow(Platform platform, const Row& row);

    ApplicationDefaultDeviceModel& model_;
    Row android_;
    Row ios_;
};

} // namespace kelvora::ui
