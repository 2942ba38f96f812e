/*
 * Decodes screenshot files under size limits and shows a scaled preview that fits the widget.
 * Showing the view, or changing its path while visible, starts loadPreview(); the decoding goes
 * through the executor, and setPreview() takes the result and switches the stack between spinner
 * and image. The display depends on preview_: showPreview() refits it on each resize, and hiding
 * the view clears it. A click reads the file again at full size and does not use the preview's
 * pixels.
 */
#include "ui/shared/CachedScreenshotImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QGraphicsDropShadowEffect>
#include <QImageIOHandler>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "ui/base/Texts.h"

namespace kelvora::ui {
namespace {

// Names the preview requests in generations_; loadPreview() and hideEvent() must use the same key
// for the invalidation to reach them.
constexpr const char* previewKind = "screenshotPreview";

// The stored orientation (1 to 8) that Qt's transformation of a read image stands for.
std::uint32_t orientationOf(QImageIOHandler::Transformations transformation) {
    // For maxPixelSize() only the split at 5 matters: the values 5 to 8 are those with a quarter
    // turn.
    switch (static_cast<int>(transformation)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// A reader that turns the image upright and refuses what a header declares past the limit,
// before anything is decoded.
bool openBounded(QImageReader& reader) {
    reader.setAutoTransform(true);
    // The setter is static in Qt, so this limit applies to all image readers in the process.
    reader.setAllocationLimit(CachedScreenshotImage::allocationLimitMegabytes);
    if (!reader.canRead()) return false;
    const QSize size = reader.size();
    if (!size.isValid()) return true; // no size in the header: the reader's own limit holds
    // The estimate takes 4 bytes per pixel whatever the format; 8192 × 8192 gives exactly 256 MB
    // and still passes. The product is computed in double because large header values would
    // overflow an int.
    const double bytes = static_cast<double>(size.width()) * size.height() * 4.0;
    return bytes <= static_cast<double>(CachedScreenshotImage::allocationLimitMegabytes) * 1024.0 * 1024.0;
}

} // namespace

int CachedScreenshotImage::maxPixelSize(std::optional<double> pixelWidth, std::optional<double> pixelHeight,
                                        std::optional<std::uint32_t> orientation, double displayScale,
                                        double maxHeight) {
    const double scale = displayScale > 0 ? displayScale : 2.0;
    // With scale 2 and maxHeight 200 the base is 400. A 2000 × 1000 image has the factor 2 and
    // gives 800; stored with orientation 6 it is shown as 1000 × 2000, gets no factor and stays at
    // 400.
    double target = scale * maxHeight;
    if (pixelWidth && pixelHeight && *pixelWidth > 0 && *pixelHeight > 0) {
        double width = *pixelWidth;
        double height = *pixelHeight;
        if (orientation && *orientation >= 5) std::swap(width, height);
        if (width / height > 1) target *= width / height;
    }
    const double rounded = std::ceil(target);
    // Written as a negation so that NaN ends up here too, along with zero and negative heights.
    // The cap below keeps the cast to int in range.
    if (!(rounded >= 1)) return 1;
    return rounded > 1e9 ? 1000000000 : static_cast<int>(rounded);
}

QImage CachedScreenshotImage::decodePreview(const QString& path, double displayScale, double maxHeight) {
    QImageReader reader(path);
    if (!openBounded(reader)) return {};
    const QSize stored = reader.size();
    std::optional<double> width;
    std::optional<double> height;
    if (stored.isValid()) {
        width = stored.width();
        height = stored.height();
    }
    const int limit = maxPixelSize(width, height, orientationOf(reader.transformation()), displayScale, maxHeight);
    // The longer side does not change with a quarter turn, so the stored size is scaled.
    if (stored.isValid() && std::max(stored.width(), stored.height()) > limit) {
        const double factor = static_cast<double>(limit) / std::max(stored.width(), stored.height());
        // A 2000 × 1000 file with limit 800 is read at 800 × 400. The lower bound of 1 is for very
        // narrow images: 1 × 10000 at limit 400 would round to a width of 0.
        reader.setScaledSize(QSize(std::max(1, static_cast<int>(std::lround(stored.width() * factor))),
                                   std::max(1, static_cast<int>(std::lround(stored.height() * factor)))));
    }
    QImage image = reader.read();
    if (!image.isNull() && std::max(image.width(), image.height()) > limit) {
        // A format without a size in its header: bound the preview afterwards.
        image = image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QImage CachedScreenshotImage::loadFull(const QString& path) {
    QImageReader reader(path);
    if (!openBounded(reader)) return {};
    return reader.read();
}

CachedScreenshotImage::CachedScreenshotImage(WorkExecutor& executor, QString imagePath, double maxHeight,
                                             TapAction onTap, QWidget* parent)
    : QWidget(parent), executor_(executor), imagePath_(std::move(imagePath)), maxHeight_(maxHeight),
      onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("cachedScreenshotImage"));
    setMaximumHeight(static_cast<int>(std::ceil(maxHeight_)));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    spinner_ = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    auto* bar = new QProgressBar(spinner_);
    bar->setObjectName(QStringLiteral("previewSpinner"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(48);
    spinnerLayout->addWidget(bar, 0, Qt::AlignCenter);
    stack_->addWidget(spinner_);

    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("previewImage"));
    image_->setAlignment(Qt::AlignCenter);
    auto* shadow = new QGraphicsDropShadowEffect(image_);
    shadow->setBlurRadius(2);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 84));
    image_->setGraphicsEffect(shadow);
    image_->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach this view
    stack_->addWidget(image_);
    stack_->setCurrentWidget(spinner_);
}

CachedScreenshotImage::~CachedScreenshotImage() = default;

void CachedScreenshotImage::setImagePath(const QString& imagePath) {
    if (imagePath == imagePath_) return;
    imagePath_ = imagePath;
    // The earlier preview stays until the new result is stored.
    if (isVisible()) loadPreview();
}

void CachedScreenshotImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loadPreview();
}

void CachedScreenshotImage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A decode may still be running, so its request is invalidated as well as the stored preview
    // dropped; showEvent() starts a new one.
    generations_.invalidate(previewKind);
    setPreview({});
}

void CachedScreenshotImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showPreview();
}

void CachedScreenshotImage::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // There is no tap while the spinner shows. The full image is read right here in the handler,
    // and onTap_ is not called when that fails.
    if (!onTap_ || preview_.isNull() || event->button() != Qt::LeftButton) return;
    const QImage full = loadFull(imagePath_);
    if (!full.isNull()) onTap_(full);
}

void CachedScreenshotImage::loadPreview() {
    const double scale = devicePixelRatioF();
    // The work captures path, scale and height by value and calls a static method, so it reads no
    // member that the UI thread may change meanwhile.
    backgroundCall(
        executor_, poster_, generations_, previewKind,
        [path = imagePath_, scale, maxHeight = maxHeight_] { return decodePreview(path, scale, maxHeight); },
        [this](QImage preview) { setPreview(std::move(preview)); });
}

void CachedScreenshotImage::setPreview(QImage preview) {
    preview_ = std::move(preview);
    if (onTap_) {
        setToolTip(preview_.isNull() ? QString() : localized("Click to view full size"));
        setCursor(preview_.isNull() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    if (preview_.isNull()) {
        image_->clear();
        stack_->setCurrentWidget(spinner_);
        return;
    }
    showPreview();
    stack_->setCurrentWidget(image_);
}

void CachedScreenshotImage::showPreview() {
    if (preview_.isNull()) return;
    // Fit inside the width and maxHeight, keeping the aspect ratio; the pixels stay sharp.
    const QSizeF bound(std::max(1, width()), std::max(1.0, std::min<double>(maxHeight_, std::max(1, height()))));
    const QSizeF fitted = QSizeF(preview_.size()).scaled(bound, Qt::KeepAspectRatio);
    if (fitted.width() <= 0) return;
    QPixmap pixmap = QPixmap::fromImage(preview_);
    // The ratio makes the label draw all decoded pixels within the fitted size: an 800 × 400
    // preview in a 300 × 200 bound fits as 300 × 150, with a ratio of 800 / 300, about 2.67.
    pixmap.setDevicePixelRatio(preview_.width() / fitted.width());
    image_->setPixmap(pixmap);
}

} // namespace kelvora::ui
