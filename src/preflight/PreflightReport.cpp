#include "preflight/PreflightReport.h"

#include <nlohmann/json.hpp>

#include "support/DateTime.h"
#include "support/JsonWriter.h"
#include "support/JsonFields.h"

namespace kelvora {

namespace {

template <class V>
nlohmann::json checkJson(const PreflightCheck<V>& c) {
    if (c.isOk()) return {{"type", "ok"}, {"value", *c.value()}};
    return {{"type", "failed"}, {"reason", c.reason()}};
}

// Exactly the stored form "2024-05-06T07:08:09Z": no fraction, no offset, a real calendar date.
std::optional<TimePoint> parseStoredDate(const std::string& text) {
    const auto time = parseIso8601(text);
    if (!time || formatIso8601(*time) != text) return std::nullopt;
    return time;
}

std::string reportDetail(jsonfields::Fault fault, const char* key, jsonfields::Kind kind) {
    if (fault == jsonfields::Fault::missing) return std::string("the key \"") + key + "\" is missing.";
    return std::string("\"") + key + "\" is not " + jsonfields::expectedText(kind) + ".";
}
constexpr jsonfields::Wording kWording{"The preflight report cannot be read: ", reportDetail};

[[noreturn]] void fail(const std::string& what) { jsonfields::fail(kWording, what); }

template <class V>
PreflightCheck<V> readCheck(const nlohmann::json& check) {
    using jsonfields::requiredKey;
    const auto type = requiredKey<std::string>(check, "type", kWording);
    if (type == "ok") return PreflightCheck<V>::ok(requiredKey<V>(check, "value", kWording));
    if (type == "failed") return PreflightCheck<V>::failed(requiredKey<std::string>(check, "reason", kWording));
    fail("the type \"" + type + "\" is unknown.");
}

template <class V>
PreflightCheck<V> checkFrom(const nlohmann::json& doc, const char* key) {
    const auto& check = jsonfields::requiredObject(doc, key, kWording);
    try {
        return readCheck<V>(check);
    } catch (const DecodingError& e) {
        // Name the check whose field did not read.
        fail(std::string("\"") + key + "\": " + e.detail());
    }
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
    const auto time = parseStoredDate(jsonfields::requiredKey<std::string>(j, "generatedAt", kWording));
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
