#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "preflight/PreflightCheck.h"
#include "support/Clock.h"

namespace kelvora {

// The outcome of one pass over the twelve toolchain probes, and when the pass ended.
// Stored as JSON under "KLV_PREFLIGHT_REPORT"; each check is {"type":"ok","value":…} or
// {"type":"failed","reason":…}, "generatedAt" ISO-8601 in UTC without fractional seconds.
struct PreflightReport {
    PreflightCheck<std::string> xcodeSelect = PreflightCheck<std::string>::failed({});
    PreflightCheck<std::string> xcrun = PreflightCheck<std::string>::failed({});
    PreflightCheck<bool> simctl = PreflightCheck<bool>::failed({});
    PreflightCheck<bool> xcodebuild = PreflightCheck<bool>::failed({});
    PreflightCheck<std::int64_t> simulatorRuntimes = PreflightCheck<std::int64_t>::failed({});
    PreflightCheck<std::int64_t> simulators = PreflightCheck<std::int64_t>::failed({});
    PreflightCheck<std::string> androidHome = PreflightCheck<std::string>::failed({});
    PreflightCheck<std::string> adb = PreflightCheck<std::string>::failed({});
    PreflightCheck<std::string> emulator = PreflightCheck<std::string>::failed({});
    PreflightCheck<std::string> buildTools = PreflightCheck<std::string>::failed({});
    PreflightCheck<std::string> avdFolder = PreflightCheck<std::string>::failed({});
    PreflightCheck<std::int64_t> avds = PreflightCheck<std::int64_t>::failed({});
    TimePoint generatedAt{};

    // True when none of xcodeSelect, xcrun, simctl, simulatorRuntimes, simulators,
    // androidHome, adb, emulator and avds failed (xcodebuild, buildTools and avdFolder do
    // not count).
    bool allOk() const;

    // The compact JSON document of the stored form.
    std::string encode() const;
    // Reads a stored document; throws KelvoraError (saying what is wrong) when a key is
    // missing, a value has the wrong type or "generatedAt" is not ISO-8601 text.
    static PreflightReport decode(std::string_view json);

    // The report flattened for a feedback message: "xcodeSelect", "xcrun", "androidHome",
    // "adb", "emulator", "simulatorRuntimes" and "avds" as {"ok":…, "value"|"reason":…},
    // "allOk", and "generatedAt" with milliseconds.
    nlohmann::json feedbackPayload() const;

    bool operator==(const PreflightReport&) const = default;
};

void to_json(nlohmann::json& j, const PreflightReport& report);
void from_json(const nlohmann::json& j, PreflightReport& report);

} // namespace kelvora
