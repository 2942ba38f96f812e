#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/Clock.h"

namespace kelvora {

// Whether the backend can be used right now. Usable exactly when online.
struct BackendAvailability {
    enum class Kind { online, maintenance, offline, dbAsleep };

    Kind kind = Kind::online;
    // For dbAsleep: the next scheduled wake-up, when the schedule gives one.
    std::optional<TimePoint> nextWakeUp;

    static BackendAvailability online() { return {}; }
    static BackendAvailability maintenance() { return {Kind::maintenance, std::nullopt}; }
    static BackendAvailability offline() { return {Kind::offline, std::nullopt}; }
    static BackendAvailability dbAsleep(std::optional<TimePoint> wakeUp) { return {Kind::dbAsleep, wakeUp}; }

    bool isUsable() const { return kind == Kind::online; }
    // "online", "maintenance", "offline", "dbAsleep(<ISO-8601 date>)" or "dbAsleep(nil)".
    std::string description() const;

    // The user text of a scheduled sleep: the wake-up time alone (short style) when it falls on
    // the same day as `now`, else the abbreviated weekday with the time. Zone and locale empty:
    // the user's.
    static std::string asleepNotice(std::optional<TimePoint> wakeUp, TimePoint now, std::string_view timeZoneId = {},
                                    std::string_view locale = {});

    friend bool operator==(const BackendAvailability&, const BackendAvailability&) = default;
};

// What an API client reports about the backend.
struct BackendHealthEvent {
    enum class Kind { unreachable, dbUnavailable };

    Kind kind = Kind::unreachable;
    std::string detail; // unreachable: a text for the log
    int httpStatus = 0; // dbUnavailable: the status of that answer

    static BackendHealthEvent unreachable(std::string detail) { return {Kind::unreachable, std::move(detail), 0}; }
    static BackendHealthEvent dbUnavailable(int httpStatus) { return {Kind::dbUnavailable, {}, httpStatus}; }

    friend bool operator==(const BackendHealthEvent&, const BackendHealthEvent&) = default;
};

} // namespace kelvora
