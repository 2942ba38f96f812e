/*
 * Builds the dialog's widgets once in the constructor and from then on only copies model state
 * into them. Clicks and drops go straight to the model, whose change signal brings control back to
 * render(), so no handler here updates a widget itself. A successful save is noticed in render(),
 * which queues the completion callback and the close. The model's cleanup runs once, from done()
 * or else from the destructor, and the signal is disconnected before it.
 */
#include "ui/testfiles/AttachLocalFileSheet.h"

#include <algorithm>
#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/TestFileWidgets.h"
#include "ui/testfiles/UrlDropTarget.h"

namespace kelvora::ui {

namespace {

// A result row on a rounded tint of its colour.
QFrame* resultRow(const char* objectName, const char* symbol, NamedColor color, QLabel* text) {
    // Takes over `text` by putting it in the row's layout. Icon, text and tint are coloured
    // through theme callbacks instead of once here, so they can be redone when the theme changes.
    auto* row = new QFrame;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(testfiles::symbolLabel(symbol, [color] { return Theme::color(color); }, TextStyle::body), 0, Qt::AlignTop);
    text->setWordWrap(true);
    Theme::follow(text, [text, color] { Theme::setForeground(text, Theme::color(color)); });
    layout->addWidget(text, 1);
    // The callback keeps the raw `objectName` pointer, so callers must pass a string that outlives
    // the row, as the literals below do. Using the name in the selector keeps the background and
    // rounding on this frame and off the labels inside it.
    Theme::follow(row, [row, color, objectName] {
        const QColor fill = Theme::color(color, 0.1);
        row->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(%2,%3,%4,%5); border-radius: 6px; }")
                               .arg(QString::fromUtf8(objectName))
                               .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF()));
    });
    return row;
}

} // namespace

QString AttachLocalFileSheet::shortChecksum(const std::string& checksum) {
    const QString text = QString::fromStdString(checksum);
    // At 16 characters the two halves would already show everything, so an ellipsis would hide
    // nothing. A 64-digit SHA-256 comes out 17 characters long: 8, the ellipsis and 8.
    if (text.size() < 17) return text;
    return text.left(8) + QStringLiteral("…") + text.right(8);
}

// `model` must not be null, since it is read at once and in every render(). `onCompleted` may be
// empty; it is tested before the call.
AttachLocalFileSheet::AttachLocalFileSheet(std::shared_ptr<AttachLocalFileViewModel> model,
                                           std::function<void()> onCompleted, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), onCompleted_(std::move(onCompleted)) {
    setObjectName("attachFile");
    setWindowTitle(localized("Attach Local File"));
    setMinimumSize(minimumWidth, minimumHeight);
    const TestFileInfo& record = model_->testFileInfo();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* recordName = testfiles::addSheetHeader(*column, record.platform(), localized("Attach Local File"),
                                                 QString::fromStdString(record.fileName));
    recordName->setObjectName("attachFile.recordName");

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The whole scrolled body takes drops, not just the row with the button. handleDrop's answer,
    // true only for a file it took in, is passed back to the drop target.
    auto* body = new UrlDropTarget<QWidget>([this](const QList<QUrl>& urls) { return model_->handleDrop(urls); });
    body->setObjectName("attachFile.dropTarget");
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(14);
    auto* intro = testfiles::textLabel(localized("Download the file from the Team URL using your browser, then pick it here — or "
                                        "drag it onto this window. We'll verify the SHA-256 hash matches before saving."),
                              TextStyle::callout, testfiles::secondaryColor);
    intro->setWordWrap(true);
    sections->addWidget(intro);

    auto* teamBuild = new QFrame;
    teamBuild->setFrameShape(QFrame::StyledPanel);
    auto* teamLayout = new QVBoxLayout(teamBuild);
    teamLayout->setSpacing(4);
    teamLayout->addWidget(testfiles::textLabel(localized("Team Build"), TextStyle::headline));
    auto* teamName = new QLabel(QString::fromStdString(record.fileName));
    teamName->setFont(testfiles::monospacedFont(TextStyle::body));
    teamLayout->addWidget(teamName);
    teamLayout->addWidget(testfiles::textLabel(formatByteCount(record.fileSizeBytes), TextStyle::caption, testfiles::secondaryColor));
    // The model's canSave() makes the same demand: a record with no checksum, or an empty one,
    // gets no line here and can never enable Save.
    if (record.checksum && !record.checksum->empty()) {
        auto* expected = testfiles::textLabel(localized("Expected SHA-256: ") + shortChecksum(*record.checksum),
                                     TextStyle::caption, testfiles::secondaryColor);
        expected->setFont(testfiles::monospacedFont(TextStyle::caption));
        expected->setObjectName("attachFile.expected");
        expected->setToolTip(QString::fromStdString(*record.checksum));
        teamLayout->addWidget(expected);
    }
    sections->addWidget(teamBuild);

    auto* chooseRow = new QHBoxLayout;
    chooseRow->setSpacing(8);
    chooseButton_ = new QPushButton(localized("Choose File…"));
    chooseButton_->setObjectName("attachFile.choose");
    // Push buttons inside a QDialog are auto-default unless told otherwise, and a focused one
    // would then take the Enter key from Save.
    chooseButton_->setAutoDefault(false);
    Theme::follow(chooseButton_, [this] {
        chooseButton_->setIcon(Icons::icon("doc", Theme::style(Hierarchy::primary), TextStyle::body));
    });
    connect(chooseButton_, &QPushButton::clicked, this, [this] { model_->pickFile(); });
    pickedName_ = testfiles::textLabel({}, TextStyle::body, testfiles::secondaryColor);
    pickedName_->setObjectName("attachFile.pickedName");
    chooseRow->addWidget(chooseButton_);
    chooseRow->addWidget(pickedName_, 1);
    sections->addLayout(chooseRow);

    hashingRow_ = new QWidget;
    hashingRow_->setObjectName("attachFile.hashing");
    auto* hashingColumn = new QVBoxLayout(hashingRow_);
    hashingColumn->setContentsMargins(0, 0, 0, 0);
    hashingColumn->setSpacing(4);
    hashBar_ = new QProgressBar;
    // A thousand steps let the bar move in tenths of a percent, finer than the whole percents
    // written below it.
    hashBar_->setRange(0, 1000);
    hashBar_->setTextVisible(false);
    hashBar_->setMaximumHeight(6);
    hashingColumn->addWidget(hashBar_);
    auto* hashingTexts = new QHBoxLayout;
    hashPercent_ = testfiles::textLabel({}, TextStyle::caption, testfiles::secondaryColor);
    hashPercent_->setObjectName("attachFile.hashPercent");
    hashingTexts->addWidget(hashPercent_);
    hashingTexts->addStretch(1);
    auto* cancelHash = new QPushButton(localized("Cancel"));
    cancelHash->setObjectName("attachFile.cancelHashing");
    cancelHash->setAutoDefault(false);
    connect(cancelHash, &QPushButton::clicked, this, [this] { model_->cancelHashing(); });
    hashingTexts->addWidget(cancelHash);
    hashingColumn->addLayout(hashingTexts);
    sections->addWidget(hashingRow_);

    // Kept as a member because render() fills in the model's wording; the matching row below has a
    // fixed text and needs no such pointer.
    mismatchText_ = new QLabel;
    mismatchText_->setObjectName("attachFile.mismatchText");
    mismatchRow_ = resultRow("attachFile.mismatch", "exclamationmark.triangle.fill", NamedColor::red, mismatchText_);
    sections->addWidget(mismatchRow_);
    matchRow_ = resultRow("attachFile.match", "checkmark.seal.fill", NamedColor::green,
                          new QLabel(localized("File matches the Team record — ready to save.")));
    sections->addWidget(matchRow_);
    sections->addStretch(1);
    // The body already has its layout at this point, which QScrollArea needs to size the widget
    // properly. The scroll area now owns the body.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The callback clears the error in the model and leaves the banner alone; the resulting change
    // signal makes render() hide it.
    banner_ = new ErrorBannerView({}, [this] { model_->setErrorMessage(std::nullopt); });
    banner_->setObjectName("attachFile.error");
    column->addWidget(banner_);
    column->addWidget(testfiles::divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->setSpacing(8);
    cancelButton_ = new QPushButton(localized("Cancel"));
    cancelButton_->setObjectName("attachFile.cancel");
    cancelButton_->setAutoDefault(false);
    // reject() ends in the overridden done(), so cancelling also stops a running hash and ends
    // file access.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancelButton_);
    footer->addStretch(1);
    saveButton_ = new QPushButton(localized("Save"));
    saveButton_->setObjectName("attachFile.save");
    saveButton_->setDefault(true);
    connect(saveButton_, &QPushButton::clicked, this, [this] { model_->save(); });
    footer->addWidget(saveButton_);
    column->addLayout(footer);

    connection_ = model_->changed.connect([this] { render(); });
    // Read before the first render(), so a model that has already saved does not count as a new
    // success and close the sheet as it opens.
    lastSaveSucceeded_ = model_->saveSucceeded();
    // The signal reports only later changes, so the initial texts, visibility and enabled states
    // have to be set here.
    render();
}

// Covers a sheet destroyed without passing through done(). Disconnecting comes first because
// cleanup() can emit `changed`, which would call render() on a dialog being torn down.
AttachLocalFileSheet::~AttachLocalFileSheet() {
    connection_.disconnect();
    if (!cleanedUp_) model_->cleanup();
}

// Accepting, rejecting and closing the window all arrive here. The flag is set before the cleanup,
// so a second call or the destructor does not repeat it. Afterwards the sheet no longer follows
// its model, so one instance serves one showing.
void AttachLocalFileSheet::done(int result) {
    if (!cleanedUp_) {
        cleanedUp_ = true;
        connection_.disconnect();
        model_->cleanup();
    }
    QDialog::done(result);
}

// Rewrites everything from the model's current state, because the signal does not say what
// changed. It must therefore stay harmless when run repeatedly.
void AttachLocalFileSheet::render() {
    auto& m = *model_;
    const bool busy = m.isHashing() || m.isSaving();
    chooseButton_->setEnabled(!busy);
    pickedName_->setVisible(m.fileName().has_value());
    if (m.fileName()) {
        const QString name = QString::fromStdString(*m.fileName());
        // Cutting in the middle keeps both the start of the name and its extension visible within
        // 320 pixels; the tooltip holds the full name.
        pickedName_->setText(pickedName_->fontMetrics().elidedText(name, Qt::ElideMiddle, 320));
        pickedName_->setToolTip(name);
    }
    hashingRow_->setVisible(m.isHashing());
    // Clamped because QProgressBar ignores values outside its range. Both conversions below cut
    // off the fraction: 0.4567 puts the bar at 456 and the text at 45, and 100 appears only once
    // progress reaches 1.
    const double progress = std::clamp(m.hashProgress(), 0.0, 1.0);
    hashBar_->setValue(static_cast<int>(progress * 1000));
    hashPercent_->setText(localized("Hashing %lld%%", std::vector<RunTextArg>{static_cast<std::int64_t>(progress * 100)}));
    mismatchRow_->setVisible(m.checksumMismatchMessage().has_value());
    if (m.checksumMismatchMessage()) mismatchText_->setText(QString::fromStdString(*m.checksumMismatchMessage()));
    // canSave() is false during a save, so this row disappears while one runs. A record without a
    // checksum gets neither result row.
    matchRow_->setVisible(!m.checksumMismatchMessage() && m.canSave());
    banner_->setVisible(m.errorMessage().has_value());
    if (m.errorMessage()) banner_->setMessage(QString::fromStdString(*m.errorMessage()));
    cancelButton_->setEnabled(!m.isSaving());
    saveButton_->setText(m.isSaving() ? localized("Saving…") : localized("Save"));
    saveButton_->setEnabled(m.canSave());

    const bool saved = m.saveSucceeded();
    // Reacts to the change of the flag, not its value: renders that follow a success still see
    // true but must not queue another close.
    if (saved != lastSaveSucceeded_) {
        lastSaveSucceeded_ = saved;
        // Closed after the model's notification has gone round, never inside it.
        if (saved) {
            // Queued on `this`, so Qt drops the call if the sheet is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The callback runs while the sheet is still open and must not delete it,
                    // because done() is called on the same object next.
                    if (onCompleted_) onCompleted_();
                    done(QDialog::Accepted);
                },
                Qt::QueuedConnection);
        }
    }
}

} // namespace kelvora::ui
