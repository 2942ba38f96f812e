/*
 * Builds the add and edit test case window around the view model it owns and keeps the two in
 * step. User input goes into the model through its setters, and each changed() signal runs sync(),
 * which copies the model back into the widgets. The script editor has its own model, bound to the
 * same step list. Every way of closing ends in closeEvent(), which asks before unsaved work is
 * lost. AddTestCaseWindow::open() allows a single such window at a time and uses isClosed() to
 * tell a live one from one awaiting deletion.
 */
#include "ui/testcases/AddTestCaseWindow.h"

#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "catalog/LocalPresetStore.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"
#include "ui/scripteditor/TestScriptEditorModel.h"
#include "ui/scripteditor/TestScriptEditorView.h"
#include "ui/testcases/AddTestCaseViewModel.h"

namespace kelvora::ui {

namespace {

QFrame* addWindowDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    Theme::follow(line, [line] { Theme::setForeground(line, Theme::style(Hierarchy::quaternary)); });
    return line;
}

QLabel* columnLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(Theme::font(TextStyle::caption, QFont::Medium));
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QLabel* secondaryCallout(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // Application names are data, so markup in them is shown literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(TextStyle::callout));
    Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// Adds a captioned column to the row and returns its inner layout, so the caller can put the field
// below the caption. The stretch values share spare width: with 2, 1 and 2, the middle column gets
// a fifth of it.
QVBoxLayout* formColumn(QHBoxLayout& row, const QString& label, int minimumWidth, int stretch) {
    auto* holder = new QWidget;
    holder->setMinimumWidth(minimumWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(columnLabel(label));
    row.addWidget(holder, stretch, Qt::AlignTop);
    return column;
}

} // namespace

// The page layout has to exist before the build functions run, since each adds its part through
// layout(); their call order is therefore the order from top to bottom. Signals are connected
// after the widgets are made, because sync() writes to them without checking most of them for
// null.
AddTestCaseWindowContent::AddTestCaseWindowContent(std::unique_ptr<AddTestCaseViewModel> model, UiContext& context,
                                                   LocalPresetStore* presets, std::function<void()> onCompleted,
                                                   QWidget* parent)
    : QWidget(parent), model_(std::move(model)), context_(context), onCompleted_(std::move(onCompleted)) {
    setObjectName("addTestCase");
    // The editor's binding holds this raw pointer. It stays valid because model_ belongs to this
    // widget and the destructor removes the editor first.
    AddTestCaseViewModel* m = model_.get();
    // The editor reads and writes the view model's steps through these two functions. Its writes
    // go to setScriptSteps(), which does not emit scriptStepsReplaced(), so an edit does not reset
    // the editor that made it.
    editorModel_ = std::make_unique<TestScriptEditorModel>(
        StepArrayBinding{[m] { return m->scriptSteps(); }, [m](std::vector<ScriptStep> steps) {
                             m->setScriptSteps(std::move(steps));
                         }},
        presets, context.executor());

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    buildHeader();
    page->addWidget(addWindowDivider());
    buildForm();
    page->addWidget(addWindowDivider());
    editor_ = new TestScriptEditorView(*editorModel_, context_, presets, this);
    editor_->setObjectName("addTestCase.editor");
    // The only part with a stretch factor, so the editor takes the height that the others leave.
    page->addWidget(editor_, 1);
    page->addWidget(addWindowDivider());
    buildFooter();

    connect(m, &AddTestCaseViewModel::changed, this, [this] { sync(); });
    // Sent after a fill or an import, when the steps changed without the editor's doing.
    connect(m, &AddTestCaseViewModel::scriptStepsReplaced, this, [this] { editorModel_->stepsReplaced(); });
    connect(m, &AddTestCaseViewModel::alertRequested, this, [this] { showAlert(); });
    connect(m, &AddTestCaseViewModel::saveSucceededChanged, this, [this] {
        if (!model_->saveSucceeded()) return;
        // The callback runs before the close, while this widget and its model still exist.
        if (onCompleted_) onCompleted_();
        if (QWidget* host = window()) host->close();
    });

    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both need a
    // shortcut. The window context makes them work wherever the focus is within the window.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { requestSave(); });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        // Closes rather than hides, so Escape passes through the same unsaved-changes question as
        // the Cancel button.
        if (QWidget* host = window()) host->close();
    });
    // Brings the widgets to the model's state before any signal arrives; among other things it
    // hides the unreadable-script notice when there is no reason to show.
    sync();
}

AddTestCaseWindowContent::~AddTestCaseWindowContent() {
    // The editor reads the model through its binding: it goes first.
    delete editor_;
    editor_ = nullptr;
    // The editor model goes after the view that refers to it and before model_, into which its
    // binding points.
    editorModel_.reset();
}

void AddTestCaseWindowContent::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    auto* heading = new QLabel(localized(model_->isEditMode() ? "Edit Test Case" : "New Test Case"));
    heading->setObjectName("addTestCase.heading");
    heading->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    row->addWidget(heading);
    row->addStretch(1);
    auto* import = new QPushButton(localized("testCase.import.button"));
    import->setObjectName("addTestCase.import");
    import->setToolTip(localized("testCase.import.button.help"));
    Theme::follow(import, [import] {
        import->setIcon(Icons::icon("square.and.arrow.down", Theme::style(Hierarchy::primary), TextStyle::body));
    });
    connect(import, &QPushButton::clicked, this, [this] { requestImport(); });
    row->addWidget(import);
    layout()->addWidget(header);
}

void AddTestCaseWindowContent::buildForm() {
    auto* form = new QWidget;
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(16);

    auto* titleColumn = formColumn(*row, localized("Title"), 200, 2);
    title_ = new QLineEdit;
    title_->setObjectName("addTestCase.title");
    title_->setPlaceholderText(localized("Enter test case title"));
    // textEdited fires for the user's typing but not for setText(), so the texts written by sync()
    // do not come back here as edits.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setTitle(text.toStdString()); });
    titleColumn->addWidget(title_);

    auto* applicationColumn = formColumn(*row, localized("Application"), 180, 1);
    // The application can be chosen only for a new case; an edited one just shows its name. sync()
    // tells the two layouts apart by which of applicationName_ and picker_ is set.
    if (model_->isEditMode()) {
        applicationName_ = secondaryCallout({}, "addTestCase.applicationName");
        applicationColumn->addWidget(applicationName_);
    } else {
        picker_ = new QComboBox;
        picker_->setObjectName("addTestCase.applicationPicker");
        // activated fires only when the user picks an entry, so rebuilding the list in
        // syncApplications() selects nothing by accident.
        connect(picker_, &QComboBox::activated, this, [this](int index) {
            const auto position = static_cast<std::size_t>(index);
            // Entry 0 is the "— Select —" line, so entries are one ahead of pickerIds_: index 2
            // means pickerIds_[1], and index 0 or one past the end selects none.
            model_->selectApplication(index > 0 && position <= pickerIds_.size()
                                          ? std::optional<Uuid>(pickerIds_[position - 1])
                                          : std::nullopt);
        });
        applicationColumn->addWidget(picker_);
        noApplications_ = secondaryCallout(localized("No applications available"), "addTestCase.noApplications");
        applicationColumn->addWidget(noApplications_);
    }

    auto* descriptionColumn = formColumn(*row, localized("Description (optional)"), 200, 2);
    description_ = new QLineEdit;
    description_->setObjectName("addTestCase.description");
    description_->setPlaceholderText(localized("Enter description"));
    connect(description_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setTestDescription(text.toStdString()); });
    descriptionColumn->addWidget(description_);
    layout()->addWidget(form);

    // The edited case's script could not be read: say so above the editor.
    unreadable_ = new QLabel;
    unreadable_->setObjectName("addTestCase.scriptUnreadable");
    unreadable_->setWordWrap(true);
    // The reason shown here can quote stored text, which must not be read as markup.
    unreadable_->setTextFormat(Qt::PlainText);
    unreadable_->setContentsMargins(20, 0, 20, 10);
    Theme::follow(unreadable_, [this] { Theme::setForeground(unreadable_, Theme::color(NamedColor::red)); });
    layout()->addWidget(unreadable_);
}

void AddTestCaseWindowContent::buildFooter() {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 12, 20, 12);
    row->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("addTestCase.cancel");
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (QWidget* host = window()) host->close();
    });
    row->addWidget(cancel);
    save_ = new QPushButton(localized("Save"));
    save_->setObjectName("addTestCase.save");
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] { requestSave(); });
    row->addWidget(save_);
    layout()->addWidget(footer);
}

QSize AddTestCaseWindowContent::sizeHint() const { return AddTestCaseWindow::defaultSize; }

void AddTestCaseWindowContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window is shown again after being hidden, and filling the form a second time would
    // overwrite what the user has typed since.
    if (loadedOnce_) return;
    loadedOnce_ = true;
    // The list arrives later through the executor, while the form is filled at once from the case.
    // The model picks the edited application again when the list lands.
    model_->loadApplications();
    model_->populateFromEditingTestCase();
}

void AddTestCaseWindowContent::closeEvent(QCloseEvent* event) {
    // Three ways to close at once: the user has already agreed to discard, there is nothing to
    // lose, or the registry has marked the window to close without a question.
    if (discardConfirmed_ || !model_->hasUnsavedChanges() || property(WindowRegistry::closesWithoutAsking).toBool()) {
        // Lets AddTestCaseWindow::open() recognise a closed window that has not been deleted yet.
        closed_ = true;
        return QWidget::closeEvent(event);
    }
    // The close is refused for now; if the user picks Discard, the callback below starts a new
    // one. A further attempt meanwhile only raises the open question.
    event->ignore();
    if (discardQuestion_) return discardQuestion_->raise();
    discardQuestion_ = presentAlert(this, localized("Discard changes?"),
                                    localized("This test case has changes that are not saved. Closing the window "
                                              "throws them away."),
                                    [self = QPointer<AddTestCaseWindowContent>(this)](int button) {
                                        if (!self || button != QMessageBox::Discard) return;
                                        // Must be set before close(), which comes back into
                                        // closeEvent() and would otherwise ask the same question
                                        // again.
                                        self->discardConfirmed_ = true;
                                        self->close();
                                    });
    discardQuestion_->setObjectName("addTestCase.discardQuestion");
    discardQuestion_->setStandardButtons(QMessageBox::Discard | QMessageBox::Cancel);
    // Cancel is the default, so a stray Enter keeps the changes.
    discardQuestion_->setDefaultButton(QMessageBox::Cancel);
}

void AddTestCaseWindowContent::requestSave() {
    // The Enter shortcuts come here without passing through the Save button, so disabling the
    // button is not enough to stop a second save, nor one after success while the window is
    // closing.
    if (model_->isSaving() || model_->saveSucceeded()) return;
    model_->save();
}

void AddTestCaseWindowContent::requestImport() {
    FilePanelRequest request;
    request.kind = FilePanelKind::openFile;
    request.title = localized("testCase.import.panel.title");
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    std::optional<Uuid> application;
    if (model_->selectedApplication()) application = model_->selectedApplication()->id;
    // The panel answers through a callback, and the window may be gone by then; the guarded
    // pointer is null in that case. An answer without a path leaves the form alone.
    QPointer<AddTestCaseWindowContent> self(this);
    context_.presentFilePanel(this, PanelPurpose::scriptImport, application, std::move(request),
                              [self](std::optional<std::filesystem::path> chosen) {
                                  if (self && chosen) self->model_->importFromFile(*chosen);
                              });
}

void AddTestCaseWindowContent::sync() {
    const auto& m = *model_;
    // Written only when different, because setText() moves the cursor to the end, which would
    // disturb typing in the middle of the text.
    if (title_->text().toStdString() != m.title()) title_->setText(QString::fromStdString(m.title()));
    if (description_->text().toStdString() != m.testDescription())
        description_->setText(QString::fromStdString(m.testDescription()));
    if (applicationName_) {
        // applicationName_ is made in edit mode only, so the edited case is there to read. Its
        // stored name is used until the list has loaded, or when the application is not in it.
        const auto& name = m.selectedApplication() ? m.selectedApplication()->appName
                                                   : m.editingTestCase()->applicationName;
        applicationName_->setText(QString::fromStdString(name));
    }
    if (picker_) syncApplications();
    const auto& reason = m.unreadableScriptReason();
    unreadable_->setVisible(reason.has_value());
    if (reason)
        unreadable_->setText(localized("The stored script cannot be read, so it is not shown: %@. Import a script or "
                                       "add steps to replace it.",
                                       std::vector<RunTextArg>{*reason}));
    save_->setEnabled(!m.isSaving());
}

void AddTestCaseWindowContent::syncApplications() {
    const auto& applications = model_->applications();
    std::vector<Uuid> ids;
    for (const auto& a : applications) ids.push_back(a.id);
    // The entries are rebuilt only when the ids or their order changed, as this runs on each
    // change of the model. The count test covers the first run, when both id lists may be empty
    // but the "— Select —" line is still missing.
    if (ids != pickerIds_ || picker_->count() == 0) {
        pickerIds_ = ids;
        picker_->clear();
        picker_->addItem(localized("— Select —"));
        for (const auto& a : applications) picker_->addItem(QString::fromStdString(a.appName));
    }
    // Stays 0, the "— Select —" line, when nothing is selected or the selected id is no longer
    // listed; the third id, at i = 2, gives entry 3.
    int index = 0;
    if (const auto& selected = model_->selectedApplication())
        for (std::size_t i = 0; i < pickerIds_.size(); ++i)
            if (pickerIds_[i] == selected->id) index = static_cast<int>(i) + 1;
    picker_->setCurrentIndex(index);
    // With no applications the hint takes the picker's place, so exactly one of the two is
    // visible.
    picker_->setVisible(!applications.empty());
    noApplications_->setVisible(applications.empty());
}

void AddTestCaseWindowContent::showAlert() {
    if (!model_->showValidationAlert()) return;
    // An alert that is still open gets the new text instead of a second box on top of it.
    if (alert_) {
        alert_->setWindowTitle(model_->validationAlertTitle());
        alert_->setText(model_->validationAlertMessage());
        return;
    }
    alert_ = presentAlert(window(), model_->validationAlertTitle(), model_->validationAlertMessage(),
                          [self = QPointer<AddTestCaseWindowContent>(this)](int) {
                              // Clears the model's flag when the box is answered; the guard covers
                              // a window deleted before that.
                              if (self) self->model_->dismissAlert();
                          });
    alert_->setObjectName("addTestCase.alert");
}

// Returns true only when a new window was made. Bringing back an open one returns false and calls
// neither the factory nor onCompleted.
bool AddTestCaseWindow::open(UiContext& context, const ModelFactory& factory, std::function<void()> onCompleted,
                             LocalPresetStore* presets) {
    WindowRegistry& windows = context.windows();
    if (QWidget* existing = windows.find(windowKind, {})) {
        auto* content = qobject_cast<AddTestCaseWindowContent*>(existing);
        // A window of another type under this kind is also just brought forward, never deleted.
        if (!content || !content->isClosed()) {
            // Open, minimised or only hidden: the same window comes back with its work.
            windows.open(windowKind, {}, {});
            return false;
        }
        // Closed and waiting for its deferred deletion: it goes now, so a new one can open.
        delete existing;
    }
    bool made = false;
    // The registry calls this function while open() runs, which is why it may capture the locals
    // by reference and report through `made`. Without a model it returns null and `made` stays
    // false.
    windows.open(windowKind, {}, [&]() -> QWidget* {
        auto model = factory ? factory() : nullptr;
        if (!model) return nullptr;
        // Taken before the model is moved into the content on the next line.
        const auto title = windowTitle(*model);
        auto* window = new AddTestCaseWindowContent(std::move(model), context, presets, std::move(onCompleted));
        window->setWindowFlag(Qt::Window);
        window->setWindowTitle(title);
        window->setMinimumSize(minimumSize);
        window->resize(defaultSize);
        centreOnScreen(window);
        made = true;
        return window;
    });
    return made;
}

QWidget* AddTestCaseWindow::current(UiContext& context) { return context.windows().find(windowKind, {}); }

QString AddTestCaseWindow::windowTitle(const AddTestCaseViewModel& model) {
    if (!model.isEditMode()) return localized("New Test Case");
    // Uses the title the case was opened with, so typing a new one in the form does not change the
    // window's title.
    return localized("Edit Test Case") + QStringLiteral(" — ") + QString::fromStdString(model.editingTestCase()->title);
}

} // namespace kelvora::ui
