/*
 * Stores script presets as entity rows: values coming in are turned into entities, and the shared
 * helpers read, change or delete the rows by id. Changes to an existing row go through one store
 * call each, and log lines are written after that call, so an operation that throws leaves no
 * success message. A pulled preset first tries to update its row and falls back to the ordinary
 * insert.
 */
#include "persistence/ScriptPresetRepository.h"

#include "persistence/ScriptPresetEntityMapping.h"
#include "persistence/RepositorySupport.h"

namespace kelvora {

namespace {
constexpr std::string_view scriptPresetNotFoundWords = "Script preset not found for id: ";

// The sync state is not handed over, so the entity's constructor decides it. A preset without
// createdAt takes the time of the injected clock.
ScriptPresetEntity newEntity(const ScriptPreset& preset, const Clock& clock) {
    return ScriptPresetEntity(preset.id, preset.name, preset.presetDescription, preset.steps, preset.isBuiltIn,
                              preset.createdAt.value_or(clock.now()), preset.ownerID, preset.sharingScope,
                              preset.status, preset.version, preset.isArchived, preset.archivedAt, preset.archivedBy,
                              preset.updatedAt);
}

// Tail of the sync log lines; a preset at version 3 ends in "version=3".
std::string versionText(const ScriptPreset& preset) {
    return " — id=" + preset.id.toString() + " version=" + std::to_string(preset.version);
}
} // namespace

std::vector<ScriptPreset> ScriptPresetRepository::fetchAll(bool includeArchived) const {
    return repository::fetchAllValues<ScriptPresetEntity>(store_, includeArchived);
}

std::optional<ScriptPresetEntity> ScriptPresetRepository::fetchEntity(const Uuid& id) const {
    return repository::fetchById<ScriptPresetEntity>(store_, id);
}

void ScriptPresetRepository::insert(const ScriptPreset& preset) {
    repository::insertEntity(store_, log_, newEntity(preset, clock_));
}

void ScriptPresetRepository::setArchived(const Uuid& id, bool isArchived, std::optional<TimePoint> archivedAt,
                                         std::optional<std::string> archivedBy) {
    // The lambda captures by reference and runs against the stored row, so fields not named here
    // keep their values.
    repository::modifyById<ScriptPresetEntity>(store_, id, scriptPresetNotFoundWords, [&](ScriptPresetEntity& row) {
        row.isArchived = isArchived;
        row.archivedAt = archivedAt;
        // Moves the parameter away, so the lambda may run only once per call.
        row.archivedBy = std::move(archivedBy);
    });
    log_.info("setArchived() — id=" + id.toString() + " isArchived=" + (isArchived ? "true" : "false"));
}

void ScriptPresetRepository::updateSyncState(const Uuid& id, EntitySyncState state) {
    repository::updateSyncState<ScriptPresetEntity>(store_, id, state, scriptPresetNotFoundWords);
}

void ScriptPresetRepository::remove(const Uuid& id) {
    repository::deleteByIdOrThrow<ScriptPresetEntity>(store_, id, scriptPresetNotFoundWords);
    log_.info("delete() — id=" + id.toString());
}

void ScriptPresetRepository::upsertFromSync(const ScriptPreset& preset) {
    // Lookup and update share one write call, so the row that is changed is the one just read.
    const bool updated = store_.write([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<ScriptPresetEntity>();
        auto row = mapping.fetchOne(db, "WHERE id = ?", preset.id);
        // Nothing has been written at this point; false sends control to the insert below, which
        // starts only after this write call has returned.
        if (!row) return false;
        row->apply(preset);
        mapping.upsert(db, *row);
        return true;
    });
    if (updated) {
        log_.debug("upsertFromSync(update)" + versionText(preset));
        return;
    }
    insert(preset);
    log_.debug("upsertFromSync(insert)" + versionText(preset));
}

} // namespace kelvora
