/*
 * Paints an icon and, while a sweep plays, a slanted light band over it. Showing the widget or
 * clicking it leads to play(), which notes the start time and starts a repeating tick. Each tick
 * derives the progress from the clock and requests a repaint, and paintEvent draws the band from
 * that progress alone.
 */
#include "ui/about/GlintIcon.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "ui/base/ReduceMotion.h"

namespace kelvora::ui {

namespace {

constexpr double bandAngleDegrees = 28.0;

// An ease curve through the two ends, flat at neither (a cubic keyframe without given velocities).
double sweepCurve(double t) { return t * t * (3.0 - 2.0 * t); }

} // namespace

GlintIcon::GlintIcon(QPixmap image, int size, bool playsOnAppear, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), size_(size), playsOnAppear_(playsOnAppear), timer_(this, scheduler) {
    setFixedSize(size, size);
    setCursor(Qt::ArrowCursor);
    setAccessibleName({});
}

void GlintIcon::play() {
    if (ReduceMotion::isOn()) return;
    ++trigger_;
    value_ = 0;
    playing_ = true;
    started_ = timer_.clock().now();
    // A click during a sweep starts it over from the left; the old ticker is cancelled first so
    // that only one runs.
    frames_.cancel();
    frames_ = timer_.every(std::chrono::milliseconds(16), [this] { tick(); });
    update();
}

void GlintIcon::tick() {
    const auto elapsed = timer_.clock().now() - started_;
    // Based on elapsed time, so late ticks skip ahead instead of slowing the sweep, and the cap
    // stops an overshoot. At 225 ms of 900, t is 0.25 and the eased value about 0.16.
    const double t = std::min(1.0, std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(sweepDuration));
    value_ = sweepCurve(t);
    if (t >= 1.0) {
        playing_ = false;
        frames_.cancel();
    }
    update();
}

void GlintIcon::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag keeps a later show, such as after hiding the window, from playing the sweep again.
    if (appeared_ || !playsOnAppear_) return;
    appeared_ = true;
    timer_.after(appearDelay, [this] { play(); });
}

void GlintIcon::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) play();
    QWidget::mousePressEvent(event);
}

void GlintIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect square(0, 0, size_, size_);
    if (!image_.isNull()) painter.drawPixmap(square, image_);
    if (!playing_ || image_.isNull()) return;

    // The band, drawn on its own layer and kept only where the icon is opaque.
    const qreal ratio = devicePixelRatioF();
    QPixmap layer(QSize(size_, size_) * ratio);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter band(&layer);
        band.setRenderHint(QPainter::Antialiasing);
        const double width = 0.32 * size_;
        const double height = 1.8 * size_;
        // For a size of 96 the band's centre runs from x = -48 to x = 144. Within the icon's rows
        // the tilted band reaches about 43 pixels from its centre, so it is fully outside at both
        // ends.
        band.translate(size_ / 2.0 + (2.0 * value_ - 1.0) * size_, size_ / 2.0);
        band.rotate(bandAngleDegrees);
        QLinearGradient gradient(-width / 2, 0, width / 2, 0);
        gradient.setColorAt(0, QColor(255, 255, 255, 0));
        gradient.setColorAt(0.5, QColor(255, 255, 255, 191));
        gradient.setColorAt(1, QColor(255, 255, 255, 0));
        band.fillRect(QRectF(-width / 2, -height / 2, width, height), gradient);
        // The icon mask must line up with the unrotated square, so the band's transform is dropped
        // before DestinationIn scales the band by the icon's alpha.
        band.resetTransform();
        band.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        band.drawPixmap(square, image_);
    }
    painter.drawPixmap(square, layer);
}

} // namespace kelvora::ui
