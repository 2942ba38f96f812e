/*
 * Applies an edit to a stored script preset and builds the outbox change that reports it. The
 * lambda given to commit fetches the preset, refuses a built-in one, checks the name together with
 * the steps, and only then writes, so a rejected edit leaves the repository untouched.
 */
#include "catalog/UpdateScriptPresetUseCase.h"

#include "catalog/RegisterScriptPresetUseCase.h"
#include "catalog/ScriptPresetArchiveUseCase.h"
#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

UpdateScriptPresetUseCase::UpdateScriptPresetUseCase(ScriptPresetRepositoryProtocol& repository,
                                                     CatalogLocalWrite localWrite, AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

void UpdateScriptPresetUseCase::execute(const Uuid& id, const std::string& name, const std::string& description,
                                        const std::vector<PresetStep>& steps) {
    // Lives outside the lambda because the log line after the commit needs it.
    std::int64_t version = 0;
    localWrite_.commit([&] {
        auto preset = catalog::fetchScriptPreset(repository_, id);
        if (preset.isBuiltIn) throw AppError::validation("Built-in presets are read-only");
        preset.name = RegisterScriptPresetUseCase::checkedName(name, steps);
        preset.presetDescription = text::trimWhitespaceAndNewlines(description);
        preset.steps = steps;
        preset.updatedAt = localWrite_.clock().now();
        // Read and never raised here: a preset stored at version 4 is saved and queued with 4.
        version = preset.version;
        const UpdatePresetRequestDTO request{preset.name, catalog::nonEmpty(preset.presetDescription),
                                             encodePresetStepsJSON(steps), version};
        repository_.upsertFromSync(preset);
        // The upserted record's own sync state is not changed above, so pending comes from this
        // separate call, made once the record is written.
        repository_.updateSyncState(id, EntitySyncState::pending);
        return QueuedCatalogChange{TeamOutboxEntityType::scriptPreset, id, TeamOutboxOperation::update,
                                   request.encode()};
    });
    logger_.info("Preset " + id.toString() + " updated locally (clientVersion=" + std::to_string(version) +
                 "), mutation queued");
}

} // namespace kelvora
