#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QDialog>
#include <QFrame>

#include "catalog/LocalFileIntegrityChecker.h"
#include "domain/TestFileInfo.h"
#include "support/Signal.h"
#include "ui/base/SheetPresenter.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvora::ui {

class AttachLocalFileViewModel;

// One row of the picker: its whole rectangle is the button.
class PickerRowButton : public QFrame {
public:
    explicit PickerRowButton(std::function<void()> onClick, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onClick_;
};

// "Choose a Test File": the application's builds with their version, branch kind and the state
// of their local copy; a ready row completes the picker, any other opens the attach sheet above
// it. Reloads when shown; Cancel and Escape run `onCancelled`, then close. Renders its model.
class RunTestFilePickerSheet : public QDialog {
public:
    static constexpr int minimumWidth = 560;
    static constexpr int minimumHeight = 480;

    RunTestFilePickerSheet(std::shared_ptr<RunTestFilePickerViewModel> model, std::function<void()> onCancelled,
                           QWidget* parent = nullptr);
    ~RunTestFilePickerSheet() override;

    RunTestFilePickerViewModel& model() const { return *model_; }
    QDialog* attachSheet() const { return attachSheets_.sheet(); }
    QSize sizeHint() const override { return {minimumWidth, 560}; }

    // "Android", "iOS" or "all platforms" after the application's name.
    static QString subtitle(const std::string& applicationName, std::optional<Platform> platform);
    // "1.2 (34)", the one that is there, or empty.
    static QString versionText(const TestFileInfo& file);
    // The orange line under a row that is not ready; empty for a ready one.
    static QString detailLine(const LocalFileIntegrity& integrity);

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void rebuildRows();
    void releaseAttach();

    std::shared_ptr<RunTestFilePickerViewModel> model_;
    std::function<void()> onCancelled_;
    bool shownOnce_ = false;
    bool released_ = false;

    QPushButton* refresh_;
    QStackedWidget* content_;
    QWidget* loading_;
    QWidget* error_;
    QLabel* errorText_;
    QWidget* list_;
    QVBoxLayout* rows_;
    std::optional<std::vector<RunTestFilePickerViewModel::Row>> shownRows_;
    QWidget* empty_;
    SheetPresenter<std::shared_ptr<AttachLocalFileViewModel>> attachSheets_;
    Connection connection_;
};

} // namespace kelvora::ui
