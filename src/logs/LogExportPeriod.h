#pragma once

#include <optional>
#include <string>

#include "support/Clock.h"

namespace kelvora {

class LocalCalendar;

// The period of an application-log export: its name in the export's log line, its cutoff and
// its label in the no-records message (a catalogue key, "%lld" filled with the day count).
struct LogExportPeriod {
    enum class Kind { last15Minutes, lastHour, lastDays, all };

    Kind kind = Kind::all;
    int days = 0; // lastDays only

    static LogExportPeriod last15Minutes() { return {Kind::last15Minutes, 0}; }
    static LogExportPeriod lastHour() { return {Kind::lastHour, 0}; }
    static LogExportPeriod lastDays(int n) { return {Kind::lastDays, n}; }
    static LogExportPeriod all() { return {Kind::all, 0}; }

    // "last15Minutes", "lastHour", "lastDays=<n>", "all".
    std::string name() const;
    // Now minus 900 or 3600 seconds; for lastDays(n) the start of today in the calendar's zone
    // moved by 1 - n days; none for all (or when the calendar gives no date).
    std::optional<TimePoint> cutoff(TimePoint now, const LocalCalendar& calendar) const;
    // The label's catalogue key; none for all.
    std::optional<std::string> labelKey() const;

    friend bool operator==(const LogExportPeriod&, const LogExportPeriod&) = default;
};

} // namespace kelvora
