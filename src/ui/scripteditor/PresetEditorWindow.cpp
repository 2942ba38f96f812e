#include "ui/scripteditor/PresetEditorWindow.h"

#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/scripteditor/PresetEditorViewModel.h"
#include "ui/scripteditor/TestScriptEditorView.h"

namespace kelvora::ui {

namespace {

// One labelled text field of the form.
QWidget* formField(const QString& title, const QString& placeholder, const char* name, int minimumWidth,
                   QLineEdit*& field, QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setMinimumWidth(minimumWidth);
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    box->addWidget(EditorLook::label(title, TextStyle::caption, column, QFont::Medium, Theme::style(Hierarchy::secondary)));
    field = new QLineEdit(column);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    box->addWidget(field);
    return column;
}

} // namespace

bool PresetEditorWindow::openNew(UiContext& context, LocalPresetStore* store, SaveFunction save) {
    return open(
        context, store, Mode::create,
        [&context] { return std::make_unique<PresetEditorViewModel>(context.clock(), std::optional<ScriptPreset>()); },
        std::move(save));
}

bool PresetEditorWindow::openEditing(UiContext& context, LocalPresetStore* store, const ScriptPreset& preset,
                                     SaveFunction save) {
    return open(
        context, store, Mode::edit,
        [&context, &preset] { return std::make_unique<PresetEditorViewModel>(context.clock(), std::optional(preset)); },
        std::move(save));
}

bool PresetEditorWindow::openFromSteps(UiContext& context, LocalPresetStore* store, std::vector<ScriptStep> steps,
                                       SaveFunction save) {
    return open(
        context, store, Mode::fromSelection,
        [&context, &steps] { return std::make_unique<PresetEditorViewModel>(context.clock(), std::move(steps)); },
        std::move(save));
}

void PresetEditorWindow::serve(UiContext& context, LocalPresetStore* store, const PresetEditorRequest& request) {
    const bool opened = request.initialSteps ? openFromSteps(context, store, *request.initialSteps, request.save)
                                             : openNew(context, store, request.save);
    if (request.answer) request.answer(opened);
}

std::function<void(const PresetEditorRequest&)> PresetEditorWindow::host(UiContext& context, LocalPresetStore* store) {
    return [&context, store](const PresetEditorRequest& request) { serve(context, store, request); };
}

bool PresetEditorWindow::open(UiContext& context, LocalPresetStore* store, Mode mode,
                              const std::function<std::unique_ptr<PresetEditorViewModel>()>& makeModel,
                              SaveFunction save) {
    if (context.windows().find(windowKind, {})) {
        context.windows().open(windowKind, {}, {});
        return false;
    }
    context.windows().open(windowKind, {}, [&]() -> QWidget* {
        auto* window = new PresetEditorWindow(context, store, mode, makeModel(), std::move(save));
        window->resize(defaultWidth, defaultHeight);
        centreOnScreen(window);
        return window;
    });
    return true;
}

PresetEditorWindow::PresetEditorWindow(UiContext& context, LocalPresetStore* store, Mode mode,
                                       std::unique_ptr<PresetEditorViewModel> model, SaveFunction save)
    : QWidget(nullptr, Qt::Window), model_(std::move(model)), save_(std::move(save)) {
    setObjectName(QStringLiteral("presetEditor"));
    setWindowTitle(mode == Mode::fromSelection ? localized("New Preset from Selection")
                   : mode == Mode::edit        ? localized("Edit Preset")
                                               : localized("New Preset"));
    setMinimumSize(minimumWidth, minimumHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(mode));
    column->addWidget(EditorLook::divider(this));
    column->addWidget(buildForm());
    column->addWidget(EditorLook::divider(this));
    editorModel_ = std::make_unique<TestScriptEditorModel>(model_->stepsBinding(), store, context.executor());
    // The editor's own "New Preset…" and extraction find this window open and only raise it.
    editorView_ = new TestScriptEditorView(*editorModel_, context, store, this);
    column->addWidget(editorView_, 1);
    column->addWidget(EditorLook::divider(this));
    column->addWidget(buildFooter());

    connect(model_.get(), &PresetEditorViewModel::scriptStepsChanged, this, [this] { syncFooter(); });
    connect(model_.get(), &PresetEditorViewModel::validationAlertChanged, this, [this] { presentValidationAlert(); });
    syncFooter();
    name_->setFocus();
}

PresetEditorWindow::~PresetEditorWindow() {
    // The editor reads both models until it is gone.
    delete editorView_;
}

QWidget* PresetEditorWindow::buildHeader(Mode mode) {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("presetEditor.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    row->addWidget(EditorLook::symbol("tray.2", Theme::color(NamedColor::indigo), 20, header));
    auto* title = EditorLook::label(mode == Mode::edit ? localized("Edit Preset") : localized("New Preset"),
                                    TextStyle::title2, header, QFont::DemiBold);
    title->setObjectName(QStringLiteral("presetEditor.title"));
    row->addWidget(title);
    row->addStretch(1);
    return header;
}

QWidget* PresetEditorWindow::buildForm() {
    auto* form = new QWidget(this);
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(16);
    row->setAlignment(Qt::AlignTop);
    row->addWidget(formField(localized("Preset Name"), localized("e.g. Clean Launch"), "presetEditor.name", 220, name_, form));
    row->addWidget(formField(localized("Description (optional)"), localized("What this preset does"),
                             "presetEditor.description", 300, description_, form),
                   1);
    name_->setText(model_->name());
    description_->setText(model_->presetDescription());
    connect(name_, &QLineEdit::textEdited, model_.get(), &PresetEditorViewModel::setName);
    connect(description_, &QLineEdit::textEdited, model_.get(), &PresetEditorViewModel::setPresetDescription);
    return form;
}

QWidget* PresetEditorWindow::buildFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 12, 20, 12);
    const QColor secondary = Theme::style(Hierarchy::secondary);
    stepCount_ = EditorLook::label(QString(), TextStyle::caption, footer, QFont::Normal, secondary);
    stepCount_->setObjectName(QStringLiteral("presetEditor.stepCount"));
    row->addWidget(stepCount_);
    saveError_ = EditorLook::label(QString(), TextStyle::caption, footer, QFont::Normal, Theme::color(NamedColor::red));
    saveError_->setObjectName(QStringLiteral("presetEditor.saveError"));
    saveError_->setTextFormat(Qt::PlainText);
    saveError_->hide();
    row->addWidget(saveError_);
    row->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("presetEditor.cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(cancel);
    saveButton_ = new QPushButton(localized("Save Preset"), footer);
    saveButton_->setObjectName(QStringLiteral("presetEditor.save"));
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(saveButton_);
    return footer;
}

void PresetEditorWindow::syncFooter() {
    const int count = model_->stepCount();
    stepCount_->setText(count > 0 ? localized("%lld step(s)", {count}) : QString());
    stepCount_->setVisible(count > 0);
}

void PresetEditorWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        save();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PresetEditorWindow::save() {
    if (saving_) return;
    saveError_->hide();
    const auto preset = model_->buildPreset();
    if (!preset) return;
    // Nobody to store it: closing would lose the preset unseen.
    if (!save_) return saved(PresetSaveOutcome::failed("Presets cannot be saved here."));
    saving_ = true;
    saveButton_->setEnabled(false);
    save_(*preset, [self = QPointer<PresetEditorWindow>(this)](const PresetSaveOutcome& outcome) {
        if (self) self->saved(outcome);
    });
}

void PresetEditorWindow::saved(const PresetSaveOutcome& outcome) {
    saving_ = false;
    saveButton_->setEnabled(true);
    if (outcome.succeeded()) {
        close();
        return;
    }
    saveError_->setText(QString::fromStdString(outcome.errorMessage));
    saveError_->show();
}

void PresetEditorWindow::presentValidationAlert() {
    if (!model_->showValidationAlert() || alert_) return;
    alert_ = presentAlert(this, model_->validationAlertTitle(), model_->validationAlertMessage(),
                          [model = QPointer<PresetEditorViewModel>(model_.get())](int) {
                              if (model) model->dismissValidationAlert();
                          });
    alert_->setObjectName(QStringLiteral("presetEditor.alert"));
    alert_->setTextFormat(Qt::PlainText);
}

} // namespace kelvora::ui
