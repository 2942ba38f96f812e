// The test script text: writing a step list and reading it back in every accepted shape.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "domain/script/ScriptStep.h"
#include "domain/script/StepJsonCodec.h"
#include "support/JsonWriter.h"

namespace kelvora {

namespace {

using Status = ScriptDecodeResult::Status;

// Reads a JSON array of step objects, all or nothing, sorted stably by orderIndex.
ScriptDecodeResult decodeStepArray(const nlohmann::json& array) {
    if (!array.is_array()) return ScriptDecodeResult::undecodable("the script is not a JSON array of steps");
    std::vector<ScriptStep> steps;
    steps.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        try {
            ScriptStep step;
            StepJsonCodec::read(array[i], step);
            steps.push_back(std::move(step));
        } catch (const DecodingError& e) {
            return ScriptDecodeResult::undecodable("step " + std::to_string(i + 1) + ": " + e.detail());
        }
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.orderIndex < b.orderIndex; });
    return ScriptDecodeResult::decoded(std::move(steps));
}

nlohmann::json parseJson(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

ScriptDecodeResult withPreflightFirst(ScriptDecodeResult result) {
    if (result.status == Status::decoded) result.steps = ScriptStep::ensurePreflightFirst(std::move(result.steps));
    return result;
}

// Reads the "steps" array of a document: a non-empty result is the script, an empty
// array is an empty script, an unreadable one is undecodable.
ScriptDecodeResult readStepsMember(const nlohmann::json& steps) {
    return withPreflightFirst(decodeStepArray(steps));
}

} // namespace

std::optional<std::string> ScriptStep::encodeSteps(const std::vector<ScriptStep>& steps) {
    nlohmann::json array = nlohmann::json::array();
    for (const ScriptStep& step : steps) {
        if (!StepJsonCodec::isWritable(step)) return std::nullopt;
        array.push_back(StepJsonCodec::write(step));
    }
    return JsonWriter::pretty(array);
}

ScriptDecodeResult ScriptStep::decodeSteps(const std::optional<std::string>& text) {
    if (!text || text->empty()) return ScriptDecodeResult::empty();
    const nlohmann::json json = parseJson(*text);
    if (json.is_discarded()) return ScriptDecodeResult::undecodable("the script is not valid JSON");
    return decodeStepArray(json);
}

ScriptDecodeResult ScriptStep::parseScript(const std::optional<std::string>& text) {
    if (!text || text->empty()) return ScriptDecodeResult::empty();

    // 1. A bare array of steps.
    ScriptDecodeResult bare = decodeSteps(text);
    if (bare.status == Status::decoded) return withPreflightFirst(std::move(bare));

    const nlohmann::json json = parseJson(*text);
    if (json.is_discarded()) return ScriptDecodeResult::undecodable("the script is not valid JSON");
    if (!json.is_object()) return bare; // an array: empty or undecodable as read above

    // 2. "testScript": a string holding a bare array.
    ScriptDecodeResult fromTestScript = ScriptDecodeResult::empty();
    bool hasTestScript = false;
    if (auto it = json.find("testScript"); it != json.end() && it->is_string()) {
        hasTestScript = true;
        fromTestScript = decodeSteps(it->get<std::string>());
        if (fromTestScript.status == Status::decoded) return withPreflightFirst(std::move(fromTestScript));
    }

    // 3. "steps": an array of steps; its result stands, even when empty.
    if (auto it = json.find("steps"); it != json.end() && it->is_array()) return readStepsMember(*it);

    // 4. "scenario": an object with a "steps" array.
    if (auto it = json.find("scenario"); it != json.end() && it->is_object()) {
        if (auto steps = it->find("steps"); steps != it->end() && steps->is_array()) return readStepsMember(*steps);
    }

    if (hasTestScript) {
        if (fromTestScript.isUndecodable())
            return ScriptDecodeResult::undecodable("\"testScript\": " + fromTestScript.reason);
        return fromTestScript; // an empty test script
    }
    return ScriptDecodeResult::undecodable("the document holds no steps");
}

std::vector<ScriptStep> ScriptStep::ensurePreflightFirst(std::vector<ScriptStep> steps) {
    if (!steps.empty() && steps.front().brickType == BrickType::preflight) return steps;
    ScriptStep preflight(BrickType::preflight, 0);
    preflight.failurePolicy = FailurePolicy::finishSession;
    steps.insert(steps.begin(), std::move(preflight));
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i].orderIndex = static_cast<std::int64_t>(i);
    return steps;
}

void to_json(nlohmann::json& j, const ScriptStep& step) { j = StepJsonCodec::write(step); }

void from_json(const nlohmann::json& j, ScriptStep& step) {
    ScriptStep read;
    StepJsonCodec::read(j, read);
    step = std::move(read);
}

} // namespace kelvora
