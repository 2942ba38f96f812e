#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "config/AppMode.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "ui/base/ModelTimer.h"

namespace kelvora::ui {

// The backend's availability as the banner renders it. The availability monitor's own value
// maps onto this at the composition root.
struct BannerAvailability {
    enum class Kind { online, maintenance, offline, dbAsleep };
    Kind kind = Kind::online;
    std::optional<TimePoint> nextWakeUp; // dbAsleep only

    friend bool operator==(const BannerAvailability&, const BannerAvailability&) = default;
};

// The scheduled-sleep notice: "Staging database ..." in the staging mode, "The database ..."
// in the others; with a wake-up date, the time alone on the same calendar day as `now`, else
// the abbreviated weekday, hour and minute. Locale and time zone default to the user's.
std::string asleepNotice(std::optional<TimePoint> nextWakeUp, TimePoint now, AppMode mode,
                         const std::string& locale = {}, const std::string& timeZoneId = {});

// The logic of the availability strip: which variant shows and the retry throttle (a press is
// accepted, calls onRetry once, and the next is accepted 2 seconds later).
class BackendAvailabilityBannerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY contentChanged)
    Q_PROPERTY(QString message READ message NOTIFY contentChanged)
    Q_PROPERTY(bool retrying READ isRetrying NOTIFY retryingChanged)

public:
    enum class Variant { none, maintenance, asleep };
    static constexpr Duration retryAcknowledgement = std::chrono::seconds(2);

    BackendAvailabilityBannerModel(Scheduler& scheduler, AppMode mode, std::function<void()> onRetry,
                                   QObject* parent = nullptr);

    void setAvailability(const BannerAvailability& availability);
    const BannerAvailability& availability() const { return availability_; }

    Variant variant() const;
    bool isVisible() const { return variant() != Variant::none; }
    // Computed at each read from the wake-up date and the current time.
    QString message() const;
    QString symbol() const;
    bool isRetrying() const { return retrying_; }

    void retry();

Q_SIGNALS:
    void contentChanged();
    void retryingChanged(bool retrying);

private:
    void setRetrying(bool value);

    ModelTimer timer_;
    AppMode mode_;
    std::function<void()> onRetry_;
    BannerAvailability availability_;
    bool retrying_ = false;
};

} // namespace kelvora::ui
