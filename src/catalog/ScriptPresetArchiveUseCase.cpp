/*
 * Archives or restores a script preset locally and queues the matching outbox row. One body serves
 * both directions: the `archive` template flag picks the message, the repository call and the
 * operation. The lookup at the end turns a missing preset into an exception, so callers need no
 * empty check.
 */
#include "catalog/ScriptPresetArchiveUseCase.h"

#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "support/AppError.h"

namespace kelvora {

template <bool archive>
ScriptPresetArchiveUseCase<archive>::ScriptPresetArchiveUseCase(ScriptPresetRepositoryProtocol& repository,
                                                                CatalogLocalWrite localWrite)
    : repository_(repository), localWrite_(localWrite) {}

template <bool archive>
void ScriptPresetArchiveUseCase<archive>::change(const Uuid& id, const std::optional<std::string>& archivedBy) {
    // Lookup, refusal and writes share one commit, and a missing or built-in preset throws before
    // the first write.
    localWrite_.commit([&] {
        if (catalog::fetchScriptPreset(repository_, id).isBuiltIn)
            throw AppError::validation(archive ? "Built-in presets cannot be archived"
                                               : "Built-in presets cannot be restored — they are not archivable");
        // Archiving records the time and who did it; restoring passes nullopt for both.
        if (archive)
            repository_.setArchived(id, true, localWrite_.clock().now(), archivedBy);
        else
            repository_.setArchived(id, false, std::nullopt, std::nullopt);
        repository_.updateSyncState(id, EntitySyncState::pending);
        return QueuedCatalogChange{TeamOutboxEntityType::scriptPreset, id,
                                   archive ? TeamOutboxOperation::archive : TeamOutboxOperation::restore, {}};
    });
}

// Both directions are instantiated here because the member bodies are defined in this source file.
template class ScriptPresetArchiveUseCase<true>;
template class ScriptPresetArchiveUseCase<false>;

namespace catalog {

// Returns the domain form by value, or throws a database error that names the id.
ScriptPreset fetchScriptPreset(const ScriptPresetRepositoryProtocol& repository, const Uuid& id) {
    const auto entity = repository.fetchEntity(id);
    if (!entity) throw AppError::database("Script preset not found for id: " + id.toString());
    return entity->toDomain();
}

} // namespace catalog

} // namespace kelvora
