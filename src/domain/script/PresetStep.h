#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/script/BrickParameters.h"
#include "domain/script/BrickType.h"
#include "support/DecodingError.h"
#include "support/Uuid.h"

namespace kelvora {

struct ScriptStep;

// A step of a script preset: a script step without a position or preset-group marking.
struct PresetStep : BrickParameters {
    Uuid id;
    BrickType brickType = BrickType::preflight;

    PresetStep() = default;
    // A new preset step (fresh id) with the brick and every parameter of `step`; the match
    // index is folded into matchIndexV2.
    explicit PresetStep(const ScriptStep& step);

    // The steps text of a preset: a compact JSON array of step objects. None when a decimal
    // is not finite.
    static std::optional<std::string> encodeArray(const std::vector<PresetStep>& steps);
    // Reads a steps text, all or nothing; throws DecodingError.
    static std::vector<PresetStep> decodeArray(std::string_view text);

    template <class Self, class Visitor>
    static void forEachField(Self& s, Visitor&& v) {
        v("id", s.id);
        v("brickType", s.brickType);
        BrickParameters::forEachField(s, v);
    }

    friend bool operator==(const PresetStep&, const PresetStep&) = default;
};

// One preset-step object; from_json throws DecodingError.
void to_json(nlohmann::json& j, const PresetStep& step);
void from_json(const nlohmann::json& j, PresetStep& step);

} // namespace kelvora

template <>
struct std::hash<kelvora::PresetStep> {
    std::size_t operator()(const kelvora::PresetStep& step) const noexcept;
};
