/*
 * Builds the prompt for uploading a session by hand and keeps its upload from being started twice.
 * The constructor picks the texts from the reason, adds a failure block if there is a detail, and
 * ends with either a lone OK button or Cancel and Upload. Buttons and keys both go through
 * upload() and cancel(), so the same guard covers both routes. upload() marks the prompt busy and
 * gives the host a callback that clears the mark.
 */
#include "ui/upload/ManualUploadActionView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/team/TeamFormatting.h"
#include "ui/upload/PopoverKeys.h"

namespace kelvora::ui {

namespace {

// The label starts without a parent; adding it to the column layout hands it to the prompt, which
// then deletes it.
QLabel* promptLabel(const QString& text, TextStyle style, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(Theme::font(style));
    label->setWordWrap(true);
    return label;
}

} // namespace

QString ManualUploadActionView::title(LocalOnlyReason reason) {
    switch (reason) {
    case LocalOnlyReason::noArtifacts: return localized("Nothing to upload");
    case LocalOnlyReason::retry: return localized("Retry upload?");
    // The reasons for which automatic upload was skipped share this question; only the explanation
    // tells them apart.
    default: return localized("Upload to cloud?");
    }
}

QString ManualUploadActionView::explanation(LocalOnlyReason reason) {
    switch (reason) {
    case LocalOnlyReason::settingsOff:
        return localized(
            "Automatic upload was turned off when this session ended. Upload this session's artifacts now.");
    case LocalOnlyReason::standaloneSession:
        return localized("This was a standalone run with no linked test case, so it wasn't uploaded automatically. "
                         "Upload it to share with your team.");
    case LocalOnlyReason::draftScript:
        return localized(
            "This session ran a draft script, so it wasn't uploaded automatically. Upload it to share with your team.");
    case LocalOnlyReason::noArtifacts: return localized("This session left no artifacts to upload.");
    case LocalOnlyReason::retry:
        return localized("The previous upload didn't finish. Try uploading the remaining artifacts again.");
    case LocalOnlyReason::notQueued:
        return localized(
            "This session hasn't been uploaded yet — the run was stopped or interrupted before the upload step.");
    }
    // Reached when the reason matches no case above; the explanation label is then empty.
    return {};
}

QString ManualUploadActionView::lastAttemptLabel(const UploadFailureDetail& detail, TimePoint now) {
    if (!detail.occurredAt) return localized("Last attempt failed:");
    return localized("Last attempt failed %@:", std::vector<RunTextArg>{formatRelativeNamed(*detail.occurredAt, now).toStdString()});
}

ManualUploadActionView::ManualUploadActionView(Uuid sessionId, LocalOnlyReason reason, Upload onUpload,
                                               std::function<void()> onCancel,
                                               std::optional<UploadFailureDetail> failureDetail, TimePoint now,
                                               QWidget* parent)
    : QWidget(parent), sessionId_(sessionId), reason_(reason), onUpload_(std::move(onUpload)),
      onCancel_(std::move(onCancel)) {
    setObjectName("manualUpload");
    setFixedWidth(320);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addWidget(promptLabel(title(reason), TextStyle::headline, "manualUpload.title"));
    auto* explanationLabel = promptLabel(explanation(reason), TextStyle::caption, "manualUpload.explanation");
    Theme::setForeground(explanationLabel, Theme::style(Hierarchy::secondary));
    column->addWidget(explanationLabel);
    if (failureDetail) {
        auto* divider = new QFrame;
        divider->setObjectName("manualUpload.divider");
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        // The relative time is worked out once from the `now` given to the constructor, so this
        // line does not age while the prompt stays open.
        auto* attempt = promptLabel(lastAttemptLabel(*failureDetail, now), TextStyle::caption2, "manualUpload.lastAttempt");
        Theme::setForeground(attempt, Theme::style(Hierarchy::secondary));
        column->addWidget(attempt);
        // lastError takes precedence and summary stands in when there is none. The server hint
        // below depends on the same field, so it appears with a lastError and never with a mere
        // summary.
        const auto& errorText = failureDetail->lastError ? *failureDetail->lastError : failureDetail->summary;
        auto* error = promptLabel(QString::fromStdString(errorText), TextStyle::caption, "manualUpload.error");
        // The error is foreign text: plain format keeps QLabel from reading it as markup, and
        // mouse selection lets the tester copy it.
        error->setTextFormat(Qt::PlainText);
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Theme::setForeground(error, Theme::color(NamedColor::red));
        column->addWidget(error);
        if (failureDetail->lastError) {
            auto* hint = promptLabel(localized("The server is reachable, so waiting won't fix this by itself. If retry "
                                               "fails the same way, the problem is on the server side — please report it."),
                                     TextStyle::caption, "manualUpload.serverHint");
            Theme::setForeground(hint, Theme::style(Hierarchy::secondary));
            column->addWidget(hint);
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // With nothing to upload, OK is just another way to cancel. uploadButton_ stays null on this
    // branch, which setInProgress has to allow for.
    if (reason == LocalOnlyReason::noArtifacts) {
        auto* ok = new QPushButton(localized("OK"));
        ok->setObjectName("manualUpload.ok");
        connect(ok, &QPushButton::clicked, this, [this] { cancel(); });
        buttons->addWidget(ok);
    } else {
        auto* cancelButton = new QPushButton(localized("Cancel"));
        cancelButton->setObjectName("manualUpload.cancel");
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        buttons->addWidget(cancelButton);
        uploadButton_ = new QPushButton(localized("Upload to cloud"));
        uploadButton_->setObjectName("manualUpload.upload");
        uploadButton_->setDefault(true);
        connect(uploadButton_, &QPushButton::clicked, this, [this] { upload(); });
        buttons->addWidget(uploadButton_);
    }
    // An empty function leaves Return and Enter unbound. Its type is spelled out so that both
    // branches of the conditional convert to std::function. The shortcut calls upload() without
    // asking whether the button is enabled, so a repeated Return is stopped by the guard in
    // upload().
    bindPopoverKeys(
        this, reason == LocalOnlyReason::noArtifacts ? std::function<void()>() : [this] { upload(); },
        [this] { cancel(); });
    column->addLayout(buttons);
}

void ManualUploadActionView::upload() {
    if (inProgress_ || reason_ == LocalOnlyReason::noArtifacts || !onUpload_) return;
    // Set before the host is called: if the host finishes at once, inside the call, the callback's
    // reset must come last, or the button would stay disabled.
    setInProgress(true);
    // The host may close the prompt while the upload still runs; the QPointer is null by then and
    // the late callback does nothing.
    onUpload_([self = QPointer<ManualUploadActionView>(this)] {
        if (self) self->setInProgress(false);
    });
}

void ManualUploadActionView::cancel() {
    // This works during an upload too, and it only tells the host; nothing here stops the running
    // upload.
    if (onCancel_) onCancel_();
}

void ManualUploadActionView::setInProgress(bool value) {
    inProgress_ = value;
    if (uploadButton_) uploadButton_->setEnabled(!value);
}

} // namespace kelvora::ui
