#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/Clock.h"
#include "support/RawEnum.h"

namespace kelvora {

// The weekly working hours of the staging database, in a named time zone: awake inside a
// window, asleep outside all of them.
struct MaintenanceSchedule {
    enum class Weekday { mon, tue, wed, thu, fri, sat, sun };

    struct Window {
        std::set<Weekday> days;
        int startMinutes = 0; // after midnight, inclusive
        int endMinutes = 0;   // exclusive
        friend bool operator==(const Window&, const Window&) = default;
    };

    bool enabled = false;
    std::string timezoneIdentifier;
    std::vector<Window> windows;

    static MaintenanceSchedule disabled() { return {}; }

    // Whether the zone names a time zone (the schedule's calendar exists). A schedule whose
    // zone names none stays enabled but inert: always awake, never a wake-up.
    bool hasCalendar() const;
    // True when not enabled, without a calendar, or inside some window (seconds ignored).
    bool isAwake(TimePoint moment) const;
    // The earliest window start strictly after `moment` within the next week, as wall-clock
    // time in the schedule's zone (so a clock-change day keeps the window's hour).
    std::optional<TimePoint> nextWakeUp(TimePoint moment) const;

    // The cached form: {"enabled", "timezoneIdentifier", "windows": [{"days", "startMinutes",
    // "endMinutes"}]}; reading requires every key and known weekday texts (DecodingError).
    nlohmann::json toJson() const;
    static MaintenanceSchedule fromJson(const nlohmann::json& json);

    // Gregorian weekday number: 1 is Sunday.
    static int gregorianWeekday(Weekday day);

    friend bool operator==(const MaintenanceSchedule&, const MaintenanceSchedule&) = default;
};

template <>
struct RawEnumTraits<MaintenanceSchedule::Weekday> {
    using W = MaintenanceSchedule::Weekday;
    static constexpr std::array values{
        std::pair{W::mon, std::string_view("MON")}, std::pair{W::tue, std::string_view("TUE")},
        std::pair{W::wed, std::string_view("WED")}, std::pair{W::thu, std::string_view("THU")},
        std::pair{W::fri, std::string_view("FRI")}, std::pair{W::sat, std::string_view("SAT")},
        std::pair{W::sun, std::string_view("SUN")},
    };
};

// The body of the backend's maintenance endpoint (decoded only).
struct MaintenanceResponseDTO {
    struct ScheduleDTO {
        struct WindowDTO {
            std::vector<std::string> days;
            std::string start;
            std::string end;
        };
        bool enabled = false;
        std::optional<std::string> timezone;
        std::vector<WindowDTO> windows;
    };

    std::string environment;
    ScheduleDTO dbSchedule;
    bool dbAvailableNow = false;
    std::optional<std::string> nextTransition;

    // Strict: a missing required key or a value of another type throws DecodingError.
    static MaintenanceResponseDTO decode(const nlohmann::json& json);
    // Never fails: anything unusable gives the disabled schedule.
    MaintenanceSchedule toSchedule() const;
    // "08:30" → 510; "8:5" → 485; "24:00", "12:60", "12", "1:2:3" → nothing.
    static std::optional<int> parseMinutes(std::string_view clock);
};

} // namespace kelvora
