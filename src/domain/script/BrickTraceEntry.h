#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "support/Clock.h"

namespace kelvora {

// The trace of one accounted step of a run, kept in the execution metadata under
// "brickTrace".
struct BrickTraceEntry {
    std::int64_t stepIndex = 0;
    // The brick's raw name, kept as text so that a trace naming an unknown brick still loads.
    std::string brickType;
    bool success = false;
    std::optional<std::int64_t> attempts;
    std::optional<std::string> resultMessage;
    // The step's result as a localizable run text: the compact JSON text of its object
    // ("table", "key", "args", "en"). The logs layer converts it to and from RunText.
    std::optional<std::string> result;
    std::optional<TimePoint> startedAt;
    std::optional<TimePoint> endedAt;
    bool stopped = false;
    std::optional<double> pausedSeconds;
    bool skipped = false;
    std::optional<std::string> messageEN;
    // Raw name of who stopped the step: "operator", "connector", "skip" or "signOut".
    std::optional<std::string> stoppedBy;
    bool deviceLost = false;

    friend bool operator==(const BrickTraceEntry&, const BrickTraceEntry&) = default;
};

// Dates are written as ISO-8601 text. from_json throws DecodingError when a required key
// is missing or a value has the wrong type; missing flags read as false.
void to_json(nlohmann::json& j, const BrickTraceEntry& entry);
void from_json(const nlohmann::json& j, BrickTraceEntry& entry);

} // namespace kelvora
