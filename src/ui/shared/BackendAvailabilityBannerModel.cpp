/*
 * Turns the backend's availability into the banner's variant, text and symbol, and throttles its
 * retry. setAvailability() stores a new value and signals it; message(), symbol() and isVisible()
 * all go through variant(), so they cannot disagree on what is shown. The sleep text comes from
 * asleepNotice(), which has ICU format the wake-up moment. retry() runs apart from this: it
 * depends on retrying_ alone and neither reads nor changes the availability.
 */
#include "ui/shared/BackendAvailabilityBannerModel.h"

#include <chrono>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// UDate counts milliseconds from 1970 as a double, so the clock behind TimePoint must share that
// epoch; anything finer than a millisecond is cut off.
UDate toUDate(TimePoint t) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The wake-up moment: the short time on the same calendar day, else weekday, hour and minute.
std::string wakeUpMoment(TimePoint wakeUp, TimePoint now, const std::string& locale, const std::string& timeZoneId) {
    const icu::Locale loc = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    std::unique_ptr<icu::TimeZone> zone(timeZoneId.empty() ? icu::TimeZone::createDefault()
                                                           : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneId)));
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone passed to it, so it gets a clone; the original stays with
    // `zone` and is needed again for the format below.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone->clone(), loc, status));
    bool sameDay = false;
    if (U_SUCCESS(status)) {
        // A day is the triple of era, year and day of year, so day 40 of one year does not match
        // day 40 of the next. The calendar's zone decides where midnight falls, so both moments go
        // through this one calendar.
        const auto dayOf = [&](UDate d) {
            calendar->setTime(d, status);
            return std::tuple(calendar->get(UCAL_ERA, status), calendar->get(UCAL_YEAR, status),
                              calendar->get(UCAL_DAY_OF_YEAR, status));
        };
        sameDay = dayOf(toUDate(wakeUp)) == dayOf(toUDate(now)) && U_SUCCESS(status);
    }
    std::unique_ptr<icu::DateFormat> format;
    if (sameDay) {
        format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, loc));
    } else {
        // A calendar failure must not carry over: ICU functions return at once when handed a
        // failed status, so the generator would not be built.
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
        if (U_SUCCESS(status)) {
            // In the skeleton, j stands for the hour in the locale's preferred cycle, so the same
            // request gives 12-hour or 24-hour text; the generator also settles order and
            // separators.
            const auto pattern = generator->getBestPattern(icu::UnicodeString("EEEjmm"), status);
            if (U_SUCCESS(status)) format = std::make_unique<icu::SimpleDateFormat>(pattern, loc, status);
        }
    }
    if (!format || U_FAILURE(status)) return {};
    format->setTimeZone(*zone);
    icu::UnicodeString out;
    format->format(toUDate(wakeUp), out);
    return toUtf8(out);
}

} // namespace

std::string asleepNotice(std::optional<TimePoint> nextWakeUp, TimePoint now, AppMode mode, const std::string& locale,
                         const std::string& timeZoneId) {
    const bool staging = mode == AppMode::staging;
    if (!nextWakeUp) {
        return Texts::shared().lookup(staging ? "Staging database is asleep on schedule. It wakes up during working hours."
                                              : "The database is asleep on schedule. It wakes up during working hours.");
    }
    const std::string moment = wakeUpMoment(*nextWakeUp, now, locale, timeZoneId);
    return Texts::shared().lookup(staging ? "Staging database is asleep on schedule. It wakes up at %@."
                                          : "The database is asleep on schedule. It wakes up at %@.",
                                  Texts::localizable, {RunTextArg(moment)});
}

BackendAvailabilityBannerModel::BackendAvailabilityBannerModel(Scheduler& scheduler, AppMode mode,
                                                               std::function<void()> onRetry, QObject* parent)
    : QObject(parent), timer_(this, scheduler), mode_(mode), onRetry_(std::move(onRetry)) {}

void BackendAvailabilityBannerModel::setAvailability(const BannerAvailability& availability) {
    // An equal value, wake-up date included, stays silent, so repeated reports do not redraw the
    // banner.
    if (availability == availability_) return;
    availability_ = availability;
    Q_EMIT contentChanged();
}

BackendAvailabilityBannerModel::Variant BackendAvailabilityBannerModel::variant() const {
    switch (availability_.kind) {
    case BannerAvailability::Kind::maintenance: return Variant::maintenance;
    case BannerAvailability::Kind::dbAsleep: return Variant::asleep;
    // Being offline shows no banner, just like being online.
    case BannerAvailability::Kind::online:
    case BannerAvailability::Kind::offline: break;
    }
    return Variant::none;
}

QString BackendAvailabilityBannerModel::message() const {
    switch (variant()) {
    case Variant::maintenance: return localized("Service is temporarily unavailable. We're on it.");
    case Variant::asleep:
        return QString::fromStdString(asleepNotice(availability_.nextWakeUp, timer_.clock().now(), mode_));
    case Variant::none: break;
    }
    return {};
}

QString BackendAvailabilityBannerModel::symbol() const {
    switch (variant()) {
    case Variant::maintenance: return QStringLiteral("exclamationmark.triangle.fill");
    case Variant::asleep: return QStringLiteral("moon.zzz.fill");
    case Variant::none: break;
    }
    return {};
}

void BackendAvailabilityBannerModel::retry() {
    if (retrying_) return;
    // The flag goes up before the callback, so a retry() called from within onRetry_ returns at
    // once instead of recursing.
    setRetrying(true);
    if (onRetry_) onRetry_();
    // A fixed acknowledgement that also throttles presses; it does not wait for the retry.
    timer_.after(retryAcknowledgement, [this] { setRetrying(false); });
}

void BackendAvailabilityBannerModel::setRetrying(bool value) {
    if (retrying_ == value) return;
    retrying_ = value;
    Q_EMIT retryingChanged(value);
}

} // namespace kelvora::ui
