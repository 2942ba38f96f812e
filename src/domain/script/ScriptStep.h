#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/script/BrickParameters.h"
#include "domain/script/BrickType.h"
#include "domain/script/DeviceOverrideValue.h"
#include "support/DecodingError.h"
#include "domain/script/StepTypeDefaults.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

struct PresetStep;
struct ScriptDecodeResult;

// One configured brick of a test script. A plain value: equal only when every field is.
struct ScriptStep : BrickParameters {
    Uuid id;
    BrickType brickType = BrickType::preflight;
    // Zero-based position in the script.
    std::int64_t orderIndex = 0;
    // Shared by the steps inserted together from one preset; empty for a step added alone.
    std::optional<Uuid> presetGroupId;
    // The preset's name, on the first step of the group only.
    std::optional<std::string> presetGroupName;

    // A blank step: nil id, no defaults applied.
    ScriptStep() = default;
    // A new step of the brick: a fresh id, every optional field empty, then the brick's
    // defaults (the clock gives the date and time of the clock bricks).
    ScriptStep(BrickType brickType, std::int64_t orderIndex, const Clock& clock = Clock::system());
    // A new step at `orderIndex` from a preset step: a fresh id, the brick's defaults, then
    // the preset step's values.
    ScriptStep(const PresetStep& presetStep, std::int64_t orderIndex);

    static const StepTypeDefaults& typeDefaults(BrickType type) { return StepTypeDefaults::forBrick(type); }
    // Overwrites the brick-dependent fields with the defaults of this step's brick.
    void applyTypeDefaults(const Clock& clock = Clock::system());

    // "reset" (any case, trimmed) or a decimal integer; anything else gives none.
    static std::optional<DeviceOverrideValue> parseDeviceOverride(const std::optional<std::string>& text);
    // A short description of the step's target for the session report.
    std::optional<std::string> targetSummary() const;
    // The one-line summary of the step's parameters shown under its title in run listings;
    // none when the brick has nothing to show. Direction, action and mode titles are the
    // localized ones (ScriptStrings).
    std::optional<std::string> stepSubtitle() const;

    // Findings per parameter key (the BrickParam raw name); empty when the step is complete.
    std::map<std::string, std::string> validationErrors() const;

    // The test script text: a pretty JSON array with sorted keys, in the list's own order.
    // None when a decimal is not finite.
    static std::optional<std::string> encodeSteps(const std::vector<ScriptStep>& steps);
    // Reads a bare step array, sorted by orderIndex (stable). All or nothing.
    static ScriptDecodeResult decodeSteps(const std::optional<std::string>& text);
    // Reads a stored script in any accepted shape (bare array, "testScript", "steps",
    // "scenario.steps"); a non-empty result has a preflight step first.
    static ScriptDecodeResult parseScript(const std::optional<std::string>& text);
    // The list with a preflight step at its head, renumbered 0, 1, 2, … when one was added.
    static std::vector<ScriptStep> ensurePreflightFirst(std::vector<ScriptStep> steps);

    template <class Self, class Visitor>
    static void forEachField(Self& s, Visitor&& v) {
        v("id", s.id);
        v("brickType", s.brickType);
        v("orderIndex", s.orderIndex);
        BrickParameters::forEachField(s, v);
        v("presetGroupId", s.presetGroupId);
        v("presetGroupName", s.presetGroupName);
    }

    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// The outcome of reading a test script text. An undecodable text is told apart from an
// empty one, so that a damaged script is never run as an empty (or preflight-only) script,
// nor silently overwritten by an editor.
struct ScriptDecodeResult {
    enum class Status { empty, decoded, undecodable };

    Status status = Status::empty;
    // The steps; empty unless decoded.
    std::vector<ScriptStep> steps;
    // Why the text could not be read; empty unless undecodable.
    std::string reason;

    bool isUndecodable() const { return status == Status::undecodable; }

    static ScriptDecodeResult empty() { return {}; }
    static ScriptDecodeResult decoded(std::vector<ScriptStep> steps);
    static ScriptDecodeResult undecodable(std::string reason) { return {Status::undecodable, {}, std::move(reason)}; }
};

// One step object of the test script text (written only with the fields that are set).
// from_json throws DecodingError.
void to_json(nlohmann::json& j, const ScriptStep& step);
void from_json(const nlohmann::json& j, ScriptStep& step);

// "2 s" for whole seconds, else "2.5 s".
std::string formatSecondsShort(double seconds);

} // namespace kelvora

template <>
struct std::hash<kelvora::ScriptStep> {
    std::size_t operator()(const kelvora::ScriptStep& step) const noexcept;
};
