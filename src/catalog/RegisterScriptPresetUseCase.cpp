/*
 * Builds a personal preset from user input and commits it with the request that will create it on
 * the backend. Name and steps are checked first, the preset and its encoded request are prepared
 * in memory, and the store is touched only in the final commit.
 */
#include "catalog/RegisterScriptPresetUseCase.h"

#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

RegisterScriptPresetUseCase::RegisterScriptPresetUseCase(ScriptPresetRepositoryProtocol& repository,
                                                         CatalogLocalWrite localWrite,
                                                         CurrentUserIdProvider currentUserIdProvider, AppLogger logger)
    : repository_(repository), localWrite_(localWrite), currentUserIdProvider_(std::move(currentUserIdProvider)),
      logger_(std::move(logger)) {}

// Trims before testing, so a name of spaces alone is refused. With both inputs bad, the name error
// is the one reported.
std::string RegisterScriptPresetUseCase::checkedName(const std::string& name, const std::vector<PresetStep>& steps) {
    std::string trimmed = text::trimWhitespaceAndNewlines(name);
    if (trimmed.empty()) throw AppError::validation("Preset name must not be empty");
    if (steps.empty()) throw AppError::validation("Preset must contain at least one step");
    return trimmed;
}

ScriptPreset RegisterScriptPresetUseCase::execute(const std::string& name, const std::string& description,
                                                  const std::vector<PresetStep>& steps) {
    ScriptPreset preset;
    preset.name = checkedName(name, steps);
    preset.presetDescription = text::trimWhitespaceAndNewlines(description);
    // The id is chosen here, not by the backend, and the stored preset, the request and the queued
    // row all carry it.
    preset.id = Uuid::generate();
    preset.ownerID = catalog::currentUserId(currentUserIdProvider_);
    preset.steps = steps;
    preset.isBuiltIn = false;
    preset.createdAt = localWrite_.clock().now();
    preset.updatedAt = localWrite_.clock().now();
    preset.sharingScope = SharingScope::local;
    preset.status = TestEntityStatus::draft;
    preset.version = 0;
    preset.syncState = EntitySyncState::pending;

    // Built from the trimmed fields before the commit, so the queued payload matches what is
    // stored.
    const CreatePresetRequestDTO request{preset.id, preset.name, catalog::nonEmpty(preset.presetDescription),
                                         encodePresetStepsJSON(steps), "LOCAL"};
    logger_.info("Creating preset locally — name=" + preset.name + ", clientId=" + preset.id.toString());
    localWrite_.commit([&] {
        repository_.upsertFromSync(preset);
        // Sets the state explicitly after the upsert, so the preset ends up pending whatever state
        // the upsert itself stores. It must follow the upsert, as the id may not exist before it.
        repository_.updateSyncState(preset.id, EntitySyncState::pending);
        return QueuedCatalogChange{TeamOutboxEntityType::scriptPreset, preset.id, TeamOutboxOperation::create,
                                   request.encode()};
    });
    return preset;
}

} // namespace kelvora
