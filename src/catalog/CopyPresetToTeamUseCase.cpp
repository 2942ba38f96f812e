/*
 * Asks the backend to copy a personal preset to the team and stores the answer as a preset of its
 * own. The local checks come before the request, and the store is written only once the answer has
 * been mapped. Mapping is lenient: missing or unreadable parts get defaults, so they do not lose a
 * copy that the backend has already made.
 */
#include "catalog/CopyPresetToTeamUseCase.h"

#include <exception>

#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"
#include "team/TeamApiClientProtocol.h"
#include "team/records/CatalogueRecords.h"
#include "team/records/ISO8601Date.h"

namespace kelvora {

namespace {

// The steps of the answer; none when absent, empty or unreadable.
std::vector<PresetStep> decodePresetSteps(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    try {
        return PresetStep::decodeArray(*text);
    } catch (const std::exception&) {
        // Steps that cannot be decoded are dropped as a whole, and the rest of the preset is still
        // stored.
        return {};
    }
}

} // namespace

CopyPresetToTeamUseCase::CopyPresetToTeamUseCase(TeamApiClientProtocol& apiClient,
                                                 ScriptPresetRepositoryProtocol& repository, const Clock& clock,
                                                 AppLogger logger)
    : apiClient_(apiClient), repository_(repository), clock_(clock), logger_(std::move(logger)) {}

ScriptPreset CopyPresetToTeamUseCase::teamCopyValue(const PresetDTO& record, const Clock& clock) {
    ScriptPreset preset;
    preset.id = record.id;
    preset.name = record.name;
    preset.presetDescription = record.presetDescription.value_or("");
    preset.steps = decodePresetSteps(record.steps);
    preset.isBuiltIn = record.isBuiltIn.value_or(false);
    // Without a readable creation date the copy counts as created now, which is why the mapping
    // takes a clock.
    preset.createdAt = parseISO8601Date(record.createdAt).value_or(clock.now());
    preset.updatedAt = parseISO8601Date(record.updatedAt);
    preset.ownerID = record.ownerId;
    // "LOCAL" gives local and therefore draft below. An empty or unknown scope falls to team and
    // therefore ready.
    preset.sharingScope = text::lowercased(record.sharingScope) == "local" ? SharingScope::local
                                                                                : SharingScope::team;
    preset.status = preset.sharingScope == SharingScope::team ? TestEntityStatus::ready : TestEntityStatus::draft;
    preset.version = record.version;
    preset.isArchived = record.isArchived;
    preset.archivedAt = parseISO8601Date(record.archivedAt);
    preset.archivedBy = record.archivedBy;
    preset.syncState = EntitySyncState::synced;
    return preset;
}

Uuid CopyPresetToTeamUseCase::execute(const Uuid& id, std::stop_token stop) {
    const auto entity = repository_.fetchEntity(id);
    if (!entity) throw AppError::database("Preset not found for id: " + id.toString());
    // Tested before the request, so a preset that is already shared does not produce another copy
    // on the backend.
    if (entity->toDomain().sharingScope != SharingScope::local)
        throw AppError::validation("Preset is already a team preset.");

    logger_.info("Copying preset " + id.toString() + " to team");
    // When the client throws, this call has written nothing to the store.
    const auto copy = teamCopyValue(apiClient_.copyPresetToTeam(id, stop), clock_);
    repository_.upsertFromSync(copy);
    logger_.info("Preset copied to team as " + copy.id.toString());
    // This is the id from the backend's record, so callers must use it, and not the one they
    // passed in, to reach the team copy.
    return copy.id;
}

} // namespace kelvora
