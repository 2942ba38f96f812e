#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "support/Clock.h"

namespace kelvora {

// The results of one screenshot's analysis, as carried by the execution metadata document.
struct AnalysisSnapshotDTO {
    std::string imageName;
    std::string analysisResultMessage;
    bool analysisSuccess = false;
    TimePoint screenshotTakenAt{};
    std::optional<TimePoint> analysisDoneAt;
    std::optional<std::string> analysisError;
    // Digest of the screenshot as staged for upload; only in the uploaded copy of the document.
    std::optional<std::string> sha256;
    std::optional<std::string> comment;

    friend bool operator==(const AnalysisSnapshotDTO&, const AnalysisSnapshotDTO&) = default;
};

// Dates as ISO-8601 text in UTC with whole seconds; absent optionals are left out. Reading
// throws DecodingError when a required key is missing or a value has the wrong type; an
// optional key may be missing or null.
void to_json(nlohmann::json& j, const AnalysisSnapshotDTO& snapshot);
void from_json(const nlohmann::json& j, AnalysisSnapshotDTO& snapshot);

} // namespace kelvora
