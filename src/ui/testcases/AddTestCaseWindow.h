#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QSize>
#include <QWidget>

#include "support/Uuid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace kelvora {
class LocalPresetStore;
}

namespace kelvora::ui {

class AddTestCaseViewModel;
class TestScriptEditorModel;
class TestScriptEditorView;
class UiContext;

// The content of the add and edit window: heading and import button, the form row (title,
// application, description), the script editor over the model's steps, Cancel and Save. It
// owns its model; closing the window drops both, and a save still running then finishes
// without telling anyone.
class AddTestCaseWindowContent : public QWidget {
    Q_OBJECT

public:
    AddTestCaseWindowContent(std::unique_ptr<AddTestCaseViewModel> model, UiContext& context,
                             LocalPresetStore* presets, std::function<void()> onCompleted,
                             QWidget* parent = nullptr);
    ~AddTestCaseWindowContent() override;

    AddTestCaseViewModel& model() const { return *model_; }
    TestScriptEditorView& editor() const { return *editor_; }
    // Save's action (the button and Return); nothing while a save runs.
    void requestSave();
    // The import button's action: the JSON open panel in the remembered folder.
    void requestImport();

    QSize sizeHint() const override;
    // The window was closed (it waits for its deletion), as opposed to only hidden.
    bool isClosed() const { return closed_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Unsaved title, description or steps: asks before they are thrown away.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildForm();
    void buildFooter();
    void sync();
    void syncApplications();
    void showAlert();

    std::unique_ptr<AddTestCaseViewModel> model_;
    UiContext& context_;
    std::function<void()> onCompleted_;
    std::unique_ptr<TestScriptEditorModel> editorModel_;
    TestScriptEditorView* editor_ = nullptr;
    bool loadedOnce_ = false;

    QLineEdit* title_ = nullptr;
    QLineEdit* description_ = nullptr;
    QComboBox* picker_ = nullptr;
    QLabel* noApplications_ = nullptr;
    QLabel* applicationName_ = nullptr;
    QLabel* unreadable_ = nullptr;
    QPushButton* save_ = nullptr;
    std::vector<Uuid> pickerIds_;
    QPointer<QMessageBox> alert_;
    QPointer<QMessageBox> discardQuestion_;
    bool discardConfirmed_ = false;
    bool closed_ = false;
};

// The one add or edit test case window of the process, shared by create and edit.
class AddTestCaseWindow {
public:
    static constexpr const char* windowKind = "addTestCase";
    static constexpr QSize defaultSize{960, 720};
    static constexpr QSize minimumSize{720, 500};

    using ModelFactory = std::function<std::unique_ptr<AddTestCaseViewModel>()>;

    // Opens the window with a new model from `factory` and returns true; when the window is
    // already open (minimised included) it only restores and raises it, calls nothing and
    // returns false. `onCompleted` runs after a successful save, before the window closes.
    static bool open(UiContext& context, const ModelFactory& factory, std::function<void()> onCompleted,
                     LocalPresetStore* presets);
    // The open window, if any.
    static QWidget* current(UiContext& context);

    // "Edit Test Case — <title>" or "New Test Case".
    static QString windowTitle(const AddTestCaseViewModel& model);
};

} // namespace kelvora::ui
