#pragma once

#include <memory>

#include <QWidget>

#include "ui/preflight/PreflightChecklistModel.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kelvora::ui {

// The Environment window's content: the header with "Re-run checks", one section per
// platform with its rows, and the last path or application error at the bottom.
class PreflightChecklistView : public QWidget {
public:
    explicit PreflightChecklistView(std::unique_ptr<PreflightChecklistModel> model, QWidget* parent = nullptr);
    ~PreflightChecklistView() override;

    PreflightChecklistModel& model() { return *model_; }

private:
    void rebuild();
    QWidget* rowWidget(const ToolchainRow& row);

    std::unique_ptr<PreflightChecklistModel> model_;
    QLabel* header_;
    QProgressBar* progress_;
    QPushButton* rerun_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_;
    QLabel* error_;
};

// The process's one Environment window, in the window registry: a visible one is raised,
// otherwise a new one with fresh state is built. UI thread only.
class EnvironmentWindowCoordinator {
public:
    EnvironmentWindowCoordinator(ToolchainAvailability& availability, UiContext& context, AppLauncher& apps);
    ~EnvironmentWindowCoordinator();
    EnvironmentWindowCoordinator(const EnvironmentWindowCoordinator&) = delete;
    EnvironmentWindowCoordinator& operator=(const EnvironmentWindowCoordinator&) = delete;

    static constexpr const char* windowKind = "environment";

    void showWindow();
    QWidget* window() const;

private:
    ToolchainAvailability& availability_;
    UiContext& context_;
    AppLauncher& apps_;
};

} // namespace kelvora::ui
