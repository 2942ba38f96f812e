#pragma once

#include <optional>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace kelvora::ui {

class UiContext;

// One image on black: fitted into the view (enlarged when smaller), or at its own size where
// drags pan it. A double click switches between the two and puts the image back in the
// centre. Coordinates are Qt's, y growing downwards.
class ZoomableImageView : public QWidget {
public:
    explicit ZoomableImageView(QImage image, QWidget* parent = nullptr);

    bool isOriginalZoom() const { return isOriginalZoom_; }
    QPointF panOffset() const { return panOffset_; }
    QSizeF imageSize() const { return imageSize_; }
    // Where the image is drawn in a view of `bounds`.
    QRectF drawingRect() const;
    static QRectF drawingRect(const QSizeF& bounds, const QSizeF& image, bool originalZoom, const QPointF& pan);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage image_;
    QSizeF imageSize_;
    bool isOriginalZoom_ = false;
    QPointF panOffset_;
    QPointF dragStart_;
    QPointF panOffsetAtDragStart_;
};

// The screenshot windows: a new window for every request, listed until it closes (and kept in
// the window registry under "screenshot", so the sign-out closer finds them). UI thread only.
class ScreenshotWindows {
public:
    static constexpr int minimumWidth = 200;
    static constexpr int minimumHeight = 150;
    // The stored percentage is used only inside this range; 50 when there is no setting.
    static constexpr int minimumPercent = 10;
    static constexpr int maximumPercent = 100;

    // The window's content size: the image at its own size, scaled down (keeping its aspect)
    // until it fits `percent` of the screen's available area.
    static QSizeF contentSize(const QSizeF& image, const QSizeF& available, int percent);
    static int clampedPercent(int stored);

    // Opens the image in a new window titled `title` on the primary screen (else the first);
    // with no screen at all nothing opens, and that is logged. Returns the window or null.
    static QWidget* open(UiContext& context, const QImage& image, const QString& title);

    static std::vector<QWidget*> openWindows();
};

} // namespace kelvora::ui
