#include "report/AnalysisSnapshotDTO.h"

#include <nlohmann/json.hpp>

#include "support/JsonFields.h"

namespace kelvora {

namespace {
using namespace jsonfields;

nlohmann::json wholeSeconds(TimePoint t) { return formatIso8601(t); }
} // namespace

void to_json(nlohmann::json& j, const AnalysisSnapshotDTO& s) {
    j = nlohmann::json::object();
    j["imageName"] = s.imageName;
    j["analysisResultMessage"] = s.analysisResultMessage;
    j["analysisSuccess"] = s.analysisSuccess;
    j["screenshotTakenAt"] = wholeSeconds(s.screenshotTakenAt);
    if (s.analysisDoneAt) j["analysisDoneAt"] = wholeSeconds(*s.analysisDoneAt);
    putOptional(j, "analysisError", s.analysisError);
    putOptional(j, "sha256", s.sha256);
    putOptional(j, "comment", s.comment);
}

void from_json(const nlohmann::json& j, AnalysisSnapshotDTO& out) {
    AnalysisSnapshotDTO s;
    s.imageName = requiredKey<std::string>(j, "imageName");
    s.analysisResultMessage = requiredKey<std::string>(j, "analysisResultMessage");
    s.analysisSuccess = requiredKey<bool>(j, "analysisSuccess");
    s.screenshotTakenAt = requiredKey<TimePoint>(j, "screenshotTakenAt");
    s.analysisDoneAt = optionalKey<TimePoint>(j, "analysisDoneAt");
    s.analysisError = optionalKey<std::string>(j, "analysisError");
    s.sha256 = optionalKey<std::string>(j, "sha256");
    s.comment = optionalKey<std::string>(j, "comment");
    out = std::move(s);
}

} // namespace kelvora
