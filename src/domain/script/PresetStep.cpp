/*
 * Builds preset steps from script steps and converts lists of them to and from JSON text, leaving
 * the fields to StepJsonCodec. Both directions are all or nothing: one unwritable step makes
 * encodeArray return none, and one unreadable step makes decodeArray throw.
 */
#include "domain/script/PresetStep.h"

#include <nlohmann/json.hpp>

#include "domain/script/FieldHash.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepJsonCodec.h"
#include "support/JsonWriter.h"

namespace kelvora {

PresetStep::PresetStep(const ScriptStep& step) : id(Uuid::generate()), brickType(step.brickType) {
    // Assigns only the BrickParameters part, so the fresh id and the brick set above are kept.
    static_cast<BrickParameters&>(*this) = step;
    // A legacy index of 3 without matchIndexV2 becomes matchIndexV2 = 3, and a legacy 0 becomes
    // none.
    matchIndexV2 = step.effectiveMatchIndex();
    legacyMatchIndex.reset();
}

std::optional<std::string> PresetStep::encodeArray(const std::vector<PresetStep>& steps) {
    nlohmann::json array = nlohmann::json::array();
    for (const PresetStep& step : steps) {
        if (!StepJsonCodec::isWritable(step)) return std::nullopt;
        array.push_back(StepJsonCodec::write(step));
    }
    return JsonWriter::write(array);
}

std::vector<PresetStep> PresetStep::decodeArray(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) throw DecodingError("the steps are not valid JSON");
    if (!json.is_array()) throw DecodingError("the steps are not a JSON array");
    std::vector<PresetStep> steps;
    steps.reserve(json.size());
    for (const auto& element : json) steps.push_back(element.get<PresetStep>());
    return steps;
}

void to_json(nlohmann::json& j, const PresetStep& step) { j = StepJsonCodec::write(step); }

void from_json(const nlohmann::json& j, PresetStep& step) {
    // Reading into a local step leaves the caller's step unchanged if the codec throws.
    PresetStep read;
    StepJsonCodec::read(j, read);
    step = std::move(read);
}

} // namespace kelvora

// The id is hashed too, in line with operator==, so steps that differ only in id are different
// keys.
std::size_t std::hash<kelvora::PresetStep>::operator()(const kelvora::PresetStep& step) const noexcept {
    return kelvora::FieldHash::of(step);
}
