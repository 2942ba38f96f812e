/*
 * Builds the built-in script presets, turns a preset into runnable steps, and converts presets to
 * and from JSON and to a hash. The built-in ones are created once on first request and shared by
 * reference from then on. The sync state is not part of the JSON: it is set to synced when a
 * preset is built in or decoded, though it does enter the hash.
 */
#include "domain/script/ScriptPreset.h"

#include <array>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "domain/script/FieldHash.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/ScriptStrings.h"
#include "domain/script/StepJsonCodec.h"

namespace kelvora {

namespace {

using Codec = StepJsonCodec;

// name and description are keys into the brick string table, so editing a literal in the list
// below also changes which entry is looked up. Every call generates a new id, so a preset keeps
// its identity only as long as its object is kept.
ScriptPreset makeBuiltIn(std::string_view name, std::string_view description, std::initializer_list<BrickType> bricks) {
    ScriptPreset preset;
    preset.id = Uuid::generate();
    preset.name = ScriptStrings::lookup(StringTable::brickStrings, name);
    preset.presetDescription = ScriptStrings::lookup(StringTable::brickStrings, description);
    // The 0 is a filler position; scriptSteps assigns the real ones when the preset is used.
    for (BrickType brick : bricks) preset.steps.emplace_back(ScriptStep(brick, 0));
    preset.isBuiltIn = true;
    preset.sharingScope = SharingScope::local;
    preset.status = TestEntityStatus::ready;
    preset.version = 1;
    preset.syncState = EntitySyncState::synced;
    return preset;
}

} // namespace

// Numbers the steps consecutively from startIndex, so a preset of five steps inserted at 3 yields
// 3 to 7. The preset itself stays unchanged and can be inserted again elsewhere.
std::vector<ScriptStep> ScriptPreset::scriptSteps(std::int64_t startIndex) const {
    std::vector<ScriptStep> out;
    out.reserve(steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k) out.emplace_back(steps[k], startIndex + static_cast<std::int64_t>(k));
    return out;
}

const std::vector<ScriptPreset>& ScriptPreset::builtInPresets() {
    using BT = BrickType;
    // A function-local static is initialised once, even with several threads calling, so the
    // generated ids and looked-up texts stay the same until the process ends.
    static const std::vector<ScriptPreset> presets{
        makeBuiltIn("Clean Launch",
                    "Stop → Wipe → Launch emulator → Install → Launch app. The standard starting point for any test.",
                    {BT::stopEmulator, BT::wipeEmulator, BT::launchEmulator, BT::installApp, BT::launchApp}),
        makeBuiltIn("Reinstall & Launch", "Install app → Launch app. For when the emulator is already running.",
                    {BT::installApp, BT::launchApp}),
        makeBuiltIn("Quick Launch", "Launch emulator → Launch app. Skip wipe and install for quick iteration.",
                    {BT::launchEmulator, BT::launchApp}),
        makeBuiltIn("Clean Launch + Screenshot",
                    "Full clean launch sequence followed by a screenshot capture of the initial screen.",
                    {BT::stopEmulator, BT::wipeEmulator, BT::launchEmulator, BT::installApp, BT::launchApp,
                     BT::takeScreenshot}),
        makeBuiltIn("Teardown", "Stop emulator and wait for it to fully terminate.", {BT::stopEmulator}),
    };
    return presets;
}

void to_json(nlohmann::json& j, const ScriptPreset& p) {
    j = nlohmann::json::object();
    Codec::writeField(j, "id", p.id);
    Codec::writeField(j, "name", p.name);
    Codec::writeField(j, "presetDescription", p.presetDescription);
    j["steps"] = p.steps;
    Codec::writeField(j, "isBuiltIn", p.isBuiltIn);
    Codec::writeField(j, "createdAt", p.createdAt);
    Codec::writeField(j, "updatedAt", p.updatedAt);
    Codec::writeField(j, "ownerID", p.ownerID);
    Codec::writeField(j, "sharingScope", p.sharingScope);
    Codec::writeField(j, "status", p.status);
    Codec::writeField(j, "version", p.version);
    Codec::writeField(j, "isArchived", p.isArchived);
    Codec::writeField(j, "archivedAt", p.archivedAt);
    Codec::writeField(j, "archivedBy", p.archivedBy);
}

void from_json(const nlohmann::json& j, ScriptPreset& preset) {
    if (!j.is_object()) throw DecodingError("a preset is not a JSON object");
    // Everything is decoded into a local preset and moved out at the end, so an exception part-way
    // leaves the caller's object as it was.
    ScriptPreset p;
    Codec::readField(j, "id", p.id);
    Codec::readField(j, "name", p.name);
    Codec::readField(j, "presetDescription", p.presetDescription);
    const auto steps = j.find("steps");
    // The steps are required, though an empty array is accepted. The loop below dereferences the
    // iterator, so it relies on wrongType throwing and not returning.
    if (steps == j.end() || !steps->is_array()) Codec::wrongType("steps", "an array of steps");
    for (const auto& element : *steps) p.steps.push_back(element.get<PresetStep>());
    Codec::readField(j, "isBuiltIn", p.isBuiltIn);
    Codec::readField(j, "createdAt", p.createdAt);
    Codec::readField(j, "updatedAt", p.updatedAt);
    Codec::readField(j, "ownerID", p.ownerID);
    Codec::readField(j, "sharingScope", p.sharingScope);
    Codec::readField(j, "status", p.status);
    Codec::readField(j, "version", p.version);
    Codec::readField(j, "isArchived", p.isArchived);
    Codec::readField(j, "archivedAt", p.archivedAt);
    Codec::readField(j, "archivedBy", p.archivedBy);
    p.syncState = EntitySyncState::synced;
    preset = std::move(p);
}

} // namespace kelvora

std::size_t std::hash<kelvora::ScriptPreset>::operator()(const kelvora::ScriptPreset& p) const noexcept {
    std::size_t seed = std::hash<kelvora::Uuid>{}(p.id);
    // The shifted seed makes the result depend on order, so the same steps in another sequence
    // normally hash differently.
    auto mix = [&seed](std::size_t h) { seed ^= h + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(p.name));
    mix(std::hash<std::string>{}(p.presetDescription));
    // Fields left out of the hash, such as the dates and the owner, can cost no more than extra
    // collisions. A field that is mixed in must also take part in equality, or equal presets could
    // land in different buckets.
    for (const auto& step : p.steps) mix(kelvora::FieldHash::of(step));
    mix(p.isBuiltIn);
    mix(static_cast<std::size_t>(p.version));
    mix(p.isArchived);
    mix(static_cast<std::size_t>(p.syncState));
    return seed;
}
