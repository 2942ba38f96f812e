#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>

#include "runqueue/RunPlan.h"
#include "support/AppLogger.h"
#include "ui/newsession/WizardFlow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvora::ui {

class AddTestSessionViewModel;
class VerboseLogcatWarningSheet;

// The new test session wizard: a fixed 880×580 window with the step list on the left, the active
// step on the right and Cancel / Run below. Return presses Run, Escape presses Cancel. It closes
// itself once the model reports a queued run or a toolchain fix.
class AddTestSessionView : public QDialog {
public:
    struct Options {
        std::optional<RunTarget> prefillTarget{};
        bool lockPrefilledSteps = true;
        DefaultDevices defaultDevices{};
        std::function<void()> onCompleted{};
        // Run stays disabled without it.
        bool hasCreateAndRun = true;
        // Opens the Environment window (the device step's button when a search found nothing).
        std::function<void()> openEnvironment{};
    };

    static constexpr int windowWidth = 880;
    static constexpr int windowHeight = 580;
    static constexpr int stepperWidth = 240;

    AddTestSessionView(std::shared_ptr<AddTestSessionViewModel> model, Options options, QWidget* parent = nullptr);
    ~AddTestSessionView() override;

    AddTestSessionViewModel& model() const { return *model_; }
    const WizardState& state() const { return state_; }
    // Shows a step as a click on its row would (ignored for a locked step).
    void openStep(WizardStep step);
    // The Run button's action.
    void pressRun();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Lists;

    void buildStepList(QVBoxLayout* column);
    void refresh();
    void refreshStepList();
    void afterChoice(WizardStep step);
    void chooseApplication(const TestedApplication& app);
    void choosePlatform(Platform platform);
    void chooseTarget(const RunTarget& target);
    void chooseFile(const TestFileInfo& file);
    void chooseAvd(const AvdInfo& avd);
    void chooseSimulator(const SimulatorInfo& simulator);
    void showRootWarning();
    void onVerboseToggled(bool on);

    std::shared_ptr<AddTestSessionViewModel> model_;
    Options options_;
    WizardState state_;
    AppLogger logger_{"AddTestSessionView"};
    bool started_ = false;
    bool closing_ = false;
    std::optional<std::string> unavailableFileNotice_;
    std::optional<Uuid> lastFileId_;
    std::optional<WizardStep> shownStep_;

    std::map<WizardStep, QPushButton*> stepRows_;
    QWidget* verboseBox_ = nullptr;
    QCheckBox* verbose_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::unique_ptr<Lists> lists_;
    QPushButton* run_ = nullptr;
    QLabel* validation_ = nullptr;
    QPointer<VerboseLogcatWarningSheet> verboseSheet_;
};

} // namespace kelvora::ui
