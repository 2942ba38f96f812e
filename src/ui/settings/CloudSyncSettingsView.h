#pragma once

#include <memory>

#include <QWidget>

#include "ui/settings/CloudSyncSettingsViewModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;

namespace kelvora::ui {

// The cloud sync section of the Settings window: four groups (auto-upload, usage statistics,
// local cache, storage management). Reads the cached size when first shown.
class CloudSyncSettingsView : public QWidget {
public:
    explicit CloudSyncSettingsView(std::unique_ptr<CloudSyncSettingsViewModel> model, QWidget* parent = nullptr);
    ~CloudSyncSettingsView() override;

    CloudSyncSettingsViewModel& model() { return *model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void confirmClear();
    void confirmDelete();

    std::unique_ptr<CloudSyncSettingsViewModel> model_;
    QCheckBox* autoUpload_;
    QCheckBox* statistics_;
    QLabel* usage_;
    QLabel* limit_;
    QSlider* slider_;
    QPushButton* clear_;
    QComboBox* days_;
    QPushButton* delete_;
    QProgressBar* progress_;
    bool shownOnce_ = false;
};

} // namespace kelvora::ui
