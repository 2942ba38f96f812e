#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

class QLabel;
class QStackedLayout;

namespace kelvora::ui {

// The preview of a screenshot file at a bounded height. Only a downsampled preview is decoded,
// on the executor, each time the view is shown; it is dropped when the view is hidden. A file
// that cannot be read keeps the spinner. With `onTap`, a click loads the full image and hands
// it over.
class CachedScreenshotImage : public QWidget {
public:
    using TapAction = std::function<void(const QImage&)>;

    // The largest decoded allocation, in megabytes: screenshots come from sessions and
    // downloads, so a header may declare any size.
    static constexpr int allocationLimitMegabytes = 256;

    CachedScreenshotImage(WorkExecutor& executor, QString imagePath, double maxHeight, TapAction onTap = {},
                          QWidget* parent = nullptr);
    ~CachedScreenshotImage() override;

    // The longer side of the preview, in pixels: scale (2 when not positive) × maxHeight, times
    // width / height for a landscape image as displayed (a quarter-turn orientation, 5 or more,
    // swaps the sides); sides that are missing or not positive leave the factor out. At least 1.
    static int maxPixelSize(std::optional<double> pixelWidth, std::optional<double> pixelHeight,
                            std::optional<std::uint32_t> orientation, double displayScale, double maxHeight);

    // The upright preview of the file whose longer side is at most `maxPixelSize`, or a null
    // image when the file is missing, not an image or larger than the allocation limit.
    static QImage decodePreview(const QString& path, double displayScale, double maxHeight);
    // The full image, upright, under the same allocation limit; null when it cannot be read.
    static QImage loadFull(const QString& path);

    void setImagePath(const QString& imagePath);
    const QString& imagePath() const { return imagePath_; }
    // The preview shown now (null while the spinner shows).
    const QImage& preview() const { return preview_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadPreview();
    void setPreview(QImage preview);
    void showPreview();

    WorkExecutor& executor_;
    QString imagePath_;
    double maxHeight_;
    TapAction onTap_;
    QImage preview_;
    QStackedLayout* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* image_ = nullptr;
    RequestGenerations generations_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
