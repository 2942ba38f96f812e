#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "ui/settings/SettingsViewModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace kelvora::ui {

class UiContext;

// The Settings window: language, session, run wizard, screenshot viewer, log viewer and
// memory monitor settings, the cloud sync pane, the server in use, feedback, the Environment
// window and the reset. Every control writes its setting at once; there is no Apply.
class SettingsWindow : public QWidget {
public:
    struct Options {
        std::function<QWidget*()> makeCloudSyncView;              // none: no cloud pane
        std::function<void(QWidget* parent)> openFeedbackSheet;   // none: no Feedback group
        std::function<void()> openEnvironmentPanel;               // none: no Environment group
    };

    static constexpr int minimumWidth = 640;
    static constexpr int minimumHeight = 720;

    SettingsWindow(std::unique_ptr<SettingsViewModel> model, Options options, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsViewModel& model() { return *model_; }

    // Opens the process's one Settings window, or raises it; `build` makes a new one.
    static QWidget* open(UiContext& context, const std::function<SettingsWindow*()>& build);

protected:
    // A change of the system's locale reformats the number rows.
    void changeEvent(QEvent* event) override;

private:
    QWidget* languageGroup();
    QWidget* sessionGroup();
    QWidget* runWizardGroup();
    QWidget* numberGroup(const char* title, const char* objectName, std::string_view group);
    QWidget* serverGroup();
    QWidget* feedbackGroup();
    QWidget* environmentGroup();
    QWidget* resetRow();
    QWidget* numberRow(NumberSetting setting);
    QWidget* checkboxRow(QCheckBox*& box, const QString& title, const QString& help, const QString& objectName);
    void refresh();
    void presentMultiEmulatorWarning();
    void presentRestartAlert();
    void presentResetConfirmation();

    std::unique_ptr<SettingsViewModel> model_;
    Options options_;
    QComboBox* language_ = nullptr;
    QCheckBox* allowMultiple_ = nullptr;
    QCheckBox* stopOnClose_ = nullptr;
    QCheckBox* lockPrefilled_ = nullptr;
    std::vector<std::pair<NumberSetting, QLineEdit*>> fields_;
};

} // namespace kelvora::ui
