#pragma once

#include <functional>
#include <optional>
#include <stop_token>

#include <QString>
#include <QWidget>

#include "support/Clock.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace kelvora {
class BackendAvailabilityMonitor;
}

namespace kelvora::ui {

// What the server popover reads of the backend's availability and how it checks at once.
struct ServerStatusSource {
    std::function<bool()> isOnline;
    std::function<std::optional<TimePoint>()> unavailableSince;
    std::function<std::optional<TimePoint>()> nextProbeAt;
    // The maintenance schedule, then a health probe. Blocking.
    std::function<void(std::stop_token)> check;

    static ServerStatusSource of(BackendAvailabilityMonitor& monitor);
};

// Tells that a session's upload waits for the backend: since when it is unreachable, that
// nothing is lost, a countdown to the next automatic check (redrawn every second) and a check
// at once. It never closes itself.
class ServerUnavailablePopover : public QWidget {
public:
    ServerUnavailablePopover(std::optional<ServerStatusSource> source, std::function<void()> onClose,
                             WorkExecutor& executor, Scheduler& scheduler, QWidget* parent = nullptr);

    static QString connectionText(const std::optional<TimePoint>& unavailableSince);
    // The next-check line at `now`: without a source or a probe time "Checking the server
    // periodically…", online "Server is back — uploading shortly.", else the seconds left
    // rounded half away from zero ("Checking the server now…" at 0 or less).
    static QString nextCheckText(bool hasSource, bool online, const std::optional<TimePoint>& nextProbeAt, TimePoint now);

    bool isChecking() const { return checking_; }
    // "Check now": nothing without a source or while a check runs.
    void checkNow();
    // Reads the source again.
    void refresh();

private:
    void setChecking(bool value);

    std::optional<ServerStatusSource> source_;
    std::function<void()> onClose_;
    WorkExecutor& executor_;
    Clock& clock_;
    bool checking_ = false;
    QLabel* connection_;
    QLabel* nextCheck_;
    QStackedWidget* checkLabel_;
    QPushButton* checkButton_;
    UiPoster poster_{this};
    RequestGenerations generations_;
    ModelTimer timer_;
};

} // namespace kelvora::ui
