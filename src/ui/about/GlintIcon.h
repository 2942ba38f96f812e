#pragma once

#include <QPixmap>
#include <QWidget>

#include "support/Clock.h"
#include "ui/base/ModelTimer.h"

namespace kelvora::ui {

// The application icon with a light band that sweeps across it once, shortly after it is
// shown and on each click, unless the desktop asks for reduced motion.
class GlintIcon : public QWidget {
public:
    static constexpr Duration sweepDuration = std::chrono::milliseconds(900);
    static constexpr Duration appearDelay = std::chrono::milliseconds(350);

    GlintIcon(QPixmap image, int size, bool playsOnAppear, Scheduler& scheduler, QWidget* parent);

    // Plays the sweep once (nothing with reduced motion).
    void play();
    int trigger() const { return trigger_; }
    bool isPlaying() const { return playing_; }
    // The band's progress, 0 (left of the icon) to 1 (right of it).
    double value() const { return value_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void tick();

    QPixmap image_;
    int size_;
    bool playsOnAppear_;
    ModelTimer timer_;
    int trigger_ = 0;
    bool playing_ = false;
    bool appeared_ = false;
    double value_ = 0;
    TimePoint started_{};
    ScheduledWork frames_;
};

} // namespace kelvora::ui
