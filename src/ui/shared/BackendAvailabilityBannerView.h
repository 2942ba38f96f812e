#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvora::ui {

class BackendAvailabilityBannerModel;

// The strip above the main window's detail area that names a known reason why the backend
// cannot be used (maintenance, a sleeping database) and offers a retry. Renders its model.
class BackendAvailabilityBannerView : public QWidget {
public:
    explicit BackendAvailabilityBannerView(BackendAvailabilityBannerModel& model, QWidget* parent = nullptr);

private:
    void render();

    BackendAvailabilityBannerModel& model_;
    QWidget* row_;
    QLabel* icon_;
    QLabel* message_;
    QPushButton* retry_;
    QProgressBar* progress_;
};

} // namespace kelvora::ui
