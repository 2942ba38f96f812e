/*
 * Builds the dialog's widget tree once, in the constructor, and from then on keeps it in step with
 * a shared model. User input goes to the model through its setters, the model's changed signal
 * runs render(), and render() copies the model's state back into the widgets, so the input
 * handlers don't touch other widgets themselves. Writes made by render() must not come back as
 * user input, which is why the handlers listen to user-only signals or compare values first. A
 * save that turns from false to true during render() queues the completion callback followed by
 * done(). Closing goes through done(), which cuts the model connection and resets the model, and
 * resetDone_ tells the destructor whether that has already happened.
 */
#include "ui/testfiles/AddTestFileInfoView.h"

#include <utility>

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "support/Text.h"
#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"
#include "ui/testfiles/TestFileWidgets.h"
#include "ui/testfiles/UrlDropTarget.h"

namespace kelvora::ui {

namespace {

// The label is returned without a parent, so the caller has to place it in a layout or box, which
// then takes ownership. The secondary colour is set inside a callback given to Theme::follow so
// that it can be applied again, while the font is set just once here and callers may replace it
// afterwards.
QLabel* captionLabel(const QString& text = {}, bool secondary = true) {
    auto* label = new QLabel(text);
    label->setFont(Theme::font(TextStyle::caption));
    label->setWordWrap(true);
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// The tint is a function and not a colour, so each run of the callback looks the colour up afresh.
// The callback keeps `symbol` as a bare pointer, so the text must live as long as the label;
// string literals do.
QLabel* symbolLabel(const char* symbol, std::function<QColor()> tint, TextStyle style = TextStyle::caption) {
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Theme::follow(label, [label, symbol, tint = std::move(tint), style] {
        label->setPixmap(Icons::pixmap(symbol, tint(), Icons::pixelSize(style), label->devicePixelRatioF()));
    });
    return label;
}

// A notice on a rounded tinted box: a symbol beside its content.
QFrame* tintedBox(const char* objectName, const char* symbol, NamedColor tint, double fill, QWidget* content) {
    auto* box = new QFrame;
    box->setObjectName(objectName);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(symbolLabel(symbol, [tint] { return Theme::color(tint); }), 0, Qt::AlignTop);
    row->addWidget(content, 1);
    // The callback holds `objectName` as a bare pointer too, and reads it whenever it runs, so
    // callers must pass text that outlives the box, such as a literal.
    Theme::follow(box, [box, tint, fill, objectName] {
        const QColor f = Theme::color(tint, fill);
        const QColor s = Theme::color(tint, 0.3);
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(%2,%3,%4,%5); border: 1px solid rgba(%6,%7,%8,%9); "
                                          "border-radius: 6px; }")
                               .arg(QString::fromUtf8(objectName))
                               .arg(f.red()).arg(f.green()).arg(f.blue()).arg(f.alphaF())
                               .arg(s.red()).arg(s.green()).arg(s.blue()).arg(s.alphaF()));
    });
    return box;
}

} // namespace

// The widget pointers have no initial values and render() uses nearly all of them, so the whole
// tree must be built before the model is connected and the first render() runs at the end.
AddTestFileInfoView::AddTestFileInfoView(std::shared_ptr<AddTestFileInfoViewModel> model, Completion onCompleted,
                                         std::function<void(const Uuid&)> onShowExisting, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), onCompleted_(std::move(onCompleted)),
      onShowExisting_(std::move(onShowExisting)) {
    setObjectName("addFile");
    setWindowTitle(localized("Add Test File"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* column = new QVBoxLayout(this);
    // The outer column has no margins so that the scroll area and the divider reach the dialog's
    // edges; the title, the sections and the footer each bring their own 24 pixel side margins.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QLabel(localized("Add Test File"));
    title->setObjectName("addFile.title");
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    title->setContentsMargins(24, 16, 24, 0);
    column->addWidget(title);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("addFile.scroll");
    // Lets the body take the viewport's width, so that the word-wrapped captions reflow when the
    // dialog is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(24, 16, 24, 8);
    sections->setSpacing(16);

    // 1. Application.
    auto* applicationBox = new QGroupBox(localized("Application"));
    auto* applicationLayout = new QVBoxLayout(applicationBox);
    // The order in which pages are added matters: page 0 is the "no applications" text and page 1
    // the picker, and renderApplications() switches between them by these numbers.
    applicationStack_ = new QStackedWidget;
    auto* noApplications =
        captionLabel(localized("No team applications registered yet. Please register an application first."));
    noApplications->setObjectName("addFile.noApplications");
    noApplications->setFont(Theme::font(TextStyle::callout));
    applicationStack_->addWidget(noApplications);
    applicationPicker_ = new QComboBox;
    applicationPicker_->setObjectName("addFile.application");
    applicationPicker_->setAccessibleName(localized("Application"));
    applicationStack_->addWidget(applicationPicker_);
    applicationLayout->addWidget(applicationStack_);
    sections->addWidget(applicationBox);
    // activated is emitted only when the user picks an entry, so the index set by
    // renderApplications() doesn't return here. Picking index 3 gives row 1, the second
    // application; index 0 gives row -2, which clears the selection. The upper bound covers a
    // model list that is shorter than the entries on display.
    connect(applicationPicker_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int row = index - 2; // the "Select…" entry and the separator come first
        const auto& apps = model_->applications();
        if (row >= 0 && row < static_cast<int>(apps.size())) model_->setSelectedApplication(apps[row]);
        else model_->setSelectedApplication(std::nullopt);
    });

    // 2. Branch kind.
    auto* branchBox = new QGroupBox(localized("Branch Kind"));
    auto* branchLayout = new QVBoxLayout(branchBox);
    branchLayout->setSpacing(6);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // A button group is exclusive by default, so the two checkable buttons act as one choice. The
    // button ids are the enum's own values, which lets idClicked cast an id back to a kind and
    // render() find the button for the model's kind.
    branchKinds_ = new QButtonGroup(this);
    for (const auto kind : {TestFileBranchKind::working, TestFileBranchKind::production}) {
        auto* segment = new QPushButton(localized(displayName(kind)));
        segment->setObjectName(QStringLiteral("addFile.branchKind.%1").arg(QString::fromUtf8(toRaw(kind).data())));
        segment->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and one with focus
        // would then take the Enter key. Turning this off here and on the other secondary buttons
        // leaves Enter to the Add button.
        segment->setAutoDefault(false);
        branchKinds_->addButton(segment, static_cast<int>(kind));
        segments->addWidget(segment);
    }
    segments->addStretch(1);
    branchLayout->addLayout(segments);
    branchLayout->addWidget(captionLabel(localized(
        "Working — feature/dev branch build (work-in-progress). Production — release branch build (visually approved).")));
    sections->addWidget(branchBox);
    // idClicked comes from a click and not from setChecked(), so render() can check a button
    // without calling the model again.
    connect(branchKinds_, &QButtonGroup::idClicked, this,
            [this](int id) { model_->setBranchKind(static_cast<TestFileBranchKind>(id)); });

    // 3. Build file.
    auto* fileBox = new UrlDropTarget<QGroupBox>([this](const QList<QUrl>& urls) { return model_->handleDrop(urls); },
                                                 localized("Build File"));
    fileBox->setObjectName("addFile.dropTarget");
    auto* fileLayout = new QVBoxLayout(fileBox);
    fileLayout->setSpacing(8);
    auto* fileRow = new QHBoxLayout;
    fileButton_ = new QPushButton;
    fileButton_->setObjectName("addFile.chooseFile");
    fileButton_->setAutoDefault(false);
    Theme::follow(fileButton_, [this] {
        fileButton_->setIcon(Icons::icon("doc.badge.plus", Theme::style(Hierarchy::primary), TextStyle::body));
    });
    // Nothing is read back here: whatever the picking changes in the model reaches the widgets
    // through render().
    connect(fileButton_, &QPushButton::clicked, this, [this] { model_->pickFile(); });
    fileHint_ = captionLabel();
    fileHint_->setObjectName("addFile.fileHint");
    fileRow->addWidget(fileButton_);
    fileRow->addWidget(fileHint_, 1);
    fileLayout->addLayout(fileRow);

    // Holds everything known about the picked file and is shown or hidden as one. The hashing and
    // checksum rows are its children, so they stay out of sight while it is hidden, whatever their
    // own flags say.
    facts_ = new QWidget;
    facts_->setObjectName("addFile.facts");
    auto* factsColumn = new QVBoxLayout(facts_);
    factsColumn->setContentsMargins(0, 0, 0, 0);
    factsColumn->setSpacing(8);
    factsColumn->addWidget(testfiles::divider());
    auto* factsRow = new QHBoxLayout;
    platformIcon_ = new QLabel;
    platformIcon_->setObjectName("addFile.platformIcon");
    factsRow->addWidget(platformIcon_, 0, Qt::AlignTop);
    auto* factsTexts = new QVBoxLayout;
    factsTexts->setSpacing(2);
    fileNameLabel_ = new QLabel;
    fileNameLabel_->setObjectName("addFile.fileName");
    factsTexts->addWidget(fileNameLabel_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    sizeLabel_ = captionLabel();
    sizeLabel_->setObjectName("addFile.size");
    sizeLabel_->setWordWrap(false);
    platformLabel_ = captionLabel();
    platformLabel_->setObjectName("addFile.platform");
    platformLabel_->setWordWrap(false);
    sizeRow->addWidget(sizeLabel_);
    sizeRow->addWidget(platformLabel_);
    sizeRow->addStretch(1);
    factsTexts->addLayout(sizeRow);
    factsRow->addLayout(factsTexts, 1);
    factsColumn->addLayout(factsRow);

    hashingRow_ = new QWidget;
    hashingRow_->setObjectName("addFile.hashing");
    auto* hashingColumn = new QVBoxLayout(hashingRow_);
    hashingColumn->setContentsMargins(0, 0, 0, 0);
    hashingColumn->setSpacing(4);
    auto* hashingTexts = new QHBoxLayout;
    hashingTexts->addWidget(captionLabel(localized("Hashing…"), false));
    hashingTexts->addStretch(1);
    percentLabel_ = captionLabel({}, false);
    percentLabel_->setObjectName("addFile.hashPercent");
    percentLabel_->setWordWrap(false);
    hashingTexts->addWidget(percentLabel_);
    hashingColumn->addLayout(hashingTexts);
    hashBar_ = new QProgressBar;
    // Progress is a fraction, and render() multiplies it by 1000, so the bar moves in tenths of a
    // percent: 0.5 becomes 500. Changing this range means changing that factor too.
    hashBar_->setRange(0, 1000);
    hashBar_->setTextVisible(false);
    hashBar_->setMaximumHeight(6);
    hashingColumn->addWidget(hashBar_);
    factsColumn->addWidget(hashingRow_);

    checksumRow_ = new QWidget;
    checksumRow_->setObjectName("addFile.checksumRow");
    auto* checksumLayout = new QHBoxLayout(checksumRow_);
    checksumLayout->setContentsMargins(0, 0, 0, 0);
    checksumLayout->addWidget(symbolLabel("checkmark.seal.fill", [] { return Theme::color(NamedColor::green); }));
    checksumLayout->addWidget(captionLabel(QStringLiteral("SHA-256")));
    checksumLabel_ = captionLabel();
    checksumLabel_->setObjectName("addFile.checksum");
    checksumLabel_->setWordWrap(false);
    // render() shortens the digest using this label's font metrics, so the monospaced font has to
    // be set before the first render().
    checksumLabel_->setFont(testfiles::monospacedFont(TextStyle::caption));
    checksumLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    checksumLayout->addWidget(checksumLabel_, 1);
    factsColumn->addWidget(checksumRow_);
    fileLayout->addWidget(facts_);
    sections->addWidget(fileBox);

    // 4. Metadata.
    metadataBox_ = new QGroupBox(localized("Auto-extracted metadata"));
    metadataBox_->setObjectName("addFile.metadata");
    // This layout stays empty here; renderMetadata() clears and refills it on each render, so a
    // widget added to it elsewhere would not survive.
    metadataRows_ = new QVBoxLayout(metadataBox_);
    metadataRows_->setSpacing(4);
    sections->addWidget(metadataBox_);

    // 5. Download address.
    auto* urlBox = new QGroupBox(localized("addFile.url.label"));
    auto* urlLayout = new QVBoxLayout(urlBox);
    urlLayout->setSpacing(4);
    urlField_ = new QLineEdit;
    urlField_->setObjectName("addFile.url");
    urlField_->setAccessibleName(QStringLiteral("https://…"));
    urlField_->setPlaceholderText(QStringLiteral("https://storage.example.com/builds/MyApp-1.4.2.ipa"));
    urlLayout->addWidget(urlField_);
    urlLayout->addWidget(captionLabel(localized("addFile.url.hint")));
    sections->addWidget(urlBox);
    // textEdited reports typing only, not setText(), so the address written by render() isn't sent
    // back to the model.
    connect(urlField_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setDownloadURL(text.toStdString()); });

    // 6. Description.
    auto* descriptionBox = new QGroupBox(localized("Description (optional)"));
    auto* descriptionLayout = new QVBoxLayout(descriptionBox);
    descriptionField_ = new QPlainTextEdit;
    descriptionField_->setObjectName("addFile.description");
    // Tab moves on to the next control instead of putting a tab character in the text, which keeps
    // the form usable from the keyboard.
    descriptionField_->setTabChangesFocus(true);
    descriptionField_->setMinimumHeight(60);
    descriptionField_->setMaximumHeight(100);
    descriptionLayout->addWidget(descriptionField_);
    sections->addWidget(descriptionBox);
    // Unlike textEdited above, textChanged also fires when the program sets the text. The
    // comparison keeps the model from being told a description it already has, which would
    // otherwise start another round of change and render.
    connect(descriptionField_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string text = descriptionField_->toPlainText().toStdString();
        if (text != model_->fileDescription()) model_->setFileDescription(text);
    });

    // 7.-9. Notices.
    noticeText_ = captionLabel({}, false);
    noticeText_->setObjectName("addFile.storageNoticeText");
    sections->addWidget(tintedBox("addFile.storageNotice", "exclamationmark.triangle.fill", NamedColor::orange, 0.1,
                                  noticeText_));
    deviceOnlyText_ = captionLabel({}, false);
    deviceOnlyText_->setObjectName("addFile.deviceOnlyText");
    deviceOnlyBox_ = tintedBox("addFile.deviceOnly", "exclamationmark.octagon.fill", NamedColor::red, 0.08,
                               deviceOnlyText_);
    sections->addWidget(deviceOnlyBox_);

    auto* errorContent = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorContent);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(4);
    errorText_ = captionLabel({}, false);
    errorText_->setObjectName("addFile.errorText");
    errorColumn->addWidget(errorText_);
    duplicateRow_ = new QWidget;
    duplicateRow_->setObjectName("addFile.duplicate");
    auto* duplicateLayout = new QHBoxLayout(duplicateRow_);
    duplicateLayout->setContentsMargins(0, 0, 0, 0);
    auto* duplicateNote = captionLabel(localized("An existing record holds this build."));
    duplicateNote->setFont(Theme::font(TextStyle::caption2));
    duplicateLayout->addWidget(duplicateNote, 1);
    auto* showExistingButton = new QPushButton(localized("Show Existing Record"));
    showExistingButton->setObjectName("addFile.showExisting");
    showExistingButton->setAutoDefault(false);
    // Decided once, at construction: without a handler there is nowhere to go, so the duplicate
    // note appears without its button.
    showExistingButton->setVisible(static_cast<bool>(onShowExisting_));
    connect(showExistingButton, &QPushButton::clicked, this, [this] { showExisting(); });
    duplicateLayout->addWidget(showExistingButton);
    errorColumn->addWidget(duplicateRow_);
    errorBox_ = tintedBox("addFile.error", "xmark.octagon.fill", NamedColor::red, 0.1, errorContent);
    sections->addWidget(errorBox_);
    sections->addStretch(1);
    scroll->setWidget(body);
    // The stretch gives spare height to the scroll area, so the footer stays at the bottom and
    // only the sections scroll.
    column->addWidget(scroll, 1);

    column->addWidget(testfiles::divider());
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 12);
    cancelButton_ = new QPushButton(localized("Cancel"));
    cancelButton_->setObjectName("addFile.cancel");
    cancelButton_->setAutoDefault(false);
    // Although the base class is named, reject() is virtual, so the override below runs and can
    // refuse while a submission is under way.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancelButton_);
    footer->addStretch(1);
    spinner_ = new QProgressBar;
    spinner_->setObjectName("addFile.spinner");
    // An empty range from 0 to 0 turns the bar into a busy indicator, as a submission has no
    // measured progress here.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(48, 8);
    footer->addWidget(spinner_);
    footer->addSpacing(8);
    addButton_ = new QPushButton(localized("Add"));
    addButton_->setObjectName("addFile.add");
    addButton_->setMinimumWidth(60);
    addButton_->setDefault(true);
    connect(addButton_, &QPushButton::clicked, this, [this] {
        // The button's enabled state dates from the last render(), so the model is asked again at
        // the moment of the click.
        if (model_->canSubmit()) model_->submit();
    });
    footer->addWidget(addButton_);
    column->addLayout(footer);

    connection_ = model_->changed.connect([this] { render(); });
    // Takes the model's current flag as the baseline before the first render(). If the model
    // already reported a finished save, starting from false would look like a new save and close
    // the dialog at once.
    lastSaveSucceeded_ = model_->saveSucceeded();
    render();
}

// Covers a dialog destroyed without passing through done(). The model is shared and may outlive
// the dialog, so the connection, whose callback uses `this`, is cut first; otherwise a change
// announced by reset() could render into an object being destroyed.
AddTestFileInfoView::~AddTestFileInfoView() {
    connection_.disconnect();
    if (!resetDone_) model_->reset();
}

// An address made only of whitespace counts as none, so typing a few spaces still gives the local
// notice.
QString AddTestFileInfoView::storageNotice(const std::string& downloadURL) {
    return text::trimWhitespaceAndNewlines(downloadURL).empty() ? localized("addFile.warning.local")
                                                                : localized("addFile.warning.cloud");
}

// The cast cuts off the fraction and does not round: 0.999 gives 99, so 100 appears only when
// progress reaches 1. The 64-bit type matches the %lld in the localized text.
QString AddTestFileInfoView::hashPercent(double progress) {
    return localized("%lld%%", std::vector<RunTextArg>{static_cast<std::int64_t>(progress * 100)});
}

// A dialog can receive several show events, for instance when hidden and shown again. shownOnce_
// limits the new baseline and the loading of applications to the first.
void AddTestFileInfoView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // A save that happened before the sheet was shown does not close it.
    lastSaveSucceeded_ = model_->saveSucceeded();
    // The return value, if there is one, isn't used: the picker is filled when the model announces
    // a change and render() finds new applications.
    model_->loadApplications();
}

// The window's close button also arrives here, since QDialog turns a close request into reject()
// and ignores the request if the dialog is still visible afterwards. When allowed, the base call
// goes on to the virtual done() below, where the model is reset.
void AddTestFileInfoView::reject() {
    if (model_->isSubmitting()) return; // Cancel and Escape wait for the submission
    QDialog::reject();
}

// Accepting and rejecting both end here. The flag is set first so that a nested call can't reset
// twice, and the connection is cut before reset() so that the emptied state is never rendered. The
// reset precedes QDialog::done(), so whoever waits for the result finds the model already reset.
// From then on the dialog no longer follows the model.
void AddTestFileInfoView::done(int result) {
    if (!resetDone_) {
        resetDone_ = true;
        connection_.disconnect();
        model_->reset();
    }
    QDialog::done(result);
}

// The id and the handler are copied before reject(), because closing resets the model that holds
// the id and may lead to the dialog's deletion, taking onShowExisting_ with it. After reject()
// only the local copies are used.
void AddTestFileInfoView::showExisting() {
    const auto id = model_->duplicateExistingId();
    if (!id || !onShowExisting_) return;
    const Uuid existing = *id;
    auto handler = onShowExisting_;
    reject();
    handler(existing);
}

void AddTestFileInfoView::renderApplications() {
    const auto& apps = model_->applications();
    std::vector<Uuid> ids;
    ids.reserve(apps.size());
    for (const auto& app : apps) ids.push_back(app.id);
    // The entries are rebuilt only when the sequence of ids differs from the last one shown, so
    // frequent renders, such as those during hashing, leave the picker alone. Both lists start
    // empty, so until applications arrive the picker has no entries and the stack shows page 0.
    if (ids != renderedApplications_) {
        renderedApplications_ = ids;
        const QSignalBlocker block(applicationPicker_);
        applicationPicker_->clear();
        applicationPicker_->addItem(localized("Select an application…"));
        // The separator takes up an index of its own, so applications start at 2. The offset here,
        // in the search below and in the activated handler must stay the same.
        applicationPicker_->insertSeparator(1);
        for (const auto& app : apps) applicationPicker_->addItem(QString::fromStdString(app.appName));
    }
    applicationStack_->setCurrentIndex(apps.empty() ? 0 : 1);
    // Index 0, the prompt, stands for no selection and also for a selected application that isn't
    // in the list. With the second application selected, i is 1 and the index 3, which the
    // activated handler turns back into row 1.
    int index = 0;
    if (const auto& selected = model_->selectedApplication()) {
        for (std::size_t i = 0; i < apps.size(); ++i)
            if (apps[i].id == selected->id) index = static_cast<int>(i) + 2;
    }
    if (applicationPicker_->currentIndex() != index) {
        const QSignalBlocker block(applicationPicker_);
        applicationPicker_->setCurrentIndex(index);
    }
}

void AddTestFileInfoView::renderMetadata() {
    auto& m = *model_;
    // takeAt() hands over the layout item but leaves its widget alive under its parent, so both
    // need disposal: the item at once, the widget through deleteLater() when control returns to
    // the event loop. The loop ends when takeAt() returns null for an empty layout.
    while (auto* item = metadataRows_->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
    const auto present = [](const std::optional<std::string>& v) { return v.has_value(); };
    const bool hasContent = m.isExtracting() || m.isCheckingArch() || present(m.bundleIdentifier()) ||
                            present(m.shortVersion()) || present(m.buildNumber()) || present(m.minimumOSVersion()) ||
                            !m.architectures().empty();
    // Without a picked file the box stays hidden, even if the model still holds metadata values.
    metadataBox_->setVisible(m.pickedFileURL().has_value() && hasContent);
    const auto activity = [this](const char* symbol, const QString& text) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(symbolLabel(symbol, [] { return Theme::style(Hierarchy::secondary); }));
        layout->addWidget(captionLabel(text), 1);
        metadataRows_->addWidget(row);
    };
    if (m.isExtracting()) activity("doc.text.magnifyingglass", localized("Reading Info.plist…"));
    if (m.isCheckingArch()) activity("cpu", localized("Checking architecture…"));
    // The separator is added only once there is text before it: "arm64" and "x86_64" become
    // "arm64, x86_64". An empty list leaves an empty string, which the row loop below skips.
    std::string archs;
    for (const auto& a : m.architectures()) archs += (archs.empty() ? "" : ", ") + a;
    // The order here is the order on screen, and each label also becomes part of its row's object
    // name, so rewording a label changes that name as well.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"Bundle ID", m.bundleIdentifier()}, {"Version", m.shortVersion()},       {"Build", m.buildNumber()},
        {"Min OS", m.minimumOSVersion()},    {"Architectures", std::optional(archs)},
    };
    for (const auto& [label, value] : rows) {
        // Skips both a missing value and an empty one. The architectures entry always holds a
        // value, so for it the empty test is the one that counts.
        if (!value || value->empty()) continue;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("addFile.metadata.%1").arg(QString::fromUtf8(label)));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* name = captionLabel(QString::fromUtf8(label));
        name->setFixedWidth(100);
        auto* text = captionLabel(QString::fromStdString(*value), false);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(name, 0, Qt::AlignTop);
        layout->addWidget(text, 1);
        metadataRows_->addWidget(row);
    }
}

// Brings all changing widgets up to date from the model on each call, without knowing what
// changed. It must therefore be harmless to repeat, and the editable fields are written only when
// they differ.
void AddTestFileInfoView::render() {
    auto& m = *model_;
    renderApplications();
    const bool submitting = m.isSubmitting();
    const bool hasApplication = m.selectedApplication().has_value();

    // button() returns null when no button has the model's kind as its id, in which case the
    // current check mark is left as it is.
    if (auto* checked = branchKinds_->button(static_cast<int>(m.branchKind())); checked && !checked->isChecked())
        checked->setChecked(true);
    for (auto* button : branchKinds_->buttons()) button->setEnabled(!submitting);

    fileButton_->setText(m.pickedFileURL() ? localized("Change file…") : localized("Choose file…"));
    fileButton_->setEnabled(hasApplication && !submitting);
    fileHint_->setText(hasApplication ? localized("Allowed: .apk, .app, .ipa — or drag a file here")
                                      : localized("Select an application first."));

    facts_->setVisible(m.fileName().has_value());
    if (m.fileName()) {
        const QString name = QString::fromStdString(*m.fileName());
        // Shortens the name in the middle to at most 420 pixels, so its beginning and its
        // extension stay readable; the tooltip carries the full name.
        fileNameLabel_->setText(fileNameLabel_->fontMetrics().elidedText(name, Qt::ElideMiddle, 420));
        fileNameLabel_->setToolTip(name);
        sizeLabel_->setVisible(m.fileSizeBytes().has_value());
        if (m.fileSizeBytes()) sizeLabel_->setText(formatByteCount(*m.fileSizeBytes()));
        platformLabel_->setVisible(m.detectedPlatform().has_value());
        if (m.detectedPlatform()) platformLabel_->setText(QString::fromUtf8(displayName(*m.detectedPlatform()).data()));
        // Receives the optional itself, so the case of a platform not yet detected is left to
        // platformSymbol().
        const char* symbol = testfiles::platformSymbol(m.detectedPlatform());
        platformIcon_->setProperty("symbol", QString::fromUtf8(symbol));
        platformIcon_->setPixmap(Icons::pixmap(symbol, Theme::style(Hierarchy::secondary),
                                               Icons::pixelSize(TextStyle::title3), devicePixelRatioF()));
    }
    hashingRow_->setVisible(m.isHashing());
    percentLabel_->setText(hashPercent(m.hashProgress()));
    hashBar_->setValue(static_cast<int>(m.hashProgress() * 1000));
    // A digest is held back while hashing runs, so the progress row and the checksum row are never
    // shown together.
    checksumRow_->setVisible(!m.isHashing() && m.checksum().has_value());
    if (m.checksum()) {
        const QString digest = QString::fromStdString(*m.checksum());
        checksumLabel_->setText(checksumLabel_->fontMetrics().elidedText(digest, Qt::ElideMiddle, 360));
        checksumLabel_->setToolTip(digest);
    }
    renderMetadata();

    // setText() moves the cursor to the end, so writing on every render would disturb someone
    // typing in the middle of the address. The comparison limits it to text that really differs.
    if (urlField_->text().toStdString() != m.downloadURL()) urlField_->setText(QString::fromStdString(m.downloadURL()));
    // setPlainText() also resets the cursor and the undo history, so it too runs only on a
    // difference. The blocker keeps the resulting textChanged from reaching the handler that
    // writes to the model.
    if (descriptionField_->toPlainText().toStdString() != m.fileDescription()) {
        const QSignalBlocker block(descriptionField_);
        descriptionField_->setPlainText(QString::fromStdString(m.fileDescription()));
    }
    noticeText_->setText(storageNotice(m.downloadURL()));

    deviceOnlyBox_->setVisible(m.isSimulatorCompatible() == false);
    // The model's own warning takes precedence and the fixed sentence is the fallback. The text is
    // set even while the box is hidden.
    deviceOnlyText_->setText(m.deviceOnlyWarning()
                                 ? QString::fromStdString(*m.deviceOnlyWarning())
                                 : QStringLiteral("This iOS build targets a physical device only — it won't run on "
                                                  "the iOS Simulator. The record will still be created."));
    errorBox_->setVisible(m.validationError().has_value());
    if (m.validationError()) errorText_->setText(QString::fromStdString(*m.validationError()));
    // The row sits inside the error box, so an existing id matters only together with an error
    // message.
    duplicateRow_->setVisible(m.validationError().has_value() && m.duplicateExistingId().has_value());

    cancelButton_->setEnabled(!submitting);
    spinner_->setVisible(submitting);
    addButton_->setEnabled(m.canSubmit());

    const bool saved = m.saveSucceeded();
    // Acts on a change of the flag, not on its value. Storing the new value before queuing means
    // that another render() before the queued call runs sees no change and queues no second close.
    // A change back to false only prepares for the next save.
    if (saved != lastSaveSucceeded_) {
        lastSaveSucceeded_ = saved;
        // Closed after the model's notification has gone round, never inside it.
        if (saved) {
            // Passing `this` as the context object ties the queued call to the dialog: if the
            // dialog is destroyed first, Qt drops the call.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Must come before done(), which resets the model the notice is read from.
                    // With no callback set, the dialog still closes.
                    if (onCompleted_) onCompleted_(model_->completionNotice());
                    done(QDialog::Accepted);
                },
                Qt::QueuedConnection);
        }
    }
}

} // namespace kelvora::ui
