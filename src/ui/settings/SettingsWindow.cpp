/*
 * Lays out the Settings window as one scrolling column of groups and keeps its controls in step
 * with the view model. A user's edit goes straight to a model setter, and the model's `changed`
 * signal brings `refresh`, which reads the values back into the controls. Alerts take a longer way
 * round: a control asks the model, the model signals that a question is due, the window shows it,
 * and the answer returns to the model. The group builders fill the control pointers that `refresh`
 * uses, so they have to run before it.
 */
#include "ui/settings/SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/login/LoginScreenParts.h"
#include "ui/settings/SettingsWidgets.h"

namespace kelvora::ui {

namespace {

// A string_view need not end in a null character, so the length is passed along with the pointer.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

// Takes ownership of the model. After the initializer list the `model` parameter is empty, so
// everything below, the group builders included, must go through `model_`.
SettingsWindow::SettingsWindow(std::unique_ptr<SettingsViewModel> model, Options options, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)) {
    setObjectName("settingsWindow");
    setWindowTitle(localized("Settings"));
    setMinimumSize(minimumWidth, minimumHeight);

    auto* body = fillWithScrollingBody(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    auto* title = new QLabel(localized("Settings"));
    title->setObjectName("settings.title");
    title->setFont(Theme::font(TextStyle::largeTitle, QFont::Bold));
    column->addWidget(title);
    column->addWidget(languageGroup());
    column->addWidget(sessionGroup());
    column->addWidget(runWizardGroup());
    column->addWidget(numberGroup("Screenshot Viewer", "settings.group.screenshotViewer", "Screenshot Viewer"));
    column->addWidget(numberGroup("Log Viewer", "settings.group.logViewer", "Log Viewer"));
    column->addWidget(numberGroup("Memory Monitor", "settings.group.memoryMonitor", "Memory Monitor"));
    // Two ways to have no pane: the factory is not set, or it is set and returns null.
    if (options_.makeCloudSyncView) {
        if (auto* pane = options_.makeCloudSyncView()) column->addWidget(pane);
    }
    column->addWidget(serverGroup());
    if (options_.openFeedbackSheet) column->addWidget(feedbackGroup());
    if (options_.openEnvironmentPanel) column->addWidget(environmentGroup());
    column->addWidget(resetRow());
    // The stretch takes up spare height, so the groups stay together at the top of a tall window.
    column->addStretch(1);

    // Connected only after the groups exist, because `refresh` dereferences the language picker
    // and the three checkboxes without a null check.
    connect(model_.get(), &SettingsViewModel::changed, this, [this] { refresh(); });
    connect(model_.get(), &SettingsViewModel::multiEmulatorWarningRequested, this, [this] { presentMultiEmulatorWarning(); });
    connect(model_.get(), &SettingsViewModel::restartAlertRequested, this, [this] { presentRestartAlert(); });
    connect(model_.get(), &SettingsViewModel::resetConfirmationRequested, this, [this] { presentResetConfirmation(); });
    // The builders leave the number fields empty and the boxes unticked; this first call gives
    // them their values.
    refresh();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        // `setLocale` only stores the locale and emits nothing, so the refresh has to be called by
        // hand, and after it, for the numbers to be formatted in the new locale.
        model_->setLocale(QLocale::system());
        refresh();
    }
}

// The lambda holds `build` by reference, so it may only run during this call and must not be
// stored.
QWidget* SettingsWindow::open(UiContext& context, const std::function<SettingsWindow*()>& build) {
    return context.windows().open("settings", "", [&build]() -> QWidget* {
        auto* window = build();
        // Starts at the smallest size the constructor allows, 640 by 720, and is sized before it
        // is centred.
        window->resize(window->minimumSize());
        centreOnScreen(window);
        return window;
    });
}

QWidget* SettingsWindow::languageGroup() {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized("Language"), "settings.group.language", 10, &content);
    auto* row = new QHBoxLayout;
    auto* label = styledLabel(localized("Application Language"), TextStyle::callout, Hierarchy::primary);
    // `styledLabel` turns wrapping on; a row's title is kept on one line instead, with the stretch
    // pushing the control to the right edge.
    label->setWordWrap(false);
    row->addWidget(label);
    row->addStretch(1);
    language_ = new QComboBox;
    language_->setObjectName("settings.language.picker");
    // Items are added in the order of `languages()`, so an item's index is also the index into
    // that span. The handler below and `refresh` both depend on this.
    for (const auto language : model_->languages()) language_->addItem(languageName(language));
    // `activated` is emitted for a user's pick but not for `setCurrentIndex`, so `refresh` can
    // move the picker without choosing a language.
    connect(language_, &QComboBox::activated, this, [this](int index) {
        const auto languages = model_->languages();
        // The negative check comes first, since a cast of -1 to size_t would give a huge index.
        if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) return;
        const auto chosen = languages[static_cast<std::size_t>(index)];
        // `activated` also comes when the current item is picked again; without this test that
        // would go through `chooseLanguage` and its restart alert with nothing changed.
        if (chosen != model_->language()) model_->chooseLanguage(chosen);
    });
    row->addWidget(language_);
    content->addLayout(row);
    content->addWidget(styledLabel(localized("Changes take effect after restarting the application."), TextStyle::caption,
                                   Hierarchy::secondary));
    return group;
}

// Builds a title and field on one line with the help text below, and records the field in
// `fields_` so that `refresh` can reach it. The setting is captured by value and ties the field to
// its value in the model.
QWidget* SettingsWindow::numberRow(NumberSetting setting) {
    const auto& row = info(setting);
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    auto* label = styledLabel(localized(row.label), TextStyle::callout, Hierarchy::primary);
    label->setWordWrap(false);
    line->addWidget(label);
    line->addStretch(1);
    auto* field = new QLineEdit;
    field->setObjectName(fromView(row.objectName));
    field->setFixedWidth(80);
    field->setAlignment(Qt::AlignRight);
    // Only a finished edit is stored: a clamp mid-typing would rewrite what is being typed.
    connect(field, &QLineEdit::editingFinished, this, [this, setting, field] {
        // `editingFinished` also comes when the field is left without typing, and can come again
        // on losing focus after Return. The modified flag lets only a real edit through, once.
        if (!field->isModified()) return;
        // Cleared before the commit, so that a refresh set off by the new value no longer takes
        // the field for one being typed in.
        field->setModified(false);
        // The result can be ignored because the next line shows whatever is stored. If "abc" is
        // typed over 30 and does not parse, nothing is stored and the field goes back to 30; a
        // value the setter adjusted appears as adjusted.
        model_->commitNumberText(setting, field->text());
        field->setText(model_->numberText(setting));
    });
    line->addWidget(field);
    column->addLayout(line);
    column->addWidget(styledLabel(localized(row.help), TextStyle::caption, Hierarchy::secondary));
    // The pointer is not owned here: the field belongs to the row's widget, which lives in the
    // window's column.
    fields_.emplace_back(setting, field);
    return widget;
}

// `box` is a reference to the caller's member pointer and is assigned here, so signals can be
// connected to it only after this call.
QWidget* SettingsWindow::checkboxRow(QCheckBox*& box, const QString& title, const QString& help, const QString& objectName) {
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    box = new QCheckBox(title);
    box->setObjectName(objectName);
    box->setFont(Theme::font(TextStyle::callout));
    column->addWidget(box);
    auto* helpLabel = styledLabel(help, TextStyle::caption, Hierarchy::secondary);
    // Lined up under the title, past the box.
    helpLabel->setContentsMargins(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
    column->addWidget(helpLabel);
    return widget;
}

// Each number row is followed by a divider, the last one too, because the checkbox rows come after
// it. `numberGroup` has nothing below its rows and puts dividers only between them.
QWidget* SettingsWindow::sessionGroup() {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized("Session"), "settings.group.session", 10, &content);
    for (const auto setting : numberRows("Session")) {
        content->addWidget(numberRow(setting));
        content->addWidget(groupDivider());
    }
    content->addWidget(checkboxRow(allowMultiple_, localized("Allow more than one emulator"),
                                   localized("Off (recommended): the next run stops all running emulators first. Each "
                                             "emulator uses several GB of RAM."),
                                   "settings.allowMultipleEmulators"));
    // `clicked` reports the user's action only, while `toggled` would also answer the `setChecked`
    // calls in `refresh` and write the value back to the model.
    connect(allowMultiple_, &QCheckBox::clicked, this, [this](bool on) {
        model_->setAllowMultipleEmulators(on);
        // The click has already flipped the box, but turning the setting on may first raise a
        // question. Reading the model back leaves the box unticked until the answer is stored;
        // after a confirmation, `changed` ticks it through `refresh`.
        allowMultiple_->setChecked(model_->allowMultipleEmulators());
    });
    content->addWidget(groupDivider());
    content->addWidget(checkboxRow(stopOnClose_, localized("Stop the emulator when the Test Driver window is closed"),
                                   localized("Applies to finished runs. A running run always stops its device when the "
                                             "window is closed. Off: the emulator stays up for the next run."),
                                   "settings.stopEmulatorOnDriverWindowClose"));
    connect(stopOnClose_, &QCheckBox::clicked, this, [this](bool on) { model_->setStopEmulatorOnDriverWindowClose(on); });
    return group;
}

QWidget* SettingsWindow::runWizardGroup() {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized("settings.runWizard.title"), "settings.group.runWizard", 10, &content);
    content->addWidget(checkboxRow(lockPrefilled_, localized("settings.runWizard.lockPrefilled.label"),
                                   localized("settings.runWizard.lockPrefilled.help"),
                                   "settings.lockPrefilledRunWizardFields"));
    connect(lockPrefilled_, &QCheckBox::clicked, this, [this](bool on) { model_->setLockPrefilledRunWizardFields(on); });
    return group;
}

// `title` is translated for display, while `groupName` is the English key that `numberRows` looks
// up. The two are passed separately so that a translated title never reaches the lookup.
QWidget* SettingsWindow::numberGroup(const char* title, const char* objectName, std::string_view groupName) {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized(title), QString::fromLatin1(objectName), 10, &content);
    const auto rows = numberRows(groupName);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // No divider before the first row: three rows get two dividers, and a single row gets
        // none.
        if (i > 0) content->addWidget(groupDivider());
        content->addWidget(numberRow(rows[i]));
    }
    return group;
}

// Both values are read from the model once, while the group is built; `refresh` does not touch
// them.
QWidget* SettingsWindow::serverGroup() {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized("Server"), "settings.group.server", 10, &content);
    const auto addLine = [content](const QString& title, const QString& value, const QString& objectName,
                                   const QString& caption, bool selectable) {
        auto* line = new QHBoxLayout;
        auto* label = styledLabel(title, TextStyle::callout, Hierarchy::primary);
        label->setWordWrap(false);
        line->addWidget(label);
        line->addStretch(1);
        auto* shown = styledLabel(value, TextStyle::callout, Hierarchy::secondary);
        shown->setWordWrap(false);
        shown->setObjectName(objectName);
        // Lets the user select and copy the value, as for the API address; the environment's name
        // stays plain text.
        if (selectable) shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line->addWidget(shown);
        content->addLayout(line);
        content->addWidget(styledLabel(caption, TextStyle::caption, Hierarchy::secondary));
    };
    addLine(localized("Environment"), model_->environmentName(), "settings.server.environment",
            localized("Build scheme determines the active environment."), false);
    content->addWidget(groupDivider());
    addLine(localized("API Base URL"), model_->apiBaseURL(), "settings.server.apiBaseURL",
            localized("Read-only. Determined by the active build scheme."), true);
    return group;
}

QWidget* SettingsWindow::feedbackGroup() {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized("Feedback"), "settings.group.feedback", 8, &content);
    content->addWidget(styledLabel(localized("Tell us what's working or broken. Your feedback shapes the roadmap."),
                                   TextStyle::body, Hierarchy::secondary));
    auto* button = new QPushButton(localized("Send Feedback"));
    button->setObjectName("settings.sendFeedback");
    // Called without a check because the constructor builds this group only when
    // `openFeedbackSheet` is set. The window passes itself as the sheet's parent.
    connect(button, &QPushButton::clicked, this, [this] { options_.openFeedbackSheet(this); });
    content->addWidget(button, 0, Qt::AlignLeft);
    return group;
}

QWidget* SettingsWindow::environmentGroup() {
    QVBoxLayout* content = nullptr;
    auto* group = settingsGroup(localized("Environment"), "settings.group.environment", 8, &content);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The stretch factor of 1 gives the text the spare width, and the button keeps its own size
    // beside it.
    row->addWidget(styledLabel(localized("Check Xcode and the Android SDK, see which paths are in use, and point the app "
                                         "at a different install."),
                               TextStyle::body, Hierarchy::secondary),
                   1, Qt::AlignTop);
    auto* button = new QPushButton(localized("Open Environment"));
    button->setObjectName("settings.openEnvironment");
    // As with feedback, the constructor's test on `openEnvironmentPanel` is what allows the
    // unchecked call.
    connect(button, &QPushButton::clicked, this, [this] { options_.openEnvironmentPanel(); });
    row->addWidget(button, 0, Qt::AlignTop);
    content->addLayout(row);
    return group;
}

QWidget* SettingsWindow::resetRow() {
    auto* widget = new QWidget;
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* button = new QPushButton(localized("Reset All to Defaults"));
    button->setObjectName("settings.resetAll");
    // The click resets nothing. It makes the model ask for a confirmation, and only
    // `confirmReset`, called from that dialog, goes on with the reset.
    connect(button, &QPushButton::clicked, this, [this] { model_->requestReset(); });
    row->addWidget(button);
    return widget;
}

// Copies the model's values into the controls and can be called at any time after construction.
// The setters used here emit neither `clicked`, `activated` nor `editingFinished`, so a refresh
// never writes a setting and cannot set off another one.
void SettingsWindow::refresh() {
    const auto languages = model_->languages();
    // If the current language is not among the selectable ones, the picker stays where it was.
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == model_->language()) language_->setCurrentIndex(static_cast<int>(i));
    allowMultiple_->setChecked(model_->allowMultipleEmulators());
    stopOnClose_->setChecked(model_->stopEmulatorOnDriverWindowClose());
    lockPrefilled_->setChecked(model_->lockPrefilledRunWizardFields());
    // A field being typed in keeps its text until the edit finishes.
    for (const auto& [setting, field] : fields_)
        if (!field->isModified()) field->setText(model_->numberText(setting));
}

// The Confirmation is filled by position: title, text, informative text, confirm title, object
// name, then the two callbacks. The first five are all strings, so swapping two of them would
// still compile.
void SettingsWindow::presentMultiEmulatorWarning() {
    presentConfirmation(
        this, {localized("Allow more than one emulator at a time?"), localized("Allow more than one emulator at a time?"),
               localized("Each emulator uses several GB of RAM (often 6–8 GB). Running several at once can exhaust your "
                         "computer's memory, push it into swap, and slow everything down. Parallel test runs aren't "
                         "supported yet — this option only stops shutting down leftover emulators."),
               localized("Enable anyway"), "settings.multiEmulatorAlert", [this] { model_->confirmMultipleEmulators(); },
               [this] { model_->dismissMultipleEmulatorWarning(); }});
}

void SettingsWindow::presentRestartAlert() {
    // The `ui::` is needed: inside this class the bare name finds the member function, which takes
    // no arguments, and hides the free one.
    ui::presentRestartAlert(this, localized("The application needs to restart for the changes to take effect."),
                            [this] { model_->restartNow(); },
                            [this] {
                                // The flag is tested first, so an alert that closes after the
                                // model has already dropped it does not dismiss it twice.
                                if (model_->restartAlertShown()) model_->dismissRestartAlert();
                            });
}

// The empty third field means no informative text, which `presentConfirmation` then leaves unset.
void SettingsWindow::presentResetConfirmation() {
    presentConfirmation(this, {localized("Reset All to Defaults"), localized("Reset all settings to defaults? The app will restart."),
                               {}, localized("Reset All to Defaults"), "settings.resetConfirmation",
                               [this] { model_->confirmReset(); }, [this] { model_->cancelReset(); }});
}

} // namespace kelvora::ui
