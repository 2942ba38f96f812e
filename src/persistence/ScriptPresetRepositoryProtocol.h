#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/EntitySyncState.h"
#include "domain/script/ScriptPreset.h"
#include "domain/script/ScriptPresetEntity.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol {
public:
    virtual ~ScriptPresetRepositoryProtocol() = default;
    // Newest first by createdAt; archived presets only when asked for.
    virtual std::vector<ScriptPreset> fetchAll(bool includeArchived) const = 0;
    virtual std::optional<ScriptPresetEntity> fetchEntity(const Uuid& id) const = 0;
    // A new row starts "synced" (also when it replaces a stored one), at the value's createdAt or now.
    virtual void insert(const ScriptPreset& preset) = 0;
    virtual void setArchived(const Uuid& id, bool isArchived, std::optional<TimePoint> archivedAt,
                             std::optional<std::string> archivedBy) = 0;
    virtual void updateSyncState(const Uuid& id, EntitySyncState state) = 0;
    virtual void remove(const Uuid& id) = 0;
    // The pulled value wins: a stored row takes its fields but keeps id, isBuiltIn, createdAt
    // and its sync state; otherwise the value is inserted.
    virtual void upsertFromSync(const ScriptPreset& preset) = 0;
};

} // namespace kelvora
