#include "report/ExecutionMetadataBuilder.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "support/AppLogger.h"
#include "support/FileUtil.h"
#include "support/JsonFields.h"
#include "support/JsonWriter.h"

namespace kelvora {

ExecutionMetadataBuilder::EncodingError::EncodingError(std::string detail)
    : KelvoraError("The data couldn’t be written because it isn’t in the correct format."), detail_(std::move(detail)) {}

ExecutionMetadataBuilder::Document ExecutionMetadataBuilder::build(const Uuid& sessionId, TimePoint completedAt,
                                                                   std::vector<AnalysisSnapshotDTO> analyses,
                                                                   std::vector<BrickTraceEntry> brickTrace) {
    return Document{1, sessionId, completedAt, std::move(analyses), std::move(brickTrace)};
}

std::string ExecutionMetadataBuilder::encode(const Document& document) {
    for (const auto& entry : document.brickTrace)
        if (entry.pausedSeconds && !std::isfinite(*entry.pausedSeconds))
            throw EncodingError("pausedSeconds of step " + std::to_string(entry.stepIndex) + " is not a finite number");
    const nlohmann::json json{
        {"analyses", document.analyses},
        {"brickTrace", document.brickTrace},
        {"completedAt", formatIso8601(document.completedAt)},
        {"schemaVersion", document.schemaVersion},
        {"sessionId", document.sessionId.toString()},
    };
    return JsonWriter::write(json, JsonWriter::Options{.pretty = false, .sortedKeys = true, .escapeSlashes = true});
}

ExecutionMetadataBuilder::Document ExecutionMetadataBuilder::decode(std::string_view bytes) {
    using namespace jsonfields;
    const auto json = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) throw DecodingError("the execution metadata is not JSON");
    if (!json.is_object()) throw DecodingError("the execution metadata is not a JSON object");
    const auto list = [&](const char* key) -> const nlohmann::json& {
        const auto it = json.find(key);
        if (it == json.end()) throw DecodingError(std::string("missing key \"") + key + "\"");
        if (!it->is_array()) throw DecodingError(std::string("wrong type for key \"") + key + "\"");
        return *it;
    };
    Document document;
    try {
        document.analyses = list("analyses").get<std::vector<AnalysisSnapshotDTO>>();
        document.brickTrace = list("brickTrace").get<std::vector<BrickTraceEntry>>();
    } catch (const nlohmann::json::exception& e) {
        throw DecodingError(e.what());
    }
    document.completedAt = requiredKey<TimePoint>(json, "completedAt");
    document.schemaVersion = requiredKey<std::int64_t>(json, "schemaVersion");
    document.sessionId = requiredKey<Uuid>(json, "sessionId");
    return document;
}

bool ExecutionMetadataBuilder::writeAtRunEnd(const std::filesystem::path& sessionFolder, const Uuid& sessionId,
                                             std::vector<AnalysisSnapshotDTO> analyses,
                                             std::vector<BrickTraceEntry> brickTrace, const Clock& clock) {
    try {
        const auto document = build(sessionId, clock.now(), std::move(analyses), std::move(brickTrace));
        writeFileAtomically(sessionFolder / fileName, encode(document));
        return true;
    } catch (const std::exception& e) {
        AppLogger("SessionCompletionService").warning("execution_metadata.json not written: " + std::string(e.what()));
        return false;
    }
}

std::optional<ExecutionMetadataBuilder::Document> ExecutionMetadataBuilder::read(
    const std::filesystem::path& sessionFolder) {
    const auto bytes = readFile(sessionFolder / fileName);
    if (!bytes) return std::nullopt;
    try {
        return decode(*bytes);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace kelvora
