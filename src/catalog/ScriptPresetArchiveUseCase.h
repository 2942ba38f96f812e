#pragma once

#include <optional>
#include <string>

#include "catalog/CatalogWritePath.h"
#include "domain/script/ScriptPreset.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol;

// Archives (`archive` true) or restores a stored preset locally and queues an "archive" or
// "restore" row without payload, whatever the preset's scope. Built-in presets are refused.
// Blocking.
template <bool archive>
class ScriptPresetArchiveUseCase {
public:
    ScriptPresetArchiveUseCase(ScriptPresetRepositoryProtocol& repository, CatalogLocalWrite localWrite);

    // Throws AppError.database when the preset is not stored, AppError.validation for a
    // built-in one, the store's errors; nothing is written then.
    void execute(const Uuid& id, const std::optional<std::string>& archivedBy)
        requires archive
    {
        change(id, archivedBy);
    }
    void execute(const Uuid& id)
        requires(!archive)
    {
        change(id, std::nullopt);
    }

private:
    void change(const Uuid& id, const std::optional<std::string>& archivedBy);

    ScriptPresetRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
};

using ArchiveScriptPresetUseCase = ScriptPresetArchiveUseCase<true>;
using RestoreScriptPresetUseCase = ScriptPresetArchiveUseCase<false>;

extern template class ScriptPresetArchiveUseCase<true>;
extern template class ScriptPresetArchiveUseCase<false>;

namespace catalog {
// The stored preset's value; AppError.database "Script preset not found for id: <id>" when none.
ScriptPreset fetchScriptPreset(const ScriptPresetRepositoryProtocol& repository, const Uuid& id);
} // namespace catalog

} // namespace kelvora
