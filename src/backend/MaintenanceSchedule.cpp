/*
 * Answers two questions about a weekly schedule, whether the database is awake at a moment and
 * when it next wakes, by reading the moment as wall-clock time in the schedule's zone through ICU.
 * A backend body passes through decode, which keeps the raw texts, and then toSchedule, which
 * checks them and falls back to the disabled schedule. The cached form passes through toJson and
 * fromJson, which throws on bad input instead. Each query builds its own calendar, so calls share
 * no calendar state.
 */
#include "backend/MaintenanceSchedule.h"

#include <charconv>
#include <memory>

#include <nlohmann/json.hpp>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "support/DecodingError.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {

std::unique_ptr<icu::Calendar> calendarFor(const std::string& zoneId) {
    if (zoneId.empty()) return nullptr;
    // ICU answers an unrecognised name with its "unknown" zone, not with null, so the next line
    // has to compare against that zone. Without the comparison a misspelt name would silently be
    // read as GMT.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone, hence the release: from here on the calendar deletes it.
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale::getRoot(), status);
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

UDate scheduleUDate(TimePoint t) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// UDate is a double counting milliseconds since the epoch, so a moment that goes through both
// conversions loses anything finer than a millisecond.
TimePoint fromUDate(UDate d) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(static_cast<long long>(d))));
}

bool windowHas(const MaintenanceSchedule::Window& w, int gregorianDay) {
    for (const auto d : w.days)
        if (MaintenanceSchedule::gregorianWeekday(d) == gregorianDay) return true;
    return false;
}

int integerKey(const nlohmann::json& j, const char* key) {
    const auto v = jsonfields::requiredKey<std::int64_t>(j, key);
    // The value is read as 64 bits first, so 3000000000 is reported as out of range instead of
    // wrapping to a negative int.
    if (v < INT32_MIN || v > INT32_MAX) throw DecodingError(std::string("out of range: \"") + key + "\"");
    return static_cast<int>(v);
}

} // namespace

int MaintenanceSchedule::gregorianWeekday(Weekday day) {
    switch (day) {
    case Weekday::sun: return 1;
    case Weekday::mon: return 2;
    case Weekday::tue: return 3;
    case Weekday::wed: return 4;
    case Weekday::thu: return 5;
    case Weekday::fri: return 6;
    case Weekday::sat: return 7;
    }
    // Reached only by a value outside the enum. ICU numbers its days 1 to 7, so 0 matches no day.
    return 0;
}

bool MaintenanceSchedule::hasCalendar() const { return calendarFor(timezoneIdentifier) != nullptr; }

bool MaintenanceSchedule::isAwake(TimePoint moment) const {
    if (!enabled) return true;
    auto calendar = calendarFor(timezoneIdentifier);
    // A zone that can't be resolved counts as awake, as does an ICU failure below: doubt never
    // reports the database asleep.
    if (!calendar) return true;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(scheduleUDate(moment), status);
    const int weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    const int minute = calendar->get(UCAL_HOUR_OF_DAY, status) * 60 + calendar->get(UCAL_MINUTE, status);
    if (U_FAILURE(status)) return true;
    // Minutes are compared within one day. With a window of 510 to 1080, 08:30 gives 510 and is
    // awake, 17:59 gives 1079 and is awake, 18:00 gives 1080 and is asleep. An enabled schedule
    // with a valid zone but no windows is always asleep.
    for (const auto& w : windows)
        if (windowHas(w, weekday) && w.startMinutes <= minute && minute < w.endMinutes) return true;
    return false;
}

std::optional<TimePoint> MaintenanceSchedule::nextWakeUp(TimePoint moment) const {
    if (!enabled) return std::nullopt;
    auto calendar = calendarFor(timezoneIdentifier);
    if (!calendar) return std::nullopt;
    const UDate now = scheduleUDate(moment);
    // Offset 7 is needed for a window that recurs only weekly: on Monday at 09:00 a Monday 08:30
    // start has passed at offset 0, and the next one is found at offset 7. Days are tried in
    // order, so the first day with a candidate holds the earliest start.
    for (int offset = 0; offset <= 7; ++offset) {
        std::optional<UDate> best;
        for (const auto& w : windows) {
            UErrorCode status = U_ZERO_ERROR;
            // The calendar is shared by all the passes and the set calls below change it, so each
            // window starts again from now. Adding calendar days, not 24-hour steps, keeps the
            // date right across a clock change.
            calendar->setTime(now, status);
            calendar->add(UCAL_DATE, offset, status);
            if (!windowHas(w, calendar->get(UCAL_DAY_OF_WEEK, status))) continue;
            // The window's start as wall-clock time on that day.
            calendar->set(UCAL_HOUR_OF_DAY, w.startMinutes / 60);
            calendar->set(UCAL_MINUTE, w.startMinutes % 60);
            // Seconds and milliseconds still hold those of now and would push the start past the
            // full minute.
            calendar->set(UCAL_SECOND, 0);
            calendar->set(UCAL_MILLISECOND, 0);
            const UDate candidate = calendar->getTime(status);
            // ICU calls do nothing once the status holds a failure, so this one check covers the
            // whole chain since setTime.
            if (U_FAILURE(status)) continue;
            // Strictly later, so a start equal to now is not reported as the next one. Windows may
            // be in any order, so the smallest candidate of the day is kept.
            if (candidate > now && (!best || candidate < *best)) best = candidate;
        }
        if (best) return fromUDate(*best);
    }
    return std::nullopt;
}

nlohmann::json MaintenanceSchedule::toJson() const {
    auto list = nlohmann::json::array();
    for (const auto& w : windows) {
        auto days = nlohmann::json::array();
        // The set iterates in enum order, Monday first, so equal schedules give the same day list
        // whatever order the days were inserted in.
        for (const auto d : w.days) days.push_back(toRaw(d));
        list.push_back({{"days", std::move(days)}, {"startMinutes", w.startMinutes}, {"endMinutes", w.endMinutes}});
    }
    return {{"enabled", enabled}, {"timezoneIdentifier", timezoneIdentifier}, {"windows", std::move(list)}};
}

MaintenanceSchedule MaintenanceSchedule::fromJson(const nlohmann::json& json) {
    using jsonfields::requiredKey;
    MaintenanceSchedule s;
    s.enabled = requiredKey<bool>(json, "enabled");
    s.timezoneIdentifier = requiredKey<std::string>(json, "timezoneIdentifier");
    const auto it = json.find("windows");
    // An empty array is accepted here, unlike in toSchedule.
    if (it == json.end() || !it->is_array()) throw DecodingError("missing or wrong \"windows\"");
    for (const auto& w : *it) {
        Window window;
        for (const auto& day : requiredKey<std::vector<std::string>>(w, "days")) {
            const auto weekday = fromRaw<Weekday>(day);
            if (!weekday) throw DecodingError("unknown weekday \"" + day + "\"");
            // A day listed twice is stored once.
            window.days.insert(*weekday);
        }
        window.startMinutes = integerKey(w, "startMinutes");
        window.endMinutes = integerKey(w, "endMinutes");
        s.windows.push_back(std::move(window));
    }
    return s;
}

MaintenanceResponseDTO MaintenanceResponseDTO::decode(const nlohmann::json& json) {
    using jsonfields::optionalKey;
    using jsonfields::requiredKey;
    MaintenanceResponseDTO dto;
    dto.environment = requiredKey<std::string>(json, "environment");
    const auto schedule = json.find("db_schedule");
    if (schedule == json.end() || !schedule->is_object()) throw DecodingError("missing or wrong \"db_schedule\"");
    dto.dbAvailableNow = requiredKey<bool>(json, "db_available_now");
    dto.nextTransition = optionalKey<std::string>(json, "next_transition");
    dto.dbSchedule.enabled = requiredKey<bool>(*schedule, "enabled");
    dto.dbSchedule.timezone = optionalKey<std::string>(*schedule, "timezone");
    const auto windows = schedule->find("windows");
    if (windows == schedule->end() || !windows->is_array()) throw DecodingError("missing or wrong \"windows\"");
    for (const auto& w : *windows) {
        ScheduleDTO::WindowDTO window;
        // Day names and clock texts are only checked to be strings here; their meaning is judged
        // in toSchedule, so an odd day name doesn't make decoding fail.
        window.days = requiredKey<std::vector<std::string>>(w, "days");
        window.start = requiredKey<std::string>(w, "start");
        window.end = requiredKey<std::string>(w, "end");
        dto.dbSchedule.windows.push_back(std::move(window));
    }
    return dto;
}

std::optional<int> MaintenanceResponseDTO::parseMinutes(std::string_view clock) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto colon = clock.find(':', start);
        const auto piece = clock.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // Empty pieces are dropped before counting, so "08::30" and ":08:30" also give 510, while
        // "12:" leaves one piece and gives nothing.
        if (!piece.empty()) pieces.push_back(piece);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (pieces.size() != 2) return std::nullopt;
    auto number = [](std::string_view p) -> std::optional<long long> {
        // from_chars takes a minus sign but no plus, so one leading plus is removed. It stays in
        // front of a minus, otherwise "+-0" would pass as 0.
        if (p.size() > 1 && p.front() == '+' && p[1] != '-') p.remove_prefix(1);
        long long v = 0;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
        // The whole piece must be consumed: "30a" stops early and is refused, as is a number too
        // large for long long.
        if (ec != std::errc() || end != p.data() + p.size()) return std::nullopt;
        return v;
    };
    const auto hour = number(pieces[0]);
    const auto minute = number(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
    return static_cast<int>(*hour * 60 + *minute);
}

// All or nothing: one unusable window disables the whole schedule, which isAwake then reports as
// awake. The zone is only checked to be present and non-empty; whether ICU knows it is found out
// by the queries.
MaintenanceSchedule MaintenanceResponseDTO::toSchedule() const {
    if (!dbSchedule.enabled || !dbSchedule.timezone || dbSchedule.timezone->empty()) return MaintenanceSchedule::disabled();
    if (dbSchedule.windows.empty()) return MaintenanceSchedule::disabled();
    MaintenanceSchedule schedule;
    schedule.enabled = true;
    schedule.timezoneIdentifier = *dbSchedule.timezone;
    for (const auto& w : dbSchedule.windows) {
        const auto start = parseMinutes(w.start);
        const auto end = parseMinutes(w.end);
        // Windows can't cross midnight: 22:00 to 06:00 gives 1320 and 360 and so disables the
        // schedule, as does an empty window with equal ends.
        if (!start || !end || *start >= *end) return MaintenanceSchedule::disabled();
        MaintenanceSchedule::Window window;
        // Unknown day names are skipped, so "MON" with "XYZ" keeps Monday, but a window left with
        // no day disables the schedule.
        for (const auto& day : w.days)
            if (const auto weekday = fromRaw<MaintenanceSchedule::Weekday>(day)) window.days.insert(*weekday);
        if (window.days.empty()) return MaintenanceSchedule::disabled();
        window.startMinutes = *start;
        window.endMinutes = *end;
        schedule.windows.push_back(std::move(window));
    }
    return schedule;
}

} // namespace kelvora
