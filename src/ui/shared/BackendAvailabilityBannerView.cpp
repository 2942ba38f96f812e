/*
 * Lays out a row of icon, message, retry button and busy bar over a divider line, and fills it
 * from the model. A press goes to the model's retry(); both model signals and the theme callback
 * lead to render(), which reads the whole state anew, so the view keeps no copy of it. The model
 * is held by reference and has to outlive the view.
 */
#include "ui/shared/BackendAvailabilityBannerView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/BackendAvailabilityBannerModel.h"

namespace kelvora::ui {

BackendAvailabilityBannerView::BackendAvailabilityBannerView(BackendAvailabilityBannerModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("backendAvailabilityBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    row_ = new QWidget(this);
    row_->setObjectName(QStringLiteral("backendAvailabilityBanner.row"));
    // Lets the Window color that render() puts in the palette be painted; a plain child widget
    // would otherwise leave its background unfilled.
    row_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    icon_ = new QLabel(row_);
    icon_->setObjectName(QStringLiteral("backendAvailabilityBanner.icon"));
    message_ = new QLabel(row_);
    message_->setObjectName(QStringLiteral("backendAvailabilityBanner.message"));
    message_->setFont(Theme::font(TextStyle::callout));
    message_->setWordWrap(true);
    retry_ = new QPushButton(localized("Retry now"), row_);
    retry_->setObjectName(QStringLiteral("backendAvailabilityBanner.retry"));
    retry_->setFlat(true);
    retry_->setCursor(Qt::PointingHandCursor);
    progress_ = new QProgressBar(row_);
    progress_->setObjectName(QStringLiteral("backendAvailabilityBanner.progress"));
    // Equal bounds of 0 make a busy indicator with no percentage.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(16, 16);
    row->addWidget(icon_);
    row->addWidget(message_, 1);
    row->addWidget(retry_);
    row->addWidget(progress_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setObjectName(QStringLiteral("backendAvailabilityBanner.divider"));
    column->addWidget(row_);
    column->addWidget(divider);

    connect(retry_, &QPushButton::clicked, &model_, &BackendAvailabilityBannerModel::retry);
    connect(&model_, &BackendAvailabilityBannerModel::contentChanged, this, &BackendAvailabilityBannerView::render);
    connect(&model_, &BackendAvailabilityBannerModel::retryingChanged, this, &BackendAvailabilityBannerView::render);
    Theme::follow(this, [this] {
        // The accent color is written into the style sheet as text, so it has to be set again when
        // the theme changes; render() does the same for the icon and the background.
        retry_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 4px; color: %1; }")
                                  .arg(Theme::color(NamedColor::accent).name()));
        render();
    });
}

void BackendAvailabilityBannerView::render() {
    const auto variant = model_.variant();
    setVisible(variant != BackendAvailabilityBannerModel::Variant::none);
    // Button and bar follow the same flag in opposite ways, so exactly one of them shows in a
    // visible banner.
    retry_->setVisible(!model_.isRetrying());
    progress_->setVisible(model_.isRetrying());
    // While hidden, the icon, text and tint keep their last values; the next visible variant
    // overwrites them all.
    if (variant == BackendAvailabilityBannerModel::Variant::none) return;
    const bool asleep = variant == BackendAvailabilityBannerModel::Variant::asleep;
    const QColor color = Theme::color(asleep ? NamedColor::indigo : NamedColor::yellow);
    icon_->setPixmap(Icons::pixmap(model_.symbol().toStdString(), color, Icons::pixelSize(TextStyle::callout),
                                   devicePixelRatioF()));
    message_->setText(model_.message());
    QPalette palette = row_->palette();
    palette.setColor(QPalette::Window, Theme::color(asleep ? NamedColor::indigo : NamedColor::yellow, asleep ? 0.12 : 0.15));
    row_->setPalette(palette);
}

} // namespace kelvora::ui
