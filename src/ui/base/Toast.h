#pragma once

#include <QLabel>

#include "support/Clock.h"
#include "ui/base/ModelTimer.h"

namespace kelvora::ui {

// A transient capsule of text over the bottom centre of a window, hidden again after the
// delay its screen names (on the scheduler's clock).
class Toast : public QLabel {
public:
    Toast(QWidget* window, Scheduler& scheduler);

    void showMessage(const QString& text, Duration hideAfter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    ModelTimer timer_;
    ScheduledWork pending_;
};

} // namespace kelvora::ui
