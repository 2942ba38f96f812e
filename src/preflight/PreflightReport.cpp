#include "preflight/PreflightReport.h"

#include <nlohmann/json.hpp>

#include "support/DateTime.h"
#include "support/JsonWriter.h"
#include "support/DecodingError.h"

namespace kelvora {

namespace {

template <class V>
nlohmann::json checkJson(const PreflightCheck<V>& c) {
    if (c.isOk()) return {{"type", "ok"}, {"value", *c.value()}};
    return {{"type", "failed"}, {"reason", c.reason()}};
}

template <class V>
bool holds(const nlohmann::json& v) {
    if constexpr (std::is_same_v<V, std::string>) return v.is_string();
    else if constexpr (std::is_same_v<V, bool>) return v.is_boolean();
    else return v.is_number_integer();
}

// Exactly the stored form "2024-05-06T07:08:09Z": no fraction, no offset, a real calendar date.
std::optional<TimePoint> parseStoredDate(const std::string& text) {
    const auto time = parseIso8601(text);
    if (!time || formatIso8601(*time) != text) return std::nullopt;
    return time;
}

[[noreturn]] void fail(const std::string& what) {
    throw DecodingError("The preflight report cannot be read: " + what, what);
}

template <class V>
PreflightCheck<V> checkFrom(const nlohmann::json& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end()) fail(std::string("the key \"") + key + "\" is missing.");
    if (!it->is_object()) fail(std::string("\"") + key + "\" is not an object.");
    const auto type = it->find("type");
    if (type == it->end() || !type->is_string()) fail(std::string("\"") + key + "\" has no type.");
    if (*type == "ok") {
        const auto value = it->find("value");
        if (value == it->end() || !holds<V>(*value)) fail(std::string("\"") + key + "\" has no value of its type.");
        return PreflightCheck<V>::ok(value->get<V>());
    }
    if (*type == "failed") {
        const auto reason = it->find("reason");
        if (reason == it->end() || !reason->is_string()) fail(std::string("\"") + key + "\" has no reason.");
        return PreflightCheck<V>::failed(reason->get<std::string>());
    }
    fail(std::string("\"") + key + "\" has the unknown type \"" + type->dump() + "\".");
}

template <class V>
nlohmann::json payloadOf(const PreflightCheck<V>& c) {
    if (c.isOk()) return {{"ok", true}, {"value", *c.value()}};
    return {{"ok", false}, {"reason", c.reason()}};
}

} // namespace

bool PreflightReport::allOk() const {
    return xcodeSelect.isOk() && xcrun.isOk() && simctl.isOk() && simulatorRuntimes.isOk() && simulators.isOk() &&
           androidHome.isOk() && adb.isOk() && emulator.isOk() && avds.isOk();
}

void to_json(nlohmann::json& j, const PreflightReport& r) {
    j = nlohmann::json{
        {"xcodeSelect", checkJson(r.xcodeSelect)},
        {"xcrun", checkJson(r.xcrun)},
        {"simctl", checkJson(r.simctl)},
        {"xcodebuild", checkJson(r.xcodebuild)},
        {"simulatorRuntimes", checkJson(r.simulatorRuntimes)},
        {"simulators", checkJson(r.simulators)},
        {"androidHome", checkJson(r.androidHome)},
        {"adb", checkJson(r.adb)},
        {"emulator", checkJson(r.emulator)},
        {"buildTools", checkJson(r.buildTools)},
        {"avdFolder", checkJson(r.avdFolder)},
        {"avds", checkJson(r.avds)},
        {"generatedAt", formatIso8601(r.generatedAt)},
    };
}

void from_json(const nlohmann::json& j, PreflightReport& r) {
    if (!j.is_object()) fail("the document is not an object.");
    PreflightReport out;
    out.xcodeSelect = checkFrom<std::string>(j, "xcodeSelect");
    out.xcrun = checkFrom<std::string>(j, "xcrun");
    out.simctl = checkFrom<bool>(j, "simctl");
    out.xcodebuild = checkFrom<bool>(j, "xcodebuild");
    out.simulatorRuntimes = checkFrom<std::int64_t>(j, "simulatorRuntimes");
    out.simulators = checkFrom<std::int64_t>(j, "simulators");
    out.androidHome = checkFrom<std::string>(j, "androidHome");
    out.adb = checkFrom<std::string>(j, "adb");
    out.emulator = checkFrom<std::string>(j, "emulator");
    out.buildTools = checkFrom<std::string>(j, "buildTools");
    out.avdFolder = checkFrom<std::string>(j, "avdFolder");
    out.avds = checkFrom<std::int64_t>(j, "avds");
    const auto at = j.find("generatedAt");
    if (at == j.end()) fail("the key \"generatedAt\" is missing.");
    const auto time = at->is_string() ? parseStoredDate(at->get<std::string>()) : std::nullopt;
    if (!time) fail("\"generatedAt\" is not an ISO-8601 date.");
    out.generatedAt = *time;
    r = std::move(out);
}

std::string PreflightReport::encode() const { return JsonWriter::write(nlohmann::json(*this)); }

PreflightReport PreflightReport::decode(std::string_view json) {
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) fail("it is not valid JSON.");
    return doc.get<PreflightReport>();
}

nlohmann::json PreflightReport::feedbackPayload() const {
    return {
        {"xcodeSelect", payloadOf(xcodeSelect)},
        {"xcrun", payloadOf(xcrun)},
        {"simulatorRuntimes", payloadOf(simulatorRuntimes)},
        {"androidHome", payloadOf(androidHome)},
        {"adb", payloadOf(adb)},
        {"emulator", payloadOf(emulator)},
        {"avds", payloadOf(avds)},
        {"allOk", allOk()},
        {"generatedAt", formatIso8601(generatedAt, true)},
    };
}

} // namespace kelvora
