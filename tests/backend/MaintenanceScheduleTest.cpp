/*
 * Checks how a server answer about database maintenance becomes a weekly schedule, and how that
 * schedule tells whether a moment is awake and when the next wake-up comes. JSON goes through
 * MaintenanceResponseDTO::decode, which throws on a wrong shape, and then toSchedule, which turns
 * unusable values into the disabled schedule. Windows are kept as minutes after midnight in the
 * schedule's own zone, while the moments asked about are given in UTC. A separate toJson and
 * fromJson pair covers the cached form, which has stricter rules for day names.
 */
#include "backend/MaintenanceSchedule.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

using W = MaintenanceSchedule::Weekday;

// The parse result is used without a check, so callers must pass well-formed ISO 8601 text.
TimePoint maintenanceScheduleAt(const char* iso) { return *parseIso8601(iso); }

// Wraps the schedule in an otherwise valid response, so a failure can only come from the schedule
// part. The text is pasted in as it is and must be valid JSON itself, or parse throws before
// decode is reached.
MaintenanceSchedule convert(const std::string& scheduleJson) {
    const auto body = nlohmann::json::parse(R"({"environment":"staging","db_available_now":false,"db_schedule":)" +
                                            scheduleJson + "}");
    return MaintenanceResponseDTO::decode(body).toSchedule();
}

// The defaults are 9 × 60 = 540 for 09:00 and 18 × 60 = 1080 for 18:00.
MaintenanceSchedule weekdays(const char* zone, int start = 540, int end = 1080) {
    return {true, zone, {{{W::mon, W::tue, W::wed, W::thu, W::fri}, start, end}}};
}

TEST(MaintenanceScheduleTest, ParseMinutesTable) {
    // The result is hours × 60 + minutes, so 08:30 gives 8 × 60 + 30 = 510. Single digits and a
    // plus sign are accepted, and empty pieces around outer colons are ignored. Exactly two
    // numbers must remain, within 23 and 59; a space, a minus sign or the letter O in 8:3O gives
    // nullopt.
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"08:30", 510}, {"8:5", 485},         {"00:00", 0},           {"23:59", 1439},        {"+8:+5", 485},
        {":08:30:", 510}, {"24:00", std::nullopt}, {"12:60", std::nullopt}, {"12", std::nullopt},
        {"1:2:3", std::nullopt}, {" 8:30", std::nullopt}, {"8:3O", std::nullopt}, {"-1:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, minutes] : rows) EXPECT_EQ(MaintenanceResponseDTO::parseMinutes(text), minutes) << text;
}

TEST(MaintenanceScheduleTest, ConversionDisablesWhatItCannotUse) {
    // One unusable window disables the whole schedule: in the 24:00 row the Monday window would be
    // fine alone, but the Tuesday end cannot be parsed. Equal start and end are refused as well,
    // and lower-case day names match nothing, which leaves no usable day.
    const std::pair<const char*, std::string> disabled[] = {
        {"not enabled", R"({"enabled":false,"timezone":"UTC","windows":[{"days":["MON"],"start":"09:00","end":"10:00"}]})"},
        {"no timezone", R"({"enabled":true,"windows":[{"days":["MON"],"start":"09:00","end":"10:00"}]})"},
        {"empty timezone", R"({"enabled":true,"timezone":"","windows":[{"days":["MON"],"start":"09:00","end":"10:00"}]})"},
        {"no windows", R"({"enabled":true,"timezone":"UTC","windows":[]})"},
        {"24:00 end", R"({"enabled":true,"timezone":"UTC","windows":[{"days":["MON"],"start":"09:00","end":"10:00"},
                      {"days":["TUE"],"start":"09:00","end":"24:00"}]})"},
        {"start not before end", R"({"enabled":true,"timezone":"UTC","windows":[{"days":["MON"],"start":"10:00","end":"10:00"}]})"},
        {"lower-case days", R"({"enabled":true,"timezone":"UTC","windows":[{"days":["mon","tue"],"start":"09:00","end":"10:00"}]})"},
    };
    for (const auto& [name, json] : disabled) EXPECT_EQ(convert(json), MaintenanceSchedule::disabled()) << name;

    // Funday is dropped and the second MON merges with the first, leaving Monday and Friday. 8:00
    // becomes 480 and 17:30 becomes 17 × 60 + 30 = 1050.
    const auto kept = convert(R"({"enabled":true,"timezone":"Europe/Berlin","windows":[
        {"days":["MON","Funday","MON","FRI"],"start":"8:00","end":"17:30"}]})");
    EXPECT_EQ(kept, (MaintenanceSchedule{true, "Europe/Berlin", {{{W::mon, W::fri}, 480, 1050}}}));
}

TEST(MaintenanceScheduleTest, ResponseDecodingIsStrict) {
    // A wrong shape throws even when enabled is false, unlike an unusable value, which only
    // disables the schedule. The bodies cover missing fields, fields of the wrong type, a window
    // without an end, and an array in place of the object.
    const char* refused[] = {
        R"({"db_available_now":true,"db_schedule":{"enabled":false,"windows":[]}})",
        R"({"environment":"s","db_schedule":{"enabled":false,"windows":[]}})",
        R"({"environment":"s","db_available_now":"yes","db_schedule":{"enabled":false,"windows":[]}})",
        R"({"environment":"s","db_available_now":true,"db_schedule":{"enabled":false}})",
        R"({"environment":"s","db_available_now":true,"db_schedule":{"enabled":false,"timezone":3,"windows":[]}})",
        R"({"environment":"s","db_available_now":true,"db_schedule":{"enabled":true,"windows":[{"days":["MON"],"start":"09:00"}]}})",
        R"([])",
    };
    for (const char* body : refused)
        EXPECT_THROW(MaintenanceResponseDTO::decode(nlohmann::json::parse(body)), DecodingError) << body;
    // A null timezone or next_transition is read as absent, and the unknown key is ignored.
    const auto dto = MaintenanceResponseDTO::decode(nlohmann::json::parse(
        R"({"environment":"s","db_available_now":true,"next_transition":null,"extra":1,
            "db_schedule":{"enabled":false,"timezone":null,"windows":[]}})"));
    EXPECT_EQ(dto.nextTransition, std::nullopt);
    EXPECT_TRUE(dto.dbAvailableNow);
}

TEST(MaintenanceScheduleTest, AwakeAndNextWakeUpOnWeekdaysNineToSix) {
    const auto s = weekdays("UTC");
    struct Row {
        const char* now;
        bool awake;
        const char* next;
    };
    // A window includes its start and excludes its end: 09:00:00 is awake, 18:00:00 is not. The
    // next wake-up is a window start strictly after now, so Monday at 09:00 gives Tuesday and not
    // the same moment, and Friday evening skips the weekend.
    const Row rows[] = {
        {"2026-03-02T08:59:59Z", false, "2026-03-02T09:00:00Z"}, // Monday
        {"2026-03-02T09:00:00Z", true, "2026-03-03T09:00:00Z"},
        {"2026-03-02T17:59:00Z", true, "2026-03-03T09:00:00Z"},
        {"2026-03-02T18:00:00Z", false, "2026-03-03T09:00:00Z"},
        {"2026-03-06T19:00:00Z", false, "2026-03-09T09:00:00Z"}, // Friday evening
        {"2026-03-08T12:00:00Z", false, "2026-03-09T09:00:00Z"}, // Sunday
    };
    for (const auto& r : rows) {
        EXPECT_EQ(s.isAwake(maintenanceScheduleAt(r.now)), r.awake) << r.now;
        EXPECT_EQ(s.nextWakeUp(maintenanceScheduleAt(r.now)), maintenanceScheduleAt(r.next)) << r.now;
    }
}

TEST(MaintenanceScheduleTest, WindowsAreMeantInTheScheduleZone) {
    const auto moment = maintenanceScheduleAt("2026-03-02T08:30:00Z"); // 17:30 in Tokyo, 08:30 in London
    // Tokyo's 17:30 is minute 1050, inside 540 to 1080, while London's 08:30 is minute 510, before
    // the start.
    EXPECT_TRUE(weekdays("Asia/Tokyo").isAwake(moment));
    EXPECT_FALSE(weekdays("Europe/London").isAwake(moment));

    // An unknown zone name leaves enabled set but gives no calendar to reckon with. The schedule
    // then reads as awake, even at 03:00 on a Sunday, and has no wake-up time to offer.
    const auto unknown = weekdays("Mars/Olympus_Mons");
    EXPECT_TRUE(unknown.enabled);
    EXPECT_FALSE(unknown.hasCalendar());
    EXPECT_TRUE(unknown.isAwake(maintenanceScheduleAt("2026-03-08T03:00:00Z")));
    EXPECT_EQ(unknown.nextWakeUp(maintenanceScheduleAt("2026-03-08T03:00:00Z")), std::nullopt);
    EXPECT_TRUE(MaintenanceSchedule::disabled().isAwake(moment));
    EXPECT_EQ(MaintenanceSchedule::disabled().nextWakeUp(moment), std::nullopt);
}

TEST(MaintenanceScheduleTest, ClockChangeDaysWakeAtTheWallClockHour) {
    // The window is Sunday 09:00 to 10:00, and both change days are Sundays. The start has to come
    // from the local calendar: adding nine hours to the spring midnight (23:00 UTC) would give
    // 08:00 UTC, which is 10:00 CEST, an hour late.
    const MaintenanceSchedule sunday{true, "Europe/Berlin", {{{W::sun}, 540, 600}}};
    // 01:00 CET on the spring change day: 09:00 CEST is 07:00 UTC.
    EXPECT_EQ(sunday.nextWakeUp(maintenanceScheduleAt("2026-03-29T00:00:00Z")), maintenanceScheduleAt("2026-03-29T07:00:00Z"));
    EXPECT_TRUE(sunday.isAwake(maintenanceScheduleAt("2026-03-29T07:00:00Z")));
    // 08:00 UTC is 10:00 CEST, the excluded end of the window.
    EXPECT_FALSE(sunday.isAwake(maintenanceScheduleAt("2026-03-29T08:00:00Z")));
    // 01:00 CEST on the autumn change day: 09:00 CET is 08:00 UTC.
    EXPECT_EQ(sunday.nextWakeUp(maintenanceScheduleAt("2026-10-24T23:00:00Z")), maintenanceScheduleAt("2026-10-25T08:00:00Z"));
}

TEST(MaintenanceScheduleTest, CachedFormRoundTripsAndIsStrict) {
    const MaintenanceSchedule s{true, "Europe/Berlin", {{{W::sun, W::mon}, 60, 120}, {{W::fri}, 0, 1439}}};
    EXPECT_EQ(MaintenanceSchedule::fromJson(s.toJson()), s);
    EXPECT_EQ(MaintenanceSchedule::fromJson(MaintenanceSchedule::disabled().toJson()), MaintenanceSchedule::disabled());

    auto reordered = s.toJson();
    // The days are compared as a set, so their order in the cached list has no meaning.
    reordered["windows"][0]["days"] = {"MON", "SUN"};
    EXPECT_EQ(MaintenanceSchedule::fromJson(reordered), s);

    auto badDay = s.toJson();
    // The server form drops a day name it does not know; the cached form refuses the whole value
    // because of one.
    badDay["windows"][1]["days"] = {"FRI", "Fri"};
    EXPECT_THROW(MaintenanceSchedule::fromJson(badDay), DecodingError);
    for (const char* key : {"enabled", "timezoneIdentifier", "windows"}) {
        // A new copy each turn, so that exactly one key is missing.
        auto missing = s.toJson();
        missing.erase(key);
        EXPECT_THROW(MaintenanceSchedule::fromJson(missing), DecodingError) << key;
    }
    auto fractional = s.toJson();
    // Minutes must be whole: 60.5 is refused, not cut down to 60.
    fractional["windows"][0]["startMinutes"] = 60.5;
    EXPECT_THROW(MaintenanceSchedule::fromJson(fractional), DecodingError);
}

} // namespace
} // namespace kelvora
