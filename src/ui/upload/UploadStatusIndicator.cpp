#include "ui/upload/UploadStatusIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

QColor tintColor(UploadIndicatorLook::Tint tint) {
    switch (tint) {
    case UploadIndicatorLook::Tint::plain: return Theme::style(Hierarchy::primary);
    case UploadIndicatorLook::Tint::secondary: return Theme::style(Hierarchy::secondary);
    case UploadIndicatorLook::Tint::orange: return Theme::color(NamedColor::orange);
    case UploadIndicatorLook::Tint::red: return Theme::color(NamedColor::red);
    case UploadIndicatorLook::Tint::yellow: return Theme::color(NamedColor::yellow);
    case UploadIndicatorLook::Tint::green: return Theme::color(NamedColor::green);
    }
    return Theme::style(Hierarchy::primary);
}

} // namespace

UploadIndicatorLook UploadStatusIndicator::look(const SessionUploadIconState& state) {
    using Case = SessionUploadIconState::Case;
    using Tint = UploadIndicatorLook::Tint;
    switch (state.kind) {
    case Case::uploading: return {true, {}, Tint::plain, {}};
    case Case::partial:
        return {false, "exclamationmark.icloud", Tint::orange,
                localized("%lld/%lld", {state.uploadedCount, state.totalCount})};
    case Case::failed: return {false, "exclamationmark.icloud.fill", Tint::red, {}};
    case Case::waitingForServer: return {false, "arrow.clockwise.icloud", Tint::orange, {}};
    case Case::none: return {};
    case Case::localOnly: return {false, "icloud.slash", Tint::secondary, {}};
    case Case::locked: return {false, "lock.icloud", Tint::orange, {}};
    case Case::awaitingDecision: return {false, "exclamationmark.circle", Tint::yellow, {}};
    case Case::inaccessible: return {false, "nosign", Tint::red, {}};
    case Case::uploaded: return {false, "checkmark.icloud", Tint::green, {}};
    case Case::waitingForEntity: return {false, "clock.badge.questionmark", Tint::orange, {}};
    }
    return {};
}

QString UploadStatusIndicator::helpText(const SessionUploadIconState& state) {
    using Case = SessionUploadIconState::Case;
    switch (state.kind) {
    case Case::uploading: return localized("Uploading artifacts to the cloud…");
    case Case::partial:
        return localized("Uploaded %lld of %lld artifacts. Click to retry the rest.",
                         {state.uploadedCount, state.totalCount});
    case Case::failed: return localized("Upload failed. Click to retry.");
    case Case::waitingForServer:
        return localized(
            "Server is unavailable. Artifacts are saved locally and will upload automatically. Click for details.");
    case Case::none: return {};
    case Case::localOnly: return localized("Kept on this Mac. Click for details.");
    case Case::locked: return localized("Sign in to upload artifacts to your team.");
    case Case::awaitingDecision: return localized("Some artifacts exceed the size limit. Click to choose an action.");
    case Case::inaccessible: return localized("You no longer have access to upload to this organization.");
    case Case::uploaded: return localized("All artifacts uploaded to the cloud.");
    case Case::waitingForEntity:
        return localized("Waiting for the test case to reach the server — the upload will resume on its own.");
    }
    return {};
}

UploadStatusIndicator::UploadStatusIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName("uploadStatusIndicator");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const int size = Icons::pixelSize(TextStyle::body);
    auto* spinner = new QProgressBar;
    spinner->setObjectName("uploadStatusIndicator.spinner");
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(size, size);
    spinner_ = spinner;
    symbol_ = new QLabel;
    symbol_->setObjectName("uploadStatusIndicator.symbol");
    symbol_->setFixedSize(size, size);
    count_ = new QLabel;
    count_->setObjectName("uploadStatusIndicator.count");
    count_->setFont(Theme::font(TextStyle::caption2));
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(count_, 0, Qt::AlignVCenter);
    Theme::follow(this, [this] { restyle(); });
}

void UploadStatusIndicator::setState(const SessionUploadIconState& state) {
    if (state == state_) return;
    state_ = state;
    restyle();
}

void UploadStatusIndicator::restyle() {
    const auto l = look(state_);
    spinner_->setVisible(l.spinner);
    symbol_->setVisible(!l.symbol.empty());
    if (!l.symbol.empty())
        symbol_->setPixmap(Icons::pixmap(l.symbol, tintColor(l.tint), symbol_->width(), symbol_->devicePixelRatioF()));
    count_->setVisible(!l.countText.isEmpty());
    count_->setText(l.countText);
    Theme::setForeground(count_, Theme::style(Hierarchy::secondary));
    setToolTip(helpText(state_));
}

} // namespace kelvora::ui
