/*
 * Shows a screenshot in a window of its own, sized from the image, the screen and a percentage
 * setting. ScreenshotWindows works out the size and keeps a list of open windows, while
 * ZoomableImageView does the drawing and the mouse handling. The size and position calculations
 * are static functions of their arguments, so they need no window.
 */
#include "ui/review/ScreenshotWindow.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "config/AppSettings.h"
#include "support/AppLogger.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/base/UiContext.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {

// The size is read from the member, as the parameter has been moved from by then; this relies on
// image_ being declared before imageSize_. It is in device-independent units: 800x600 pixels at a
// ratio of 2 count as 400x300.
ZoomableImageView::ZoomableImageView(QImage image, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), imageSize_(image_.deviceIndependentSize()) {
    setObjectName(QStringLiteral("screenshot.image"));
    setAutoFillBackground(false);
}

// A 400x200 image in an 800x600 view has scale min(2, 3) = 2 when fitted and is drawn 800x400 at
// (0, 100), ignoring the pan. At original zoom with a pan of (10, -20) it keeps its size and sits
// at (210, 180). The pan has no limits. An empty image gives an empty rectangle, which also avoids
// dividing by zero.
QRectF ZoomableImageView::drawingRect(const QSizeF& bounds, const QSizeF& image, bool originalZoom, const QPointF& pan) {
    if (image.width() <= 0 || image.height() <= 0) return {};
    if (originalZoom) {
        return {QPointF((bounds.width() - image.width()) / 2 + pan.x(), (bounds.height() - image.height()) / 2 + pan.y()),
                image};
    }
    const double scale = std::min(bounds.width() / image.width(), bounds.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    return {QPointF((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2), size};
}

QRectF ZoomableImageView::drawingRect() const { return drawingRect(size(), imageSize_, isOriginalZoom_, panOffset_); }

void ZoomableImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawingRect(), image_);
}

void ZoomableImageView::mousePressEvent(QMouseEvent* event) {
    if (!isOriginalZoom_) return;
    dragStart_ = event->position();
    panOffsetAtDragStart_ = panOffset_;
}

void ZoomableImageView::mouseDoubleClickEvent(QMouseEvent*) {
    isOriginalZoom_ = !isOriginalZoom_;
    panOffset_ = {};
    if (isOriginalZoom_) setCursor(Qt::OpenHandCursor);
    else unsetCursor();
    update();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent* event) {
    if (!isOriginalZoom_ || !(event->buttons() & Qt::LeftButton)) return;
    // Measured from the press rather than added up move by move: a pan of (10, 0) at the press,
    // dragged from (100, 100) to (130, 90), becomes (40, -10).
    panOffset_ = panOffsetAtDragStart_ + (event->position() - dragStart_);
    update();
}

namespace {

std::vector<QPointer<QWidget>>& screenshotWindowList() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

int ScreenshotWindows::clampedPercent(int stored) { return std::clamp(stored, minimumPercent, maximumPercent); }

QSizeF ScreenshotWindows::contentSize(const QSizeF& image, const QSizeF& available, int percent) {
    if (image.width() <= 0 || image.height() <= 0) return {};
    const double fraction = clampedPercent(percent) / 100.0;
    // The 1.0 keeps small images from being enlarged. For a 3000x2000 image on 1920x1080 at 50
    // percent, the limits are 960x540 and the scale is min(1, 0.32, 0.27) = 0.27, giving 810x540.
    const double scale = std::min({1.0, available.width() * fraction / image.width(),
                                   available.height() * fraction / image.height()});
    return {image.width() * scale, image.height() * scale};
}

QWidget* ScreenshotWindows::open(UiContext& context, const QImage& image, const QString& title) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty()) screen = QGuiApplication::screens().first();
    if (!screen) {
        AppLogger("ScreenshotWindow").error("🪟 No screen to open the screenshot window on — title=" + title.toStdString());
        return nullptr;
    }
    const auto* settings = context.services().settings;
    const int percent = settings ? settings->screenshotWindowMaxScreenPercent.get() : 50;
    const QSizeF content = contentSize(image.deviceIndependentSize(), screen->availableGeometry().size(), percent);
    QWidget* window = context.windows().open(AccountScopedWindows::screenshotKind, Uuid::generate().toString(), [&] {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setObjectName(QStringLiteral("screenshot.window"));
        w->setWindowTitle(title);
        w->setMinimumSize(minimumWidth, minimumHeight);
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ZoomableImageView(image));
        // The minimum may break the image's aspect: content of 100x300 opens as 200x300, and the
        // view paints the spare area black.
        w->resize(content.toSize().expandedTo(QSize(minimumWidth, minimumHeight)));
        centreOnScreen(w);
        return w;
    });
    if (!window) return nullptr;
    auto& list = screenshotWindowList();
    // Closed windows leave null entries behind; clearing them on each open keeps the list from
    // growing.
    std::erase_if(list, [](const QPointer<QWidget>& w) { return w.isNull(); });
    list.emplace_back(window);
    return window;
}

std::vector<QWidget*> ScreenshotWindows::openWindows() {
    auto& list = screenshotWindowList();
    std::erase_if(list, [](const QPointer<QWidget>& w) { return w.isNull(); });
    std::vector<QWidget*> out;
    for (const auto& w : list) out.push_back(w.data());
    return out;
}

} // namespace kelvora::ui
