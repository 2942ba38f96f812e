/*
 * Converts run-log events to and from their JSON lines and builds the marker for the text log.
 * Writing goes through jsonLine, which checks that the event can be encoded before encodeEvent
 * fills the object; reading goes through decode, which parses without exceptions and turns a
 * std::exception from from_json into an empty result. The formatter and parseTimestamp must agree
 * on one form, because the "ts" text is the sole record of the instant.
 */
#include "logs/RunLogEvent.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "logs/LogDateFormatter.h"
#include "support/DateTime.h"
#include "support/JsonWriter.h"
#include "support/KelvoraError.h"
#include "support/Text.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {

// Doubles must be finite and every text valid UTF-8 for an event to have a JSON form.
bool encodable(const RunText& text) {
    if (!text::isValidUtf8(text.table()) || !text::isValidUtf8(text.key()) || !text::isValidUtf8(text.en()))
        return false;
    for (const auto& arg : text.args()) {
        switch (arg.kind()) {
        case RunTextArg::Kind::int_: break;
        case RunTextArg::Kind::double_:
            if (!std::isfinite(arg.doubleValue())) return false;
            break;
        case RunTextArg::Kind::string:
            if (!text::isValidUtf8(arg.stringValue())) return false;
            break;
        case RunTextArg::Kind::text:
            // A nested text is checked in the same way, so one bad value at any depth makes the
            // whole event unencodable.
            if (!encodable(arg.textValue())) return false;
            break;
        }
    }
    return true;
}

// A template because jsonLine fills an ordered object, which keeps the key order used here, while
// a plain nlohmann::json sorts its keys by name.
template <class Json>
void encodeEvent(Json& j, const RunLogEvent& e) {
    j = Json::object();
    j["ts"] = RunLogEvent::timestampFormatter().format(e.ts);
    j["origin"] = std::string(toJsonName(e.origin));
    j["level"] = std::string(toJsonName(e.level));
    // Absent values leave their key out rather than writing null.
    if (e.step) j["step"] = *e.step;
    if (e.prefix) j["prefix"] = *e.prefix;
    Json text;
    to_json(text, e.text);
    j["text"] = std::move(text);
}

std::string eventDetail(jsonfields::Fault fault, const char* key, jsonfields::Kind kind) {
    if (fault == jsonfields::Fault::missing) return std::string("no \"") + key + "\"";
    return std::string("\"") + key + "\" is not " + (kind == jsonfields::Kind::integer ? "an integer" : jsonfields::expectedText(kind));
}
constexpr jsonfields::Wording kWording{"The run-log event could not be read: ", eventDetail};

// Also false when the run would pass the end of `s`, so callers need no length check for it.
bool fixedDigits(std::string_view s, std::size_t pos, std::size_t count) {
    if (pos + count > s.size()) return false;
    for (std::size_t i = pos; i < pos + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

} // namespace

std::string RunLogEvent::linePrefix() const {
    // An empty prefix counts as none: with step 3, prefix "Setup" gives "Setup " and prefix ""
    // gives "[3] ".
    if (prefix && !prefix->empty()) return *prefix + " ";
    if (!step) return {};
    return fmt::format("[{}] ", *step);
}

std::optional<std::string> RunLogEvent::jsonLine() const {
    if (!encodable(text) || (prefix && !text::isValidUtf8(*prefix))) return std::nullopt;
    nlohmann::ordered_json j;
    encodeEvent(j, *this);
    std::string line = JsonWriter::write(j, JsonWriter::Options{false, false, false});
    line.push_back('\n');
    return line;
}

std::optional<RunLogEvent> RunLogEvent::decode(std::string_view line) {
    // Passing false turns parse exceptions off, so bad JSON comes back as a discarded value;
    // from_json still throws for a wrong shape, hence the try below.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    try {
        RunLogEvent event;
        from_json(j, event);
        return event;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const LogDateFormatter& RunLogEvent::timestampFormatter() {
    // Never destroyed: the write queue may still format while the process winds down.
    static const LogDateFormatter* formatter = new LogDateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX");
    return *formatter;
}

std::optional<TimePoint> RunLogEvent::parseTimestamp(std::string_view s) {
    // yyyy-MM-ddTHH:mm:ss.SSS then Z, ±hh:mm or ±hh:mm:ss
    constexpr std::size_t kBase = 23;
    // The length test comes first so the fixed positions below can be read, and it leaves at least
    // one character for the zone. Only the shape is checked here; the field values go to
    // parseIso8601.
    if (s.size() < kBase + 1 || !fixedDigits(s, 0, 4) || s[4] != '-' || !fixedDigits(s, 5, 2) || s[7] != '-' ||
        !fixedDigits(s, 8, 2) || s[10] != 'T' || !fixedDigits(s, 11, 2) || s[13] != ':' || !fixedDigits(s, 14, 2) ||
        s[16] != ':' || !fixedDigits(s, 17, 2) || s[19] != '.' || !fixedDigits(s, 20, 3))
        return std::nullopt;
    const std::string_view zone = s.substr(kBase);
    if (zone == "Z") return parseIso8601(s);
    const bool sign = zone[0] == '+' || zone[0] == '-';
    const bool hoursMinutes = sign && zone.size() >= 6 && fixedDigits(zone, 1, 2) && zone[3] == ':' && fixedDigits(zone, 4, 2);
    if (!hoursMinutes) return std::nullopt;
    if (zone.size() == 6) return parseIso8601(s);
    if (zone.size() != 9 || zone[6] != ':' || !fixedDigits(zone, 7, 2)) return std::nullopt;
    // An offset with seconds (old local mean times): parse without them and correct.
    const auto t = parseIso8601(s.substr(0, kBase + 6));
    if (!t) return std::nullopt;
    const int seconds = (zone[7] - '0') * 10 + (zone[8] - '0');
    if (seconds > 59) return std::nullopt;
    // For +00:53:28 the parse used +00:53, so the instant is 28 seconds too late and they are
    // subtracted; for a negative offset they are added.
    return *t - std::chrono::seconds(zone[0] == '-' ? -seconds : seconds);
}

std::filesystem::path RunLogEvent::sidecarURL(const std::filesystem::path& logFileURL) {
    std::filesystem::path p = logFileURL;
    // replace_extension touches the last extension alone: run.1.log becomes run.1.events.jsonl.
    p.replace_extension(".events.jsonl");
    return p;
}

void to_json(nlohmann::json& j, const RunLogEvent& event) { encodeEvent(j, event); }
void to_json(nlohmann::ordered_json& j, const RunLogEvent& event) { encodeEvent(j, event); }

void from_json(const nlohmann::json& j, RunLogEvent& event) {
    using jsonfields::optionalKey;
    using jsonfields::readKey;
    if (!j.is_object()) jsonfields::fail(kWording, "not an object");
    const auto instant = RunLogEvent::parseTimestamp(jsonfields::requiredKey<std::string>(j, "ts", kWording));
    if (!instant) jsonfields::fail(kWording, "\"ts\" is not a timestamp");

    // Filled apart from `event`, which is assigned at the end, so a throw halfway leaves the
    // caller's object as it was.
    RunLogEvent e;
    e.ts = *instant;
    // Origin and level are read leniently: anything unknown is the default.
    if (readKey<std::string>(j, "origin").value == "mcp") e.origin = SessionLogService::LogOrigin::mcp;
    if (const auto level = readKey<std::string>(j, "level").value) {
        if (*level == "ok") e.level = SessionLogService::LogLevel::ok;
        else if (*level == "error") e.level = SessionLogService::LogLevel::error;
        else if (*level == "warn") e.level = SessionLogService::LogLevel::warn;
    }
    e.step = optionalKey<std::int64_t>(j, "step", kWording);
    e.prefix = optionalKey<std::string>(j, "prefix", kWording);
    const auto text = j.find("text");
    if (text == j.end()) jsonfields::missingKey("text", kWording);
    e.text = text->get<RunText>();
    event = std::move(e);
}

} // namespace kelvora
