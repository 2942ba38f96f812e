/*
 * Builds the dialog that edits a pending rerun and keeps its widgets and the session rerun handler
 * in step in both directions. User input goes straight into a handler field; the field's change
 * signal comes back through the poster, and a render method copies the current value into the
 * widgets. Showing a value must therefore not count as input, or it would be written back. Run and
 * Cancel do not close the dialog: both call the handler, and the relay on `showRerunSheet` ends it
 * once that flag falls.
 */
#include "ui/rerun/RerunConfigSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/AppSettings.h"
#include "runqueue/SessionRerunHandler.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {

QLabel* rerunCalloutLabel(const QString& text, bool secondary = false) {
    auto* label = new QLabel(text);
    // QLabel otherwise guesses the format, and a file or test name that looks like markup would be
    // rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::font(TextStyle::callout));
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The values are page indexes of `avdStack_`, so they must match the order of the constructor's
// `addWidget` calls on it.
enum AvdPage { pickerPage = 0, discoveringPage = 1, nonePage = 2 };

} // namespace

std::optional<std::int64_t> RerunConfigSheet::parseTimeout(const QString& text) {
    bool ok = false;
    // The default locale decides what is a number, group separators included: in US English
    // "1,800" gives 1800. Empty text, "0", "86401" and "12.5" give no value, and neither does a
    // number too large for the type, because `ok` is then false.
    const qlonglong value = QLocale().toLongLong(text.trimmed(), &ok);
    if (!ok || value < minTimeout || value > maxTimeout) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// An AVD without a recorded image directory counts as not Google Play. A directory such as
// "system-images/android-34/google_apis_playstore/x86_64" matches.
bool RerunConfigSheet::isGooglePlayImage(const AvdInfo& avd) {
    return QString::fromStdString(avd.systemImageDir.value_or(std::string()))
        .contains(QStringLiteral("playstore"), Qt::CaseInsensitive);
}

// Builds the widgets, then subscribes to the handler, then renders once. The render methods
// dereference the widget members, so these must exist before a change arrives; rendering last
// picks up a change made during construction.
RerunConfigSheet::RerunConfigSheet(SessionRerunHandler& handler, AppSettings& settings, QWidget* parent)
    : QDialog(parent), handler_(handler), settings_(settings) {
    setObjectName("rerunSheet");
    setWindowTitle(localized("Run Again"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(420, 480);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto* title = new QLabel(localized("Run Again"));
    title->setObjectName("rerunSheet.title");
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto* sessionBox = new QGroupBox(localized("Session"));
    sessionBox->setObjectName("rerunSheet.session");
    auto* sessionForm = new QFormLayout(sessionBox);
    sessionForm->setVerticalSpacing(6);
    application_ = rerunCalloutLabel({});
    application_->setObjectName("rerunSheet.application");
    file_ = rerunCalloutLabel({});
    file_->setObjectName("rerunSheet.file");
    testCase_ = rerunCalloutLabel({});
    testCase_->setObjectName("rerunSheet.testCase");
    caseCaption_ = rerunCalloutLabel(localized("Test Case"), true);
    sessionForm->addRow(rerunCalloutLabel(localized("Application"), true), application_);
    sessionForm->addRow(rerunCalloutLabel(localized("Test File"), true), file_);
    sessionForm->addRow(caseCaption_, testCase_);
    sessionBox_ = sessionBox;
    column->addWidget(sessionBox);

    auto* avdBox = new QGroupBox(localized("AVD (Android Virtual Device)"));
    avdBox->setObjectName("rerunSheet.avd");
    auto* avdColumn = new QVBoxLayout(avdBox);
    avdStack_ = new QStackedWidget;
    avdStack_->setObjectName("rerunSheet.avdState");
    auto* pickerRow = new QWidget;
    auto* pickerLayout = new QHBoxLayout(pickerRow);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addWidget(rerunCalloutLabel(localized("Select AVD")));
    picker_ = new QComboBox;
    picker_->setObjectName("rerunSheet.avdPicker");
    // `activated` fires only for a choice made by the user, so filling the picker in `renderAvds`
    // does not come back here as a selection.
    connect(picker_, qOverload<int>(&QComboBox::activated), this, [this](int index) { pickerChosen(index); });
    pickerLayout->addWidget(picker_, 1);
    avdStack_->addWidget(pickerRow);
    auto* discoveringRow = new QWidget;
    auto* discoveringLayout = new QHBoxLayout(discoveringRow);
    discoveringLayout->setContentsMargins(0, 0, 0, 0);
    discoveringLayout->setSpacing(6);
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(16, 16);
    discoveringLayout->addWidget(progress);
    auto* discovering = rerunCalloutLabel(localized("Discovering emulators…"), true);
    discovering->setObjectName("rerunSheet.discovering");
    discoveringLayout->addWidget(discovering, 1);
    avdStack_->addWidget(discoveringRow);
    auto* none = rerunCalloutLabel(localized("No AVDs available — check Setup"), true);
    none->setObjectName("rerunSheet.noAvds");
    avdStack_->addWidget(none);
    avdColumn->addWidget(avdStack_);
    wipe_ = new QCheckBox(localized("Wipe data before run"));
    wipe_->setObjectName("rerunSheet.wipe");
    wipe_->setFont(Theme::font(TextStyle::callout));
    connect(wipe_, &QCheckBox::toggled, this, [this](bool on) { handler_.wipeData.set(on); });
    avdColumn->addWidget(wipe_);
    column->addWidget(avdBox);

    auto* optionsBox = new QGroupBox(localized("Session Options"));
    optionsBox->setObjectName("rerunSheet.options");
    auto* optionsColumn = new QVBoxLayout(optionsBox);
    keepAlive_ = new QCheckBox(localized("Keep alive"));
    keepAlive_->setObjectName("rerunSheet.keepAlive");
    keepAlive_->setFont(Theme::font(TextStyle::callout));
    connect(keepAlive_, &QCheckBox::toggled, this, [this](bool on) { handler_.keepAlive.set(on); });
    optionsColumn->addWidget(keepAlive_);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(rerunCalloutLabel(localized("Session Timeout (seconds)")));
    timeoutRow->addStretch(1);
    timeout_ = new QLineEdit;
    timeout_->setObjectName("rerunSheet.timeout");
    timeout_->setFixedWidth(80);
    timeout_->setAlignment(Qt::AlignRight);
    // `textEdited` does not fire for `setText`, so `renderTimeout` can rewrite the field without
    // writing the value back.
    connect(timeout_, &QLineEdit::textEdited, this, [this](const QString& text) { timeoutEdited(text); });
    timeoutRow->addWidget(timeout_);
    optionsColumn->addLayout(timeoutRow);
    column->addWidget(optionsBox);

    error_ = new QLabel;
    error_->setObjectName("rerunSheet.error");
    error_->setWordWrap(true);
    error_->setFont(Theme::font(TextStyle::callout));
    Theme::follow(error_, [this] { Theme::setForeground(error_, Theme::color(NamedColor::red)); });
    error_->hide();
    column->addWidget(error_);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* cancelButton = new QPushButton(localized("Cancel"));
    cancelButton->setObjectName("rerunSheet.cancel");
    // Push buttons in a dialog are auto-default, so with the focus on Cancel the Return key would
    // press it; this keeps Return on Run.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    auto* runButton = new QPushButton(localized("Run"));
    runButton->setObjectName("rerunSheet.run");
    runButton->setDefault(true);
    connect(runButton, &QPushButton::clicked, this, [this] { run(); });
    buttons->addWidget(runButton);
    column->addLayout(buttons);

    connections_.push_back(poster_.relay(handler_.rerunSession.changed, [this](const auto&) { renderSession(); }));
    connections_.push_back(poster_.relay(handler_.availableAvds.changed, [this](const auto&) { renderAvds(); }));
    connections_.push_back(poster_.relay(handler_.isDiscoveringAvds.changed, [this](bool) { renderAvds(); }));
    connections_.push_back(poster_.relay(handler_.selectedAvd.changed,
                                         [this](const std::optional<AvdInfo>& avd) { avdChanged(avd); }));
    connections_.push_back(poster_.relay(handler_.wipeData.changed, [this](bool) { renderOptions(); }));
    connections_.push_back(poster_.relay(handler_.keepAlive.changed, [this](bool) { renderOptions(); }));
    connections_.push_back(poster_.relay(handler_.sessionTimeout.changed, [this](std::int64_t) { renderTimeout(); }));
    connections_.push_back(poster_.relay(handler_.showRerunSheet.changed, [this](bool shown) {
        if (shown || closing_) return;
        // Set before `done`, so that a `reject` arriving while the dialog ends goes to the base
        // class instead of cancelling the rerun. The result is Accepted however the flag was
        // lowered, so it does not tell Run from Cancel.
        closing_ = true;
        closeRootWarning(false);
        done(QDialog::Accepted);
    }));

    renderSession();
    renderAvds();
    renderOptions();
    renderTimeout();
}

// Drops the subscriptions before any member or child widget is destroyed, so that no further
// handler change is relayed to a half-destroyed sheet.
RerunConfigSheet::~RerunConfigSheet() { connections_.clear(); }

void RerunConfigSheet::showError(const QString& text) {
    error_->setText(text);
    error_->show();
}

void RerunConfigSheet::renderSession() {
    const auto session = handler_.rerunSession.get();
    sessionBox_->setVisible(session.has_value());
    if (!session) return;
    application_->setText(qs(session->applicationName));
    file_->setText(qs(session->fileName));
    const bool hasCase = session->testCaseName.has_value();
    caseCaption_->setVisible(hasCase);
    testCase_->setVisible(hasCase);
    testCase_->setText(qs(session->testCaseName.value_or(std::string())));
}

void RerunConfigSheet::renderAvds() {
    const auto avds = handler_.availableAvds.get();
    // Known AVDs win over a running discovery: the picker shows as soon as the list has an entry,
    // and the discovering page appears only while the list is empty.
    if (!avds.empty()) avdStack_->setCurrentIndex(pickerPage);
    else avdStack_->setCurrentIndex(handler_.isDiscoveringAvds.get() ? discoveringPage : nonePage);
    const QSignalBlocker blocker(picker_);
    picker_->clear();
    picker_->addItem(localized("— None —"));
    const auto selected = handler_.selectedAvd.get();
    // Row 0 is "None", so the AVD at index i sits in row i + 1: a selected third AVD (i = 2) shows
    // row 3, which `pickerChosen` maps back to index 2. A selection missing from the list shows as
    // "None" while the handler keeps it.
    int current = 0;
    for (std::size_t i = 0; i < avds.size(); ++i) {
        picker_->addItem(qs(avds[i].displayName));
        if (selected && avds[i] == *selected) current = static_cast<int>(i) + 1;
    }
    picker_->setCurrentIndex(current);
}

void RerunConfigSheet::renderOptions() {
    // `toggled` also fires for `setChecked`, so without the blockers showing a handler value would
    // write it back into the handler.
    const QSignalBlocker wipeBlocker(wipe_);
    const QSignalBlocker keepBlocker(keepAlive_);
    wipe_->setChecked(handler_.wipeData.get());
    keepAlive_->setChecked(handler_.keepAlive.get());
}

void RerunConfigSheet::renderTimeout() {
    timeout_->setPlaceholderText(QString::asprintf("%lld", static_cast<long long>(settings_.defaultSessionTimeout.get())));
    const std::int64_t value = handler_.sessionTimeout.get();
    // A text that already reads as the value (being typed) stays as typed.
    if (parseTimeout(timeout_->text()) == value) return;
    // Reached when the field is empty, unreadable or holds another number. In US English 1800 is
    // written as "1,800"; doing that to a "1800" still being typed would move the cursor.
    timeout_->setText(QLocale().toString(static_cast<qlonglong>(value)));
}

// Runs for each relayed change of the selection, not only for one made in the picker. The picker
// is brought up to date first; the warning then needs an AVD, a Google Play image and a script
// that needs adb root.
void RerunConfigSheet::avdChanged(const std::optional<AvdInfo>& avd) {
    renderAvds();
    if (!avd || !isGooglePlayImage(*avd)) return;
    if (handler_.scriptNeedsAdbRoot()) showRootWarning();
}

void RerunConfigSheet::pickerChosen(int index) {
    const auto avds = handler_.availableAvds.get();
    // The list is read afresh and may be shorter than when the row was drawn; a row past its end
    // clears the selection instead of indexing out of range.
    if (index <= 0 || index > static_cast<int>(avds.size())) handler_.selectedAvd.set(std::nullopt);
    else handler_.selectedAvd.set(avds[static_cast<std::size_t>(index) - 1]);
}

void RerunConfigSheet::timeoutEdited(const QString& text) {
    // Anything but 1 to 86,400 seconds leaves the handler's value: 0 would end the run at once.
    if (const auto value = parseTimeout(text)) handler_.sessionTimeout.set(*value);
}

void RerunConfigSheet::showRootWarning() {
    if (rootWarning_) return;
    const auto avd = handler_.selectedAvd.get();
    auto* alert = new QMessageBox(this);
    alert->setObjectName("rerunSheet.rootWarning");
    // Qt deletes the alert once it closes, so `rootWarning_` must not outlive that; both buttons
    // lead to `closeRootWarning`, which empties it.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(localized("This emulator may skip clock steps"));
    alert->setInformativeText(
        localized("“%@” is a Google Play image, where adb root is unavailable. Clock bricks (set time, date, or "
                  "timezone) need an AOSP or Google APIs image and will be skipped during the run.",
                  {RunTextArg(avd ? avd->displayName : std::string())}));
    auto* keep = alert->addButton(localized("Continue anyway"), QMessageBox::AcceptRole);
    keep->setObjectName("rerunSheet.rootWarning.continue");
    auto* other = alert->addButton(localized("Choose another emulator"), QMessageBox::RejectRole);
    other->setObjectName("rerunSheet.rootWarning.chooseAnother");
    // Escape acts as this button, so dismissing the warning that way also clears the AVD choice.
    alert->setEscapeButton(other);
    connect(keep, &QPushButton::clicked, this, [this] { closeRootWarning(false); });
    connect(other, &QPushButton::clicked, this, [this] { closeRootWarning(true); });
    rootWarning_ = alert;
    alert->open();
}

void RerunConfigSheet::closeRootWarning(bool clearAvd) {
    if (auto* alert = std::exchange(rootWarning_, nullptr)) alert->close();
    // A cleared selection comes back through the relay as `avdChanged` with no AVD, which puts the
    // picker on "None" and raises no new warning.
    if (clearAvd) handler_.selectedAvd.set(std::nullopt);
}

void RerunConfigSheet::cancel() {
    logger_.info("🖱️ User tapped 'Cancel' in rerun sheet");
    handler_.cancelRerun();
}

void RerunConfigSheet::run() {
    const auto avd = handler_.selectedAvd.get();
    logger_.info("🖱️ User tapped 'Run' in rerun sheet — avd=" + (avd ? avd->displayName : std::string("nil")) +
                 ", wipe=" + (handler_.wipeData.get() ? "true" : "false"));
    // Hidden before the call, so that a refusal shown through `showError` during `confirmRerun`
    // stays visible.
    error_->hide();
    handler_.confirmRerun();
}

void RerunConfigSheet::reject() {
    if (closing_) return QDialog::reject();
    cancel();
}

} // namespace kelvora::ui
