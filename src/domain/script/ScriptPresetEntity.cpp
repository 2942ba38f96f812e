#include "domain/script/ScriptPresetEntity.h"

namespace kelvora {

ScriptPresetEntity::ScriptPresetEntity(Uuid id_, std::string name_, std::string presetDescription_,
                                       const std::vector<PresetStep>& steps, bool isBuiltIn_, TimePoint createdAt_,
                                       std::optional<std::string> ownerID_, SharingScope sharingScope_,
                                       TestEntityStatus status_, std::int64_t version_, bool isArchived_,
                                       std::optional<TimePoint> archivedAt_, std::optional<std::string> archivedBy_,
                                       std::optional<TimePoint> updatedAt_)
    : id(id_), name(std::move(name_)), presetDescription(std::move(presetDescription_)), isBuiltIn(isBuiltIn_),
      createdAt(createdAt_), ownerID(std::move(ownerID_)), sharingScopeRaw(toRaw(sharingScope_)),
      statusRaw(toRaw(status_)), version(version_), isArchived(isArchived_), archivedAt(archivedAt_),
      archivedBy(std::move(archivedBy_)), updatedAt(updatedAt_) {
    // Runs after the initializers, replacing the "[]" that stepsJSON starts with. syncStateRaw is
    // not initialized above, so it keeps its "synced" default.
    setSteps(steps);
}

std::vector<PresetStep> ScriptPresetEntity::decodedSteps() const {
    try {
        return PresetStep::decodeArray(stepsJSON);
    } catch (const DecodingError&) {
        return {};
    }
}

void ScriptPresetEntity::setSteps(const std::vector<PresetStep>& steps) {
    stepsJSON = PresetStep::encodeArray(steps).value_or("[]");
}

ScriptPreset ScriptPresetEntity::toDomain() const {
    ScriptPreset p;
    p.id = id;
    p.name = name;
    p.presetDescription = presetDescription;
    p.steps = decodedSteps();
    p.isBuiltIn = isBuiltIn;
    // The row's date is not optional, so the resulting preset has one in every case.
    p.createdAt = createdAt;
    p.updatedAt = updatedAt;
    p.ownerID = ownerID;
    p.sharingScope = sharingScope();
    p.status = status();
    p.version = version;
    p.isArchived = isArchived;
    p.archivedAt = archivedAt;
    p.archivedBy = archivedBy;
    p.syncState = syncState();
    return p;
}

void ScriptPresetEntity::apply(const ScriptPreset& p) {
    name = p.name;
    presetDescription = p.presetDescription;
    setSteps(p.steps);
    ownerID = p.ownerID;
    sharingScopeRaw = toRaw(p.sharingScope);
    statusRaw = toRaw(p.status);
    version = p.version;
    isArchived = p.isArchived;
    archivedAt = p.archivedAt;
    archivedBy = p.archivedBy;
    updatedAt = p.updatedAt;
}

} // namespace kelvora
