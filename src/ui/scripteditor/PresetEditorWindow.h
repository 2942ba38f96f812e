#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/script/ScriptPreset.h"
#include "domain/script/ScriptStep.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace kelvora {
class LocalPresetStore;
}

namespace kelvora::ui {

class PresetEditorViewModel;
class TestScriptEditorView;
class UiContext;

// The preset editor: a name, a description and the script editor over the preset's steps, in
// a window of its own. The process has at most one, tracked in the window registry under
// `windowKind`, so sign-out closes it with the account's other windows. It stores nothing:
// Save hands the built preset to the opener's save function and closes once that function's
// reply says the preset was stored; a failed reply keeps the window and its input, showing
// the reason. Cancel, Escape and the close button close it without calling the opener.
//
// Opening while the window is already open (visible, hidden or minimised) only restores and
// raises it; the new request's preset, steps and save function are dropped. Each opening
// function returns whether it made a window. UI thread only.
class PresetEditorWindow : public QWidget {
    Q_OBJECT

public:
    // Stores the preset the editor built and calls the reply, now or later, with the outcome.
    using SaveFunction = std::function<void(const ScriptPreset&, PresetSaveReply)>;

    static constexpr const char* windowKind = "presetEditor";
    static constexpr int defaultWidth = 860;
    static constexpr int defaultHeight = 600;
    static constexpr int minimumWidth = 640;
    static constexpr int minimumHeight = 420;

    // `store` feeds the embedded palette's user presets (may be null). The context and the
    // store must outlive the window.
    // A new, empty preset ("New Preset").
    static bool openNew(UiContext& context, LocalPresetStore* store, SaveFunction save);
    // A stored preset to edit ("Edit Preset"); see PresetEditorViewModel for what the built
    // preset keeps of it.
    static bool openEditing(UiContext& context, LocalPresetStore* store, const ScriptPreset& preset, SaveFunction save);
    // A new preset starting from these steps ("New Preset from Selection").
    static bool openFromSteps(UiContext& context, LocalPresetStore* store, std::vector<ScriptStep> steps,
                              SaveFunction save);
    // A script editor's request: opens from its steps when it has some, else empty, and
    // answers whether it opened.
    static void serve(UiContext& context, LocalPresetStore* store, const PresetEditorRequest& request);
    // The host a TestScriptEditorView hands its requests to (see setPresetEditorHost).
    static std::function<void(const PresetEditorRequest&)> host(UiContext& context, LocalPresetStore* store);

    ~PresetEditorWindow() override;

    PresetEditorViewModel& model() const { return *model_; }
    TestScriptEditorView& editor() const { return *editorView_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Mode { create, edit, fromSelection };

    PresetEditorWindow(UiContext& context, LocalPresetStore* store, Mode mode, std::unique_ptr<PresetEditorViewModel> model,
                       SaveFunction save);
    static bool open(UiContext& context, LocalPresetStore* store, Mode mode,
                     const std::function<std::unique_ptr<PresetEditorViewModel>()>& makeModel, SaveFunction save);

    QWidget* buildHeader(Mode mode);
    QWidget* buildForm();
    QWidget* buildFooter();
    void syncFooter();
    void save();
    void saved(const PresetSaveOutcome& outcome);
    void presentValidationAlert();

    std::unique_ptr<PresetEditorViewModel> model_;
    std::unique_ptr<TestScriptEditorModel> editorModel_;
    SaveFunction save_;
    TestScriptEditorView* editorView_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* description_ = nullptr;
    QLabel* stepCount_ = nullptr;
    QLabel* saveError_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPointer<QMessageBox> alert_;
    bool saving_ = false;
};

} // namespace kelvora::ui
