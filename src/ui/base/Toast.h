#pragma once

#include <QLabel>

#include "support/Clock.h"
#include "ui/base/ModelTimer.h"

namespace kelvora::ui {

// A transient capsule of text over the bottom centre of a window, hidden again after the
// delay its screen names (on the scheduler's clock). Drawn in the current theme's colours.
class Toast : public QLabel {
public:
    // When a message comes while one is showing: `restart` hides `hideAfter` after the last
    // one; `keepFirst` keeps the hide time of the first (a confirmation repeated by the user
    // still vanishes on time).
    enum class Repeat { restart, keepFirst };

    Toast(QWidget* window, Scheduler& scheduler);

    void showMessage(const QString& text, Duration hideAfter, Repeat repeat = Repeat::restart);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    ModelTimer timer_;
    ScheduledWork pending_;
};

} // namespace kelvora::ui
