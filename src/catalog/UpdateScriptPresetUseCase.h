#pragma once

#include <string>
#include <vector>

#include "catalog/CatalogWritePath.h"
#include "domain/script/PresetStep.h"
#include "support/AppLogger.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol;

// Replaces the name, description and steps of a stored preset locally and queues an "update"
// row carrying the stored version as the base of the backend's check. Built-in presets are
// read-only; the team's edit policy is the backend's to enforce. Blocking.
class UpdateScriptPresetUseCase {
public:
    UpdateScriptPresetUseCase(ScriptPresetRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                              AppLogger logger = AppLogger("UpdateScriptPresetUseCase"));

    // Throws AppError.database when the preset is not stored, AppError.validation for a
    // built-in preset, an empty name or no steps, the store's errors; nothing is written then.
    void execute(const Uuid& id, const std::string& name, const std::string& description,
                 const std::vector<PresetStep>& steps);

private:
    ScriptPresetRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

} // namespace kelvora
