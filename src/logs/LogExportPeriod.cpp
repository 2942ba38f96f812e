/*
 * Turns a chosen export period into its log name, its earliest time and its label key, each by a
 * switch over the kind in which `all` falls through to the final return.
 */
#include "logs/LogExportPeriod.h"

#include "domain/LocalCalendar.h"

namespace kelvora {

std::string LogExportPeriod::name() const {
    switch (kind) {
    case Kind::last15Minutes: return "last15Minutes";
    case Kind::lastHour: return "lastHour";
    case Kind::lastDays: return "lastDays=" + std::to_string(days);
    case Kind::all: break;
    }
    return "all";
}

std::optional<TimePoint> LogExportPeriod::cutoff(TimePoint now, const LocalCalendar& calendar) const {
    switch (kind) {
    case Kind::last15Minutes: return now - std::chrono::seconds(900);
    case Kind::lastHour: return now - std::chrono::seconds(3600);
    case Kind::lastDays: {
        // Calendar days, so a daylight-saving change keeps the cutoff at local midnight.
        const auto today = calendar.startOfDay(now);
        if (!today) return std::nullopt;
        // Today counts as the first day: lastDays(3) on 10 May moves by -2 to the start of 8 May,
        // and lastDays(1) stays at today's midnight.
        return calendar.addingDays(*today, 1 - days);
    }
    case Kind::all: break;
    }
    return std::nullopt;
}

std::optional<std::string> LogExportPeriod::labelKey() const {
    switch (kind) {
    case Kind::last15Minutes: return "за последние 15 минут";
    case Kind::lastHour: return "за последний час";
    // Only the plural key holds a "%lld" for the caller to fill.
    case Kind::lastDays: return days == 1 ? "за последние сутки" : "за последние %lld дн.";
    case Kind::all: break;
    }
    return std::nullopt;
}

} // namespace kelvora
